// Game > Save State and Load State: four slots per game, in
// <state folder>/<title>-<image CRC>.<slot>.state (cartridge/flash_save.h
// names the folder). F1-F4 load a slot, Shift+F1-F4 save one.
//
//   save_state_slot(2);   // the machine into slot 2, written atomically
//   load_state_slot(2);   // a failed load says why and changes nothing
#pragma once
#include <string>

constexpr int STATE_SLOTS = 4;

std::string state_slot_path(int slot);
// Without a game, or when the file cannot be written or read, a message box
// (over the main window) says why. True on success.
bool save_state_slot(int slot);
bool load_state_slot(int slot);
