// Fast-forward: while its key is held the game runs as fast as the host allows,
// drawing at most 60 pictures a second, with the sound muted; the title shows
// the speed meanwhile.
//
//   set_fast_forward(true);                       // key_fast pressed
//   if (fast_forward_skips_picture(now_us)) ...;  // in present_frame
#pragma once
#include <cstdint>

// Setting: the set-1 code of the key held for fast-forward (57, Space).
extern int key_fast;
extern bool fast_forwarding;

constexpr uint64_t FAST_FORWARD_PICTURE_US = 1000000 / 60;

void set_fast_forward(bool on);
// While fast-forwarding: true for a picture that comes sooner than 1/60 s after
// the last one drawn (it is then not drawn); false otherwise.
bool fast_forward_skips_picture(uint64_t now_us);
