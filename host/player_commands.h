// The player's side of the main window: full screen, run on load, recent games,
// drag and drop, screenshots, fast-forward, cheats, the Paths dialog and the
// pause while the program is in the background. main_window.cpp hands them the
// commands, keys, drops and activations it does not handle itself.
//
//   if (open_game(path)) ...;                 // the Load Rom flow, with its errors
//   player_key(88, true);                     // F12: a screenshot
//   set_full_screen_mode(true);
#pragma once
#include <string>

// Settings: a loaded game starts running at once; the emulation waits while
// none of the program's windows is in the foreground.
extern int autorun;
extern int pause_unfocused;
// --run on the command line: autorun for this run only.
extern bool autorun_this_run;
// Set while pause_unfocused holds the emulation.
extern bool inactive_paused;

// Set-1 codes of the program's own keys.
constexpr int KEY_ESCAPE = 1;
constexpr int KEY_RETURN = 28;
constexpr int KEY_PAD_ENTER = 0x9C;
constexpr int KEY_ALT_LEFT = 56;
constexpr int KEY_ALT_RIGHT = 184;
constexpr int KEY_SCREENSHOT = 88; // F12

// True when loaded games start at once (the setting or --run).
bool games_run_on_load();
// load_rom_command with the path, then what follows a load: the recent list,
// the game's cheats, and Go when games run on load. A missing file leaves the
// recent list. Returns whether the game was loaded.
bool open_game(const std::string& path);
// After Unload Rom: the cheats go with the game.
void game_unloaded();
// The menu marks and the recent list, once the main window exists.
void init_player_menu();
// Handles the player's menu commands; false for any other id.
bool player_command(int id);
void player_key(int code, bool pressed);
void player_file_dropped();
void player_activation(bool active);
void set_full_screen_mode(bool full);
