#include "debugger/debugger_control.h"

#include "core/hooks.h"
#include "core/machine.h"
#include "debugger/message_log.h"
#include "host/main_window.h"
#include "resources/debugger_dialog.h"

bool debugger_open = false;
bool debugger_running = false;
platform::Window debugger_window = platform::NO_WINDOW;
int debugview_x = 10, debugview_y = 10;
int codeview_x = 20, codeview_y = 20;
int regview_x = 30, regview_y = 30;
int memview_x = 40, memview_y = 40;

namespace {

void debugger_proc(platform::Window, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) {
        close_debugger();
        return;
    }
    for (const MessageFilter& f : message_filters)
        if (f.checkbox_id == control_id && notification == platform::NOTIFY_CLICKED) *f.flag = !*f.flag;
}

} // namespace

void open_debugger()
{
    if (debugger_open) return;
    // Owned by the main window when there is one (the desktop program), so it
    // stays beside the game window.
    debugger_window = platform::create_dialog(DIALOG_DEBUGGER, main_window, debugger_proc);
    if (debugger_window == platform::NO_WINDOW) return;
    platform::move_window(debugger_window, debugview_x, debugview_y);
    debugger_open = true;
    debugger_running = false;
    for (const MessageFilter& f : message_filters) platform::set_checked(debugger_window, f.checkbox_id, *f.flag != 0);
    clear_debug_log();
    platform::show_window(debugger_window, true);
}

void close_debugger()
{
    if (!debugger_open) return;
    if (!platform::window_minimized(debugger_window)) platform::window_position(debugger_window, debugview_x, debugview_y);
    platform::destroy_window(debugger_window);
    debugger_window = platform::NO_WINDOW;
    debugger_open = false;
    debugger_running = false;
}

void debugger_step(int force)
{
    if (debugger_running || force) emulate_step();
}

// The run history, the status refresh and the viewers come with the debugger work.
void record_history() {}
void clear_history() {}
void stop_debugger_run() { debugger_running = false; }
void update_debugger_status() {}
