// Our own small windowing layer: the main window with its menu, windows and
// dialogs built from the tables in resources/ whose controls are addressed by
// numeric id, message boxes, the open-file dialog, the settings store, the
// display surface, keyboard events, the first game controller and the host
// clock. Exactly one backend is linked into a program: platform/headless
// (tests, varnel-cli) or platform/qt (the desktop program).
//
//   platform::Window w = platform::create_dialog(110, platform::NO_WINDOW, debugger_proc);
//   platform::list_add(w, 1035, "Resetting...");
//   platform::set_checked(w, 1095, true);
//
// Commands come back to the window's procedure as (window, control id, notification);
// menu commands as (window, command id, NOTIFY_COMMAND).
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

using Window = int;
constexpr Window NO_WINDOW = 0;

enum Notification : int {
    NOTIFY_CLICKED = 0,     // button or check box pressed
    NOTIFY_SELECTION = 1,   // list line or drop-down entry chosen
    NOTIFY_CLOSE = 2,       // the window's close box or Escape (control id 0)
    NOTIFY_COMMAND = 3,     // a menu command (control id = command id)
    NOTIFY_PAINT = 4,       // the window's picture must be redrawn (control id 0)
    NOTIFY_MOVED = 5,       // the window was moved or resized (control id 0)
    NOTIFY_INIT = 6,        // a modal dialog was just built (control id 0)
    NOTIFY_HOVER = 7,       // the pointer moved over a picture control
    NOTIFY_KEY_DOWN = 8,    // a key pressed in the main window (control id = its set-1 code)
    NOTIFY_KEY_UP = 9,      // and released
    NOTIFY_FILE_DROPPED = 10, // a file dropped on the main window (dropped_file() names it)
    NOTIFY_ACTIVATION = 11, // the program's windows gained (id 1) or lost (id 0) the foreground
    NOTIFY_SHORTCUT = 12,    // a keyboard shortcut (control id = its command)
    // The user scrolls a list beyond its first or last line (mouse wheel, Page
    // Up/Down), so the owner can bring in earlier or later lines.
    NOTIFY_SCROLL_UP = 13,
    NOTIFY_SCROLL_DOWN = 14,
    NOTIFY_TIMER = 15,       // the window's timer ran out (control id 0; see set_window_timer)
};

using WindowProc = void (*)(Window window, int control_id, int notification);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// ---- the process ----
// Called once by the program's entry before anything else (the Qt backend builds
// its application object here); false when no window system can be reached.
bool start(int& argc, char** argv);
// The size of the primary screen in pixels.
void screen_size(int& width, int& height);

// ---- the main window ----
// Frame parts around a fixed-size main window's client area, in pixels.
struct FrameMetrics {
    int frame_x;   // left and right frame edges, each
    int frame_y;   // top and bottom frame edges, each
    int caption;   // the title bar
    int menu;      // one line of menu bar
};
FrameMetrics frame_metrics();
// A captioned, minimisable, user-resizable window with the menu of `menu_id`
// and the icon of `icon_id`; (x, y) is its outer top-left corner, the size its
// outer size as frame_metrics() counts it. Hidden until shown. NO_WINDOW on failure.
// The user's resizing reaches the procedure as NOTIFY_MOVED.
Window create_main_window(const std::string& title, int x, int y, int outer_width, int outer_height, int menu_id,
                          int icon_id, WindowProc proc);
// New outer size, as frame_metrics() counts it; the top-left corner stays.
void resize_window(Window window, int outer_width, int outer_height);
// Outer rectangle and client area, both in screen coordinates.
Rect window_rect(Window window);
Rect client_rect(Window window);
bool window_minimized(Window window);
// The refresh rate of the screen the window is on, in Hz; 0 when unknown.
double refresh_rate_hz(Window window);
// Activates the window, brings it to the front and gives it the keyboard.
void set_focus(Window window);
// The main window covers the whole screen (no frame, no menu bar) or returns to
// its place and size; the procedure hears NOTIFY_MOVED either way.
void set_full_screen(Window window, bool full);
bool is_full_screen(Window window);
// The path of the file last dropped on the main window (NOTIFY_FILE_DROPPED).
std::string dropped_file();

// ---- menus (by command id, in the main window's menu) ----
void check_menu_item(Window window, int command_id, bool checked);
bool menu_item_checked(Window window, int command_id);
void enable_menu_item(Window window, int command_id, bool enabled);
bool menu_item_enabled(Window window, int command_id);
// Items whose text and visibility change (the recent games); a separator with a
// command id in the table can be hidden too.
void set_menu_item_text(Window window, int command_id, const std::string& text);
std::string menu_item_text(Window window, int command_id);
void show_menu_item(Window window, int command_id, bool visible);
bool menu_item_visible(Window window, int command_id);

