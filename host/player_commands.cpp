/*
 * Carries out the player's commands, keys, file drops and activation changes for the main window.
 * Load Rom, the recent list and dropped files all go through open_game, which keeps the recent
 * list, cheats and cheat search in step with the cartridge. Held keys are remembered between
 * notifications, so losing activation has to release them as well as a key-up.
 */
#include "host/player_commands.h"

#include <filesystem>
#include <system_error>

#include "debugger/debugger_control.h"
#include "host/cheat_dialogs.h"
#include "host/cheat_finder.h"
#include "host/cheats.h"
#include "host/fast_forward.h"
#include "host/main_window.h"
#include "host/paths.h"
#include "host/recent_games.h"
#include "host/rom_commands.h"
#include "host/screenshot.h"
#include "platform/platform.h"
#include "resources/menus.h"

int autorun = 0;
int pause_unfocused = 0;
bool autorun_this_run = false;
bool inactive_paused = false;

namespace {

// Left Alt is entry 0 and right Alt entry 1, kept apart so that releasing one leaves the other
// counted as held.
bool alt_held[2] = {false, false};

void toggle_setting(int& setting, int command_id)
{
    setting = !setting;
    platform::check_menu_item(main_window, command_id, setting != 0);
}

void open_recent_game(int index)
{
    if (index < 0 || index >= RECENT_GAME_COUNT || recent_games[index].empty()) return;
    // A copy is needed: open_game shifts and clears the entries of recent_games while it still
    // uses the path.
    const std::string path = recent_games[index];
    open_game(path);
}

} // namespace

bool games_run_on_load() { return autorun || autorun_this_run; }

bool open_game(const std::string& path)
{
    if (!load_rom_command(path.c_str())) {
        std::error_code error;
        // A file that exists but does not load keeps its entry in the list.
        if (!std::filesystem::exists(path, error)) {
            forget_recent_game(path);
            update_recent_games_menu();
        }
        return false;
    }
    remember_recent_game(path);
    update_recent_games_menu();
    load_game_cheats();
    // Search results from the previous game's memory mean nothing in this one.
    cheat_search = {};
    if (games_run_on_load() && debugger_open) debugger_go();
    return true;
}

void game_unloaded()
{
    cheats.clear();
    cheat_search = {};
}

void init_player_menu()
{
    platform::check_menu_item(main_window, CMD_AUTORUN, autorun != 0);
    platform::check_menu_item(main_window, CMD_PAUSE_UNFOCUSED, pause_unfocused != 0);
    platform::check_menu_item(main_window, CMD_FULL_SCREEN, false);
    // Stored entries may be empty or repeated, so the list is packed before the menu shows it.
    tidy_recent_games();
    update_recent_games_menu();
}

bool player_command(int id)
{
    if (id >= CMD_RECENT_1 && id < CMD_RECENT_1 + RECENT_GAME_COUNT) {
        open_recent_game(id - CMD_RECENT_1);
        return true;
    }
    switch (id) {
    case CMD_FULL_SCREEN: set_full_screen_mode(!platform::is_full_screen(main_window)); return true;
    case CMD_SCREENSHOT: screenshot_command(); return true;
    case CMD_AUTORUN: toggle_setting(autorun, CMD_AUTORUN); return true;
    case CMD_PAUSE_UNFOCUSED:
        toggle_setting(pause_unfocused, CMD_PAUSE_UNFOCUSED);
        // Turning the setting off must also end a pause it is causing, without waiting for the
        // next activation.
        if (!pause_unfocused) inactive_paused = false;
        return true;
    case CMD_PATHS: show_paths_dialog(main_window); return true;
    case CMD_APPLY_CHEATS: show_cheats_dialog(main_window); return true;
    case CMD_SEARCH: open_cheat_search(); return true;
    default: return false;
    }
}

void player_key(int code, bool pressed)
{
    if (code == KEY_ALT_LEFT || code == KEY_ALT_RIGHT) {
        alt_held[code == KEY_ALT_RIGHT] = pressed;
        // Alt stops here, so it cannot act as the fast-forward key even if key_fast holds its
        // code.
        return;
    }
    // Stands before the test for releases because letting the key go is what ends fast-forward.
    if (code == key_fast) set_fast_forward(pressed);
    if (!pressed) return;
    if ((code == KEY_RETURN || code == KEY_PAD_ENTER) && (alt_held[0] || alt_held[1]))
        set_full_screen_mode(!platform::is_full_screen(main_window));
    else if (code == KEY_ESCAPE && platform::is_full_screen(main_window))
        set_full_screen_mode(false);
    else if (code == KEY_SCREENSHOT)
        screenshot_command();
}

void player_file_dropped()
{
    const std::string path = platform::dropped_file();
    if (!path.empty()) open_game(path);
}

void player_activation(bool active)
{
    inactive_paused = pause_unfocused && !active;
    // Keys let go of in another window never reach us.
    if (!active) {
        alt_held[0] = alt_held[1] = false;
        set_fast_forward(false);
    }
}

void set_full_screen_mode(bool full)
{
    platform::set_full_screen(main_window, full);
    // The mark is read back from the window, not taken from full, so it stays right if the switch
    // did not happen.
    platform::check_menu_item(main_window, CMD_FULL_SCREEN, platform::is_full_screen(main_window));
    platform::set_focus(main_window);
}
