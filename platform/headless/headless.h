// Test controls of the in-memory backend: act as a user would, and set the clock.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace headless {

// The live window made from a dialog table, or NO_WINDOW.
platform::Window find_dialog(int dialog_id);
// A click on a control: check boxes toggle their own mark first, then the
// window's procedure hears NOTIFY_CLICKED.
void click(platform::Window window, int control_id);
// The user makes a list line current; the procedure hears NOTIFY_SELECTION.
void choose_list_line(platform::Window window, int control_id, int index);
// The window's close box.
void close_box(platform::Window window);
// Type into an edit box (no notification); upper-casing boxes upper-case it.
void type_text(platform::Window window, int control_id, const std::string& text);
// Minimise or restore a window as the user would.
void set_minimized(platform::Window window, bool minimized);
// The window that last received the keyboard focus; -1 before any focus_window call.
platform::Window focused_window();

// Fixed local time for the clock registers; clear_local_time returns to the host's.
void set_local_time(const std::tm& t);
void fail_local_time();
void clear_local_time();
void set_tick_count(uint32_t ms);

// Message boxes shown since the last reset_all or clear_message_boxes, oldest
// first (the latest 64 are kept); each counts as answered with OK.
struct ShownMessageBox {
    platform::Window owner;
    std::string text;
    std::string caption;
    int kind;
};
const std::vector<ShownMessageBox>& message_boxes();
void clear_message_boxes();

// Forget every window (between tests).
void reset_all();

} // namespace headless
