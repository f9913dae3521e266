// The code viewer (dialog 114): the last eight instructions executed and a
// listing of the 32 instructions from the program counter. A click on a line
// copies its address into the debugger window's address entry box.
//
//   open_code_viewer();        // the debugger's "Code" button
//   refresh_code_viewer();     // by update_debugger_status at every stop
//   close_code_viewer();
#pragma once
#include <cstdint>

#include "platform/platform.h"

constexpr int LISTING_LINES = 32;

extern bool code_viewer_open;
extern platform::Window code_viewer_window;
// Entry j: the address of listing line j, or -1.
extern int32_t auto_disassembly_address[LISTING_LINES];

// Settings: the code viewer's top-left screen position.
extern int codeview_x;
extern int codeview_y;

void open_code_viewer();
void close_code_viewer();
// Rebuilds both lists; the history and listing tables change even while closed.
void refresh_code_viewer();
// Empties the history list (when open); used by clear_history.
void clear_code_viewer_history_list();
// F9: a breakpoint at the listing's chosen line (or at PC) on or off.
void code_viewer_toggle_breakpoint();
// Back to listing from the program counter (after any execution command).
void code_viewer_follow_pc();
