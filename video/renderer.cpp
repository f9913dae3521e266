#include "video/renderer.h"

#include <algorithm>

#include "cpu/registers.h"
#include "memory/memory.h"

uint32_t frame_buffer[SCREEN_HEIGHT * SCREEN_WIDTH];

namespace {

// Video registers and memory.
constexpr uint32_t WINDOW_X = 0x8002, WINDOW_Y = 0x8003, WINDOW_W = 0x8004, WINDOW_H = 0x8005;
constexpr uint32_t RASTER_LINE = 0x8009;
constexpr uint32_t OUTSIDE_COLOR_SELECT = 0x8012;
constexpr uint32_t SPRITE_OFFSET_X = 0x8020, SPRITE_OFFSET_Y = 0x8021;
constexpr uint32_t PLANE_ORDER = 0x8030;
constexpr uint32_t PLANE1_SCROLL_X = 0x8032, PLANE1_SCROLL_Y = 0x8033;
constexpr uint32_t PLANE2_SCROLL_X = 0x8034, PLANE2_SCROLL_Y = 0x8035;
constexpr uint32_t BACKGROUND_SELECT = 0x8118;
constexpr uint32_t SPRITE_PALETTES = 0x8200, PLANE1_PALETTES = 0x8280, PLANE2_PALETTES = 0x8300;
constexpr uint32_t BACKGROUND_COLORS = 0x83E0, OUTSIDE_COLORS = 0x83F0;
constexpr uint32_t SPRITE_TABLE = 0x8800, SPRITE_PALETTE_NUMBERS = 0x8C00;
constexpr uint32_t PLANE1_MAP = 0x9000, PLANE2_MAP = 0x9800;
constexpr uint32_t TILE_PATTERNS = 0xA000;

// Sprite attribute word.
constexpr uint16_t TILE_MASK = 0x01FF;
constexpr uint16_t VERTICAL_CHAIN = 1 << 9, HORIZONTAL_CHAIN = 1 << 10;
constexpr uint16_t VERTICAL_FLIP = 1 << 14, HORIZONTAL_FLIP = 1 << 15;
// The sprite's priority class sits in bits 12-11; class 0 hides the sprite.
inline int sprite_priority_class(uint16_t attr) { return (attr >> 11) & 3; }

// Latched at the start of each line.
int win_x, win_y, win_w, win_h;
int clip_end;            // first column right of the window, at most 160
uint8_t scroll_x[2], scroll_y[2];
uint8_t sprite_offset_x, sprite_offset_y;
int line;
uint32_t* row_pixels;

inline uint16_t ram_word(uint32_t a) { return load16(&internal_ram[a]); }

void latch_video_registers()
{
    win_x = internal_ram[WINDOW_X];
    win_y = internal_ram[WINDOW_Y];
    win_w = internal_ram[WINDOW_W];
    win_h = internal_ram[WINDOW_H];
    clip_end = std::min(win_x + win_w, SCREEN_WIDTH);
    scroll_x[0] = internal_ram[PLANE1_SCROLL_X];
    scroll_y[0] = internal_ram[PLANE1_SCROLL_Y];
    scroll_x[1] = internal_ram[PLANE2_SCROLL_X];
    scroll_y[1] = internal_ram[PLANE2_SCROLL_Y];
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
    const uint16_t pattern = ram_word(TILE_PATTERNS + 16 * uint32_t(tile) + 2 * uint32_t(row));
    if (pattern == 0) return;
    const uint32_t colors = palette_block + 8 * uint32_t(palette);
    uint32_t pixel[4] = {0, 0, 0, 0};
    for (int v = 1; v < 4; ++v) pixel[v] = color_to_pixel(ram_word(colors + 2 * v));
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
        // Bits 15-14 hold the leftmost pixel, bits 1-0 the rightmost.
        const int v = (pattern >> (14 - 2 * k)) & 3;
        if (v == 0) continue;
        plot_pixel((x + (flip ? 7 - k : k)) & 0xFF, pixel[v]);
    }
}

// Plane 0 is scroll plane 1, plane 1 scroll plane 2. All 32 map columns are
// drawn; the plane wraps in both directions over its 256 x 256 pixels.
void draw_scroll_plane(int plane)
{
    const uint32_t map = plane == 0 ? PLANE1_MAP : PLANE2_MAP;
    const uint32_t palettes = plane == 0 ? PLANE1_PALETTES : PLANE2_PALETTES;
    const int y = (line + scroll_y[plane]) & 0xFF;
    const uint32_t map_row = map + 2 * 32 * uint32_t(y / 8);
    const int tile_row = y % 8;
    for (int m = 0; m < 32; ++m) {
        const uint16_t entry = ram_word(map_row + 2 * m);
        const int row = (entry & VERTICAL_FLIP) ? 7 - tile_row : tile_row;
        const int x = (8 * m - scroll_x[plane]) & 0xFF;
        draw_tile_row(x, entry & TILE_MASK, row, (entry & HORIZONTAL_FLIP) != 0, palettes, (entry >> 9) & 0x0F);
    }
}

void draw_sprites()
{
    // A chained sprite is placed relative to the previous entry's position
    // before the sprite offset, whether or not that entry was drawn.
    int prev_x = 0, prev_y = 0;
    for (int i = 0; i < 64; ++i) {
        const uint32_t entry = SPRITE_TABLE + 4 * uint32_t(i);
        const uint16_t attr = ram_word(entry);
        int sx = internal_ram[entry + 2];
        int sy = internal_ram[entry + 3];
        if (attr & HORIZONTAL_CHAIN) sx = (prev_x + sx) & 0xFF;
        if (attr & VERTICAL_CHAIN) sy = (prev_y + sy) & 0xFF;
        prev_x = sx;
        prev_y = sy;
        sx = (sx + sprite_offset_x) & 0xFF;
        sy = (sy + sprite_offset_y) & 0xFF;
        if (sprite_priority_class(attr) == 0) continue;
        // No vertical wrap-around: a sprite at line 250 shows nowhere.
        if (line < sy || line > sy + 7) continue;
        int row = line - sy;
        if (attr & VERTICAL_FLIP) row = 7 - row;
        draw_tile_row(sx, attr & TILE_MASK, row, (attr & HORIZONTAL_FLIP) != 0, SPRITE_PALETTES,
                      internal_ram[SPRITE_PALETTE_NUMBERS + i] & 0x0F);
    }
}

} // namespace

void render_scanline()
{
    latch_video_registers();
    uint32_t* const row = row_pixels;
    const uint32_t outside = color_to_pixel(ram_word(OUTSIDE_COLORS + 2 * (internal_ram[OUTSIDE_COLOR_SELECT] & 7)));
    if (line < win_y || line >= win_y + win_h) {
        std::fill(row, row + SCREEN_WIDTH, outside);
        return;
    }
    const int left = std::min(win_x, SCREEN_WIDTH);
    std::fill(row, row + left, outside);
    std::fill(row + std::max(clip_end, left), row + SCREEN_WIDTH, outside);

    const uint8_t background_select = internal_ram[BACKGROUND_SELECT];
    const uint32_t background = (background_select & 0xC0) == 0x80
        ? color_to_pixel(ram_word(BACKGROUND_COLORS + 2 * (background_select & 7)))
        : 0;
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
