#include "video/renderer.h"

#include <algorithm>

#include "cpu/registers.h"
#include "memory/memory.h"

uint32_t frame_buffer[SCREEN_HEIGHT * SCREEN_WIDTH];
bool draw_lines = true;

using namespace video;

namespace {

// Latched at the start of each line.
int win_x, win_y, win_w, win_h;
int clip_end;            // first column right of the window, at most 160
uint8_t scroll_x[2], scroll_y[2];
uint8_t sprite_offset_x, sprite_offset_y;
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
    sprite_offset_x = internal_ram[SPRITE_OFFSET_X];
    sprite_offset_y = internal_ram[SPRITE_OFFSET_Y];
    line = internal_ram[RASTER_LINE];
    row_pixels = &frame_buffer[line * SCREEN_WIDTH];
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

// Eight pixels of one tile row from column x on, wrapping modulo 256.
// Pixel value 0 is transparent, 1-3 pick a colour of the palette.
void draw_tile_row(int x, int tile, int row, bool flip, uint32_t palette_block, int palette)
{
    // Most plane tiles lie outside the visible columns; skip them whole. Columns
    // 249-255 are never visible, so a row that wraps shows only its part from 0 on.
    const int last = x + 7;
    if (last < 256 ? (x >= clip_end || last < win_x) : last - 256 < win_x) return;
    const uint16_t pattern = tile_pattern_row(tile, row);
    if (pattern == 0) return;
    uint32_t pixel[4] = {0, 0, 0, 0};
    for (int v = 1; v < 4; ++v) pixel[v] = color_to_pixel(palette_color(palette_block, palette, v));
    if (x >= win_x && last < clip_end) {
        // Wholly inside the window: no clipping and no wrap. Transparent pixels
        // are kept by a mask rather than a hard-to-predict branch.
        uint32_t* out = row_pixels + x;
        // A flipped row is the same row read from its other end.
        const uint32_t bits = flip ? pattern : mirrored_row(pattern);
        static constexpr uint32_t keep[4] = {~0u, 0, 0, 0};
        for (int k = 0; k < 8; ++k) {
            const int v = (bits >> (2 * k)) & 3;
            out[k] = (out[k] & keep[v]) | pixel[v];
        }
        return;
    }
    for (int k = 0; k < 8; ++k) {
        const int v = pattern_pixel(pattern, k);
        if (v == 0) continue;
        plot_pixel((x + (flip ? 7 - k : k)) & 0xFF, pixel[v]);
    }
}

// Plane 0 is scroll plane 1, plane 1 scroll plane 2. All 32 map columns are
// drawn; the plane wraps in both directions over its 256 x 256 pixels.
void draw_scroll_plane(int plane)
{
    const uint32_t palettes = plane_palettes(plane);
    const int y = (line + scroll_y[plane]) & 0xFF;
    const uint32_t map_row = map_entry_address(plane, y / 8, 0);
    const int tile_row = y % 8;
    for (int m = 0; m < MAP_SIZE; ++m) {
        const uint16_t entry = video_word(map_row + 2 * m);
        const int row = entry_vflip(entry) ? 7 - tile_row : tile_row;
        const int x = (8 * m - scroll_x[plane]) & 0xFF;
        draw_tile_row(x, entry_tile(entry), row, entry_hflip(entry), palettes, map_entry_palette(entry));
    }
}

void draw_sprites()
{
    int prev_x = 0, prev_y = 0;
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        const uint32_t entry = sprite_entry_address(i);
        const uint16_t attr = video_word(entry);
        int sx = internal_ram[entry + 2];
        int sy = internal_ram[entry + 3];
        chain_sprite(attr, sx, sy, prev_x, prev_y);
        prev_x = sx;
        prev_y = sy;
        sx = (sx + sprite_offset_x) & 0xFF;
        sy = (sy + sprite_offset_y) & 0xFF;
        if (sprite_priority_class(attr) == 0) continue;
        // No vertical wrap-around: a sprite at line 250 shows nowhere.
        if (line < sy || line > sy + 7) continue;
        int row = line - sy;
        if (entry_vflip(attr)) row = 7 - row;
        draw_tile_row(sx, entry_tile(attr), row, entry_hflip(attr), SPRITE_PALETTES, sprite_palette(i));
    }
}

} // namespace

void render_scanline()
{
    if (!draw_lines) return;
    latch_video_registers();
    uint32_t* const row = row_pixels;
    const uint32_t outside = outside_pixel();
    if (line < win_y || line >= win_y + win_h) {
        std::fill(row, row + SCREEN_WIDTH, outside);
        return;
    }
    const int left = std::min(win_x, SCREEN_WIDTH);
    std::fill(row, row + left, outside);
    std::fill(row + std::max(clip_end, left), row + SCREEN_WIDTH, outside);

    const uint32_t background = background_pixel();
    if (clip_end <= left) return; // an empty window: nothing else can show
    std::fill(row + left, row + clip_end, background);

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
