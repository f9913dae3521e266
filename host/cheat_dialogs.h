// The Cheats dialog (Options > Apply Cheats..., modal) over the loaded game's
// list, and the cheat finder's window (Options > Search..., modeless, so the
// game runs between two steps of the search).
//
//   show_cheats_dialog(main_window);
//   open_cheat_search();    // brings it to the front when already open
#pragma once
#include "platform/platform.h"

extern platform::Window cheat_search_window;
// Results the finder lists at most (the count shows how many are left).
constexpr int SEARCH_RESULTS_SHOWN = 200;

void show_cheats_dialog(platform::Window owner);
void open_cheat_search();
void close_cheat_search();
