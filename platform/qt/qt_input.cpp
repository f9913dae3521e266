// Qt backend: keyboard events from the main window's client area as set-1 scan
// codes, and the first game controller through SDL2: its game-controller
// interface where SDL's controller database knows the device (named buttons,
// the d-pad as directions), its joystick interface otherwise. Controllers
// plugged in or pulled out while the program runs are picked up at the next poll.
#include <algorithm>
#include <deque>
#include <iterator>
#include <string>
#include <set>

#include <QGuiApplication>
#include <QKeyEvent>

#include <SDL.h>

#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_platform.h"

namespace {

// ---- key codes ----

// Linux evdev codes 1-88 are the set-1 make codes of the same keys; these are
// the keys that send an 0xE0 prefix in set 1, whose evdev codes differ.
struct EvdevExtended {
    uint16_t evdev;
    uint8_t set1;
};
constexpr EvdevExtended evdev_extended[] = {
    {96, 0x9C},  // keypad Enter
    {97, 0x9D},  // Ctrl (R)
    {98, 0xB5},  // keypad /
    {99, 0xB7},  // Print Screen
    {100, 0xB8}, // Alt (R)
    {102, 0xC7}, // Home
    {103, 0xC8}, // Up
    {104, 0xC9}, // Page Up
    {105, 0xCB}, // Left
    {106, 0xCD}, // Right
    {107, 0xCF}, // End
    {108, 0xD0}, // Down
    {109, 0xD1}, // Page Down
    {110, 0xD2}, // Insert
    {111, 0xD3}, // Delete
    {119, 0xC5}, // Pause
    {125, 0xDB}, // Windows (L)
    {126, 0xDC}, // Windows (R)
    {127, 0xDD}, // Menu
};

// Where no native code is known (other platforms, synthesised events): by Qt key.
struct QtKeyCode {
    int key;
    uint8_t set1;
};
constexpr QtKeyCode qt_key_codes[] = {
    {Qt::Key_Escape, 1}, {Qt::Key_1, 2}, {Qt::Key_2, 3}, {Qt::Key_3, 4}, {Qt::Key_4, 5}, {Qt::Key_5, 6},
    {Qt::Key_6, 7}, {Qt::Key_7, 8}, {Qt::Key_8, 9}, {Qt::Key_9, 10}, {Qt::Key_0, 11}, {Qt::Key_Minus, 12},
    {Qt::Key_Equal, 13}, {Qt::Key_Backspace, 14}, {Qt::Key_Tab, 15}, {Qt::Key_Backtab, 15},
    {Qt::Key_Q, 16}, {Qt::Key_W, 17}, {Qt::Key_E, 18}, {Qt::Key_R, 19}, {Qt::Key_T, 20}, {Qt::Key_Y, 21},
    {Qt::Key_U, 22}, {Qt::Key_I, 23}, {Qt::Key_O, 24}, {Qt::Key_P, 25}, {Qt::Key_BracketLeft, 26},
    {Qt::Key_BracketRight, 27}, {Qt::Key_Return, 28}, {Qt::Key_Control, 29}, {Qt::Key_A, 30}, {Qt::Key_S, 31},
    {Qt::Key_D, 32}, {Qt::Key_F, 33}, {Qt::Key_G, 34}, {Qt::Key_H, 35}, {Qt::Key_J, 36}, {Qt::Key_K, 37},
    {Qt::Key_L, 38}, {Qt::Key_Semicolon, 39}, {Qt::Key_Apostrophe, 40}, {Qt::Key_QuoteLeft, 41},
    {Qt::Key_Shift, 42}, {Qt::Key_Backslash, 43}, {Qt::Key_Z, 44}, {Qt::Key_X, 45}, {Qt::Key_C, 46},
    {Qt::Key_V, 47}, {Qt::Key_B, 48}, {Qt::Key_N, 49}, {Qt::Key_M, 50}, {Qt::Key_Comma, 51},
    {Qt::Key_Period, 52}, {Qt::Key_Slash, 53}, {Qt::Key_Alt, 56}, {Qt::Key_Space, 57}, {Qt::Key_CapsLock, 58},
    {Qt::Key_F1, 59}, {Qt::Key_F2, 60}, {Qt::Key_F3, 61}, {Qt::Key_F4, 62}, {Qt::Key_F5, 63},
    {Qt::Key_F6, 64}, {Qt::Key_F7, 65}, {Qt::Key_F8, 66}, {Qt::Key_F9, 67}, {Qt::Key_F10, 68},
    {Qt::Key_F11, 87}, {Qt::Key_F12, 88}, {Qt::Key_Enter, 0x9C}, {Qt::Key_AltGr, 0xB8}, {Qt::Key_Home, 0xC7},
    {Qt::Key_Up, 0xC8}, {Qt::Key_PageUp, 0xC9}, {Qt::Key_Left, 0xCB}, {Qt::Key_Right, 0xCD},
    {Qt::Key_End, 0xCF}, {Qt::Key_Down, 0xD0}, {Qt::Key_PageDown, 0xD1}, {Qt::Key_Insert, 0xD2},
    {Qt::Key_Delete, 0xD3},
};

bool evdev_platform()
{
    const QString name = QGuiApplication::platformName();
    return name == "xcb" || name.startsWith("wayland");
}

uint8_t set1_code(const QKeyEvent* event)
{
    const quint32 native = event->nativeScanCode();
    uint8_t code = 0;
#ifdef Q_OS_WIN
    // Windows reports the set-1 code, with bit 8 for the 0xE0 keys.
    if (native) code = uint8_t((native & 0x7F) | ((native & 0x100) ? 0x80 : 0));
#else
    if (native && evdev_platform()) code = qtplatform::set1_from_x11_keycode(native);
#endif
    return code ? code : qtplatform::set1_from_qt_key(event->key());
}

// ---- the keyboard buffer ----

bool keyboard_open = false;
std::deque<platform::KeyEvent> key_buffer;
std::set<uint8_t> held_keys;

void buffer_key(uint8_t code, bool pressed)
{
    if (!keyboard_open || !code) return;
    if (pressed) held_keys.insert(code);
    else held_keys.erase(code);
    // A full buffer drops what comes after, as a buffered device does.
    if (key_buffer.size() < size_t(platform::KEY_BUFFER_SIZE)) key_buffer.push_back({code, uint8_t(pressed ? 0x80 : 0)});
    // The program's own keys (full screen, screenshot, fast-forward) hear it too.
    qtbackend::notify(qtbackend::find_main_window(), code, pressed ? platform::NOTIFY_KEY_DOWN : platform::NOTIFY_KEY_UP);
}

// ---- the controller ----

bool sdl_started = false;
SDL_Joystick* joystick = nullptr;          // the open device, either way
SDL_GameController* game_controller = nullptr; // when SDL knows its layout
bool plug_changed = false;

int scale_axis(Sint16 value) { return std::clamp(int(value) * 500 / 32767, -500, 500); }

// A game controller's buttons in the order the bindings number them: the
// default bindings (buttons 1, 2 and 6 for A, B and Option) land on A, B and Start.
constexpr SDL_GameControllerButton controller_buttons[] = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,
};
constexpr const char* controller_button_names[] = {
    "A", "B", "X", "Y", "Left shoulder", "Start", "Back", "Right shoulder", "Left stick", "Right stick", "Guide",
};
constexpr int CONTROLLER_BUTTON_COUNT = int(std::size(controller_buttons));

