/*
 * Merges the keyboard and the controller into one byte written to 0x6F82. With a device open,
 * host_poll_input refreshes at most once per 25 ms: it looks for a plug change, merges the
 * controller, then the keyboard, settles opposite directions and writes the byte. Both merges work
 * on the shared output array and touch it only for inputs marked in changed, or their opposites,
 * so other inputs keep their last state. init_input must run first, since a poll that finds no
 * device open writes scripted_input instead.
 */
#include "host/input.h"

#include "core/hooks.h"
#include "host/main_window.h"
#include "memory/memory.h"
#include "platform/platform.h"

int key_u = 200, key_d = 208, key_l = 203, key_r = 205, key_a = 44, key_b = 45, key_o = 15;
int button_a = 0, button_b = 1, button_o = 5;
uint8_t scripted_input = 0;

// A row's position here is its position in the dialog's key lists, which turn a chosen row back
// into a code. The -1 row must stay last, as the loops over the table stop at it.
const KeyName key_names[] = {
    {200, "Up"}, {208, "Down"}, {203, "Left"}, {205, "Right"}, {57, "Space"}, {1, "Escape"},
    {15, "Tab"}, {28, "Return"}, {14, "Backspace"}, {29, "Ctrl (L)"}, {157, "Ctrl (R)"},
    {42, "Shift (L)"}, {54, "Shift (R)"}, {56, "Alt (L)"}, {184, "Alt (R)"},
    {30, "A"}, {48, "B"}, {46, "C"}, {32, "D"}, {18, "E"}, {33, "F"}, {34, "G"}, {35, "H"}, {23, "I"},
    {36, "J"}, {37, "K"}, {38, "L"}, {50, "M"}, {49, "N"}, {24, "O"}, {25, "P"}, {16, "Q"}, {19, "R"},
    {31, "S"}, {20, "T"}, {22, "U"}, {47, "V"}, {17, "W"}, {45, "X"}, {21, "Y"}, {44, "Z"},
    {-1, ""},
};

namespace {

// The seven inputs in register bit order.
enum Input { UP, DOWN, LEFT, RIGHT, A, B, OPTION, INPUT_COUNT };

constexpr uint32_t POLL_INTERVAL_MS = 25;
// Deflections from -100 to 100 inclusive count as centred.
constexpr int DEAD_ZONE = 100;

bool keyboard_present = false;
bool controller_present = false;
int controller_buttons = -1;

// Merged state, 0 or 1 per input, kept between refreshes.
uint8_t output[INPUT_COUNT];
// The keys' own last state, kept apart from output so that a plug change can rebuild output from
// it.
uint8_t key_flag[INPUT_COUNT];
// Scratch marks, cleared by each merge once its device has been read.
bool changed[INPUT_COUNT];
// The stick as last seen beyond the dead zone.
bool stick_up, stick_down, stick_left, stick_right;
// Last raw state (0 or 0x80) of the buttons bound to A, B and Option.
uint8_t button_raw[3];

bool timer_started = false;
uint32_t last_refresh_ms = 0;

void clear_changed()
{
    for (bool& c : changed) c = false;
}

// One stick axis: inside the dead zone both directions are released (a change only if
// one was held); beyond it the direction of its sign is held and the other released.
void merge_axis(int value, bool& negative, bool& positive, Input negative_input, Input positive_input)
{
    if (value >= -DEAD_ZONE && value <= DEAD_ZONE) {
        if (negative || positive) {
            negative = positive = false;
            changed[negative_input] = changed[positive_input] = true;
        }
    } else if (value < -DEAD_ZONE) {
        negative = true;
        positive = false;
        // Marked at each merge while the stick is held, not just at first, so the stick sets its
        // direction again even after a key cleared it.
        changed[negative_input] = true;
    } else {
        positive = true;
        negative = false;
        changed[positive_input] = true;
    }
}

// False when the controller could not be read this time.
bool merge_controller()
{
    // A failed poll or read asks for the device again and ends this refresh without writing the
    // register.
    if (!platform::poll_controller()) {
        platform::acquire_controller();
        return false;
    }
    platform::ControllerState state;
    if (!platform::read_controller(state)) {
        platform::acquire_controller();
        return false;
    }
    clear_changed();
    merge_axis(state.x, stick_left, stick_right, LEFT, RIGHT);
    merge_axis(state.y, stick_up, stick_down, UP, DOWN);
    if (changed[LEFT]) output[LEFT] = stick_left;
    if (changed[RIGHT]) output[RIGHT] = stick_right;
    if (changed[UP]) output[UP] = stick_up;
    if (changed[DOWN]) output[DOWN] = stick_down;

    const int bound[3] = {button_a, button_b, button_o};
    const Input inputs[3] = {A, B, OPTION};
    for (int i = 0; i < 3; ++i) {
        const int index = bound[i];
        // An index outside 0-127 reads as released, so a binding of -1 takes no controller button.
        const uint8_t s = (index >= 0 && index < 128) ? uint8_t(state.buttons[index] & 0x80) : 0;
        if (s != button_raw[i]) {
            button_raw[i] = s;
            changed[inputs[i]] = true;
        }
    }
    // The raw 0x80 shifts down to 1, matching the 0 or 1 held in output.
    for (int i = 0; i < 3; ++i)
        if (changed[inputs[i]]) output[inputs[i]] = button_raw[i] >> 7;
    return true;
}

bool merge_keyboard()
{
    platform::KeyEvent events[platform::KEY_BUFFER_SIZE];
    const int count = platform::read_key_events(events, platform::KEY_BUFFER_SIZE);
    if (count < 0) {
        platform::acquire_keyboard();
        return false;
    }
    clear_changed();
    const int bound[INPUT_COUNT] = {key_u, key_d, key_l, key_r, key_a, key_b, key_o};
    for (int e = 0; e < count; ++e) {
        const uint8_t pressed = events[e].data >> 7 & 1;
        // There is no early exit, so a key bound to two inputs drives both. Of several events for
        // one key in a batch, the last decides.
        for (int i = 0; i < INPUT_COUNT; ++i)
            if (events[e].code == bound[i]) {
                key_flag[i] = pressed;
                changed[i] = true;
            }
    }
    // A direction's change releases its opposite.
    if (changed[UP]) { output[UP] = key_flag[UP]; output[DOWN] = 0; }
    // The order counts when both directions changed in one batch: with Up and Down both pressed,
    // the line above sets Up, then this one sets Down and clears Up.
    if (changed[DOWN]) { output[DOWN] = key_flag[DOWN]; output[UP] = 0; }
    if (changed[LEFT]) { output[LEFT] = key_flag[LEFT]; output[RIGHT] = 0; }
    if (changed[RIGHT]) { output[RIGHT] = key_flag[RIGHT]; output[LEFT] = 0; }
    if (changed[A]) output[A] = key_flag[A];
    if (changed[B]) output[B] = key_flag[B];
    if (changed[OPTION]) output[OPTION] = key_flag[OPTION];
    return true;
}

// A controller plugged in or pulled out: the new one (or none) from now on,
// its sticks and buttons starting released; what the keys hold stays.
void controller_plugged()
{
    controller_buttons = platform::controller_button_count();
    controller_present = controller_buttons >= 0;
    if (controller_present) platform::acquire_controller();
    stick_up = stick_down = stick_left = stick_right = false;
    for (uint8_t& b : button_raw) b = 0;
    // Opposite keys held together both come back as 1 here; host_poll_input settles them before
    // writing.
    for (int i = 0; i < INPUT_COUNT; ++i) output[i] = keyboard_present ? key_flag[i] : 0;
}

} // namespace

