// varnel-cli's save-state command:
//   state save FILE    the machine into FILE (written atomically)
//   state load FILE    the machine from FILE; on error nothing changes
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/console.h"

ConsoleResult cmd_state(Console& console, const std::vector<std::string>& args, std::string_view rest);
