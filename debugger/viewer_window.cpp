/*
 * Couples a viewer's open flag, window handle and stored position, so that opening and closing
 * keep them in step.
 */
#include "debugger/viewer_window.h"

bool open_viewer(int dialog_id, platform::WindowProc proc, bool& open, platform::Window& window, int x, int y)
{
    if (open) return false;
    const platform::Window w = platform::create_dialog(dialog_id, platform::main_window(), proc);
    // The flag and handle are still unchanged here, so a later call can try again.
    if (w == platform::NO_WINDOW) return false;
    window = w;
    platform::move_window(w, x, y);
    open = true;
    platform::show_window(w, true);
    return true;
}

void close_viewer(bool& open, platform::Window& window, int& x, int& y)
{
    if (!open) return;
    // Cleared first: destroying the window may call back into the viewer.
    open = false;
    // Must come before destroy_window, while the handle is still valid.
    if (!platform::window_minimized(window)) platform::window_position(window, x, y);
    platform::destroy_window(window);
    window = platform::NO_WINDOW;
}
