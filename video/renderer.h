// The scanline renderer and the frame buffer (160 x 152 pixels, 0x00RRGGBB).
//
// render_scanline draws the row of frame_buffer named by the raster line
// register (0x8009) from the video registers and video memory in internal_ram
// (read directly, no side effects): outside-window colour, background, the two
// scroll planes in the order bit 7 of 0x8030 gives, then the 64 sprites in
// index order. Everything is re-read on every line, so a register changed
// between two lines takes effect on the next one (the converted palettes and
// the placed sprites are kept from line to line and worked out again when the
// memory they come from has changed). The decoding of tiles,
// palettes, map entries and sprites lives in video/video_memory.h.
//
//   internal_ram[0x8009] = 10;
//   render_scanline();                                   // row 10 drawn
//   uint32_t p = frame_buffer[10 * SCREEN_WIDTH + 42];   // 0x00RRGGBB
#pragma once
#include <cstdint>

#include "video/video_memory.h"

constexpr int SCREEN_WIDTH = 160;
constexpr int SCREEN_HEIGHT = 152;
extern uint32_t frame_buffer[SCREEN_HEIGHT * SCREEN_WIDTH];

// Draws line internal_ram[0x8009], which the caller keeps within 0-151.
// Does nothing while draw_lines is false.
void render_scanline();

// False while nobody will look at the lines drawn (varnel-cli's `frames` before its
// last frame, the desktop running faster than it shows frames). Drawing only reads
// the machine, so skipping it changes nothing else.
extern bool draw_lines;
// True while a line of the frame in progress (since line 0) was not drawn: part of
// frame_buffer then shows an older frame. Line 0 sets it to !draw_lines; whoever
// writes the whole frame_buffer (a blank display, a state load) clears it.
extern bool frame_lines_missing;
