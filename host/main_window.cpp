/*
 * Creates the emulator's main window, sizes it to the zoom and routes what happens to it.
 * Notifications arrive at main_window_proc, which sends menu ids to command and keys, drops and
 * activation to the player's functions; command in turn hands ids it does not know to
 * player_command. Zoom, corner and Load Rom folder are globals that load_settings fills, so they
 * must be loaded before create_main_window, and exit_command stores the corner again before the
 * program quits. The client rectangle is a copy of the window's real one, renewed after each move
 * and zoom because drawing relies on it.
 */
#include "host/main_window.h"

#include <filesystem>
#include <system_error>

#include "cartridge/rom.h"
#include "core/hooks.h"
#include "core/machine.h"
#include "core/time_base.h"
#include "debugger/debugger_control.h"
#include "debugger/message_log.h"
#include "host/audio_output.h"
#include "host/controls_dialog.h"
#include "host/host_loop.h"
#include "host/player_commands.h"
#include "host/rom_commands.h"
#include "host/settings.h"
#include "host/state_slots.h"
#include "host/window_title.h"
#include "resources/host_dialogs.h"
#include "resources/images.h"
#include "resources/menus.h"
#include "video/renderer.h"

platform::Window main_window = platform::NO_WINDOW;
std::string current_title = APP_TITLE;
platform::Rect main_client_rect;
int zoom = 1;
int mainview_x = 0;
int mainview_y = 0;
std::string dir = ".\\ROMS\\";
int paused = 0;

namespace {

void update_client_rect() { main_client_rect = platform::client_rect(main_window); }

// A move keeps the picture; a new size (the user's resizing, full screen) draws
// it afresh at its new scale, and the title may take its long or short form.
void window_moved()
{
    const platform::Rect before = main_client_rect;
    update_client_rect();
    // The stored rectangle is already the new one here, so after a plain move the next frame is
    // still drawn in the right place.
    if (before.width() == main_client_rect.width() && before.height() == main_client_rect.height()) return;
    present_frame();
    update_window_title();
}

void about_proc(platform::Window dialog, int id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE || (id == IDC_CANCEL && notification == platform::NOTIFY_CLICKED))
        platform::end_dialog(dialog, 0);
}

// The folder of a chosen file, as the Load Rom folder keeps it; empty when it
// does not fit.
std::string folder_of(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports a failure instead of throwing; the path is then used as it
    // was given.
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) full = path;
    std::string folder = full.parent_path().string();
    // An empty result tells load_rom_menu_command to leave dir alone. load_settings applies the
    // same limit, so a longer folder would be replaced by the default on the next start.
    return folder.size() <= size_t(DIR_MAX_LENGTH) ? folder : std::string();
}

// Load Rom: the open-file dialog, then the load itself (rom_commands).
void load_rom_menu_command()
{
    platform::OpenFileRequest request;
    request.title = "Open Rom...";
    request.filter_name = "Rom Files (*.ngp,*.ngc,*.npc,*.zip)";
    request.patterns = "*.ngp;*.ngc;*.npc;*.zip";
    request.initial_folder = dir;
    std::string path;
    if (!platform::open_file_dialog(main_window, request, path)) return;
    // Only a game that loaded moves the remembered folder; after a failed load the next dialog
    // opens where this one did.
    if (open_game(path)) {
        // The open-file dialog leaves the process's folder alone here, so the
        // folder to remember is the chosen file's own.
        const std::string folder = folder_of(path);
        if (!folder.empty()) dir = folder;
    }
}

void exit_command()
{
    // The rectangle of a minimized window does not tell where it stands when restored, so the
    // corner stored earlier is kept.
    if (!platform::window_minimized(main_window)) {
        const platform::Rect r = platform::window_rect(main_window);
        mainview_x = r.left;
        mainview_y = r.top;
    }
    platform::post_quit(0);
}

