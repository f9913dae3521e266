// The system font as its readable source says (firmware/font.txt), and the
// character-RAM tile the firmware's SYSFONTSET should make of a glyph.
#pragma once
#include <array>
#include <cstdint>

// 256 glyphs of 8 rows, bit 7 the leftmost pixel, read from font.txt;
// codes the source does not list are blank. Fails the calling test when the
// file cannot be read.
const std::array<uint8_t, 256 * 8>& system_font_source();
// The 16 bytes of tile `code` in character RAM: glyph pixels in colour code
// `glyph`, the others in `background`, 2 bits per pixel, leftmost pixel in
// bits 15-14 of each little-endian row word.
std::array<uint8_t, 16> expected_font_tile(int code, int glyph, int background);
