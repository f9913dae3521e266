// The Load Rom and Unload Rom commands of the main window, shared with
// varnel-cli's `load` and `unload`. The menu items they enable or grey are the
// desktop window's business.
//
//   if (load_rom_command(path)) { /* enable Pause and Unload Rom */ }
//   unload_rom_command();   // back to the idle loop in the system ROM
#pragma once

// load_rom, then machine_reset on success; on failure the error box
// "Error opening this rom." over the main window. Returns load_rom's result.
bool load_rom_command(const char* path);
// unload_rom, machine_reset, a fresh log with "Game removed. Returning to bios...",
// and the plain title. Does nothing while no image is loaded.
void unload_rom_command();