void close_device()
{
    if (game_controller) SDL_GameControllerClose(game_controller); // closes its joystick too
    else if (joystick) SDL_JoystickClose(joystick);
    game_controller = nullptr;
    joystick = nullptr;
}

// The first attached device that opens, as a game controller where possible.
bool open_first_device()
{
    close_device();
    for (int i = 0; i < SDL_NumJoysticks() && !joystick; ++i) {
        if (SDL_IsGameController(i) && (game_controller = SDL_GameControllerOpen(i)))
            joystick = SDL_GameControllerGetJoystick(game_controller);
        else
            joystick = SDL_JoystickOpen(i);
    }
    return joystick != nullptr;
}

// Takes SDL's plug events; true when a device came or went.
bool take_plug_events()
{
    SDL_PumpEvents();
    SDL_Event events[16];
    bool changed = false;
    int n;
    // Every event goes: nothing else here reads SDL's queue, which would fill up.
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
        for (int i = 0; i < n; ++i)
            if (events[i].type == SDL_JOYDEVICEADDED || events[i].type == SDL_JOYDEVICEREMOVED) changed = true;
    return changed;
}

} // namespace

namespace qtbackend {

void key_event(QKeyEvent* event, bool pressed) { buffer_key(set1_code(event), pressed); }

// Keys held when the window loses the keyboard would otherwise never be released.
void release_held_keys()
{
    const std::set<uint8_t> held = held_keys;
    for (uint8_t code : held) buffer_key(code, false);
}

} // namespace qtbackend

