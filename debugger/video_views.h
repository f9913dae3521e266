// Pictures and tables of the video memory for the debugger's video viewer and
// for varnel-cli's tiles, plane, sprites and palettes commands: the tile sheet,
// the scroll planes and the window region as whole 256 x 256 maps, the sprite
// table and the palettes. All decoding goes through video/video_memory.h, as
// the renderer's does.
//
//   Picture sheet;
//   draw_tile_sheet(sheet, {TilePaletteKind::Sprite, 2});  // 128 x 256 pixels
//   write_png("tiles.png", sheet.pixels.data(), sheet.width, sheet.height);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "video/video_memory.h"

// 0x00RRGGBB pixels, row-major.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    void resize(int w, int h, uint32_t fill = 0)
    {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h), fill);
    }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Transparent pixels (value 0) are drawn black in every view.
constexpr uint32_t TRANSPARENT_PIXEL = 0;
// The visible 160 x 152 rectangle on a map, and sprites outlined on the picture.
constexpr uint32_t OUTLINE_PIXEL = 0x00F000F0;
// The window region's rectangle on the window map.
constexpr uint32_t WINDOW_OUTLINE_PIXEL = 0x0000F0F0;

// What a tile is drawn with: the monochrome shades (value 0-3 as black, dark
// grey, light grey, white) or a colour palette 0-15 of one block.
enum class TilePaletteKind { Mono, Sprite, Plane1, Plane2 };
struct TilePalette {
    TilePaletteKind kind = TilePaletteKind::Mono;
    int number = 0;
};
constexpr int TILE_PALETTE_CHOICES = 1 + 3 * 16; // mono, then sprite, plane 1, plane 2 palettes 0-15
TilePalette tile_palette_choice(int index);
int tile_palette_index(TilePalette palette);
// "mono", "sprite:N", "plane1:N", "plane2:N" (N 0-15); false for anything else.
bool parse_tile_palette(const std::string& text, TilePalette& palette);
std::string tile_palette_name(TilePalette palette);
// The pixels of values 0-3 (value 0 always TRANSPARENT_PIXEL).
void tile_palette_pixels(TilePalette palette, uint32_t (&pixels)[4]);

// One tile at (x0, y0) of the picture, as the renderer draws it.
void draw_tile(Picture& picture, int x0, int y0, int tile, const uint32_t (&pixels)[4], bool hflip = false,
               bool vflip = false);

// All 512 tiles, 16 a row (tile n at column n % 16, row n / 16): 128 x 256.
constexpr int TILE_SHEET_COLUMNS = 16;
void draw_tile_sheet(Picture& picture, TilePalette palette);

// Map views: 0 scroll plane 1, 1 scroll plane 2, 2 the window region.
constexpr int MAP_VIEW_WINDOW = 2;
// A scroll plane's whole 256 x 256 map through its own palettes, with the
// visible 160 x 152 rectangle outlined at the current scroll offsets (wrapping
// as the plane does). The window region: screen coordinates 0-255, the
// outside-window colour, the window's rectangle filled with the background and
// outlined, and the screen outlined. Without `outline`, the map alone.
void draw_map_view(Picture& picture, int view, bool outline = true);
// The outline of the map view drawn again at a zoom factor (after scaling).
void outline_map_view(Picture& picture, int view, int zoom);

// Each pixel as a zoom x zoom block.
void scale_picture(const Picture& in, int zoom, Picture& out);
// A one-pixel rectangle outline; coordinates wrap modulo `wrap` (0: no wrap)
// and whatever falls outside the picture is dropped.
void outline_rect(Picture& picture, int x, int y, int w, int h, uint32_t pixel, int wrap_x = 0, int wrap_y = 0);

// ---- sprites ----
// True when the sprite shows on the 160 x 152 picture: priority class above 0
// and its 8 x 8 box (wrapping horizontally, not vertically) meets the screen.
bool sprite_on_screen(const video::SpriteEntry& s);
// The current frame buffer at a zoom, the sprites on it outlined when asked.
void draw_frame_view(Picture& picture, int zoom, bool outline_sprites);
// "4: x=24 y=48 tile=0x1A4 hflip=0 vflip=0 palette=0 priority=3 chain=xy raw=8,0"
std::string sprite_line(int index, const video::SpriteEntry& s);
// Shorter, for the viewer's table: " 4  24, 48 1A4 -- p0  c3 xy"
std::string sprite_row(int index, const video::SpriteEntry& s);

// ---- palettes ----
// The colour values as varnel-cli prints them: "sprite 0: 000 222 C84 FFF",
// ... "plane1 N", "plane2 N", "background: ..." (8), "outside: ..." (8), then
// the monochrome palettes "mono sprite 0: 0 3 5 7" (shades 0-7).
std::vector<std::string> palette_lines();
// The palette lines' colours, in the same order (a mono palette's as greys).
std::vector<std::vector<uint32_t>> palette_line_pixels();
// A row of swatches, `size` pixels square each, one pixel apart.
void draw_swatches(Picture& picture, const std::vector<uint32_t>& colors, int size);
// A monochrome shade 0-7 as a grey, 0 the lightest.
uint32_t mono_shade_pixel(int shade);

// ---- details for the viewer ----
// "tile 0x123 at 00B230: 00 00 ..." (the 16 bytes).
std::string tile_details(int tile);
// "plane 1 (5,12) at 009190: 0x4523 tile 0x123 palette 2 vflip"
std::string map_entry_details(int plane, int column, int row);
