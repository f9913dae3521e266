// The instruction trace: one line per executed instruction, with its address,
// its disassembly and the registers it changed.
//
//   start_trace("run.trace", error);   // every emulate_step from now on
//   stop_trace();                      // writes the last line, closes the file
//
// "200040: LD XWA,0x00001234   "40 34 12 00 00" | XWA0=00001234"
#pragma once
#include <string>

bool start_trace(const std::string& path, std::string& error);
void stop_trace();
bool tracing();
