// The desktop program's command line:
//   varnel [--run] [--fullscreen] [--zoom N] [--help] [--version] [ROM]
//
//   CommandLine c = parse_command_line({"--zoom", "3", "game.ngc"});
//   if (!c.error.empty()) { print(COMMAND_LINE_USAGE); exit(2); }
#pragma once
#include <string>
#include <vector>

struct CommandLine {
    bool run = false;         // start the game at once, without the debugger window
    bool full_screen = false;
    int zoom = 0;             // 1-4; 0 keeps the stored zoom
    bool help = false;
    bool version = false;
    std::string rom;          // empty: none
    std::string error;        // why the line cannot be used; empty when it can
};

constexpr const char* COMMAND_LINE_USAGE =
    "usage: varnel [--run] [--fullscreen] [--zoom N] [--help] [--version] [ROM]\n"
    "  --run         start the game at once; the debugger opens from Help > Debugger\n"
    "  --fullscreen  start in full screen (Alt+Enter switches, Escape leaves)\n"
    "  --zoom N      window zoom 1-4\n"
    "  ROM           a cartridge image (.ngp, .ngc, .npc) or a zip holding one\n";

// The arguments after the program's name. "--" ends the options.
CommandLine parse_command_line(const std::vector<std::string>& args);