// ---- the event loop ----
// Handles the waiting events without blocking.
void process_events();
// Handles events, blocking until at least one arrived or `timeout_us` passed
// (a negative timeout waits for an event however long it takes).
void wait_events(int64_t timeout_us);
// The loop's end: the first posted code is kept.
void post_quit(int code);
bool quit_posted(int& code);
// A steady clock in microseconds for pacing.
uint64_t time_us();

// ---- windows ----
// A modeless dialog: a top-level window of its own that never stays above its
// owner (the owner is where it first appears). NO_WINDOW on failure.
Window create_dialog(int dialog_id, Window owner, WindowProc proc);
// A modal dialog over `owner`: builds it, sends NOTIFY_INIT and runs it until its
// procedure calls end_dialog; returns end_dialog's result, -1 when it could not be
// built. The headless backend returns -1 at once and leaves the dialog open for
// the test to act on; end_dialog then destroys it.
int run_modal_dialog(int dialog_id, Window owner, WindowProc proc);
void end_dialog(Window dialog, int result);
void destroy_window(Window window);
bool window_exists(Window window);
void show_window(Window window, bool visible);
void set_window_title(Window window, const std::string& title);
std::string window_title(Window window);
void move_window(Window window, int x, int y);
void window_position(Window window, int& x, int& y);
// The outer size in pixels a dialog built from its table will have, window
// manager frame included as far as it can be known; false for an unknown id.
bool dialog_outer_size(int dialog_id, int& width, int& height);
// The program's main window (owner of the debugger's windows), NO_WINDOW when there is none.
Window main_window();
// The window's procedure hears NOTIFY_TIMER every `interval_ms` while the window
// lives, a modal dialog's event loop included; 0 stops it. One timer per window.
void set_window_timer(Window window, int interval_ms);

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
// A list whose lines the caller keeps (a long log): the list asks count() and
// line(i) when it draws them, so nothing is copied. list_count, list_line,
// list_current and list_set_current work on it as on any list.
struct ListSource {
    int (*count)();
    std::string (*line)(int index);
};
void list_bind(Window window, int id, const ListSource* source);
// The bound source changed; `appended` when lines were only added at its end
// since the last call. The last line becomes current and is shown.
void list_source_changed(Window window, int id, bool appended);
// Character spans of a list's lines drawn on a highlight (values that changed);
// an empty vector clears them. list_clear clears them too.
struct TextMark {
    int line, column, length;
};
void list_set_marks(Window window, int id, const std::vector<TextMark>& marks);
// An edit box or static text drawn on the highlight (a changed value).
void set_control_marked(Window window, int id, bool marked);

// ---- tooltips and keyboard shortcuts ----
void set_tooltip(Window window, int id, const std::string& text);
std::string tooltip(Window window, int id);
// Keys that reach a window's procedure as (shortcut command, NOTIFY_SHORTCUT)
// wherever the focus is inside the window. Key names as "F5", "Shift+F11".
struct Shortcut {
    const char* keys;
    int command;
};
void set_shortcuts(Window window, const Shortcut* shortcuts, int count);
// Replaces the text of an existing line; the current line and the scroll position stay.
void list_set_line(Window window, int id, int index, const std::string& line);
// A small picture (pixels 0x00RRGGBB, row-major) shown before a list line;
// list_clear drops them with the lines.
void list_set_picture(Window window, int id, int index, const uint32_t* pixels, int width, int height);

// ---- picture controls (ControlKind::Canvas): pixels the program draws ----
// Shows width x height pixels 0x00RRGGBB, row-major, at one screen pixel each;
// a larger picture scrolls inside the control. Pointer moves over it notify
// NOTIFY_HOVER and clicks NOTIFY_CLICKED; control_pointer then says where, in
// picture pixels (false before any).
void set_control_picture(Window window, int id, const uint32_t* pixels, int width, int height);
bool control_pointer(Window window, int id, int& x, int& y);

// ---- message boxes ----
enum MessageBoxKind : int {
    MESSAGE_ERROR = 0,            // error icon, OK button
    MESSAGE_QUESTION_YES_NO = 1,  // question icon, Yes and No buttons
};
enum MessageBoxAnswer : int { ANSWER_OK = 1, ANSWER_YES = 6, ANSWER_NO = 7 };
// Modal; owner NO_WINDOW for a box without owner. Returns the answer.
int message_box(Window owner, const std::string& text, const std::string& caption, int kind);

