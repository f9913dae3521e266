// In-memory backend: every window, control text, check mark, list line, menu
// mark, message box, stored setting and drawn picture is kept in plain
// containers so tests and varnel-cli can drive the program without a display.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "resources/dialogs.h"
#include "resources/menus.h"

namespace {

// One record serves all control kinds, so a given control uses only some of the fields. Setters
// from the program change it silently; the functions in namespace headless that act as the user
// also notify the window procedure.
struct Control {
    ControlKind kind = ControlKind::Static;
    uint32_t style = STYLE_NONE;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> lines;
    // Index of the selected line, or -1 for no selection.
    int current = -1;
    const platform::ListSource* source = nullptr; // a bound list's lines
    std::vector<platform::TextMark> marks;
    bool marked = false;
    std::string tooltip;
    headless::ControlPicture picture;
    std::map<int, headless::ControlPicture> line_pictures;
    // A negative pointer_x means that point_at has not been used on this control yet.
    int pointer_x = -1, pointer_y = -1;
};

// State of one menu command. An item can be chosen only when both enabled and popup_enabled hold;
// enable_menu_item changes the first, while the second is fixed when the menu is built.
struct MenuMark {
    std::string text;
    bool visible = true;
    bool checked = false;
    bool enabled = true;
    bool popup_enabled = true; // false when a grayed popup holds the item
};

// State of a main window or a dialog. Geometry is the outer rectangle, frame and caption included;
// client_rect derives the inner one from it.
struct HeadlessWindow {
    int dialog_id = 0;       // 0 for the main window
    bool modal = false;
    platform::Window owner = platform::NO_WINDOW;
    platform::WindowProc proc = nullptr;
    std::string title;
    bool visible = false;
    bool minimized = false;
    int x = 0, y = 0;
    int outer_width = 0, outer_height = 0;
    int icon = 0;
    bool full_screen = false;
    int saved_x = 0, saved_y = 0, saved_width = 0, saved_height = 0; // the place full screen left
    std::map<int, Control> controls;
    std::map<int, MenuMark> menu;
    std::vector<platform::Shortcut> shortcuts;
    uint64_t timer_interval_us = 0, timer_due_us = 0; // no timer while the interval is 0
};

// Classic frame sizes of a dialog-framed window at 96 dots per inch.
constexpr platform::FrameMetrics headless_metrics{3, 3, 19, 19};

// Keyed by handle, and handles only count up, so iteration runs from the oldest window to the
// newest. Pointers into the map survive the creation of other windows but not the erasure of their
// own.
std::map<platform::Window, HeadlessWindow> windows;
platform::Window next_window = 1;
// Holds whatever handle set_focus was given, without a check that the window exists; -1 until
// then.
platform::Window focused = -1;
bool main_window_fails = false;
int screen_width = 1024, screen_height = 768;
int dialog_result = -1;

// When set, local_time returns this instead of the host clock.
std::optional<std::tm> fixed_time;
bool local_time_fails = false;
bool audio_device = false;
bool audio_is_open = false;
int audio_rate_asked = 0;
int audio_opens = 0;
std::vector<int16_t> audio_queue;
std::vector<int16_t> audio_done;
std::optional<uint32_t> fixed_tick;
// The clock behind time_us, timers and queued events. It moves only through wait_events and
// set_time_us, so runs do not depend on the speed of the host.
uint64_t virtual_time_us = 0;
double screen_refresh_hz = 0;
// due_us is an absolute virtual time, not a delay; 0 is due at once.
struct QueuedEvent {
    uint64_t due_us;
    std::function<void()> run;
};
// Kept in the order of queueing, not sorted by time. Only the front is examined, so a late event
// at the front holds back earlier ones behind it.
std::deque<QueuedEvent> event_queue;
int waits = 0;
std::optional<int> quit_code;

std::vector<headless::MessageBoxRecord> boxes;
// Answers are used first in, first out, one for each message box.
std::deque<int> box_answers;

// The choice for the next file dialog only; while it is empty, the dialog acts as cancelled.
std::optional<std::string> next_file;
int file_dialogs = 0;
platform::OpenFileRequest last_request;
std::optional<std::string> next_folder;
int folder_dialogs = 0;
headless::FolderRequest last_folder;

// is_text selects which of number and text is meaningful.
struct StoredValue {
    bool is_text = false;
    int64_t number = 0;
    std::string text;
};
std::map<std::string, StoredValue> store;
// Working copy of the store between settings_begin_write and settings_commit. Reads keep using
// store, so they do not see uncommitted values.
std::map<std::string, StoredValue> pending_store;
std::vector<std::string> pending_names, last_written_names;
bool settings_write_fails = false;
std::string settings_problem;
bool writing = false;

// Each surface takes a copy of this at creation; a later change affects only new surfaces.
platform::PixelFormat desktop_format{32, 0xFF0000, 0xFF00, 0xFF};
bool display_fails = false, lock_fails = false, display_open = false;
struct HeadlessSurface {
    int width = 0, height = 0;
    platform::PixelFormat format;
    std::vector<uint8_t> bytes;
    int pitch = 0;
};
std::map<platform::Surface, HeadlessSurface> surfaces;
platform::Surface next_surface = 1;
headless::CopiedPicture copied;
int copies = 0;

bool keyboard_available = true, keyboard_open = false;
// Holds at most platform::KEY_BUFFER_SIZE events; key changes beyond that are not buffered.
std::deque<platform::KeyEvent> key_buffer;
// key_read_failures counts down, one for each read that is made to fail.
int key_read_failures = 0, keyboard_acquires = 0;

// Button count of the plugged controller, or -1 when none is plugged in.
int controller_buttons = -1;
std::string controller_label;
// Set when a controller is attached or detached, and cleared once controller_changed has reported
// it or the controller is opened anew.
bool controller_plug_changed = false;
// True from open_controller to close_controller, even while no controller is plugged in;
// controller_open also needs one present.
bool controller_service = false;
bool controller_open = false;
std::string last_drop;
std::string user_data_folder;
platform::ControllerState controller_state;
int poll_failures = 0, read_failures = 0, controller_acquires = 0;


// Returns null for an unknown or destroyed handle. A window procedure may destroy its window, so
// look the handle up again after any notification instead of keeping the pointer.
HeadlessWindow* find(platform::Window w)
{
    auto it = windows.find(w);
    return it == windows.end() ? nullptr : &it->second;
}

// Each timer whose time came fires once; a procedure may destroy windows meanwhile.
void fire_due_timers()
{
    // Handles are gathered before any procedure runs, because a procedure that destroys a window
    // would invalidate an iterator into the map.
    std::vector<platform::Window> due;
    for (auto& [w, win] : windows)
        if (win.timer_interval_us && win.timer_due_us <= virtual_time_us) due.push_back(w);
    for (platform::Window w : due) {
        HeadlessWindow* win = find(w);
        // An earlier procedure in this round may have destroyed this window or stopped its timer.
        if (!win || !win->timer_interval_us) continue;
        // Re-armed before the call, so the procedure can change or stop its own timer. The next
        // time counts from now, and missed periods are not made up: with a 10 ms interval due at
        // 10 ms and a clock at 35 ms, it fires once and is next due at 45 ms.
        win->timer_due_us = virtual_time_us + win->timer_interval_us;
        if (win->proc) win->proc(w, 0, platform::NOTIFY_TIMER);
    }
}

// Null when either the window or the control is missing; the setters built on it then do nothing,
// and the getters return an empty, false, 0 or -1 result.
Control* control(platform::Window w, int id)
{
    HeadlessWindow* win = find(w);
    if (!win) return nullptr;
    auto it = win->controls.find(id);
    return it == win->controls.end() ? nullptr : &it->second;
}

MenuMark* menu_mark(platform::Window w, int id)
{
    HeadlessWindow* win = find(w);
    if (!win) return nullptr;
    auto it = win->menu.find(id);
    return it == win->menu.end() ? nullptr : &it->second;
}

// Flattens the nested template into one map keyed by command id. A stack of popup states follows
// the nesting, since the map itself keeps no trace of which popup holds an item.
void build_menu(HeadlessWindow& win, const MenuTemplate& menu)
{
    // The bottom entry stands for the menu bar itself, so back() is valid outside any popup.
    std::vector<bool> popup_enabled{true};
    for (int i = 0; i < menu.item_count; ++i) {
        const MenuItemTemplate& item = menu.items[i];
        switch (item.kind) {
        case MenuItemKind::Popup:
            // Graying is inherited: a popup inside a grayed one counts as grayed even if its own
            // flag is clear.
            popup_enabled.push_back(popup_enabled.back() && !(item.flags & MENU_GRAYED));
            break;
        case MenuItemKind::End:
            // The base entry must stay, or a surplus End would leave back() reading an empty
            // vector.
            if (popup_enabled.size() > 1) popup_enabled.pop_back();
            break;
        case MenuItemKind::Command: {
            // Commands that share an id share one mark, and the last one in the template sets its
            // state.
            MenuMark& m = win.menu[item.command_id];
            m.text = item.text;
            m.checked = item.flags & MENU_CHECKED;
            m.enabled = !(item.flags & MENU_GRAYED);
            m.popup_enabled = popup_enabled.back();
            break;
        }
        case MenuItemKind::Separator:
            // Separators with an id also get a mark, so they can be shown and hidden by id; the
            // ones without an id leave no entry.
            if (item.command_id) win.menu[item.command_id].popup_enabled = popup_enabled.back();
            break;
        }
    }
}

// Builds the window from its template and registers it hidden, without calling the procedure.
// Returns NO_WINDOW when the id has no template.
platform::Window make_dialog(int dialog_id, platform::Window owner, platform::WindowProc proc, bool modal)
{
    const DialogTemplate* t = find_dialog_template(dialog_id);
    if (!t) return platform::NO_WINDOW;
    HeadlessWindow win;
    win.dialog_id = dialog_id;
    win.modal = modal;
    win.owner = owner;
    win.proc = proc;
    win.title = t->caption;
    win.x = t->x;
    win.y = t->y;
    platform::dialog_outer_size(dialog_id, win.outer_width, win.outer_height);
    for (int i = 0; i < t->control_count; ++i) {
        const ControlTemplate& c = t->controls[i];
        // Controls with a negative id cannot be addressed later, so they are left out.
        if (c.id < 0) continue;
        Control& ctl = win.controls[c.id];
        ctl.kind = c.kind;
        ctl.style = c.style;
        ctl.text = c.text;
        ctl.enabled = !(c.style & STYLE_DISABLED);
    }
    const platform::Window handle = next_window++;
    windows.emplace(handle, std::move(win));
    return handle;
}

// Calls the procedure directly, so its effects are complete on return, and the window may be gone
// by then. Id 0 is used for most notices that concern the window as a whole.
void notify(platform::Window w, int id, int notification)
{
    HeadlessWindow* win = find(w);
    if (win && win->proc) win->proc(w, id, notification);
}

} // namespace

