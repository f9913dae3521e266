// Opening and closing the debugger's three viewers (code, memory, registers): each is a
// modeless dialog owned by the main window, shown at the screen position its settings
// keep, and on closing remembers where it was (unless minimised).
//
//   if (open_viewer(DIALOG_MEMORY, memory_viewer_proc, memory_viewer_open, memory_viewer_window,
//                   memview_x, memview_y)) refresh_memory_viewer();
//   close_viewer(memory_viewer_open, memory_viewer_window, memview_x, memview_y);
#pragma once
#include "platform/platform.h"

// Creates, places and shows the dialog unless it is open already; true when it opened now.
bool open_viewer(int dialog_id, platform::WindowProc proc, bool& open, platform::Window& window, int x, int y);
// Keeps the window's position in x and y and destroys it; nothing when it is closed.
void close_viewer(bool& open, platform::Window& window, int& x, int& y);
