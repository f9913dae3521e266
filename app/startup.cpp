/*
 * Connects the machine core to the host and debugger, and starts and stops it without a desktop
 * window. The core calls out through the function pointers in machine_hooks, so they are filled
 * before anything else is set up.
 */
#include "app/startup.h"

#include "app/console_audio.h"
#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "debugger/session.h"
#include "host/display.h"
#include "host/input.h"
#include "host/main_window.h"
#include "sound/z80_link.h"

void install_machine_hooks()
{
    machine_hooks.present_frame = host_present_frame;
    machine_hooks.clear_display = host_clear_display;
    machine_hooks.poll_input = host_poll_input;
    machine_hooks.clear_history = debugger_clear_history;
    machine_hooks.stop_debugger_run = debugger_stop_run;
    machine_hooks.update_debugger_status = debugger_update_status;
    machine_hooks.host_local_time = [](struct tm& out) { return platform::local_time(out); };
    machine_hooks.set_main_window_title = host_set_main_window_title;
}

void headless_startup(const std::string& rom_path)
{
    install_machine_hooks();
    setup_z80_map();
    open_debugger();
    rom_image = nullptr;
    rom_size = 0;
    if (!rom_path.empty()) load_rom(rom_path.c_str());
    // A failed load leaves rom_image as cleared above, and the debugger then gets an empty name
    // instead of the path.
    debugger_cartridge_changed(rom_image ? rom_path : "");
    machine_reset();
}

void headless_shutdown()
{
    finish_audio_recording();
    close_debugger();
    unload_rom();
}
