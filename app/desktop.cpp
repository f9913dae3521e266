/*
 * Brings the desktop program up, hands control to the host loop and takes everything down again.
 * Start-up goes from hooks and settings to the window, display and input, and only then to the
 * debugger and the game. A failure in the window, display or input shows a message, undoes what
 * was begun in reverse order and returns false. The full shut-down runs only after a start-up that
 * succeeded.
 */
#include "app/desktop.h"

#include <cstdio>

#include "app/startup.h"
#include "cartridge/rom.h"
#include "core/hooks.h"
#include "core/log.h"
#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "debugger/session.h"
#include "host/audio_output.h"
#include "host/cheat_dialogs.h"
#include "host/cheats.h"
#include "host/display.h"
#include "host/fast_forward.h"
#include "host/host_loop.h"
#include "host/input.h"
#include "host/main_window.h"
#include "host/player_commands.h"
#include "host/recent_games.h"
#include "host/settings.h"
#include "host/window_title.h"
#include "platform/platform.h"
#include "resources/menus.h"
#include "sound/z80_link.h"

std::string join_command_line(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        // The space goes before every argument but the first, so a, b and c give "a b c" and no
        // arguments give an empty string.
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

bool desktop_startup(const std::string& command_line, const StartOptions& options)
{
    install_machine_hooks();
    paused = 0;
    inactive_paused = false;
    fast_forwarding = false;
    load_settings();
    // Has to follow load_settings, so that the option wins over the stored zoom for this run. A
    // value such as 0 or 5 fails the range and keeps the stored one.
    if (options.zoom >= 1 && options.zoom <= 4) zoom = options.zoom;
    autorun_this_run = options.run;
    shown_speed_percent = -1;
    restart_speed_meter();
    set_main_window_title(APP_TITLE);
    if (!create_main_window()) {
        platform::message_box(platform::NO_WINDOW, "An error has occured creating the application window.", APP_TITLE,
                              platform::MESSAGE_ERROR);
        return false;
    }
    if (!init_display()) {
        platform::message_box(main_window, "An error has occured initialising DirectDraw.", APP_TITLE,
                              platform::MESSAGE_ERROR);
        shutdown_display();
        destroy_main_window();
        return false;
    }
    if (!init_input()) {
        platform::message_box(main_window, "An error has occured initialising DirectInput.", APP_TITLE,
                              platform::MESSAGE_ERROR);
        shutdown_input();
        shutdown_display();
        destroy_main_window();
        return false;
    }
    setup_z80_map();
    // With games running on load the debugger waits for Help > Debugger; until
    // then the log keeps only notices.
    clear_debug_log();
    log_enabled = false;
    if (!games_run_on_load()) open_debugger();
    // Cleared before the load, because rom_image later tells whether a game is in place and so
    // which name the debugger gets.
    rom_image = nullptr;
    rom_size = 0;
    cheats.clear();
    // A game named at start can be unloaded like one loaded from the menu.
    if (command_line.size() > 4) {
        // Only a successful load enters the recent games and brings in the game's cheats. A
        // failure is reported on stderr and start-up goes on without a game.
        if (load_rom(command_line.c_str())) {
            platform::enable_menu_item(main_window, CMD_UNLOAD_ROM, true);
            remember_recent_game(command_line);
            update_recent_games_menu();
            load_game_cheats();
        } else {
            std::fprintf(stderr, "varnel: cannot load '%s'\n", command_line.c_str());
        }
    }
    debugger_cartridge_changed(rom_image ? command_line : "");
    machine_reset();
    // After the ROM's load, which empties the log.
    warn_if_settings_cannot_be_saved();
    init_audio();
    if (options.full_screen) set_full_screen_mode(true);
    // The debugger window, shown after the main window, lies over it: the game's
    // window comes back to the front with the keyboard.
    platform::set_focus(main_window);
    return true;
}

void desktop_shutdown()
{
    fast_forwarding = false;
    // The windows that look into the machine close first, while the game is still loaded.
    close_cheat_search();
    close_debugger();
    unload_rom();
    shutdown_audio();
    shutdown_display();
    shutdown_input();
    save_settings();
    destroy_main_window();
}

int run_desktop(const std::string& command_line, const StartOptions& options)
{
    // The failed start-up has already released what it made, so desktop_shutdown must not run
    // here.
    if (!desktop_startup(command_line, options)) return 0;
    const int code = run_host_loop();
    desktop_shutdown();
    return code;
}
