// The register viewer (dialog 112): the four banks, XIX-XSP, SR with its flags,
// RFP, the interrupt mask and PC. Flags toggle with one click; typed values are
// written by "Apply" or dropped by "Restore". Blank while run mode is on.
//
//   open_register_viewer();      // the debugger's "Registers" button
//   refresh_register_viewer();   // by update_debugger_status at every stop
//   close_register_viewer();
#pragma once
#include <string>

#include "platform/platform.h"

extern bool register_viewer_open;
extern platform::Window register_viewer_window;

// Settings: the register viewer's top-left screen position.
extern int regview_x;
extern int regview_y;

void open_register_viewer();
void close_register_viewer();
void refresh_register_viewer();
// While running: the values as they are now (the viewer shows blanks at "Go").
void refresh_register_viewer_live();
// Remembers the registers when execution starts; the next stop highlights the
// boxes whose values differ.
void snapshot_register_viewer();

// The eight-character flag text: S Z : H : V N C, upper case when set ("Sz:h:vNc").
std::string flag_text();