// Toggles change the variable first and then set the menu mark from it, so the mark shows the
// state now in force.
void command(int id)
{
    switch (id) {
    case CMD_LOAD_ROM: load_rom_menu_command(); break;
    case CMD_UNLOAD_ROM:
        unload_rom_command();
        // The cheats are cleared here because unload_rom_command deals only with the cartridge,
        // the debugger and the machine.
        game_unloaded();
        break;
    case CMD_RESET:
        debug_log("Reset, emulation stopped.");
        machine_reset();
        break;
    case CMD_PAUSE:
        paused = !paused;
        platform::check_menu_item(main_window, CMD_PAUSE, paused != 0);
        break;
    case CMD_EXIT: exit_command(); break;
    case CMD_CONTROLS: show_controls_dialog(main_window); break;
    case CMD_LIMIT_SPEED:
        throttle = !throttle;
        platform::check_menu_item(main_window, CMD_LIMIT_SPEED, throttle != 0);
        break;
    case CMD_ACCURATE_TIMING:
        timing_model = hardware_timing() ? TIMING_ONE_CLOCK_PER_STATE : TIMING_HARDWARE;
        platform::check_menu_item(main_window, CMD_ACCURATE_TIMING, hardware_timing());
        break;
    case CMD_ZOOM_1:
    case CMD_ZOOM_2:
    case CMD_ZOOM_3:
    // The four ids must be consecutive: CMD_ZOOM_3 - CMD_ZOOM_1 + 1 gives zoom 3.
    case CMD_ZOOM_4: set_zoom(id - CMD_ZOOM_1 + 1); break;
    case CMD_DEBUGGER:
        if (debugger_open) close_debugger();
        else open_debugger();
        break;
    case CMD_SHOW_DEBUGGER:
    case CMD_SHOW_CODE:
    case CMD_SHOW_MEMORY:
    case CMD_SHOW_REGISTERS:
    // The cast needs the DebuggerWindow values to run from 0 in the same order as these menu ids.
    case CMD_SHOW_VIDEO: show_debugger_window(DebuggerWindow(id - CMD_SHOW_DEBUGGER)); break;
    case CMD_ABOUT: platform::run_modal_dialog(DIALOG_ABOUT, main_window, about_proc); break;
    case CMD_MUTE:
    case CMD_SOUND_11KHZ:
    case CMD_SOUND_22KHZ:
    case CMD_SOUND_44KHZ: sound_menu_command(id); break;
    default:
        // Slots count from 1, so CMD_SAVE_STATE_1 + 2 saves slot 3. Both ranges are tested before
        // player_command gets the id.
        if (id >= CMD_SAVE_STATE_1 && id < CMD_SAVE_STATE_1 + STATE_SLOTS) save_state_slot(id - CMD_SAVE_STATE_1 + 1);
        else if (id >= CMD_LOAD_STATE_1 && id < CMD_LOAD_STATE_1 + STATE_SLOTS) load_state_slot(id - CMD_LOAD_STATE_1 + 1);
        else player_command(id); // the player's commands; grayed and unknown ones do nothing
        break;
    }
}

} // namespace

// The meaning of id depends on the notification: a menu id for a command, a key code for a key,
// and zero or nonzero for losing or gaining activation.
void main_window_proc(platform::Window, int id, int notification)
{
    switch (notification) {
    case platform::NOTIFY_MOVED: window_moved(); break;
    case platform::NOTIFY_PAINT: present_frame(); break;
    case platform::NOTIFY_CLOSE: exit_command(); break;
    case platform::NOTIFY_COMMAND: command(id); break;
    case platform::NOTIFY_KEY_DOWN: player_key(id, true); break;
    case platform::NOTIFY_KEY_UP: player_key(id, false); break;
    case platform::NOTIFY_FILE_DROPPED: player_file_dropped(); break;
    case platform::NOTIFY_ACTIVATION: player_activation(id != 0); break;
    default: break;
    }
}

int create_main_window()
{
    const platform::FrameMetrics m = platform::frame_metrics();
    // This size is provisional: set_zoom below resizes the window, with 4 more pixels each way,
    // before it is shown.
    const int width = zoom * SCREEN_WIDTH + 2 * m.frame_x;
    const int height = zoom * SCREEN_HEIGHT + 2 * m.frame_y + m.caption + m.menu;
    main_window = platform::create_main_window(current_title, mainview_x, mainview_y, width, height, MENU_MAIN, IMAGE_ICON,
                                               main_window_proc);
    if (main_window == platform::NO_WINDOW) return 0;
    for (int n = 1; n <= 4; ++n) platform::check_menu_item(main_window, CMD_ZOOM_1 + n - 1, n == zoom);
    platform::check_menu_item(main_window, CMD_PAUSE, false);
    platform::check_menu_item(main_window, CMD_LIMIT_SPEED, throttle != 0);
    platform::check_menu_item(main_window, CMD_ACCURATE_TIMING, hardware_timing());
    platform::enable_menu_item(main_window, CMD_UNLOAD_ROM, false);
    update_sound_menu();
    // Needs main_window to be set already, since update_recent_games_menu returns at once without
    // a window.
    init_player_menu();
    set_zoom(zoom);
    platform::show_window(main_window, true);
    platform::set_focus(main_window);
    return 1;
}

void destroy_main_window()
{
    // Resetting the handle below makes a second call harmless and lets code that tests for
    // NO_WINDOW skip its menu work.
    if (main_window == platform::NO_WINDOW) return;
    platform::destroy_window(main_window);
    main_window = platform::NO_WINDOW;
    main_client_rect = {};
}

// Expects 1 to 4 and does not check it; load_settings clamps the stored value and the menu offers
// nothing else. At zoom 2 the client area is 2 * 160 + 4 by 2 * 152 + 4, that is 324 x 308; frame,
// caption and menu come on top.
void set_zoom(int z)
{
    zoom = z;
    for (int n = 1; n <= 4; ++n) platform::check_menu_item(main_window, CMD_ZOOM_1 + n - 1, n == z);
    const platform::FrameMetrics m = platform::frame_metrics();
    platform::resize_window(main_window, z * SCREEN_WIDTH + 2 * m.frame_x + 4,
                            z * SCREEN_HEIGHT + 2 * m.frame_y + m.caption + m.menu + 4);
    // The rectangle has to be renewed before present_frame, which draws into it.
    update_client_rect();
    present_frame();
}

std::string main_window_title() { return current_title; }

void host_set_main_window_title(const char* text)
{
    // The text is copied, so the caller may free it afterwards, but it must not be null. Before
    // the window exists the copy waits here for create_main_window.
    current_title = text;
    update_window_title();
}