namespace platform {

bool start(int&, char**) { return true; }

void screen_size(int& width, int& height)
{
    width = screen_width;
    height = screen_height;
}

// ---- the main window ----

FrameMetrics frame_metrics() { return headless_metrics; }

// The procedure is not called during creation. dialog_id stays 0, which is how main_window
// recognizes the result; an unknown menu id just gives a window without a menu.
Window create_main_window(const std::string& title, int x, int y, int outer_width, int outer_height, int menu_id,
                          int icon_id, WindowProc proc)
{
    if (main_window_fails) return NO_WINDOW;
    HeadlessWindow win;
    win.proc = proc;
    win.title = title;
    win.x = x;
    win.y = y;
    win.outer_width = outer_width;
    win.outer_height = outer_height;
    win.icon = icon_id;
    if (const MenuTemplate* menu = find_menu_template(menu_id)) build_menu(win, *menu);
    const Window handle = next_window++;
    windows.emplace(handle, std::move(win));
    return handle;
}

void resize_window(Window w, int outer_width, int outer_height)
{
    HeadlessWindow* win = find(w);
    if (!win) return;
    win->outer_width = outer_width;
    win->outer_height = outer_height;
    // Sent after the new size is stored, so the procedure can query window_rect and client_rect.
    notify(w, 0, NOTIFY_MOVED);
}

Rect window_rect(Window w)
{
    HeadlessWindow* win = find(w);
    if (!win) return {};
    return {win->x, win->y, win->x + win->outer_width, win->y + win->outer_height};
}

Rect client_rect(Window w)
{
    HeadlessWindow* win = find(w);
    if (!win) return {};
    // Full screen has no frame, caption or menu, so the client area is the whole window.
    if (win->full_screen) return window_rect(w);
    const FrameMetrics m = headless_metrics;
    const int left = win->x + m.frame_x;
    // A 320 x 240 window at 0,0 with a menu has top 3 + 19 + 19 = 41 and height 240 - 6 - 19 - 19
    // = 196, which gives the rectangle 3, 41, 317, 237.
    const int top = win->y + m.frame_y + m.caption + (win->menu.empty() ? 0 : m.menu);
    const int width = win->outer_width - 2 * m.frame_x;
    const int height = win->outer_height - 2 * m.frame_y - m.caption - (win->menu.empty() ? 0 : m.menu);
    return {left, top, left + width, top + height};
}

bool window_minimized(Window w)
{
    HeadlessWindow* win = find(w);
    return win && win->minimized;
}

// Gives 0 for a missing window, and also until a test sets a rate.
double refresh_rate_hz(Window w) { return find(w) ? screen_refresh_hz : 0; }

void set_focus(Window w) { focused = w; }

void set_full_screen(Window w, bool full)
{
    HeadlessWindow* win = find(w);
    // A repeated request must stop here: entering twice would overwrite the saved place with the
    // screen's own size.
    if (!win || win->full_screen == full) return;
    if (full) {
        win->saved_x = win->x;
        win->saved_y = win->y;
        win->saved_width = win->outer_width;
        win->saved_height = win->outer_height;
        win->x = win->y = 0;
        win->outer_width = screen_width;
        win->outer_height = screen_height;
    } else {
        win->x = win->saved_x;
        win->y = win->saved_y;
        win->outer_width = win->saved_width;
        win->outer_height = win->saved_height;
    }
    // Set before the notification, because client_rect depends on it and the procedure may ask for
    // it.
    win->full_screen = full;
    notify(w, 0, NOTIFY_MOVED);
}

bool is_full_screen(Window w)
{
    HeadlessWindow* win = find(w);
    return win && win->full_screen;
}

std::string dropped_file() { return last_drop; }

// The main window is the one made by create_main_window (no dialog table).
Window main_window()
{
    // Handles are visited in ascending order, so the oldest window without a dialog id wins.
    for (auto& [handle, win] : windows)
        if (win.dialog_id == 0) return handle;
    return NO_WINDOW;
}

void check_menu_item(Window w, int id, bool checked)
{
    if (MenuMark* m = menu_mark(w, id)) m->checked = checked;
}
bool menu_item_checked(Window w, int id)
{
    MenuMark* m = menu_mark(w, id);
    return m && m->checked;
}
void enable_menu_item(Window w, int id, bool enabled)
{
    if (MenuMark* m = menu_mark(w, id)) m->enabled = enabled;
}
// Reports the item's own state only; an item in a grayed popup can be enabled here and still be
// refused by choose_menu.
bool menu_item_enabled(Window w, int id)
{
    MenuMark* m = menu_mark(w, id);
    return m && m->enabled;
}
void set_menu_item_text(Window w, int id, const std::string& text)
{
    if (MenuMark* m = menu_mark(w, id)) m->text = text;
}
std::string menu_item_text(Window w, int id)
{
    MenuMark* m = menu_mark(w, id);
    return m ? m->text : std::string();
}
void show_menu_item(Window w, int id, bool visible)
{
    if (MenuMark* m = menu_mark(w, id)) m->visible = visible;
}
bool menu_item_visible(Window w, int id)
{
    MenuMark* m = menu_mark(w, id);
    return m && m->visible;
}

// ---- the event loop ----

void process_events()
{
    // Due timers run first, then at most one queued event, so a caller must loop to drain the
    // queue.
    fire_due_timers();
    if (event_queue.empty() || event_queue.front().due_us > virtual_time_us) return;
    // The event is taken off the queue before it runs. It may call process_events itself, and
    // would otherwise be found at the front again.
    std::function<void()> event = std::move(event_queue.front().run);
    event_queue.pop_front();
    event();
}

// Simulates sleeping by moving the virtual clock instead of blocking. It advances to the front
// event's time or by the timeout, whichever comes first, and then runs what is due.
void wait_events(int64_t timeout_us)
{
    ++waits;
    if (event_queue.empty()) {
        // An endless wait with nothing queued could not be ended by an event, so it posts quit
        // code 0 rather than hang the test.
        if (timeout_us < 0) post_quit(0);
        else virtual_time_us += uint64_t(timeout_us);
        fire_due_timers();
        return;
    }
    const uint64_t due = event_queue.front().due_us;
    // With the clock at 0, a 5000 us timeout and the front event due at 8000, the clock goes to
    // 5000 and the event stays queued. A second such wait stops at 8000 and runs it.
    if (timeout_us >= 0 && due > virtual_time_us + uint64_t(timeout_us)) {
        virtual_time_us += uint64_t(timeout_us);
        fire_due_timers();
        return;
    }
    // An overdue event must not turn the clock back.
    if (due > virtual_time_us) virtual_time_us = due;
    process_events();
}

void post_quit(int code)
{
    // The first code posted wins; later ones are ignored.
    if (!quit_code) quit_code = code;
}

// Does not consume the code, so it keeps returning true until reset_all. code is left alone when
// nothing was posted.
bool quit_posted(int& code)
{
    if (!quit_code) return false;
    code = *quit_code;
    return true;
}

uint64_t time_us() { return virtual_time_us; }

// ---- windows ----

Window create_dialog(int dialog_id, Window owner, WindowProc proc) { return make_dialog(dialog_id, owner, proc, false); }

// Does not loop until the dialog ends. It shows the dialog, sends NOTIFY_INIT and returns -1 at
// once, so that a test can operate the open dialog; the real result arrives later through
// end_dialog and is read with headless::last_dialog_result.
int run_modal_dialog(int dialog_id, Window owner, WindowProc proc)
{
    const Window w = make_dialog(dialog_id, owner, proc, true);
    if (w == NO_WINDOW) return -1;
    find(w)->visible = true;
    notify(w, 0, NOTIFY_INIT);
    return -1;
}

void end_dialog(Window w, int result)
{
    HeadlessWindow* win = find(w);
    // Modeless dialogs and the main window are not affected; those close through destroy_window.
    if (!win || !win->modal) return;
    dialog_result = result;
    // Frees the window's controls as well, so pointers obtained from find or control for this
    // window are invalid from here on.
    windows.erase(w);
}

// Sends no notification, and windows owned by this one stay open.
void destroy_window(Window w) { windows.erase(w); }

// Replaces any earlier timer of the window, and the first tick comes one full interval from now.
// An interval of 0 or less stops the timer.
void set_window_timer(Window w, int interval_ms)
{
    HeadlessWindow* win = find(w);
    if (!win) return;
    win->timer_interval_us = interval_ms > 0 ? uint64_t(interval_ms) * 1000 : 0;
    win->timer_due_us = virtual_time_us + win->timer_interval_us;
}
bool window_exists(Window w) { return find(w) != nullptr; }
void show_window(Window w, bool visible)
{
    if (HeadlessWindow* win = find(w)) win->visible = visible;
}
void set_window_title(Window w, const std::string& title)
{
    if (HeadlessWindow* win = find(w)) win->title = title;
}
std::string window_title(Window w)
{
    HeadlessWindow* win = find(w);
    return win ? win->title : std::string();
}
void move_window(Window w, int x, int y)
{
    if (HeadlessWindow* win = find(w)) { win->x = x; win->y = y; }
}
void window_position(Window w, int& x, int& y)
{
    // A missing window gives 0, 0, so both outputs are always assigned.
    HeadlessWindow* win = find(w);
    x = win ? win->x : 0;
    y = win ? win->y : 0;
}

// Dialog units of "MS Sans Serif" 8 at 96 dots per inch (6 x 13 base units),
// and the classic dialog frame with its caption.
bool dialog_outer_size(int dialog_id, int& width, int& height)
{
    const DialogTemplate* t = find_dialog_template(dialog_id);
    if (!t) return false;
    // The added 2 and 4 round to the nearest pixel. A 200 x 100 unit dialog gets 1202 / 4 = 300
    // plus 6 in width, 306, and 1304 / 8 = 163 plus 6 and 19 in height, 188.
    width = (t->width * 6 + 2) / 4 + 2 * headless_metrics.frame_x;
    height = (t->height * 13 + 4) / 8 + 2 * headless_metrics.frame_y + headless_metrics.caption;
    return true;
}

// ---- controls ----

void set_control_text(Window w, int id, const std::string& text)
{
    if (Control* c = control(w, id)) c->text = text;
}
std::string control_text(Window w, int id)
{
    Control* c = control(w, id);
    return c ? c->text : std::string();
}
void enable_control(Window w, int id, bool enabled)
{
    if (Control* c = control(w, id)) c->enabled = enabled;
}
bool control_enabled(Window w, int id)
{
    Control* c = control(w, id);
    return c && c->enabled;
}
void set_checked(Window w, int id, bool checked)
{
    if (Control* c = control(w, id)) c->checked = checked;
}
bool is_checked(Window w, int id)
{
    Control* c = control(w, id);
    return c && c->checked;
}

void list_clear(Window w, int id)
{
    // Marks and pictures go with the lines they belong to. A bound source stays bound.
    if (Control* c = control(w, id)) { c->lines.clear(); c->line_pictures.clear(); c->current = -1; c->marks.clear(); }
}
int list_add(Window w, int id, const std::string& line)
{
    Control* c = control(w, id);
    // A bound list takes its lines from the source, so adding is refused with -1; otherwise the
    // result is the new line's index.
    if (!c || c->source) return -1;
    c->lines.push_back(line);
    return int(c->lines.size()) - 1;
}
int list_count(Window w, int id)
{
    Control* c = control(w, id);
    if (!c) return 0;
    return c->source ? c->source->count() : int(c->lines.size());
}
void list_set_current(Window w, int id, int index)
{
    Control* c = control(w, id);
    if (!c) return;
    // An index outside the list clears the selection. No notification is sent; choose_list_line is
    // the one that acts as the user.
    c->current = (index >= 0 && index < list_count(w, id)) ? index : -1;
}
int list_current(Window w, int id)
{
    Control* c = control(w, id);
    return c ? c->current : -1;
}
std::string list_line(Window w, int id, int index)
{
    Control* c = control(w, id);
    if (!c || index < 0 || index >= list_count(w, id)) return std::string();
    return c->source ? c->source->line(index) : c->lines[index];
}
// Keeps only the pointer, so the source must outlive the binding. Passing null returns the list to
// lines of its own, starting empty.
void list_bind(Window w, int id, const ListSource* source)
{
    if (Control* c = control(w, id)) { c->lines.clear(); c->current = -1; c->source = source; }
}
void list_source_changed(Window w, int id, bool)
{
    // Selects the last line, as a log that follows its end; an empty list gives 0 - 1 = -1, no
    // selection.
    if (Control* c = control(w, id)) c->current = list_count(w, id) - 1;
}
void list_set_marks(Window w, int id, const std::vector<TextMark>& marks)
{
    if (Control* c = control(w, id)) c->marks = marks;
}
void set_control_marked(Window w, int id, bool marked)
{
    if (Control* c = control(w, id)) c->marked = marked;
}

void set_tooltip(Window w, int id, const std::string& text)
{
    if (Control* c = control(w, id)) c->tooltip = text;
}
std::string tooltip(Window w, int id)
{
    Control* c = control(w, id);
    return c ? c->tooltip : std::string();
}
void set_shortcuts(Window w, const Shortcut* shortcuts, int count)
{
    // The array is copied, and the new set replaces the old one.
    auto it = windows.find(w);
    if (it != windows.end()) it->second.shortcuts.assign(shortcuts, shortcuts + count);
}
void list_set_line(Window w, int id, int index, const std::string& line)
{
    Control* c = control(w, id);
    // Works on the control's own lines only. A bound list has none, so the index test turns it
    // away.
    if (c && index >= 0 && index < int(c->lines.size())) c->lines[size_t(index)] = line;
}
void list_set_picture(Window w, int id, int index, const uint32_t* pixels, int width, int height)
{
    Control* c = control(w, id);
    if (!c || index < 0 || index >= int(c->lines.size()) || width < 0 || height < 0) return;
    // Pixels are copied, width * height of them in rows without padding, so the caller may reuse
    // its buffer.
    c->line_pictures[index] = {width, height, std::vector<uint32_t>(pixels, pixels + size_t(width) * size_t(height))};
}

void set_control_picture(Window w, int id, const uint32_t* pixels, int width, int height)
{
    Control* c = control(w, id);
    if (!c || width < 0 || height < 0) return;
    c->picture.width = width;
    c->picture.height = height;
    c->picture.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
    // Lets a test tell a redrawn picture from an unchanged one.
    ++c->picture.updates;
}
bool control_pointer(Window w, int id, int& x, int& y)
{
    Control* c = control(w, id);
    // Before the first point_at there is no position, and x and y are left unchanged.
    if (!c || c->pointer_x < 0) return false;
    x = c->pointer_x;
    y = c->pointer_y;
    return true;
}

// ---- message boxes and the open-file dialog ----

int message_box(Window owner, const std::string& text, const std::string& caption, int kind)
{
    // Recorded before answering, so a test sees each box whether or not it prepared an answer.
    boxes.push_back({owner, text, caption, kind});
    if (!box_answers.empty()) {
        const int answer = box_answers.front();
        box_answers.pop_front();
        return answer;
    }
    // Without a prepared answer a yes/no question gets no, and the other kinds get OK.
    return kind == MESSAGE_QUESTION_YES_NO ? ANSWER_NO : ANSWER_OK;
}

bool open_file_dialog(Window, const OpenFileRequest& request, std::string& chosen_path)
{
    ++file_dialogs;
    // The request is kept even when the dialog is cancelled, so tests can check what was asked
    // for.
    last_request = request;
    if (!next_file) return false;
    chosen_path = *next_file;
    // Used up, so the next dialog is cancelled unless a test chooses again.
    next_file.reset();
    return true;
}

bool save_file_dialog(Window owner, const OpenFileRequest& request, std::string& chosen_path)
{
    // Shares the prepared choice, the counter and the recorded request with the open dialog.
    return open_file_dialog(owner, request, chosen_path);
}

bool choose_folder_dialog(Window, const std::string& title, const std::string& initial_folder,
                          std::string& chosen_folder)
{
    ++folder_dialogs;
    last_folder = {title, initial_folder};
    if (!next_folder) return false;
    chosen_folder = *next_folder;
    next_folder.reset();
    return true;
}

// ---- the settings store ----

bool settings_read_number(const char* name, int64_t& value)
{
    auto it = store.find(name);
    if (it == store.end()) return false;
    // A text read as a number gives its first four bytes, as a registry does.
    if (it->second.is_text) {
        uint32_t v = 0;
        // The first byte is the lowest: "AB" gives 0x41 | 0x42 << 8 = 0x4241. Shorter texts leave
        // the upper bytes 0.
        for (size_t i = 0; i < 4 && i < it->second.text.size(); ++i) v |= uint32_t(uint8_t(it->second.text[i])) << (8 * i);
        value = v;
    } else {
        value = it->second.number;
    }
    return true;
}

bool settings_read_text(const char* name, std::string& value)
{
    auto it = store.find(name);
    // A number is not converted to text; it counts as missing, and value is not changed.
    if (it == store.end() || !it->second.is_text) return false;
    value = it->second.text;
    return true;
}

// Starts a write session; settings_write_number and settings_write_text are ignored outside one. A
// call while a session is open discards its uncommitted values.
bool settings_begin_write()
{
    if (settings_write_fails || !settings_problem.empty()) return false;
    writing = true;
    // Starting from a copy keeps the values that this session does not write.
    pending_store = store;
    pending_names.clear();
    return true;
}

void settings_write_number(const char* name, uint32_t value)
{
    if (!writing) return;
    pending_store[name] = {false, value, {}};
    // A name written twice is listed twice, in the order of the calls.
    pending_names.push_back(name);
}

void settings_write_text(const char* name, const std::string& value)
{
    if (!writing) return;
    pending_store[name] = {true, 0, value};
    pending_names.push_back(name);
}

// Replaces the store in one step and ends the session; without an open session it fails and
// changes nothing.
bool settings_commit()
{
    if (!writing) return false;
    writing = false;
    store = std::move(pending_store);
    pending_store.clear();
    last_written_names = pending_names;
    return true;
}

std::string settings_write_problem()
{
    // A specific problem set by block_settings_write takes precedence over the general failure; an
    // empty string means that writing is possible.
    if (!settings_problem.empty()) return settings_problem;
    return settings_write_fails ? "the settings store cannot be created" : "";
}

// ---- the display ----

bool open_display(Window w)
{
    if (display_fails || !find(w)) return false;
    display_open = true;
    return true;
}

// Existing surfaces are kept until destroy_surface or reset_all removes them; only the creation of
// new ones is refused.
void close_display() { display_open = false; }

PixelFormat display_pixel_format() { return desktop_format; }

Surface create_surface(int width, int height)
{
    if (!display_open || width <= 0 || height <= 0) return NO_SURFACE;
    HeadlessSurface s;
    s.width = width;
    s.height = height;
    s.format = desktop_format;
    const int bytes_per_pixel = (desktop_format.bits_per_pixel + 7) / 8;
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 16 bits take 10 bytes and get a
    // pitch of 12. Callers must step by the pitch, not by the width.
    s.pitch = ((width * bytes_per_pixel + 3) / 4) * 4;
    s.bytes.assign(size_t(s.pitch) * size_t(height), 0);
    const Surface handle = next_surface++;
    surfaces.emplace(handle, std::move(s));
    return handle;
}

void destroy_surface(Surface s) { surfaces.erase(s); }

bool lock_surface(Surface s, void*& pixels, int& pitch_bytes, PixelFormat& format)
{
    auto it = surfaces.find(s);
    if (it == surfaces.end() || lock_fails) return false;
    // Points straight into the surface's storage, so writes take effect at once. The pointer is
    // good until the surface is destroyed.
    pixels = it->second.bytes.data();
    pitch_bytes = it->second.pitch;
    format = it->second.format;
    return true;
}

void unlock_surface(Surface) {}

// Keeps one packed value per pixel in copied, replacing the previous picture. Nothing is scaled;
// the target rectangle is only recorded.
bool copy_to_window(Surface s, Window w, const Rect& target)
{
    auto it = surfaces.find(s);
    if (it == surfaces.end() || !find(w)) return false;
    const HeadlessSurface& surface = it->second;
    copied.width = surface.width;
    copied.height = surface.height;
    copied.bits_per_pixel = surface.format.bits_per_pixel;
    copied.target = target;
    copied.pixels.assign(size_t(surface.width) * size_t(surface.height), 0);
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            // Rows start at multiples of the pitch, so padding bytes do not reach the copy.
            const uint8_t* p = surface.bytes.data() + size_t(y) * size_t(surface.pitch);
            uint32_t v = 0;
            switch (surface.format.bits_per_pixel) {
            // Assembled byte by byte with the lowest first, so the value does not depend on the
            // host's byte order.
            case 32: v = uint32_t(p[4 * x]) | uint32_t(p[4 * x + 1]) << 8 | uint32_t(p[4 * x + 2]) << 16 | uint32_t(p[4 * x + 3]) << 24; break;
            case 16: v = uint32_t(p[2 * x]) | uint32_t(p[2 * x + 1]) << 8; break;
            default: v = p[x]; break;
            }
            copied.pixels[size_t(y) * size_t(surface.width) + size_t(x)] = v;
        }
    ++copies;
    return true;
}

