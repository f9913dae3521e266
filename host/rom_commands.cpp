#include "host/rom_commands.h"

#include "cartridge/rom.h"
#include "core/hooks.h"
#include "core/machine.h"
#include "debugger/message_log.h"
#include "host/window_title.h"
#include "platform/platform.h"

bool load_rom_command(const char* path)
{
    if (!load_rom(path)) {
        platform::message_box(main_window_handle(), "Error opening this rom.", PROGRAM_CAPTION,
                              platform::MESSAGE_BOX_ERROR);
        return false;
    }
    machine_reset();
    return true;
}

void unload_rom_command()
{
    if (!rom_image) return;
    unload_rom();
    machine_reset();
    clear_debug_log();
    debug_log("Game removed. Returning to bios...");
    set_main_window_title(PROGRAM_CAPTION);
}
