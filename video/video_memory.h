// The layout of the video registers and video memory (0x8000-0xBFFF of
// internal_ram) and their decoding: tile pattern pixels, palette colours,
// scroll-map entries and sprite entries. The renderer draws through these and
// the debugger's video viewer and varnel-cli's tiles/plane/sprites/palettes
// commands show through them, so a viewer can never disagree with the picture.
// Everything is inline and reads internal_ram directly, without side effects.
//
//   using namespace video;
//   const uint16_t pattern = tile_pattern_row(0x120, 3);
//   const int v = pattern_pixel(pattern, 0);             // leftmost pixel, 0-3
//   const uint32_t p = color_to_pixel(palette_color(SPRITE_PALETTES, 2, v));
#pragma once
#include <cstdint>
#include <cstring>

#include "memory/memory.h"

// A 12-bit palette word (bits 0-3 red, 4-7 green, 8-11 blue; 12-15 ignored) as
// a pixel 0x00RRGGBB whose channels carry each component in their high half.
inline uint32_t color_to_pixel(uint16_t color)
{
    return ((color & 0xFu) << 20) | ((color & 0xF0u) << 8) | ((color & 0xF00u) >> 4);
}

// Names of the video hardware, kept apart from the rest of the program.
namespace video {

// ---- registers ----
constexpr uint32_t WINDOW_X = 0x8002, WINDOW_Y = 0x8003, WINDOW_W = 0x8004, WINDOW_H = 0x8005;
constexpr uint32_t RASTER_LINE = 0x8009;
constexpr uint32_t OUTSIDE_COLOR_SELECT = 0x8012; // bits 0-2: entry of OUTSIDE_COLORS
constexpr uint32_t SPRITE_OFFSET_X = 0x8020, SPRITE_OFFSET_Y = 0x8021;
constexpr uint32_t PLANE_ORDER = 0x8030;          // bit 7: scroll plane 2 in front
constexpr uint32_t PLANE1_SCROLL_X = 0x8032, PLANE1_SCROLL_Y = 0x8033;
constexpr uint32_t PLANE2_SCROLL_X = 0x8034, PLANE2_SCROLL_Y = 0x8035;
constexpr uint32_t BACKGROUND_SELECT = 0x8118;    // 0x80 | entry: background on

// ---- tables ----
// Monochrome palettes (the black-and-white console's): one byte per entry,
// 4 entries a palette, two palettes per block; bits 0-2 a shade 0-7.
constexpr uint32_t MONO_SPRITE_PALETTES = 0x8100, MONO_PLANE1_PALETTES = 0x8108, MONO_PLANE2_PALETTES = 0x8110;
// Colour palettes: 16 per block, 4 colour words each (8 bytes).
constexpr uint32_t SPRITE_PALETTES = 0x8200, PLANE1_PALETTES = 0x8280, PLANE2_PALETTES = 0x8300;
constexpr uint32_t BACKGROUND_COLORS = 0x83E0, OUTSIDE_COLORS = 0x83F0; // 8 colour words each
constexpr uint32_t SPRITE_TABLE = 0x8800;           // 64 x (attribute word, X, Y)
constexpr uint32_t SPRITE_PALETTE_NUMBERS = 0x8C00; // 64 bytes, bits 0-3
constexpr uint32_t PLANE1_MAP = 0x9000, PLANE2_MAP = 0x9800; // 32 x 32 entry words each
constexpr uint32_t TILE_PATTERNS = 0xA000;          // 512 tiles x 8 row words

constexpr int TILE_COUNT = 512;
constexpr int SPRITE_COUNT = 64;
constexpr int MAP_SIZE = 32;          // entries per map row and column
constexpr int PLANE_PIXELS = 256;     // a plane is 256 x 256 pixels

// ---- tile patterns ----
// A little-endian word of internal_ram (the host is little-endian, as the CPU's loads assume).
inline uint16_t video_word(uint32_t a)
{
    uint16_t v;
    std::memcpy(&v, &internal_ram[a], 2);
    return v;
}

inline uint32_t tile_pattern_address(int tile, int row) { return TILE_PATTERNS + 16 * uint32_t(tile) + 2 * uint32_t(row); }
// Row 0-7 of tile 0-511.
inline uint16_t tile_pattern_row(int tile, int row) { return video_word(tile_pattern_address(tile, row)); }
// Pixel k (0 leftmost, 7 rightmost) of a row: bits 15-14 hold the leftmost.
// Value 0 is transparent, 1-3 pick a palette colour.
inline int pattern_pixel(uint16_t pattern, int k) { return (pattern >> (14 - 2 * k)) & 3; }

// ---- palettes ----
// Colour 1-3 of palette 0-15 in a block; colour 0 is never shown.
inline uint32_t palette_color_address(uint32_t block, int palette, int value)
{
    return block + 8 * uint32_t(palette) + 2 * uint32_t(value);
}
inline uint16_t palette_color(uint32_t block, int palette, int value)
{
    return video_word(palette_color_address(block, palette, value));
}
// The background is black (word 0) unless bits 7-6 of 0x8118 are 1 and 0.
inline uint16_t background_color_word()
{
    const uint8_t select = internal_ram[BACKGROUND_SELECT];
    return (select & 0xC0) == 0x80 ? video_word(BACKGROUND_COLORS + 2 * (select & 7u)) : 0;
}
inline uint32_t background_pixel() { return color_to_pixel(background_color_word()); }
inline uint32_t outside_pixel()
{
    return color_to_pixel(video_word(OUTSIDE_COLORS + 2 * (internal_ram[OUTSIDE_COLOR_SELECT] & 7u)));
}
inline uint8_t mono_shade(uint32_t block, int palette, int value) { return internal_ram[block + 4 * palette + value] & 7; }

// ---- scroll maps ----
struct MapEntry {
    int tile;      // bits 0-8
    int palette;   // bits 9-12, in the plane's own block
    bool vflip;    // bit 14
    bool hflip;    // bit 15
};
// Tile and flips sit alike in map entries and sprite attribute words.
inline int entry_tile(uint16_t e) { return e & 0x01FF; }
inline bool entry_vflip(uint16_t e) { return (e & 0x4000) != 0; }
inline bool entry_hflip(uint16_t e) { return (e & 0x8000) != 0; }
inline int map_entry_palette(uint16_t e) { return (e >> 9) & 0x0F; }
inline MapEntry decode_map_entry(uint16_t e) { return {entry_tile(e), map_entry_palette(e), entry_vflip(e), entry_hflip(e)}; }

// Plane 0 is scroll plane 1, plane 1 scroll plane 2.
inline uint32_t plane_map(int plane) { return plane == 0 ? PLANE1_MAP : PLANE2_MAP; }
inline uint32_t plane_palettes(int plane) { return plane == 0 ? PLANE1_PALETTES : PLANE2_PALETTES; }
inline uint8_t plane_scroll_x(int plane) { return internal_ram[plane == 0 ? PLANE1_SCROLL_X : PLANE2_SCROLL_X]; }
inline uint8_t plane_scroll_y(int plane) { return internal_ram[plane == 0 ? PLANE1_SCROLL_Y : PLANE2_SCROLL_Y]; }
inline uint32_t map_entry_address(int plane, int row, int column)
{
    return plane_map(plane) + 2 * uint32_t(MAP_SIZE * row + column);
}

// ---- sprites ----
// Attribute word: bits 0-8 tile (as a map entry), 9 vertical chain, 10
// horizontal chain, 12-11 the priority class (0 hides the sprite; 1-3 are drawn
// alike, in front of both planes), 14 vertical flip, 15 horizontal flip.
inline bool sprite_vchain(uint16_t attr) { return (attr & 0x0200) != 0; }
inline bool sprite_hchain(uint16_t attr) { return (attr & 0x0400) != 0; }
inline int sprite_priority_class(uint16_t attr) { return (attr >> 11) & 3; }
inline uint32_t sprite_entry_address(int i) { return SPRITE_TABLE + 4 * uint32_t(i); }
inline int sprite_palette(int i) { return internal_ram[SPRITE_PALETTE_NUMBERS + i] & 0x0F; }

// A chained sprite is placed relative to the previous entry's position before
// the sprite offset, whether or not that entry is drawn. Gives the position
// the next entry chains from; x and y become the entry's position without offset.
inline void chain_sprite(uint16_t attr, int& x, int& y, int prev_x, int prev_y)
{
    if (sprite_hchain(attr)) x = (prev_x + x) & 0xFF;
    if (sprite_vchain(attr)) y = (prev_y + y) & 0xFF;
}

struct SpriteEntry {
    uint16_t attr;
    uint8_t raw_x, raw_y;   // the entry's X and Y bytes
    int x, y;               // where it is drawn: chain and offset applied, 0-255
    int palette;
};
// All 64 entries as the renderer places them.
inline void decode_sprites(SpriteEntry (&out)[SPRITE_COUNT])
{
    int prev_x = 0, prev_y = 0;
    const int offset_x = internal_ram[SPRITE_OFFSET_X], offset_y = internal_ram[SPRITE_OFFSET_Y];
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        const uint32_t a = sprite_entry_address(i);
        SpriteEntry& s = out[i];
        s.attr = video_word(a);
        s.raw_x = internal_ram[a + 2];
        s.raw_y = internal_ram[a + 3];
        int x = s.raw_x, y = s.raw_y;
        chain_sprite(s.attr, x, y, prev_x, prev_y);
        prev_x = x;
        prev_y = y;
        s.x = (x + offset_x) & 0xFF;
        s.y = (y + offset_y) & 0xFF;
        s.palette = sprite_palette(i);
    }
}

} // namespace video
