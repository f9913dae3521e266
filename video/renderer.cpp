#include "video/renderer.h"

#include <algorithm>
#include <cstring>

#include "cpu/registers.h"
#include "memory/memory.h"

uint32_t frame_buffer[SCREEN_HEIGHT * SCREEN_WIDTH];
bool draw_lines = true;
bool frame_lines_missing = false;

using namespace video;

namespace {

// Latched at the start of each line.
int win_x, win_y, win_w, win_h;
int clip_end;            // first column right of the window, at most 160
uint8_t scroll_x[2], scroll_y[2];
int line;
uint32_t* row_pixels;

void latch_video_registers()
{
    win_x = internal_ram[WINDOW_X];
    win_y = internal_ram[WINDOW_Y];
    win_w = internal_ram[WINDOW_W];
    win_h = internal_ram[WINDOW_H];
    clip_end = std::min(win_x + win_w, SCREEN_WIDTH);
    for (int plane = 0; plane < 2; ++plane) {
        scroll_x[plane] = plane_scroll_x(plane);
        scroll_y[plane] = plane_scroll_y(plane);
    }
    line = internal_ram[RASTER_LINE];
    row_pixels = &frame_buffer[line * SCREEN_WIDTH];
}

// ---- caches of what a line is drawn from ----
// Both are worked out again only when the memory they come from differs from the
// copy they were made from, so a change between two lines still shows on the next.
// Zero memory gives zero pixels and no sprites: the zeroed start is consistent.

// The three colour palette blocks (sprites, scroll plane 1, scroll plane 2) lie
// one after another, 16 palettes of 4 colour words each.
constexpr uint32_t PALETTE_WORDS_START = SPRITE_PALETTES;
constexpr int PALETTE_WORDS = 3 * 16 * 4;
uint8_t palette_words_seen[2 * PALETTE_WORDS];
uint32_t palette_pixels[3][16][4];   // [block][palette][value]; value 0 unused

void refresh_palette_pixels()
{
    const uint8_t* words = &internal_ram[PALETTE_WORDS_START];
    if (std::memcmp(words, palette_words_seen, sizeof palette_words_seen) == 0) return;
    std::memcpy(palette_words_seen, words, sizeof palette_words_seen);
    uint32_t* out = &palette_pixels[0][0][0];
    for (int i = 0; i < PALETTE_WORDS; ++i) out[i] = color_to_pixel(video_word(PALETTE_WORDS_START + 2 * uint32_t(i)));
}

// The sprites that can show (priority class 1-3), in index order, where they are
// drawn: chained entries placed and the sprite offset applied.
struct PlacedSprite {
    uint16_t attr;
    uint8_t x, y;
    uint8_t index;
};
constexpr int SPRITE_TABLE_BYTES = 4 * SPRITE_COUNT;
uint8_t sprite_table_seen[SPRITE_TABLE_BYTES];
uint8_t sprite_offset_seen[2];
PlacedSprite placed_sprites[SPRITE_COUNT];
int placed_count = 0;

void refresh_placed_sprites()
{
    const uint8_t* table = &internal_ram[SPRITE_TABLE];
    const uint8_t offset[2] = {internal_ram[SPRITE_OFFSET_X], internal_ram[SPRITE_OFFSET_Y]};
    if (std::memcmp(table, sprite_table_seen, sizeof sprite_table_seen) == 0 &&
        std::memcmp(offset, sprite_offset_seen, sizeof sprite_offset_seen) == 0)
        return;
    std::memcpy(sprite_table_seen, table, sizeof sprite_table_seen);
    std::memcpy(sprite_offset_seen, offset, sizeof sprite_offset_seen);
    placed_count = 0;
    int prev_x = 0, prev_y = 0;
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        const uint32_t entry = sprite_entry_address(i);
        const uint16_t attr = video_word(entry);
        int sx = internal_ram[entry + 2];
        int sy = internal_ram[entry + 3];
        chain_sprite(attr, sx, sy, prev_x, prev_y);
        prev_x = sx;
        prev_y = sy;
        if (sprite_priority_class(attr) == 0) continue;
        placed_sprites[placed_count++] = {attr, uint8_t(sx + offset[0]), uint8_t(sy + offset[1]), uint8_t(i)};
    }
}

// Planes and sprites are clipped to the window horizontally here; the
// window's vertical limits were applied to the whole line.
inline void plot_pixel(int column, uint32_t pixel)
{
    if (column < win_x || column >= clip_end) return;
    row_pixels[column] = pixel;
}

// The row with its eight 2-bit pixels in reverse order, so that pixel k sits
// in bits 2k+1..2k.
inline uint32_t mirrored_row(uint16_t pattern)
{
    uint32_t p = pattern;
    p = ((p & 0x3333) << 2) | ((p >> 2) & 0x3333);
    p = ((p & 0x0F0F) << 4) | ((p >> 4) & 0x0F0F);
    return ((p & 0x00FF) << 8) | ((p >> 8) & 0x00FF);
}

