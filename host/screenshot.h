// Game > Screenshot (F12): the current picture as a PNG in the screenshot
// folder (Options > Paths..., by default the pictures folder's Varnel), named
// after the game and the time, e.g. PUZZLE_LINK-20261222-094512.png.
//
//   std::string path;
//   if (take_screenshot(path)) debug_log("Screenshot: %s", path.c_str());
#pragma once
#include <ctime>
#include <string>

// "<title>-<YYYYMMDD>-<HHMMSS>.png": the title's letters, digits, '-' and '.',
// other characters as '_' (runs of them, and any at the ends, dropped), or
// "Varnel" when nothing is left.
std::string screenshot_file_name(const std::string& title, const std::tm& when);
// Writes frame_buffer into the screenshot folder (made when missing), under a
// name not yet taken there (a "-2", "-3"... before ".png" when the second is).
// On success `path` is the file's; on failure an error box says why.
bool take_screenshot(std::string& path);
// The menu command: take_screenshot, then the path in the message log.
void screenshot_command();
