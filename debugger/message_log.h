// The debugger window's view of the machine's message log (core/log.h): list
// 1035 reads the store's lines directly and is brought up to date in one batch
// at each refresh, however many lines arrived in between.
//
//   bind_log_view();       // when the debugger window is built
//   refresh_log_view();    // at each stop and about ten times a second while running
//   int32_t n = log_view_line_number(row);   // the stored line a row shows, or -1
#pragma once
#include <cstdint>
#include <string>

#include "core/log.h"

void bind_log_view();
void refresh_log_view();
// The list row showing line n, and the line a row shows (-1 for the
// "... earlier lines dropped" row or no line).
int log_view_row(int32_t line);
int32_t log_view_line_number(int row);
// Writes every kept line (after the dropped-lines line, if any) to a text file; false when it cannot.
bool save_log(const std::string& path);
