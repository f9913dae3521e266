/*
 * Turns video memory and the frame buffer into pictures and text lines, reading them afresh on
 * each call and keeping nothing between calls. A palette choice becomes a four-entry pixel array,
 * which draw_tile uses to paint patterns into a picture that its caller has already sized.
 * Enlarging is a separate step, and outlines drawn after it stay one pixel thick. The three block
 * tables share one order, on which palette names, choice indexes and both palette listings depend.
 */
#include "debugger/video_views.h"

#include <algorithm>
#include <cstdio>

#include "video/renderer.h"

using namespace video;

namespace {

// Text beyond 159 characters is cut off, so the longer listings are built by appending short
// pieces.
std::string format(const char* fmt, auto... args)
{
    char text[160];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

// Mono has no colour block; tile_palette_pixels handles it before calling here, so the 0 is never
// used as an address.
uint32_t palette_block(TilePaletteKind kind)
{
    switch (kind) {
    case TilePaletteKind::Sprite: return SPRITE_PALETTES;
    case TilePaletteKind::Plane1: return PLANE1_PALETTES;
    case TilePaletteKind::Plane2: return PLANE2_PALETTES;
    case TilePaletteKind::Mono: break;
    }
    return 0;
}

// Entry 0 of the palette is not looked up, because value 0 is transparent whatever colour is
// stored there.
void colour_pixels(uint32_t block, int palette, uint32_t (&pixels)[4])
{
    pixels[0] = TRANSPARENT_PIXEL;
    for (int v = 1; v < 4; ++v) pixels[v] = color_to_pixel(palette_color(block, palette, v));
}

// Entry b belongs to TilePaletteKind(b + 1) here and in the two tables below; reordering one means
// reordering all of them and the enum.
const char* const block_names[] = {"sprite", "plane1", "plane2"};
constexpr uint32_t colour_blocks[] = {SPRITE_PALETTES, PLANE1_PALETTES, PLANE2_PALETTES};
constexpr uint32_t mono_blocks[] = {MONO_SPRITE_PALETTES, MONO_PLANE1_PALETTES, MONO_PLANE2_PALETTES};

} // namespace

// Index 16 gives kind 1 number 15 (sprite:15) and index 17 gives kind 2 number 0 (plane1:0). An
// index out of range falls back to mono.
TilePalette tile_palette_choice(int index)
{
    if (index <= 0 || index >= TILE_PALETTE_CHOICES) return {};
    return {TilePaletteKind(1 + (index - 1) / 16), (index - 1) % 16};
}

// The inverse of tile_palette_choice: plane1:0 gives 1 + 16 * 1 + 0 = 17.
int tile_palette_index(TilePalette palette)
{
    return palette.kind == TilePaletteKind::Mono ? 0 : 1 + 16 * (int(palette.kind) - 1) + palette.number;
}

bool parse_tile_palette(const std::string& text, TilePalette& palette)
{
    if (text == "mono") {
        palette = {};
        return true;
    }
    const size_t colon = text.find(':');
    // At least one and at most two characters may follow the colon, which also keeps the number
    // below from overflowing. A leading zero passes, so "sprite:07" is palette 7.
    if (colon == std::string::npos || colon + 1 >= text.size() || text.size() - colon > 3) return false;
    const std::string block = text.substr(0, colon);
    int number = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
    }
    // Two digits can reach 99. On this and every other failure the caller's palette is left as it
    // was.
    if (number > 15) return false;
    for (int b = 0; b < 3; ++b) {
        if (block == block_names[b]) {
            palette = {TilePaletteKind(b + 1), number};
            return true;
        }
    }
    return false;
}

std::string tile_palette_name(TilePalette palette)
{
    if (palette.kind == TilePaletteKind::Mono) return "mono";
    return format("%s:%d", block_names[int(palette.kind) - 1], palette.number);
}

void tile_palette_pixels(TilePalette palette, uint32_t (&pixels)[4])
{
    if (palette.kind == TilePaletteKind::Mono) {
        pixels[0] = TRANSPARENT_PIXEL;
        // Gives 0x555, 0xAAA and 0xFFF, with equal colour components and therefore greys.
        for (int v = 1; v < 4; ++v) pixels[v] = color_to_pixel(uint16_t(0x555 * v));
        return;
    }
    colour_pixels(palette_block(palette.kind), palette.number, pixels);
}

