// Test controls of the in-memory backend: act as a user would, answer message
// boxes and file dialogs, feed the keyboard and the controller, set the clocks,
// choose the desktop, and read back what the program showed.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace headless {

// ---- windows and dialogs ----
// The live window made from a dialog table, or NO_WINDOW.
platform::Window find_dialog(int dialog_id);
// The live main window, or NO_WINDOW.
// A click on a control: check boxes toggle their own mark first, then the
// window's procedure hears NOTIFY_CLICKED. Disabled controls ignore clicks.
void click(platform::Window window, int control_id);
// The user makes a list line current; the procedure hears NOTIFY_SELECTION.
void choose_list_line(platform::Window window, int control_id, int index);
// The window's close box.
void close_box(platform::Window window);
// A keyboard shortcut ("F5", "Shift+F11") pressed in the window; false when it has none such.
bool press_shortcut(platform::Window window, const std::string& keys);
// The mouse wheel or Page Up/Down past a list's first (down = false) or last line.
void scroll_list(platform::Window window, int control_id, bool down);
// The character spans a list draws highlighted; whether a control is drawn highlighted.
std::vector<platform::TextMark> list_marks(platform::Window window, int control_id);
bool control_marked(platform::Window window, int control_id);
// The pointer moves over picture pixel (x, y) of a picture control
// (NOTIFY_HOVER), or clicks there (NOTIFY_CLICKED).
void point_at(platform::Window window, int control_id, int x, int y, bool click = false);
// What a picture control or a list line shows; null when there is no such control.
struct ControlPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int updates = 0; // set_control_picture calls so far
    uint32_t pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
const ControlPicture* control_picture(platform::Window window, int control_id);
const ControlPicture* list_picture(platform::Window window, int control_id, int index);
// Type into an edit box (no notification); upper-casing boxes upper-case it.
void type_text(platform::Window window, int control_id, const std::string& text);
// The window that last received the keyboard focus; -1 before any set_focus call.
platform::Window focused_window();
// The owner a window was made with.
platform::Window window_owner(platform::Window window);
bool window_visible(platform::Window window);
// The result the last modal dialog ended with (-1 before any).
int last_dialog_result();

// ---- the main window ----
// The user picks a menu item: nothing happens when it or its popup is grayed.
void choose_menu(platform::Window window, int command_id);
// A command sent to the window whatever the menu shows.
void send_command(platform::Window window, int command_id);
// The user moves the window; the procedure hears NOTIFY_MOVED.
void drag_window(platform::Window window, int x, int y);
void set_minimized(platform::Window window, bool minimized);
// What refresh_rate_hz answers for every window (0, unknown, until set).
void set_refresh_rate_hz(double hz);
// The window system asks for a repaint (NOTIFY_PAINT).
void paint(platform::Window window);
// The user drags the window's edge to a new outer size (NOTIFY_MOVED).
void resize_by_user(platform::Window window, int outer_width, int outer_height);
// A file dropped on the window (NOTIFY_FILE_DROPPED).
void drop_file(platform::Window window, const std::string& path);
// The program comes to the foreground or goes to the background (NOTIFY_ACTIVATION).
void set_active(bool active);
// What platform::data_folder() answers (empty by default).
void set_data_folder(const std::string& folder);
// The main window's icon id as created.
int window_icon(platform::Window window);
void set_screen_size(int width, int height);
// The next create_main_window fails.
void fail_main_window(bool fail);

// ---- message boxes ----
struct MessageBoxRecord {
    platform::Window owner;
    std::string text, caption;
    int kind;
};
const std::vector<MessageBoxRecord>& message_boxes();
void clear_message_boxes();
// The answer of the next box; without one an error box answers OK and a
// question No.
void answer_next_message_box(int answer);

// ---- the open-file dialog ----
// The next dialog returns this path (the file need not exist here); without it
// the dialog is cancelled.
void choose_file(const std::string& path);
int open_file_dialog_count();
const platform::OpenFileRequest& last_open_file_request();
// The next folder chooser returns this folder; without it the chooser is cancelled.
void choose_folder(const std::string& folder);
struct FolderRequest {
    std::string title, initial_folder;
};
int folder_dialog_count();
const FolderRequest& last_folder_request();

// ---- the settings store ----
// Any 64-bit number, as a settings file can hold; the registry's 32 bits are 0 to 0xFFFFFFFF.
void store_number(const std::string& name, int64_t value);
void store_text(const std::string& name, const std::string& value);
bool stored_number(const std::string& name, uint32_t& value);
bool stored_text(const std::string& name, std::string& value);
int stored_value_count();
void clear_store();
// The names written by the last save, in order.
const std::vector<std::string>& written_names();
// settings_begin_write fails (as a store that cannot be created).
void fail_settings_write(bool fail);
// settings_begin_write fails and settings_write_problem says why (as a read-only
// settings file); an empty text lifts it.
void block_settings_write(const std::string& problem);

// ---- the display ----
void set_pixel_format(const platform::PixelFormat& format);
void fail_display(bool fail);
void fail_surface_lock(bool fail);
// What the last copy to a window carried.
struct CopiedPicture {
    int width = 0, height = 0, bits_per_pixel = 0;
    std::vector<uint32_t> pixels; // one value per pixel, 16-bit formats zero-extended
    platform::Rect target;
    uint32_t pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
const CopiedPicture& last_copy();
int copy_count();
int live_surface_count();

// ---- the keyboard ----
void set_keyboard_available(bool available);
// A key typed into the main window: buffered for the game and sent to the
// main window's procedure (NOTIFY_KEY_DOWN / NOTIFY_KEY_UP).
void press_key(uint8_t code);
void release_key(uint8_t code);
// The next `count` reads fail.
void fail_key_reads(int count);
int keyboard_acquire_count();

// ---- the controller ----
// A controller with this many buttons is attached (a negative count detaches
// it); a running program sees the change at its next controller_changed().
// "Test Game Controller" names its first four buttons A, B, X, Y.
void attach_controller(int button_count, const std::string& name = "Test Pad");
void set_controller_state(const platform::ControllerState& state);
void fail_controller_polls(int count);
void fail_controller_reads(int count);
int controller_acquire_count();

// ---- clocks and events ----
// Fixed local time for the clock registers; clear_local_time returns to the host's.
void set_local_time(const std::tm& t);
void fail_local_time();
void clear_local_time();
void set_tick_count(uint32_t ms);
// The pacing clock is virtual: it moves only by set_time_us and by waiting.
void set_time_us(uint64_t us);
// Work that process_events/wait_events runs as if the user had done it, one
// event per call, in order. An event queued with a time is due when the pacing
// clock reaches it: a wait that would pass that time moves the clock there and
// runs it. When a wait for ever finds nothing left, the scripted user has gone:
// the quit message is posted.
// Window timers (set_window_timer) run on the pacing clock too: process_events
// and wait_events fire each one whose time has come.
void queue_event(std::function<void()> event);
void queue_event_at(uint64_t due_us, std::function<void()> event);
int wait_count();

// ---- sound output ----
// Whether an audio device is there to open (none by default).
void set_audio_device(bool present);
// The rate the last open_audio asked for, and whether the device is open now.
int audio_open_rate();
bool audio_open();
int audio_open_count();
// Plays `count` queued frames (fewer when fewer are queued): they leave the queue and are
// appended to what audio_played returns.
void play_audio(int count);
const std::vector<int16_t>& audio_played();

// Forget every window, value and script (between tests).
void reset_all();

} // namespace headless
