// The host loop: runs emulation steps in slices and services window events
// between two slices, so commands always run between two instructions. It holds
// the console's real speed unless `throttle` is 0, and waits for events instead
// of spinning while no step can run (paused, or the debugger stopped).
//
//   int code = run_host_loop();   // until the quit message; returns its code
#pragma once
#include <cstdint>

// Setting: 1 holds the console's speed (6.144 MHz main-CPU cycles per second),
// 0 runs as fast as the host can.
extern int throttle;

constexpr uint64_t CONSOLE_CPU_HZ = 6144000;
// Steps in one slice at most; a slice also ends at each presented frame.
constexpr int SLICE_STEPS = 4096;

// True while the loop may run a step: not paused, and the debugger window, if
// open, is running.
bool host_can_step();
int run_host_loop();