// ---- the keyboard ----

bool open_keyboard(Window w)
{
    if (!keyboard_available || !find(w)) return false;
    keyboard_open = true;
    return true;
}

void close_keyboard() { keyboard_open = false; }

bool acquire_keyboard()
{
    ++keyboard_acquires;
    return keyboard_open;
}

// Moves up to max events out of the buffer, oldest first. -1 means that the read failed and 0 that
// no key changed, so callers must keep the two apart.
int read_key_events(KeyEvent* events, int max)
{
    if (!keyboard_open) return -1;
    // A simulated failure leaves the buffered keys in place for a later read.
    if (key_read_failures > 0) { --key_read_failures; return -1; }
    int n = 0;
    while (n < max && !key_buffer.empty()) {
        events[n++] = key_buffer.front();
        key_buffer.pop_front();
    }
    return n;
}

// ---- the controller ----

bool open_controller(Window w)
{
    if (!find(w)) return false;
    // Turned on even when no controller is present and the call returns false, so that
    // controller_changed can report one plugged in later.
    controller_service = true;
    controller_plug_changed = false;
    controller_open = controller_buttons >= 0;
    return controller_open;
}

void close_controller() { controller_open = controller_service = false; }

// Reports each change once. It also opens or closes the controller to match what is plugged in
// now, so the caller does not need to call open_controller again.
bool controller_changed()
{
    if (!controller_service || !controller_plug_changed) return false;
    controller_plug_changed = false;
    controller_open = controller_buttons >= 0;
    return true;
}

