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
// Steps in one slice at most; a slice also ends at each frame's end (line 152).
constexpr int SLICE_STEPS = 4096;

// Which frames are drawn (video/renderer.h draw_lines), chosen as a frame ends for
// the next one, so only whole frames are left out: every frame at real speed and
// while the debugger or the video viewer is open (they can look at the frame buffer
// between two presentations, and a stop shows the lines drawn so far); running
// faster (fast-forward, throttle 0) only a frame that starts at least one display
// refresh after the last one drawn (the screen's rate, or 60 Hz when it is not
// known); none while the main window is minimised.
constexpr double DEFAULT_REFRESH_HZ = 60;
uint64_t display_refresh_us();
// Frames chosen for drawing since start.
extern uint64_t drawn_frames;

// True while the loop may run a step: not paused, and the debugger window, if
// open, is running.
bool host_can_step();
int run_host_loop();