// Eight pixels of a tile row (not all transparent) from column x on, wrapping
// modulo 256. Pixel value 0 is transparent, 1-3 pick colors[1-3].
void draw_tile_row(int x, uint16_t pattern, bool flip, const uint32_t* colors)
{
    // Most plane tiles lie outside the visible columns; skip them whole. Columns
    // 249-255 are never visible, so a row that wraps shows only its part from 0 on.
    const int last = x + 7;
    if (last < 256 ? (x >= clip_end || last < win_x) : last - 256 < win_x) return;
    if (x >= win_x && last < clip_end) {
        // Wholly inside the window: no clipping and no wrap.
        uint32_t* out = row_pixels + x;
        // A flipped row is the same row read from its other end.
        const uint32_t bits = flip ? pattern : mirrored_row(pattern);
        if (((bits | bits >> 1) & 0x5555) == 0x5555) {
            // No transparent pixel.
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k) out[k] = colors[(bits >> (2 * k)) & 3];
            return;
        }
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            const uint32_t v = (bits >> (2 * k)) & 3;
            out[k] = v ? colors[v] : out[k];
        }
        return;
    }
    for (int k = 0; k < 8; ++k) {
        const int v = pattern_pixel(pattern, k);
        if (v == 0) continue;
        plot_pixel((x + (flip ? 7 - k : k)) & 0xFF, colors[v]);
    }
}

// Plane 0 is scroll plane 1, plane 1 scroll plane 2. The plane wraps in both
// directions over its 256 x 256 pixels; only the map entries under the window's
// columns are looked at.
void draw_scroll_plane(int plane)
{
    const int sx = scroll_x[plane];
    const int y = (line + scroll_y[plane]) & 0xFF;
    const uint32_t map_row = map_entry_address(plane, y / 8, 0);
    const int tile_row = y % 8;
    const uint32_t (*colors)[4] = palette_pixels[1 + plane];
    // Map columns (before wrapping) under the window's first and last column.
    const int first = (win_x + sx) >> 3, last = (clip_end - 1 + sx) >> 3;
    for (int m = first; m <= last; ++m) {
        const int column = m & (MAP_SIZE - 1);
        const uint16_t entry = video_word(map_row + 2 * uint32_t(column));
        const int row = entry_vflip(entry) ? 7 - tile_row : tile_row;
        const uint16_t pattern = tile_pattern_row(entry_tile(entry), row);
        if (pattern == 0) continue;
        draw_tile_row((8 * column - sx) & 0xFF, pattern, entry_hflip(entry), colors[map_entry_palette(entry)]);
    }
}

void draw_sprites()
{
    for (int n = 0; n < placed_count; ++n) {
        const PlacedSprite& s = placed_sprites[n];
        // No vertical wrap-around: a sprite at line 250 shows nowhere.
        const unsigned row_in_sprite = unsigned(line - s.y);
        if (row_in_sprite > 7) continue;
        const int row = entry_vflip(s.attr) ? 7 - int(row_in_sprite) : int(row_in_sprite);
        const uint16_t pattern = tile_pattern_row(entry_tile(s.attr), row);
        if (pattern == 0) continue;
        draw_tile_row(s.x, pattern, entry_hflip(s.attr), palette_pixels[0][sprite_palette(s.index)]);
    }
}

// n pixels of one colour.
inline void fill_pixels(uint32_t* p, int n, uint32_t pixel)
{
    for (int i = 0; i < n; ++i) p[i] = pixel;
}

} // namespace

void render_scanline()
{
    // Line 0 starts a new picture; a line left out spoils it until the next one.
    if (internal_ram[RASTER_LINE] == 0) frame_lines_missing = !draw_lines;
    else if (!draw_lines) frame_lines_missing = true;
    if (!draw_lines) return;
    latch_video_registers();
    uint32_t* const row = row_pixels;
    const uint32_t outside = outside_pixel();
    // An empty window (no lines, or no columns left of column 160) shows only the outside colour.
    if (line < win_y || line >= win_y + win_h || clip_end <= win_x) {
        fill_pixels(row, SCREEN_WIDTH, outside);
        return;
    }
    // The whole row first (a fixed count, which the compiler fills fast), then the
    // outside columns over it.
    fill_pixels(row, SCREEN_WIDTH, background_pixel());
    fill_pixels(row, win_x, outside);
    fill_pixels(row + clip_end, SCREEN_WIDTH - clip_end, outside);
    refresh_palette_pixels();
    refresh_placed_sprites();

    // The plane drawn second lies in front.
    if (internal_ram[PLANE_ORDER] & 0x80) {
        draw_scroll_plane(0);
        draw_scroll_plane(1);
    } else {
        draw_scroll_plane(1);
        draw_scroll_plane(0);
    }
    draw_sprites();
}
