// Start-up and shut-down of the machine without the desktop window (varnel-cli, tests).
#pragma once
#include <string>

// Puts the host's and the debugger's functions into the machine's hooks.
void install_machine_hooks();
// Debugger window open, optional ROM loaded (result not examined), machine reset.
void headless_startup(const std::string& rom_path);
void headless_shutdown();