int controller_button_count() { return controller_open ? controller_buttons : -1; }
std::string controller_name() { return controller_open ? controller_label : std::string(); }
std::string controller_button_name(int index)
{
    static const char* const names[] = {"A", "B", "X", "Y"};
    return controller_open && controller_label == "Test Game Controller" && index >= 0 && index < 4 ? names[index] : "";
}

bool acquire_controller()
{
    ++controller_acquires;
    return controller_open;
}

bool poll_controller()
{
    if (!controller_open) return false;
    // Poll and read failures have separate counters, each used up by one failing call while the
    // controller is open.
    if (poll_failures > 0) { --poll_failures; return false; }
    return true;
}

bool read_controller(ControllerState& state)
{
    if (!controller_open) return false;
    if (read_failures > 0) { --read_failures; return false; }
    state = controller_state;
    return true;
}

// ---- sound output ----

bool open_audio(int rate, int& obtained_rate, int& device_frames)
{
    audio_rate_asked = rate;
    ++audio_opens;
    // Samples left from an earlier opening are dropped, even when this attempt then fails.
    audio_queue.clear();
    if (!audio_device) return false;
    audio_is_open = true;
    obtained_rate = rate;
    // One hundredth of a second: a rate of 48000 gives 480 frames.
    device_frames = rate / 100;
    return true;
}