int init_input()
{
    controller_present = platform::open_controller(main_window);
    controller_buttons = -1;
    if (controller_present) {
        platform::acquire_controller();
        controller_buttons = platform::controller_button_count();
    }
    keyboard_present = platform::open_keyboard(main_window);
    if (keyboard_present) {
        for (uint8_t& k : key_flag) k = 0;
        platform::acquire_keyboard();
    }
    for (uint8_t& o : output) o = 0;
    stick_up = stick_down = stick_left = stick_right = false;
    for (uint8_t& b : button_raw) b = 0;
    // Makes the next poll start the refresh interval afresh.
    timer_started = false;
    return controller_present || keyboard_present;
}

void shutdown_input()
{
    // The controller service runs without a controller too (for plugging one in).
    platform::close_controller();
    if (keyboard_present) platform::close_keyboard();
    controller_present = keyboard_present = false;
    controller_buttons = -1;
}

bool check_controller_plug()
{
    if (!platform::controller_changed()) return false;
    controller_plugged();
    return true;
}

int joystick_button_count() { return controller_present ? controller_buttons : -1; }

void host_poll_input()
{
    if (!controller_present && !keyboard_present) {
        write_byte(0x6F82, scripted_input);
        return;
    }
    const uint32_t now = platform::tick_count_ms();
    // The first poll only starts the interval; the devices are first read by a poll at least 25 ms
    // later.
    if (!timer_started) {
        timer_started = true;
        last_refresh_ms = now;
    }
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x0000000A is 26 ms, so
    // a refresh is due.
    if (uint32_t(now - last_refresh_ms) < POLL_INTERVAL_MS) return;
    // Stored before the devices are read, so a failed read also waits out the interval before the
    // next try.
    last_refresh_ms = now;
    check_controller_plug();

    // The keyboard is merged second, so it wins where both devices changed the same input in one
    // refresh.
    if (controller_present && !merge_controller()) return;
    if (keyboard_present && !merge_keyboard()) return;

    // Opposites: Up wins over Down, Right over Left.
    if (output[UP] && output[DOWN]) output[DOWN] = 0;
    if (output[LEFT] && output[RIGHT]) output[LEFT] = 0;
    // Up and A held together give 1 + 16 = 0x11.
    write_byte(0x6F82, uint8_t(output[UP] | output[DOWN] << 1 | output[LEFT] << 2 | output[RIGHT] << 3 |
                               output[A] << 4 | output[B] << 5 | output[OPTION] << 6));
}
