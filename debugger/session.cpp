/*
 * Keeps one block of breakpoints per game title inside a single settings string.
 * remember_breakpoints rebuilds that string around the current game's block, and
 * debugger_cartridge_changed loads the new game's symbols and then its block. Both find the block
 * through current_title, so the cartridge must already be switched when the latter is called.
 */
#include "debugger/session.h"

#include <sstream>

#include "cartridge/rom.h"
#include "debugger/breakpoints.h"
#include "debugger/symbols.h"

std::string breakpoint_settings;

namespace {

bool loading = false;

// The block name of the loaded game; "-" without a cartridge.
std::string current_title()
{
    if (rom_image == nullptr) return "-";
    std::string title = rom_header.title;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title.empty() ? "(untitled)" : title;
}

// Splits the settings text into (title, entries) blocks, in order.
std::vector<std::pair<std::string, std::string>> blocks()
{
    std::vector<std::pair<std::string, std::string>> result;
    std::istringstream in(breakpoint_settings);
    for (std::string line; std::getline(in, line);) {
        // Entries before the first title line belong to no game and are dropped.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') result.push_back({line.substr(1, line.size() - 2), ""});
        else if (!result.empty() && !line.empty()) result.back().second += line + "\n";
    }
    return result;
}

} // namespace

void remember_breakpoints()
{
    // While a block is being loaded the list is incomplete, and storing it would overwrite the
    // saved block.
    if (loading) return;
    const std::string title = current_title();
    const std::string entries = breakpoints_to_text();
    std::string text;
    for (const auto& [name, block] : blocks())
        if (name != title) text += "[" + name + "]\n" + block;
    // The current game's block moves to the end; with no entries it disappears.
    if (!entries.empty()) text += "[" + title + "]\n" + entries;
    breakpoint_settings = text;
}

void debugger_cartridge_changed(const std::string& image_path)
{
    if (image_path.empty()) clear_symbols();
    else load_symbols_beside(image_path);
    const std::string title = current_title();
    std::string entries;
    for (const auto& [name, block] : blocks())
        if (name == title) entries = block;
    loading = true;
    breakpoints_from_text(entries);
    loading = false;
}
