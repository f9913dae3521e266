// varnel-cli's debugger commands: breakpoints, watchpoints, stepping over and
// out, running to an address, symbols and the instruction trace.
#pragma once
#include "app/console.h"

ConsoleResult cmd_break(Console& console, const std::vector<std::string>& args, std::string_view rest);
ConsoleResult cmd_watch(Console& console, const std::vector<std::string>& args, std::string_view rest);
ConsoleResult cmd_next(Console& console, const std::vector<std::string>& args, std::string_view rest);
ConsoleResult cmd_finish(Console& console, const std::vector<std::string>& args, std::string_view rest);
ConsoleResult cmd_until(Console& console, const std::vector<std::string>& args, std::string_view rest);
ConsoleResult cmd_sym(Console& console, const std::vector<std::string>& args, std::string_view rest);
ConsoleResult cmd_trace(Console& console, const std::vector<std::string>& args, std::string_view rest);
// Runs debugger steps until run mode stops or `limit` steps have run, then
// prints the log lines added since `first_line` and "running" if it did not stop.
void finish_run(Console& console, unsigned long long limit, int32_t first_line, uint32_t clears);
