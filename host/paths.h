// The folders the player can choose in Options > Paths...: battery saves, saved
// states and screenshots (settings; empty means the default folder), and the
// Paths dialog that edits them.
//
//   std::string folder = screenshot_folder();   // screenshot_dir, or the pictures folder
//   show_paths_dialog(main_window);
#pragma once
#include <string>

#include "cartridge/flash_save.h" // save_dir, state_dir and their default folders
#include "platform/platform.h"

extern std::string screenshot_dir;

// $XDG_PICTURES_DIR/Varnel, else $HOME/Pictures/Varnel; empty when neither is set.
std::string default_screenshot_folder();
// screenshot_dir when set, else the default.
std::string screenshot_folder();

// Dialog 130, modal: OK takes the three folders, Cancel leaves them.
void show_paths_dialog(platform::Window owner);