// Nothing is clipped here: the whole 8 x 8 square must lie inside the picture. A vertical flip
// reads the pattern rows from the bottom up, while a horizontal flip writes the pixels from right
// to left, so pattern pixel 0 lands in column 7.
void draw_tile(Picture& picture, int x0, int y0, int tile, const uint32_t (&pixels)[4], bool hflip, bool vflip)
{
    for (int r = 0; r < 8; ++r) {
        const uint16_t pattern = tile_pattern_row(tile, vflip ? 7 - r : r);
        uint32_t* out = &picture.at(x0, y0 + r);
        for (int k = 0; k < 8; ++k) out[hflip ? 7 - k : k] = pixels[pattern_pixel(pattern, k)];
    }
}

void draw_tile_sheet(Picture& picture, TilePalette palette)
{
    picture.resize(8 * TILE_SHEET_COLUMNS, 8 * TILE_COUNT / TILE_SHEET_COLUMNS);
    uint32_t pixels[4];
    tile_palette_pixels(palette, pixels);
    // Tile 0x123 (291) is in column 3 of row 18, so its corner is at (24, 144).
    for (int t = 0; t < TILE_COUNT; ++t)
        draw_tile(picture, 8 * (t % TILE_SHEET_COLUMNS), 8 * (t / TILE_SHEET_COLUMNS), t, pixels);
}

void draw_map_view(Picture& picture, int view, bool outline)
{
    if (view == MAP_VIEW_WINDOW) {
        picture.resize(PLANE_PIXELS, PLANE_PIXELS, outside_pixel());
        const int x = internal_ram[WINDOW_X], y = internal_ram[WINDOW_Y];
        const int w = internal_ram[WINDOW_W], h = internal_ram[WINDOW_H];
        const uint32_t background = background_pixel();
        // The region is cut at the map's edge: x = 200 with w = 100 fills only 56 pixels of each
        // row.
        for (int row = y; row < std::min(y + h, PLANE_PIXELS); ++row)
            std::fill_n(&picture.at(x, row), std::min(x + w, PLANE_PIXELS) - x, background);
    } else {
        // No fill colour is needed, as the map's tiles cover every pixel.
        picture.resize(PLANE_PIXELS, PLANE_PIXELS);
        const uint32_t block = plane_palettes(view);
        for (int row = 0; row < MAP_SIZE; ++row) {
            for (int column = 0; column < MAP_SIZE; ++column) {
                const MapEntry e = decode_map_entry(video_word(map_entry_address(view, row, column)));
                uint32_t pixels[4];
                colour_pixels(block, e.palette, pixels);
                draw_tile(picture, 8 * column, 8 * row, e.tile, pixels, e.hflip, e.vflip);
            }
        }
    }
    // For an enlarged view, pass outline as false, scale the picture, then call outline_map_view
    // with the same zoom.
    if (outline) outline_map_view(picture, view, 1);
}

// The zoom is used as given, so it must be the factor scale_picture really applied, which is 1 to
// 4.
void outline_map_view(Picture& picture, int view, int zoom)
{
    // At zoom 1 a scroll x of 200 puts the rectangle's right edge at 200 + 159 = 359, which wraps
    // to column 103.
    const int wrap = PLANE_PIXELS * zoom;
    if (view == MAP_VIEW_WINDOW) {
        // The window's rectangle last: where it is the whole screen, it shows.
        outline_rect(picture, 0, 0, SCREEN_WIDTH * zoom, SCREEN_HEIGHT * zoom, OUTLINE_PIXEL);
        const int w = internal_ram[WINDOW_W], h = internal_ram[WINDOW_H];
        // An empty window must be skipped, since outline_rect would still draw two edges for it.
        if (w > 0 && h > 0)
            outline_rect(picture, internal_ram[WINDOW_X] * zoom, internal_ram[WINDOW_Y] * zoom, w * zoom, h * zoom,
                         WINDOW_OUTLINE_PIXEL);
        return;
    }
    // Screen pixel (0, 0) shows plane pixel (scroll x, scroll y).
    outline_rect(picture, plane_scroll_x(view) * zoom, plane_scroll_y(view) * zoom, SCREEN_WIDTH * zoom,
                 SCREEN_HEIGHT * zoom, OUTLINE_PIXEL, wrap, wrap);
}

