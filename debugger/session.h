// What the debugger keeps per game: the breakpoint list (in the settings, one
// block per cartridge title) and the symbols found beside the image.
//
//   debugger_cartridge_changed("game.ngc");  // after a load: game.sym, its breakpoints
//   debugger_cartridge_changed("");          // after an unload
#pragma once
#include <string>

// The settings text "breakpoints": blocks of "[TITLE]" and one entry a line.
extern std::string breakpoint_settings;

void debugger_cartridge_changed(const std::string& image_path);
// Stores the current breakpoints and watchpoints under the loaded game's title.
void remember_breakpoints();
