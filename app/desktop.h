// The desktop program's start-up, host loop and shut-down, on whichever
// platform backend is linked (the Qt one in varnel, the headless one in tests).
//
//   int main(int argc, char** argv) { platform::start(argc, argv); return run_desktop(joined_arguments); }
#pragma once
#include <string>

// The program's arguments joined by single spaces.
std::string join_command_line(int argc, char** argv);

// What the command line asks of this run (host/command_line.h reads it).
struct StartOptions {
    bool run = false;          // games start at once; no debugger window at start
    bool full_screen = false;
    int zoom = 0;              // 1-4, 0 keeps the stored zoom
};

// Start-up up to the host loop: false after a start-up failure (its message
// shown, everything it made released). A command line (a ROM path) longer than
// 4 characters is loaded.
bool desktop_startup(const std::string& command_line, const StartOptions& options = {});
// Shut-down after the host loop.
void desktop_shutdown();
// Runs the program; a command line longer than 4 characters names a ROM to
// load. Returns the exit code: the quit message's, or 0 after a start-up failure.
int run_desktop(const std::string& command_line, const StartOptions& options = {});