// The two pictures must be different objects, because out is resized before in is read.
void scale_picture(const Picture& in, int zoom, Picture& out)
{
    zoom = std::clamp(zoom, 1, 4);
    out.resize(in.width * zoom, in.height * zoom);
    for (int y = 0; y < in.height; ++y) {
        uint32_t* row = &out.at(0, y * zoom);
        for (int x = 0; x < in.width; ++x) std::fill_n(row + x * zoom, zoom, in.at(x, y));
        // The first enlarged row is complete by now, so the remaining zoom - 1 rows are plain
        // copies of it.
        for (int k = 1; k < zoom; ++k) std::copy_n(row, out.width, &out.at(0, y * zoom + k));
    }
}

void outline_rect(Picture& picture, int x, int y, int w, int h, uint32_t pixel, int wrap_x, int wrap_y)
{
    auto plot = [&](int px, int py) {
        // Only coordinates past the far edge wrap; -1 stays -1 under % and is dropped by the
        // bounds test.
        if (wrap_x) px %= wrap_x;
        if (wrap_y) py %= wrap_y;
        if (px >= 0 && py >= 0 && px < picture.width && py < picture.height) picture.at(px, py) = pixel;
    };
    for (int i = 0; i < w; ++i) {
        plot(x + i, y);
        plot(x + i, y + h - 1);
    }
    for (int j = 0; j < h; ++j) {
        plot(x, y + j);
        plot(x + w - 1, y + j);
    }
}

bool sprite_on_screen(const SpriteEntry& s)
{
    if (sprite_priority_class(s.attr) == 0 || s.y >= SCREEN_HEIGHT) return false;
    // x = 249 is the first position that wraps, its last column being 249 + 7 = 256; x = 248 ends
    // at 255 and stays hidden.
    return s.x < SCREEN_WIDTH || s.x + 7 >= 256; // the right part wraps to column 0
}

void draw_frame_view(Picture& picture, int zoom, bool outline_sprites)
{
    Picture frame;
    frame.width = SCREEN_WIDTH;
    frame.height = SCREEN_HEIGHT;
    frame.pixels.assign(frame_buffer, frame_buffer + SCREEN_WIDTH * SCREEN_HEIGHT);
    scale_picture(frame, zoom, picture);
    if (!outline_sprites) return;
    // Repeats the clamp inside scale_picture, so that the outlines match the scale of the picture
    // beneath them.
    zoom = std::clamp(zoom, 1, 4);
    SpriteEntry sprites[SPRITE_COUNT];
    decode_sprites(sprites);
    for (const SpriteEntry& s : sprites)
        if (sprite_on_screen(s)) outline_rect(picture, s.x * zoom, s.y * zoom, 8 * zoom, 8 * zoom, OUTLINE_PIXEL, 256 * zoom);
}

namespace {

const char* chain_name(uint16_t attr)
{
    static const char* const names[] = {"none", "y", "x", "xy"};
    // The horizontal flag is bit 1 and the vertical flag bit 0, so a sprite chained only
    // horizontally picks entry 2, "x".
    return names[(sprite_hchain(attr) ? 2 : 0) | (sprite_vchain(attr) ? 1 : 0)];
}

} // namespace

std::string sprite_line(int index, const SpriteEntry& s)
{
    return format("%d: x=%d y=%d tile=0x%03X hflip=%d vflip=%d palette=%d priority=%d chain=%s raw=%d,%d", index, s.x,
                  s.y, entry_tile(s.attr), entry_hflip(s.attr) ? 1 : 0, entry_vflip(s.attr) ? 1 : 0, s.palette,
                  sprite_priority_class(s.attr), chain_name(s.attr), s.raw_x, s.raw_y);
}

std::string sprite_row(int index, const SpriteEntry& s)
{
    const char* chain = chain_name(s.attr);
    // Only "none" starts with 'n', so unchained sprites leave the last column blank.
    return format("%2d %3d,%3d %03X %c%c p%-2d c%d %s", index, s.x, s.y, entry_tile(s.attr),
                  entry_hflip(s.attr) ? 'H' : '-', entry_vflip(s.attr) ? 'V' : '-', s.palette,
                  sprite_priority_class(s.attr), chain[0] == 'n' ? "" : chain);
}

