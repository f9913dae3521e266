// The last eight games loaded, newest first, at the bottom of the Game menu
// (settings recent1..recent8).
//
//   remember_recent_game("/games/pocket.ngc");   // to the front of the list
//   update_recent_games_menu();                  // the menu shows the list
//   std::string path = recent_games[0];
#pragma once
#include <string>

constexpr int RECENT_GAME_COUNT = 8;
// Absolute paths, newest first; empty entries only at the end.
extern std::string recent_games[RECENT_GAME_COUNT];

// Puts the path (made absolute) at the front; an entry already there moves up,
// the oldest drops off a full list.
void remember_recent_game(const std::string& path);
// Takes the path out of the list; the rest close up.
void forget_recent_game(const std::string& path);
// Closes up gaps a stored list may have (empty or repeated entries).
void tidy_recent_games();
// The menu text of entry `index`: "&1 file.ngc" (an '&' in the name doubled).
std::string recent_game_menu_text(int index);
// Shows the list in the main window's Game menu; hides unused items.
void update_recent_games_menu();
