// Fast-forward: while its key is held the game runs as fast as the host allows,
// drawing at most 60 pictures a second, with the sound muted; the title shows
// the speed meanwhile.
//
//   set_fast_forward(true);   // key_fast pressed
//
// (Which frames are drawn meanwhile: host/host_loop.h.)
#pragma once
#include <cstdint>

// Setting: the set-1 code of the key held for fast-forward (57, Space).
extern int key_fast;
extern bool fast_forwarding;

void set_fast_forward(bool on);
