// The few places where the machine calls out of varnel_core. Each is a plain
// function that the host or the debugger defines, so the core links without
// any window code.
#pragma once

// Display (host/display.cpp).
void present_frame();
void clear_display();
// Input (host/input.cpp): refreshes the controller register 0x6F82.
void poll_input();
// Debugger (debugger/debugger_control.cpp).
void record_history();
void clear_history();
void stop_debugger_run();
void update_debugger_status();
// Clock (host/clock.cpp): the host's local date and time; false when unknown.
struct tm;
bool host_local_time(struct tm& out);
// Main window (host/main_window.cpp): the title naming the loaded game.
void set_main_window_title(const char* title);
