// The main window's title: the loader's title ("Varnel (Debug) - GAME"), the
// emulated speed once a second while the game runs, and a short form for a
// narrow window that keeps the game's name in view.
//
//   compose_window_title("Varnel (Debug) - PUZZLE", 100, false, 164);   // "PUZZLE 100%"
//   sample_speed(platform::time_us(), total_cycles, host_can_step());    // in the host loop
#pragma once
#include <cstdint>
#include <string>

// The title for a client area `client_width` pixels wide. `speed_percent` is
// the speed as a percentage of the console's (-1: not shown); `fast` marks
// fast-forward. With a game loaded and too little room for the whole title,
// the program's name goes first: "GAME 100%".
std::string compose_window_title(const std::string& loader_title, int speed_percent, bool fast, int client_width);

// The speed last measured, -1 while none is shown.
extern int shown_speed_percent;
// Measures from now on (after a pause, a reset, the start of fast-forward).
void restart_speed_meter();
// Called by the host loop after each slice: once a second of running it
// measures the speed over that second and shows it; when the emulation stops
// running the speed goes from the title.
void sample_speed(uint64_t now_us, uint64_t cycles, bool running);
// Sets the main window's title from the loader's title, the speed and the width.
void update_window_title();
