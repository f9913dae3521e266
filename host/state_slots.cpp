/*
 * Saves and restores the machine by slot number. Both directions first require a loaded game, then
 * pass the slot's path to the save-state code, and any reason it gives for failing goes to the log
 * and a message box.
 */
#include "host/state_slots.h"

#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/hooks.h"
#include "core/save_state.h"
#include "debugger/message_log.h"
#include "host/main_window.h"
#include "platform/platform.h"
#include "resources/menus.h"

// The number goes into the name in decimal as given, so slot 2 ends in ".2.state"; no range is
// checked here.
std::string state_slot_path(int slot)
{
    return states_folder() + "/" + game_file_stem() + "." + std::to_string(slot) + ".state";
}

namespace {

void fail(const std::string& message)
{
    debug_log("%s", message.c_str());
    platform::message_box(main_window, message, APP_TITLE, platform::MESSAGE_ERROR);
}

} // namespace

bool save_state_slot(int slot)
{
    if (!rom_image) {
        fail("Save State: no game is loaded.");
        return false;
    }
    std::string why;
    const std::string path = state_slot_path(slot);
    if (!save_state_file(path, why)) {
        fail("Save State " + std::to_string(slot) + " failed: " + why);
        return false;
    }
    debug_log("State %d saved to %s", slot, path.c_str());
    return true;
}

bool load_state_slot(int slot)
{
    if (!rom_image) {
        fail("Load State: no game is loaded.");
        return false;
    }
    std::string why;
    const std::string path = state_slot_path(slot);
    if (!load_state_file(path, why)) {
        fail("Load State " + std::to_string(slot) + " failed: " + why);
        return false;
    }
    // Reached only after a successful load, so a failed one leaves the history, debugger status
    // and picture alone.
    clear_history();
    update_debugger_status();
    present_frame();
    debug_log("State %d loaded from %s", slot, path.c_str());
    return true;
}
