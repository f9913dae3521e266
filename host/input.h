// Input: the keyboard and the first game controller merged into the controller
// register 0x6F82 (bit 0 Up, 1 Down, 2 Left, 3 Right, 4 A, 5 B, 6 Option;
// 1 = pressed). For each input the device that changed last decides.
//
//   if (!init_input()) ...;   // after the main window and the display
//   poll_input();             // on every CPU read of 0x6F82, refreshes every 25 ms
//   shutdown_input();
#pragma once
#include <cstdint>

// Bindings (settings): set-1 key codes and 0-based controller button indices.
extern int key_u, key_d, key_l, key_r, key_a, key_b, key_o;
extern int button_a, button_b, button_o;

// Keys offered for binding, in the controls dialog's order; code -1 ends it.
struct KeyName {
    int code;
    const char* name;
};
extern const KeyName key_names[];

// Bits the next poll reports while neither keyboard nor controller is open
// (varnel-cli's `input`, which runs without devices).
extern uint8_t scripted_input;

// 1 when the keyboard or the controller is ready, 0 when neither is.
int init_input();
// The input hook of core/hooks.h (machine_hooks.poll_input).
void host_poll_input();
void shutdown_input();
// Takes a controller plugged in or pulled out since the last look (each poll
// that refreshes looks, and so does the controls dialog while it is open);
// true when one was.
bool check_controller_plug();
// The controller's button count, -1 without a controller.
int joystick_button_count();
