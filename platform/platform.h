// Our own small windowing layer: windows and dialogs built from the tables in
// resources/, whose controls are addressed by numeric id, plus the host clock.
// Exactly one backend is linked into a program: platform/headless (tests,
// varnel-cli) or platform/qt (the desktop program).
//
//   platform::Window w = platform::create_dialog(110, platform::NO_WINDOW, debugger_proc);
//   platform::list_add(w, 1035, "Resetting...");
//   platform::set_checked(w, 1095, true);
//
// Commands come back to the window's procedure as (window, control id, notification).
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

using Window = int;
constexpr Window NO_WINDOW = 0;

enum Notification : int {
    NOTIFY_CLICKED = 0,     // button or check box pressed
    NOTIFY_SELECTION = 1,   // list line or drop-down entry chosen
    NOTIFY_CLOSE = 2,       // the window's close box (control id 0)
};

using WindowProc = void (*)(Window window, int control_id, int notification);

// ---- windows ----
Window create_dialog(int dialog_id, Window owner, WindowProc proc); // NO_WINDOW on failure
void destroy_window(Window window);
bool window_exists(Window window);
void show_window(Window window, bool visible);
void set_window_title(Window window, const std::string& title);
std::string window_title(Window window);
void move_window(Window window, int x, int y);
void window_position(Window window, int& x, int& y);
bool window_minimized(Window window);
// The program's main window (owner of the debugger's windows), NO_WINDOW when there is none.
Window main_window();
// Gives the keyboard focus to a window.
void focus_window(Window window);

// ---- controls ----
void set_control_text(Window window, int id, const std::string& text);
std::string control_text(Window window, int id);
void enable_control(Window window, int id, bool enabled);
bool control_enabled(Window window, int id);
void set_checked(Window window, int id, bool checked);
bool is_checked(Window window, int id);

// ---- list boxes ----
void list_clear(Window window, int id);
int list_add(Window window, int id, const std::string& line); // index of the new line
void list_set_current(Window window, int id, int index);
int list_current(Window window, int id);                       // -1 when none
int list_count(Window window, int id);
std::string list_line(Window window, int id, int index);

// ---- message boxes ----
enum MessageBoxKind : int {
    MESSAGE_BOX_INFO = 0,
    MESSAGE_BOX_WARNING = 1,
    MESSAGE_BOX_ERROR = 2,
};
// A modal box with an OK button and the kind's icon; returns when dismissed.
void message_box(Window owner, const std::string& text, const std::string& caption, int kind);

// ---- host services ----
bool local_time(std::tm& out); // false when the local time cannot be had
uint32_t tick_count_ms();

} // namespace platform
