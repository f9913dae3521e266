// In-memory backend: every window, control text, check mark and list line is
// kept in plain containers so tests and varnel-cli can drive the windows.
#include "platform/headless/headless.h"

#include <cctype>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "resources/dialogs.h"

namespace {

struct Control {
    ControlKind kind = ControlKind::Static;
    uint32_t style = STYLE_NONE;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> lines;
    int current = -1;
};

struct HeadlessWindow {
    int dialog_id = 0;
    platform::Window owner = platform::NO_WINDOW;
    platform::WindowProc proc = nullptr;
    std::string title;
    bool visible = false;
    bool minimized = false;
    int x = 0, y = 0;
    std::map<int, Control> controls;
};

std::map<platform::Window, HeadlessWindow> windows;
platform::Window next_window = 1;
platform::Window focused = -1;

std::optional<std::tm> fixed_time;
bool local_time_fails = false;
std::optional<uint32_t> fixed_tick;

constexpr size_t MESSAGE_BOXES_KEPT = 64;
std::vector<headless::ShownMessageBox> shown_boxes;

HeadlessWindow* find(platform::Window w)
{
    auto it = windows.find(w);
    return it == windows.end() ? nullptr : &it->second;
}

Control* control(platform::Window w, int id)
{
    HeadlessWindow* win = find(w);
    if (!win) return nullptr;
    auto it = win->controls.find(id);
    return it == win->controls.end() ? nullptr : &it->second;
}

} // namespace

namespace platform {

Window create_dialog(int dialog_id, Window owner, WindowProc proc)
{
    const DialogTemplate* t = find_dialog_template(dialog_id);
    if (!t) return NO_WINDOW;
    HeadlessWindow win;
    win.dialog_id = dialog_id;
    win.owner = owner;
    win.proc = proc;
    win.title = t->caption;
    win.x = t->x;
    win.y = t->y;
    for (int i = 0; i < t->control_count; ++i) {
        const ControlTemplate& c = t->controls[i];
        if (c.id < 0) continue;
        Control& ctl = win.controls[c.id];
        ctl.kind = c.kind;
        ctl.style = c.style;
        ctl.text = c.text;
        ctl.enabled = !(c.style & STYLE_DISABLED);
    }
    const Window handle = next_window++;
    windows.emplace(handle, std::move(win));
    return handle;
}

void destroy_window(Window w) { windows.erase(w); }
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
    HeadlessWindow* win = find(w);
    x = win ? win->x : 0;
    y = win ? win->y : 0;
}

bool window_minimized(Window w)
{
    HeadlessWindow* win = find(w);
    return win && win->minimized;
}
// The desktop's main window is not part of this backend.
Window main_window() { return NO_WINDOW; }
void focus_window(Window w) { focused = w; }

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
    if (Control* c = control(w, id)) { c->lines.clear(); c->current = -1; }
}
int list_add(Window w, int id, const std::string& line)
{
    Control* c = control(w, id);
    if (!c) return -1;
    c->lines.push_back(line);
    return int(c->lines.size()) - 1;
}
void list_set_current(Window w, int id, int index)
{
    Control* c = control(w, id);
    if (!c) return;
    c->current = (index >= 0 && index < int(c->lines.size())) ? index : -1;
}
int list_current(Window w, int id)
{
    Control* c = control(w, id);
    return c ? c->current : -1;
}
int list_count(Window w, int id)
{
    Control* c = control(w, id);
    return c ? int(c->lines.size()) : 0;
}
std::string list_line(Window w, int id, int index)
{
    Control* c = control(w, id);
    if (!c || index < 0 || index >= int(c->lines.size())) return std::string();
    return c->lines[index];
}

void message_box(Window owner, const std::string& text, const std::string& caption, int kind)
{
    if (shown_boxes.size() == MESSAGE_BOXES_KEPT) shown_boxes.erase(shown_boxes.begin());
    shown_boxes.push_back({owner, text, caption, kind});
}

bool local_time(std::tm& out)
{
    if (local_time_fails) return false;
    if (fixed_time) { out = *fixed_time; return true; }
    const std::time_t now = std::time(nullptr);
    return localtime_r(&now, &out) != nullptr;
}

uint32_t tick_count_ms()
{
    if (fixed_tick) return *fixed_tick;
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform

namespace headless {

platform::Window find_dialog(int dialog_id)
{
    for (auto& [handle, win] : windows)
        if (win.dialog_id == dialog_id) return handle;
    return platform::NO_WINDOW;
}

void click(platform::Window w, int id)
{
    HeadlessWindow* win = find(w);
    Control* c = control(w, id);
    if (!win || !c || !c->enabled) return;
    if (c->kind == ControlKind::AutoCheckBox) c->checked = !c->checked;
    if (win->proc) win->proc(w, id, platform::NOTIFY_CLICKED);
}

void choose_list_line(platform::Window w, int id, int index)
{
    HeadlessWindow* win = find(w);
    Control* c = control(w, id);
    if (!win || !c) return;
    platform::list_set_current(w, id, index);
    if (win->proc) win->proc(w, id, platform::NOTIFY_SELECTION);
}

void close_box(platform::Window w)
{
    HeadlessWindow* win = find(w);
    if (win && win->proc) win->proc(w, 0, platform::NOTIFY_CLOSE);
}

void type_text(platform::Window w, int id, const std::string& text)
{
    Control* c = control(w, id);
    if (!c) return;
    c->text = text;
    if (c->style & STYLE_UPPERCASE)
        for (char& ch : c->text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
}

void set_minimized(platform::Window w, bool minimized)
{
    if (HeadlessWindow* win = find(w)) win->minimized = minimized;
}

platform::Window focused_window() { return focused; }

void set_local_time(const std::tm& t) { fixed_time = t; local_time_fails = false; }
void fail_local_time() { local_time_fails = true; }
void clear_local_time() { fixed_time.reset(); local_time_fails = false; }
void set_tick_count(uint32_t ms) { fixed_tick = ms; }

const std::vector<ShownMessageBox>& message_boxes() { return shown_boxes; }
void clear_message_boxes() { shown_boxes.clear(); }

void reset_all()
{
    windows.clear();
    shown_boxes.clear();
    focused = -1;
    fixed_time.reset();
    local_time_fails = false;
    fixed_tick.reset();
}

} // namespace headless