// ---- the open-file dialog ----
struct OpenFileRequest {
    std::string title;          // "Open Rom..."
    std::string filter_name;    // "Rom Files (*.ngp,*.ngc,*.npc,*.zip)"
    std::string patterns;       // "*.ngp;*.ngc;*.npc;*.zip"
    std::string initial_folder;
};
// Only existing files can be chosen. False when the user cancels. The process's
// current folder is left as it is.
bool open_file_dialog(Window owner, const OpenFileRequest& request, std::string& chosen_path);
// The save-file dialog: any path may be chosen (an existing file is replaced after asking).
bool save_file_dialog(Window owner, const OpenFileRequest& request, std::string& chosen_path);
// The folder chooser: only an existing folder can be chosen; it starts in
// `initial_folder` or, when that does not exist yet, its nearest existing parent.
// False when the user cancels.
bool choose_folder_dialog(Window owner, const std::string& title, const std::string& initial_folder,
                          std::string& chosen_folder);

// ---- the settings store: named 32-bit numbers and texts, per user ----
// Reading: each read is independent; false when the value is missing or unreadable.
// A number comes back as stored: a registry or the headless store holds 32 bits
// (0 to 0xFFFFFFFF), a settings file any decimal text, which may not fit 32 bits
// (beyond 64 bits it reads as the nearest 64-bit value).
bool settings_read_number(const char* name, int64_t& value);
bool settings_read_text(const char* name, std::string& value);
// Writing: begin (false when the store cannot be created or opened: write nothing),
// write values, then commit, which replaces the stored values as a whole: an
// interrupted or failed commit leaves the previous store intact.
bool settings_begin_write();
void settings_write_number(const char* name, uint32_t value);
void settings_write_text(const char* name, const std::string& value);
bool settings_commit();
// What keeps a save from being written (the settings file is read-only), or why
// the last one failed; empty when nothing is known to be in the way.
std::string settings_write_problem();

// ---- the display surface ----
struct PixelFormat {
    int bits_per_pixel = 0;
    uint32_t red_mask = 0, green_mask = 0, blue_mask = 0;
};
using Surface = int;
constexpr Surface NO_SURFACE = 0;
// Binds drawing to the main window; false when the window cannot be drawn to.
bool open_display(Window window);
void close_display();
// The pixel format of what the picture is drawn into (the desktop's).
PixelFormat display_pixel_format();
// An off-screen image in the display's pixel format, all black.
Surface create_surface(int width, int height);
void destroy_surface(Surface surface);
// Direct access to the pixels until unlock_surface; false when it cannot be had.
bool lock_surface(Surface surface, void*& pixels, int& pitch_bytes, PixelFormat& format);
void unlock_surface(Surface surface);
// Stretches the whole surface over `target` (screen coordinates, normally the
// window's client rectangle) with nearest-neighbour scaling.
bool copy_to_window(Surface surface, Window window, const Rect& target);

// ---- the keyboard: buffered key events with set-1 scan codes ----
struct KeyEvent {
    uint8_t code;   // set-1 make code, 0xE0-prefixed keys as code + 0x80
    uint8_t data;   // bit 7 set = pressed
};
constexpr int KEY_BUFFER_SIZE = 32;
// The main window's keyboard; false when none can be had.
bool open_keyboard(Window window);
void close_keyboard();
// Starts or resumes delivery; false while the main window is not in the foreground.
bool acquire_keyboard();
// Takes up to `max` buffered events, oldest first; -1 when the read fails.
int read_key_events(KeyEvent* events, int max);

// ---- the first game controller ----
struct ControllerState {
    int x = 0, y = 0;            // -500 (left, up) .. 500 (right, down)
    uint8_t buttons[128] = {};   // bit 7 set = pressed
};
// Starts the controller service and opens the first attached controller; false
// when none is attached or it cannot be set up. The service stays up either way
// (until close_controller) so that a controller plugged in later is found.
bool open_controller(Window window);
void close_controller();
// True when a controller was plugged in or pulled out since the last call; the
// first attached one is then the open one (or none).
bool controller_changed();
int controller_button_count();      // -1 without a controller
// The open controller's name ("" without one), and a button's name where the
// controller's layout is known ("" otherwise: it is just numbered).
std::string controller_name();
std::string controller_button_name(int index);
bool acquire_controller();
bool poll_controller();
bool read_controller(ControllerState& state);

// ---- sound output: one 16-bit stereo stream, played as it is queued ----
// Opens the default output device at `rate` frames per second, or the nearest rate it
// offers (in obtained_rate); device_frames is how many frames the device takes from the
// queue at a time. False when there is no device. Playback starts at once and plays
// silence while the queue is empty.
bool open_audio(int rate, int& obtained_rate, int& device_frames);
void close_audio();
// Appends interleaved left/right frames to the queue.
void queue_audio(const int16_t* frames, int count);
// Frames queued and not yet played.
int audio_queued_frames();

// ---- host services ----
bool local_time(std::tm& out); // false when the local time cannot be had
// The per-user folder where the program keeps files of its own (cheat lists);
// empty when there is none.
std::string data_folder();
uint32_t tick_count_ms();

} // namespace platform