// Yields 48 colour lines, 2 lines of eight colours and 6 mono lines, 56 in all.
// palette_line_pixels must keep the same order, since line i is matched with row i.
std::vector<std::string> palette_lines()
{
    std::vector<std::string> lines;
    for (int b = 0; b < 3; ++b) {
        for (int p = 0; p < 16; ++p) {
            std::string line = format("%s %d:", block_names[b], p);
            for (int v = 0; v < 4; ++v) line += format(" %03X", palette_color(colour_blocks[b], p, v) & 0xFFF);
            lines.push_back(line);
        }
    }
    for (const auto& [name, base] : {std::pair{"background", BACKGROUND_COLORS}, std::pair{"outside", OUTSIDE_COLORS}}) {
        std::string line = std::string(name) + ":";
        // Colours are two-byte words, so entry 3 is at base + 6; the mask keeps each one to three
        // hex digits.
        for (int i = 0; i < 8; ++i) line += format(" %03X", video_word(base + 2 * uint32_t(i)) & 0xFFF);
        lines.push_back(line);
    }
    for (int b = 0; b < 3; ++b) {
        for (int p = 0; p < 2; ++p) {
            std::string line = format("mono %s %d:", block_names[b], p);
            for (int v = 0; v < 4; ++v) line += format(" %d", mono_shade(mono_blocks[b], p, v));
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::vector<uint32_t>> palette_line_pixels()
{
    std::vector<std::vector<uint32_t>> rows;
    for (int b = 0; b < 3; ++b)
        for (int p = 0; p < 16; ++p) {
            // The reference is valid only until the next emplace_back, so each pass takes a new
            // one.
            std::vector<uint32_t>& row = rows.emplace_back();
            // Value 0 shows its stored colour here, unlike in tile drawing, where it is
            // transparent.
            for (int v = 0; v < 4; ++v) row.push_back(color_to_pixel(palette_color(colour_blocks[b], p, v)));
        }
    for (uint32_t base : {BACKGROUND_COLORS, OUTSIDE_COLORS}) {
        std::vector<uint32_t>& row = rows.emplace_back();
        for (int i = 0; i < 8; ++i) row.push_back(color_to_pixel(video_word(base + 2 * uint32_t(i))));
    }
    for (int b = 0; b < 3; ++b)
        for (int p = 0; p < 2; ++p) {
            std::vector<uint32_t>& row = rows.emplace_back();
            for (int v = 0; v < 4; ++v) row.push_back(mono_shade_pixel(mono_shade(mono_blocks[b], p, v)));
        }
    return rows;
}

void draw_swatches(Picture& picture, const std::vector<uint32_t>& colors, int size)
{
    // Needs at least one colour, as the gap after the last swatch is taken off: four swatches of
    // size 10 are 4 * 11 - 1 = 43 pixels wide.
    picture.resize(int(colors.size()) * (size + 1) - 1, size, TRANSPARENT_PIXEL);
    for (size_t i = 0; i < colors.size(); ++i)
        for (int y = 0; y < size; ++y) std::fill_n(&picture.at(int(i) * (size + 1), y), size, colors[i]);
}

uint32_t mono_shade_pixel(int shade)
{
    // Maps 0-7 onto 15-0, the + 3 rounding to the nearest level: shade 3 gives 15 - 48 / 7 = 9.
    // Multiplying by 0x111 then repeats the level in all three components, here 0x999.
    const uint32_t level = uint32_t(15 - (15 * (shade & 7) + 3) / 7);
    return color_to_pixel(uint16_t(level * 0x111));
}

std::string tile_details(int tile)
{
    // Wraps the number into the 512 tiles, so 0x205 is shown as tile 0x005.
    tile &= TILE_COUNT - 1;
    std::string text = format("tile 0x%03X at %06X:", tile, tile_pattern_address(tile, 0));
    for (int i = 0; i < 16; ++i) text += format(" %02X", internal_ram[tile_pattern_address(tile, 0) + uint32_t(i)]);
    return text;
}

std::string map_entry_details(int plane, int column, int row)
{
    // Positions wrap at 32 entries, so column 37 reads column 5. The address function takes the
    // row first, the reverse of this function's own order.
    const uint32_t a = map_entry_address(plane, row & 31, column & 31);
    const uint16_t word = video_word(a);
    const MapEntry e = decode_map_entry(word);
    return format("plane %d (%d,%d) at %06X: 0x%04X tile 0x%03X palette %d%s%s", plane + 1, column & 31, row & 31, a,
                  word, e.tile, e.palette, e.hflip ? " hflip" : "", e.vflip ? " vflip" : "");
}