void close_audio()
{
    audio_is_open = false;
    audio_queue.clear();
}

void queue_audio(const int16_t* frames, int count)
{
    // A frame is two samples, so 2 * count values are copied. Calls while the output is closed are
    // ignored.
    if (audio_is_open && count > 0) audio_queue.insert(audio_queue.end(), frames, frames + 2 * count);
}

int audio_queued_frames() { return int(audio_queue.size() / 2); }

// ---- host services ----

bool local_time(std::tm& out)
{
    // A simulated failure comes before a fixed time, and a fixed time before the host clock.
    if (local_time_fails) return false;
    if (fixed_time) { out = *fixed_time; return true; }
    const std::time_t now = std::time(nullptr);
    return localtime_r(&now, &out) != nullptr;
}

std::string data_folder() { return user_data_folder; }

uint32_t tick_count_ms()
{
    // Separate from the virtual clock: unless a test fixes the value, this follows the host's
    // steady clock and wraps at 32 bits.
    if (fixed_tick) return *fixed_tick;
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform

namespace headless {

platform::Window find_dialog(int dialog_id)
{
    // With several dialogs of the same id open, the oldest is returned.
    for (auto& [handle, win] : windows)
        if (win.dialog_id == dialog_id) return handle;
    return platform::NO_WINDOW;
}


void click(platform::Window w, int id)
{
    Control* c = control(w, id);
    if (!c || !c->enabled) return;
    // Toggled before the notification, so the procedure reads the new state with is_checked. Other
    // kinds are left for the procedure to update.
    if (c->kind == ControlKind::AutoCheckBox) c->checked = !c->checked;
    notify(w, id, platform::NOTIFY_CLICKED);
}

void choose_list_line(platform::Window w, int id, int index)
{
    Control* c = control(w, id);
    if (!c || !c->enabled) return;
    // An index outside the list clears the selection, and the procedure is still notified.
    platform::list_set_current(w, id, index);
    notify(w, id, platform::NOTIFY_SELECTION);
}

// Only asks: the window stays open unless its procedure closes it.
void close_box(platform::Window w) { notify(w, 0, platform::NOTIFY_CLOSE); }

bool press_shortcut(platform::Window w, const std::string& keys)
{
    auto it = windows.find(w);
    if (it == windows.end()) return false;
    for (const platform::Shortcut& s : it->second.shortcuts) {
        if (keys == s.keys) {
            notify(w, s.command, platform::NOTIFY_SHORTCUT);
            // Must leave the loop here, because the procedure may have destroyed the window and
            // with it the list being walked. If two shortcuts have the same keys, the first one
            // wins.
            return true;
        }
    }
    return false;
}

void scroll_list(platform::Window w, int id, bool down)
{
    if (control(w, id)) notify(w, id, down ? platform::NOTIFY_SCROLL_DOWN : platform::NOTIFY_SCROLL_UP);
}

std::vector<platform::TextMark> list_marks(platform::Window w, int id)
{
    Control* c = control(w, id);
    return c ? c->marks : std::vector<platform::TextMark>{};
}
bool control_marked(platform::Window w, int id)
{
    Control* c = control(w, id);
    return c && c->marked;
}

void point_at(platform::Window w, int id, int x, int y, bool click)
{
    Control* c = control(w, id);
    if (!c || !c->enabled) return;
    // Stored before the notification, so the procedure can fetch the position with
    // control_pointer.
    c->pointer_x = x;
    c->pointer_y = y;
    notify(w, id, click ? platform::NOTIFY_CLICKED : platform::NOTIFY_HOVER);
}

const ControlPicture* control_picture(platform::Window w, int id)
{
    Control* c = control(w, id);
    // Points into the window's own record and is invalid once the window is destroyed; copy the
    // picture to keep it.
    return c ? &c->picture : nullptr;
}

const ControlPicture* list_picture(platform::Window w, int id, int index)
{
    Control* c = control(w, id);
    if (!c) return nullptr;
    auto it = c->line_pictures.find(index);
    return it == c->line_pictures.end() ? nullptr : &it->second;
}

// Stands for typing over the whole text. The uppercase style is applied here, whereas
// set_control_text stores its text as given; no notification is sent.
void type_text(platform::Window w, int id, const std::string& text)
{
    Control* c = control(w, id);
    if (!c) return;
    c->text = text;
    if (c->style & STYLE_UPPERCASE)
        for (char& ch : c->text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
}

platform::Window focused_window() { return focused; }

platform::Window window_owner(platform::Window w)
{
    HeadlessWindow* win = find(w);
    return win ? win->owner : platform::NO_WINDOW;
}

bool window_visible(platform::Window w)
{
    HeadlessWindow* win = find(w);
    return win && win->visible;
}

int last_dialog_result() { return dialog_result; }

void choose_menu(platform::Window w, int id)
{
    MenuMark* m = menu_mark(w, id);
    // A grayed item, or one inside a grayed popup, cannot be chosen. send_command skips this check
    // and needs no menu entry.
    if (!m || !m->enabled || !m->popup_enabled) return;
    notify(w, id, platform::NOTIFY_COMMAND);
}

void send_command(platform::Window w, int id) { notify(w, id, platform::NOTIFY_COMMAND); }

void drag_window(platform::Window w, int x, int y)
{
    platform::move_window(w, x, y);
    // This notice is what sets a drag apart from platform::move_window, which moves the window
    // silently.
    notify(w, 0, platform::NOTIFY_MOVED);
}

void set_minimized(platform::Window w, bool minimized)
{
    if (HeadlessWindow* win = find(w)) win->minimized = minimized;
}

void set_refresh_rate_hz(double hz) { screen_refresh_hz = hz; }

void paint(platform::Window w) { notify(w, 0, platform::NOTIFY_PAINT); }

void resize_by_user(platform::Window w, int outer_width, int outer_height)
{
    HeadlessWindow* win = find(w);
    if (!win) return;
    win->outer_width = outer_width;
    win->outer_height = outer_height;
    notify(w, 0, platform::NOTIFY_MOVED);
}

void drop_file(platform::Window w, const std::string& path)
{
    // Stored first, since the procedure learns the path by calling platform::dropped_file.
    last_drop = path;
    notify(w, 0, platform::NOTIFY_FILE_DROPPED);
}

// The control id carries the state here: 1 for activated, 0 for deactivated.
void set_active(bool active) { notify(platform::main_window(), active ? 1 : 0, platform::NOTIFY_ACTIVATION); }

void set_data_folder(const std::string& folder) { user_data_folder = folder; }

int window_icon(platform::Window w)
{
    HeadlessWindow* win = find(w);
    return win ? win->icon : 0;
}

void set_screen_size(int width, int height)
{
    screen_width = width;
    screen_height = height;
}

void fail_main_window(bool fail) { main_window_fails = fail; }

const std::vector<MessageBoxRecord>& message_boxes() { return boxes; }
void clear_message_boxes() { boxes.clear(); }
void answer_next_message_box(int answer) { box_answers.push_back(answer); }

void choose_file(const std::string& path) { next_file = path; }
void choose_folder(const std::string& folder) { next_folder = folder; }
int folder_dialog_count() { return folder_dialogs; }
const FolderRequest& last_folder_request() { return last_folder; }
int open_file_dialog_count() { return file_dialogs; }
const platform::OpenFileRequest& last_open_file_request() { return last_request; }

// Writes to the store directly, without a session. During an open session the value is lost at
// commit, which puts the earlier copy in place.
void store_number(const std::string& name, int64_t value) { store[name] = {false, value, {}}; }
void store_text(const std::string& name, const std::string& value) { store[name] = {true, 0, value}; }
bool stored_number(const std::string& name, uint32_t& value)
{
    auto it = store.find(name);
    // Stricter than settings_read_number: a text is refused instead of being read as bytes.
    // Numbers are cut to their low 32 bits.
    if (it == store.end() || it->second.is_text) return false;
    value = uint32_t(it->second.number);
    return true;
}
bool stored_text(const std::string& name, std::string& value)
{
    auto it = store.find(name);
    if (it == store.end() || !it->second.is_text) return false;
    value = it->second.text;
    return true;
}
int stored_value_count() { return int(store.size()); }
void clear_store() { store.clear(); }
const std::vector<std::string>& written_names() { return last_written_names; }
void fail_settings_write(bool fail) { settings_write_fails = fail; }
void block_settings_write(const std::string& problem) { settings_problem = problem; }

void set_pixel_format(const platform::PixelFormat& format) { desktop_format = format; }
void fail_display(bool fail) { display_fails = fail; }
void fail_surface_lock(bool fail) { lock_fails = fail; }
const CopiedPicture& last_copy() { return copied; }
int copy_count() { return copies; }
int live_surface_count() { return int(surfaces.size()); }

void set_keyboard_available(bool available) { keyboard_available = available; }
void press_key(uint8_t code)
{
    // Bit 0x80 marks a key going down, and release_key sends 0. A full buffer drops the event, but
    // the notification below is still sent.
    if (keyboard_open && key_buffer.size() < size_t(platform::KEY_BUFFER_SIZE)) key_buffer.push_back({code, 0x80});
    if (keyboard_open) notify(platform::main_window(), code, platform::NOTIFY_KEY_DOWN);
}
void release_key(uint8_t code)
{
    if (keyboard_open && key_buffer.size() < size_t(platform::KEY_BUFFER_SIZE)) key_buffer.push_back({code, 0x00});
    if (keyboard_open) notify(platform::main_window(), code, platform::NOTIFY_KEY_UP);
}
void fail_key_reads(int count) { key_read_failures = count; }
int keyboard_acquire_count() { return keyboard_acquires; }

// A negative count unplugs the controller. Only the plug state changes here; the program notices
// it at its next controller_changed or open_controller.
void attach_controller(int button_count, const std::string& name)
{
    controller_buttons = button_count;
    controller_label = button_count >= 0 ? name : std::string();
    controller_plug_changed = true;
}
void set_controller_state(const platform::ControllerState& state) { controller_state = state; }
void fail_controller_polls(int count) { poll_failures = count; }
void fail_controller_reads(int count) { read_failures = count; }
int controller_acquire_count() { return controller_acquires; }

void set_local_time(const std::tm& t) { fixed_time = t; local_time_fails = false; }
void fail_local_time() { local_time_fails = true; }
void clear_local_time() { fixed_time.reset(); local_time_fails = false; }
void set_tick_count(uint32_t ms) { fixed_tick = ms; }
// Sets the clock without running anything; timers and events that became due wait for the next
// process_events or wait_events.
void set_time_us(uint64_t us) { virtual_time_us = us; }
void queue_event(std::function<void()> event) { event_queue.push_back({0, std::move(event)}); }
// Queue events in the order of their times, since the queue is not sorted.
void queue_event_at(uint64_t due_us, std::function<void()> event) { event_queue.push_back({due_us, std::move(event)}); }
int wait_count() { return waits; }

void set_audio_device(bool present) { audio_device = present; }
int audio_open_rate() { return audio_rate_asked; }
bool audio_open() { return audio_is_open; }
int audio_open_count() { return audio_opens; }
void play_audio(int count)
{
    // count is in frames and is limited to what is queued: with 4 samples waiting, a count of 3
    // takes min(4, 6) = 4. A negative count plays nothing.
    const size_t n = std::min(audio_queue.size(), size_t(count > 0 ? count : 0) * 2);
    // Copied to the played record before being erased from the front, so audio_played keeps all
    // samples in order until reset_all.
    audio_done.insert(audio_done.end(), audio_queue.begin(), audio_queue.begin() + long(n));
    audio_queue.erase(audio_queue.begin(), audio_queue.begin() + long(n));
}
const std::vector<int16_t>& audio_played() { return audio_done; }

// Returns the state to its starting values between tests, without notifying any window. State
// added to this backend must be reset here too, or it leaks into the next test. The window and
// surface handle counters keep running, so a handle from before the reset does not match a new
// object.
void reset_all()
{
    windows.clear();
    focused = -1;
    main_window_fails = false;
    screen_width = 1024;
    screen_height = 768;
    dialog_result = -1;
    fixed_time.reset();
    local_time_fails = false;
    fixed_tick.reset();
    virtual_time_us = 0;
    screen_refresh_hz = 0;
    event_queue.clear();
    waits = 0;
    quit_code.reset();
    boxes.clear();
    box_answers.clear();
    next_file.reset();
    file_dialogs = 0;
    last_request = {};
    next_folder.reset();
    folder_dialogs = 0;
    last_folder = {};
    store.clear();
    pending_store.clear();
    pending_names.clear();
    last_written_names.clear();
    settings_write_fails = false;
    settings_problem.clear();
    writing = false;
    desktop_format = {32, 0xFF0000, 0xFF00, 0xFF};
    display_fails = lock_fails = display_open = false;
    surfaces.clear();
    copied = {};
    copies = 0;
    keyboard_available = true;
    keyboard_open = false;
    key_buffer.clear();
    key_read_failures = keyboard_acquires = 0;
    controller_buttons = -1;
    controller_label.clear();
    controller_plug_changed = controller_service = false;
    controller_open = false;
    controller_state = {};
    last_drop.clear();
    user_data_folder.clear();
    poll_failures = read_failures = controller_acquires = 0;
    audio_device = audio_is_open = false;
    audio_rate_asked = audio_opens = 0;
    audio_queue.clear();
    audio_done.clear();
}

} // namespace headless
