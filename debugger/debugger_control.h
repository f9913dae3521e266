// The debugger window (dialog 110) and its run/step control.
//
//   open_debugger();                 // at start: the machine waits for Go
//   while (...) debugger_step(0);    // the host loop while the window is open
//   close_debugger();
#pragma once
#include "platform/platform.h"

extern bool debugger_open;
extern bool debugger_running;
extern platform::Window debugger_window;

void open_debugger();
void close_debugger();
// One step of the debugger's loop; force = 1 steps even when not running.
void debugger_step(int force);
