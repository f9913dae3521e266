/*
 * Keeps the recent paths packed and free of repeats, and copies them to the menu on request.
 * Changing the list does not touch the menu, so callers follow a change with
 * update_recent_games_menu.
 */
#include "host/recent_games.h"

#include <filesystem>
#include <system_error>

#include "host/main_window.h"
#include "platform/platform.h"
#include "resources/menus.h"

std::string recent_games[RECENT_GAME_COUNT];

namespace {

std::string absolute_path(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // Normalizing works on the text alone: "/games/x/../a.ngc" becomes "/games/a.ngc", so both
    // spellings count as one game.
    return error ? path : full.lexically_normal().string();
}

} // namespace

void tidy_recent_games()
{
    std::string kept[RECENT_GAME_COUNT];
    int n = 0;
    for (const std::string& path : recent_games) {
        if (path.empty()) continue;
        bool repeated = false;
        // The first of two equal entries stays, which is the newer one.
        for (int i = 0; i < n; ++i) repeated |= kept[i] == path;
        if (!repeated) kept[n++] = path;
    }
    for (int i = 0; i < RECENT_GAME_COUNT; ++i) recent_games[i] = kept[i];
}

void remember_recent_game(const std::string& path)
{
    const std::string full = absolute_path(path);
    forget_recent_game(full);
    // Removing the path first prevents a repeat. The shift runs from the end so that each entry is
    // copied before it is overwritten.
    for (int i = RECENT_GAME_COUNT - 1; i > 0; --i) recent_games[i] = recent_games[i - 1];
    recent_games[0] = full;
}

void forget_recent_game(const std::string& path)
{
    const std::string full = absolute_path(path);
    for (std::string& entry : recent_games)
        if (entry == full || entry == path) entry.clear();
    tidy_recent_games();
}

std::string recent_game_menu_text(int index)
{
    if (index < 0 || index >= RECENT_GAME_COUNT || recent_games[index].empty()) return std::string();
    std::string name = std::filesystem::path(recent_games[index]).filename().string();
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : name) {
        // "R&D.ngc" at index 1 gives "&2 R&&D.ngc"; a single '&' would mark a shortcut letter
        // instead of being shown.
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

void update_recent_games_menu()
{
    if (main_window == platform::NO_WINDOW) return;
    bool any = false;
    for (int i = 0; i < RECENT_GAME_COUNT; ++i) {
        const bool used = !recent_games[i].empty();
        any |= used;
        platform::set_menu_item_text(main_window, CMD_RECENT_1 + i, used ? recent_game_menu_text(i) : std::string());
        platform::show_menu_item(main_window, CMD_RECENT_1 + i, used);
    }
    platform::show_menu_item(main_window, CMD_RECENT_SEPARATOR, any);
}
