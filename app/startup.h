// Start-up and shut-down of the machine without the desktop window (varnel-cli, tests).
#pragma once
#include <string>

// Debugger window open, optional ROM loaded (result not examined), machine reset.
void headless_startup(const std::string& rom_path);
void headless_shutdown();
