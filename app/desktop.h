// The desktop program's start-up, host loop and shut-down, on whichever
// platform backend is linked (the Qt one in varnel, the headless one in tests).
//
//   int main(int argc, char** argv) { platform::start(argc, argv); return run_desktop(joined_arguments); }
#pragma once
#include <string>

// The program's arguments joined by single spaces.
std::string join_command_line(int argc, char** argv);
// Start-up up to the host loop: false after a start-up failure (its message
// shown, everything it made released).
bool desktop_startup(const std::string& command_line);
// Shut-down after the host loop.
void desktop_shutdown();
// Runs the program; a command line longer than 4 characters names a ROM to
// load. Returns the exit code: the quit message's, or 0 after a start-up failure.
int run_desktop(const std::string& command_line);