namespace qtplatform {

uint8_t set1_from_evdev(uint32_t code)
{
    if (code >= 1 && code <= 88 && code != 84 && code != 85) return uint8_t(code);
    for (const EvdevExtended& e : evdev_extended)
        if (e.evdev == code) return e.set1;
    return 0;
}

uint8_t set1_from_x11_keycode(uint32_t keycode) { return keycode >= 8 ? set1_from_evdev(keycode - 8) : 0; }

uint8_t set1_from_qt_key(int key)
{
    for (const QtKeyCode& k : qt_key_codes)
        if (k.key == key) return k.set1;
    return 0;
}

} // namespace qtplatform

namespace platform {

bool open_keyboard(Window w)
{
    if (!qtbackend::entry(w)) return false;
    keyboard_open = true;
    key_buffer.clear();
    held_keys.clear();
    return true;
}

void close_keyboard()
{
    keyboard_open = false;
    key_buffer.clear();
    held_keys.clear();
}

// Events come only while the window has the keyboard, so there is nothing to claim.
bool acquire_keyboard() { return keyboard_open; }

int read_key_events(KeyEvent* events, int max)
{
    if (!keyboard_open) return -1;
    int n = 0;
    while (n < max && !key_buffer.empty()) {
        events[n++] = key_buffer.front();
        key_buffer.pop_front();
    }
    return n;
}

bool open_controller(Window w)
{
    if (!qtbackend::entry(w)) return false;
    if (!sdl_started) {
        // SDL must leave SIGINT and SIGTERM to the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The game-controller interface brings the joystick one and SDL's
        // controller database (plus any mappings in SDL_GAMECONTROLLERCONFIG).
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) return false;
        sdl_started = true;
    }
    take_plug_events();
    plug_changed = false;
    return open_first_device();
}

void close_controller()
{
    close_device();
    if (sdl_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdl_started = false;
}

bool controller_changed()
{
    if (!sdl_started) return false;
    plug_changed |= take_plug_events();
    // A device pulled out may leave no event behind when SDL missed it.
    if (joystick && !SDL_JoystickGetAttached(joystick)) plug_changed = true;
    if (!plug_changed) return false;
    plug_changed = false;
    open_first_device();
    return true;
}

int controller_button_count()
{
    if (game_controller) return CONTROLLER_BUTTON_COUNT;
    return joystick ? SDL_JoystickNumButtons(joystick) : -1;
}

std::string controller_name()
{
    const char* name = game_controller ? SDL_GameControllerName(game_controller)
                       : joystick      ? SDL_JoystickName(joystick)
                                       : nullptr;
    return name ? name : (joystick ? "Controller" : "");
}

std::string controller_button_name(int index)
{
    return game_controller && index >= 0 && index < CONTROLLER_BUTTON_COUNT ? controller_button_names[index] : "";
}

// The controller belongs to the main window while it is in the foreground.
bool acquire_controller() { return joystick && qtbackend::main_window_active(); }

bool poll_controller()
{
    if (!joystick || !qtbackend::main_window_active()) return false;
    if (game_controller) SDL_GameControllerUpdate();
    else SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(joystick);
}

bool read_controller(ControllerState& state)
{
    if (!joystick || !SDL_JoystickGetAttached(joystick)) return false;
    if (game_controller) {
        SDL_GameController* c = game_controller;
        state.x = scale_axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        state.y = scale_axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        // The d-pad steers as the stick pushed all the way.
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) state.x = -500;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) state.x = 500;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) state.y = -500;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) state.y = 500;
        for (int i = 0; i < 128; ++i)
            state.buttons[i] =
                i < CONTROLLER_BUTTON_COUNT && SDL_GameControllerGetButton(c, controller_buttons[i]) ? 0x80 : 0;
        return true;
    }
    state.x = SDL_JoystickNumAxes(joystick) > 0 ? scale_axis(SDL_JoystickGetAxis(joystick, 0)) : 0;
    state.y = SDL_JoystickNumAxes(joystick) > 1 ? scale_axis(SDL_JoystickGetAxis(joystick, 1)) : 0;
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), 128);
    for (int i = 0; i < 128; ++i) state.buttons[i] = i < buttons && SDL_JoystickGetButton(joystick, i) ? 0x80 : 0;
    // A hat (the d-pad of a pad SDL has no layout for) steers as well.
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        if (hat & SDL_HAT_LEFT) state.x = -500;
        if (hat & SDL_HAT_RIGHT) state.x = 500;
        if (hat & SDL_HAT_UP) state.y = -500;
        if (hat & SDL_HAT_DOWN) state.y = 500;
    }
    return true;
}

} // namespace platform
