// varnel-cli's `timing` command: the time base's model.
//
//   timing            // prints "hardware" or "spec"
//   timing spec       // one clock per CPU state, the older fast CPU
//   timing hardware   // two clocks per state plus the bus extras (the default)
#pragma once
#include "app/console.h"

ConsoleResult cmd_timing(Console& console, const std::vector<std::string>& args, std::string_view rest);
