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
// Settings: the screen positions of the debugger window and its three viewers.
extern int debugview_x, debugview_y;
extern int codeview_x, codeview_y;
extern int regview_x, regview_y;
extern int memview_x, memview_y;

void open_debugger();
void close_debugger();
// One step of the debugger's loop; force = 1 steps even when not running.
void debugger_step(int force);
