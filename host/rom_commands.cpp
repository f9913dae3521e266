/*
 * Loads or removes the cartridge and then brings the debugger, the machine and the menu into line.
 * The cartridge changes before machine_reset, so the machine starts afresh with the new contents.
 * Without a main window the menu steps are skipped.
 */
#include "host/rom_commands.h"

#include "cartridge/rom.h"
#include "core/hooks.h"
#include "core/machine.h"
#include "debugger/message_log.h"
#include "debugger/session.h"
#include "host/main_window.h"
#include "platform/platform.h"
#include "resources/menus.h"

bool load_rom_command(const char* path)
{
    if (!load_rom(path)) {
        platform::message_box(main_window, "Error opening this rom.", APP_TITLE, platform::MESSAGE_ERROR);
        return false;
    }
    if (main_window != platform::NO_WINDOW) {
        platform::enable_menu_item(main_window, CMD_PAUSE, true);
        platform::enable_menu_item(main_window, CMD_UNLOAD_ROM, true);
    }
    debugger_cartridge_changed(path);
    machine_reset();
    return true;
}

void unload_rom_command()
{
    if (!rom_image) return;
    unload_rom();
    debugger_cartridge_changed("");
    machine_reset();
    // Clearing comes after the reset, so earlier lines go and the message below opens the fresh
    // log.
    clear_debug_log();
    debug_log("Game removed. Returning to bios...");
    set_main_window_title(APP_TITLE);
    if (main_window != platform::NO_WINDOW) platform::enable_menu_item(main_window, CMD_UNLOAD_ROM, false);
}
