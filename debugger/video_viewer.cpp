/*
 * Draws one of six views of video memory as a zoomed picture, with a table of details beside it.
 * Control events change the shared state (view, selected, zoom, tile_palette) and then redraw;
 * draw_view reads that state, builds the picture in `shown` and hands the table to show_table.
 * Pointer events run the other way: item_at turns a picture position back into an item, so its
 * geometry must match the drawing code. While the emulation runs, video_viewer_tick repeats the
 * refresh at a limited rate.
 */
#include "debugger/video_viewer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/debugger_control.h"
#include "debugger/video_views.h"
#include "resources/video_dialog.h"
#include "video/renderer.h"

using namespace video;

bool video_viewer_open = false;
platform::Window video_viewer_window = platform::NO_WINDOW;

int videoview_x = 60;
int videoview_y = 60;

namespace {

// The list is filled in this order and its index is cast straight to VideoView, so the names must
// follow the enumerators.
constexpr const char* view_names[VIDEO_VIEW_COUNT] = {"Tiles", "Plane 1", "Plane 2", "Window", "Sprites", "Palettes"};
// The selected item's highlight; the visible rectangle and sprite outlines use OUTLINE_PIXEL.
constexpr uint32_t SELECTION_PIXEL = 0x0000F0F0;
constexpr int SPRITE_ICON_ZOOM = 2;
constexpr int TABLE_SWATCH = 10;

// These choices outlive the window: open_video_viewer sets the new dialog's controls from them.
VideoView view = VideoView::Tiles;
TilePalette tile_palette;
int zoom = 2;
// The selected tile, map entry (column + 32 x row), sprite or palette line; -1 for none.
int selected = -1;
// Set by every refresh_video_viewer on an open window, so a refresh caused by a control also
// delays the next live one.
uint64_t last_refresh_us = 0;

// What the table shows now, so that a live refresh rewrites it only when it changed.
std::vector<std::string> table_lines;
// Indexed like table_lines; an empty entry or a shorter list means lines without a picture.
std::vector<std::vector<uint32_t>> table_pictures;

// The tile and map views draw into base and scale it into shown; the sprite and palette views draw
// into shown directly.
Picture base, shown; // the view at zoom 1 and as shown

// Text beyond 159 characters is cut off.
std::string format(const char* fmt, auto... args)
{
    char text[160];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

// Gives 0 for Plane1, with Plane2 and Window following as 1 and 2. It has no meaning for the other
// views.
int map_view_index() { return int(view) - int(VideoView::Plane1); }

void set_details(const std::string& text) { platform::set_control_text(video_viewer_window, IDC_VIDEO_DETAILS, text); }

// ---- the table ----

void show_table(std::vector<std::string> lines, std::vector<std::vector<uint32_t>> pictures, int picture_width,
                int picture_height)
{
    const platform::Window w = video_viewer_window;
    // Equal counts are taken to mean the same table, so choose_view must empty the stored copies
    // when the view changes.
    if (lines.size() == table_lines.size() && pictures.size() == table_pictures.size()) {
        // The same table with other values (sprites moving): change the lines in
        // place, so the list keeps its scroll position and current line.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] != table_lines[i]) platform::list_set_line(w, IDC_VIDEO_TABLE, int(i), lines[i]);
        for (size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i] != table_pictures[i] && !pictures[i].empty())
                platform::list_set_picture(w, IDC_VIDEO_TABLE, int(i), pictures[i].data(), picture_width, picture_height);
    } else {
        // Read before the list is cleared, so that the same line can be made current again after
        // refilling.
        const int current = platform::list_current(w, IDC_VIDEO_TABLE);
        platform::list_clear(w, IDC_VIDEO_TABLE);
        for (size_t i = 0; i < lines.size(); ++i) {
            platform::list_add(w, IDC_VIDEO_TABLE, lines[i]);
            if (i < pictures.size() && !pictures[i].empty())
                platform::list_set_picture(w, IDC_VIDEO_TABLE, int(i), pictures[i].data(), picture_width, picture_height);
        }
        platform::list_set_current(w, IDC_VIDEO_TABLE, current);
    }
    // The copies must match what the list holds, since the next call sends only the differences
    // from them.
    table_lines = std::move(lines);
    table_pictures = std::move(pictures);
}

// A tile's eight rows: address, word, and the pixel values ('.' transparent).
void add_tile_rows(std::vector<std::string>& lines, int tile)
{
    for (int r = 0; r < 8; ++r) {
        const uint16_t pattern = tile_pattern_row(tile, r);
        std::string pixels;
        // The pixel value 0 to 3 picks the character, so a row might read "..1233..".
        for (int k = 0; k < 8; ++k) pixels += ".123"[pattern_pixel(pattern, k)];
        lines.push_back(format("row %d at %06X: %04X %s", r, tile_pattern_address(tile, r), pattern, pixels.c_str()));
    }
}

std::vector<std::string> tile_lines(int tile)
{
    std::vector<std::string> lines;
    // This single line gives way to nine once a tile is selected, which makes show_table rebuild
    // the list. Going from one tile to another keeps nine lines and changes them in place.
    if (tile < 0) return {"Click a tile to list its rows."};
    lines.push_back(format("tile 0x%03X (%d)", tile, tile));
    add_tile_rows(lines, tile);
    return lines;
}

std::vector<std::string> map_lines(int plane, int cell)
{
    std::vector<std::string> lines;
    lines.push_back(format("scroll x=%d y=%d; plane %d in front", plane_scroll_x(plane), plane_scroll_y(plane),
                           (internal_ram[PLANE_ORDER] & 0x80) ? 2 : 1));
    if (cell < 0) {
        lines.push_back("Click a map entry to see it.");
        return lines;
    }
    // With 32 entries to a row, cell 70 is column 6 of row 2. map_entry_details is given column
    // then row, but map_entry_address below takes row then column.
    lines.push_back(map_entry_details(plane, cell % MAP_SIZE, cell / MAP_SIZE));
    add_tile_rows(lines, entry_tile(video_word(map_entry_address(plane, cell / MAP_SIZE, cell % MAP_SIZE))));
    return lines;
}

std::vector<std::string> window_lines()
{
    // Reported as "on" when the top two bits are exactly 10: 0x80 is on, while 0xC0 and 0x00 are
    // off.
    const uint8_t select = internal_ram[BACKGROUND_SELECT];
    return {
        format("window x=%d y=%d width=%d height=%d", internal_ram[WINDOW_X], internal_ram[WINDOW_Y],
               internal_ram[WINDOW_W], internal_ram[WINDOW_H]),
        format("background (8118=%02X): %s %03X", select, (select & 0xC0) == 0x80 ? "on" : "off",
               background_color_word() & 0xFFF),
        format("outside (8012=%02X): colour %d %03X", internal_ram[OUTSIDE_COLOR_SELECT],
               internal_ram[OUTSIDE_COLOR_SELECT] & 7,
               video_word(OUTSIDE_COLORS + 2 * (internal_ram[OUTSIDE_COLOR_SELECT] & 7u)) & 0xFFF),
        format("sprite offset x=%d y=%d", internal_ram[SPRITE_OFFSET_X], internal_ram[SPRITE_OFFSET_Y]),
    };
}

// ---- the palette grid: three blocks of 16 x 4 swatches side by side, then the
// background and outside colours, then the monochrome palettes ----

struct Swatch {
    int line, entry; // palette_lines() index, entry within the line
    int x, y, size;
};

std::vector<Swatch> palette_grid()
{
    const int s = 8 * zoom, pitch = s + std::max(1, zoom / 2), block = 4 * pitch + s;
    std::vector<Swatch> grid;
    for (int b = 0; b < 3; ++b)
        for (int p = 0; p < 16; ++p)
            for (int v = 0; v < 4; ++v) grid.push_back({16 * b + p, v, b * block + v * pitch, p * pitch, s});
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 8; ++i) grid.push_back({48 + k, i, i * pitch, (16 + k) * pitch + s / 2, s});
    for (int b = 0; b < 3; ++b)
        for (int p = 0; p < 2; ++p)
            for (int v = 0; v < 4; ++v) grid.push_back({50 + 2 * b + p, v, b * block + v * pitch, (18 + p) * pitch + s, s});
    return grid;
}

uint32_t palette_entry_address(int line, int entry)
{
    static constexpr uint32_t colour_blocks[] = {SPRITE_PALETTES, PLANE1_PALETTES, PLANE2_PALETTES};
    static constexpr uint32_t mono_blocks[] = {MONO_SPRITE_PALETTES, MONO_PLANE1_PALETTES, MONO_PLANE2_PALETTES};
    if (line < 48) return palette_color_address(colour_blocks[line / 16], line % 16, entry);
    if (line < 50) return (line == 48 ? BACKGROUND_COLORS : OUTSIDE_COLORS) + 2 * uint32_t(entry);
    return mono_blocks[(line - 50) / 2] + 4 * uint32_t((line - 50) % 2) + uint32_t(entry);
}

std::string swatch_details(int line, int entry)
{
    const std::vector<std::string> lines = palette_lines();
    // line must be a valid palette_lines index; item_at passes one taken from palette_grid.
    const std::string& name = lines[size_t(line)];
    const uint32_t a = palette_entry_address(line, entry);
    // Monochrome entries are single bytes with a three-bit shade; the others are words with twelve
    // colour bits. The label is the line's text up to its colon.
    if (line >= 50)
        return format("%s entry %d at %06X: shade %d", name.substr(0, name.find(':')).c_str(), entry, a,
                      internal_ram[a] & 7);
    return format("%s colour %d at %06X: %03X", name.substr(0, name.find(':')).c_str(), entry, a, video_word(a) & 0xFFF);
}

// ---- drawing the views ----

void draw_palettes_view()
{
    const std::vector<Swatch> grid = palette_grid();
    const std::vector<std::vector<uint32_t>> colours = palette_line_pixels();
    int width = 0, height = 0;
    for (const Swatch& s : grid) {
        width = std::max(width, s.x + s.size);
        height = std::max(height, s.y + s.size);
    }
    // Sized to the farthest swatch edges plus one pixel, so the picture follows the zoom. The fill
    // colour shows in the gaps.
    shown.resize(width + 1, height + 1, 0x00202020);
    for (const Swatch& s : grid) {
        for (int y = 0; y < s.size; ++y)
            std::fill_n(&shown.at(s.x, s.y + y), s.size, colours[size_t(s.line)][size_t(s.entry)]);
        // The selection is a whole palette line, so each of its swatches gets an outline.
        if (s.line == selected) outline_rect(shown, s.x, s.y, s.size, s.size, SELECTION_PIXEL);
    }
}

void draw_sprites_view(const SpriteEntry (&sprites)[SPRITE_COUNT])
{
    draw_frame_view(shown, zoom, platform::is_checked(video_viewer_window, IDC_VIDEO_OUTLINE));
    // A selected sprite that has gone off screen keeps its selection and is outlined again when it
    // returns.
    if (selected >= 0 && sprite_on_screen(sprites[selected]))
        outline_rect(shown, sprites[selected].x * zoom, sprites[selected].y * zoom, 8 * zoom, 8 * zoom, SELECTION_PIXEL,
                     256 * zoom);
}

void sprite_table(const SpriteEntry (&sprites)[SPRITE_COUNT])
{
    std::vector<std::string> lines;
    std::vector<std::vector<uint32_t>> pictures;
    Picture tile, icon;
    tile.resize(8, 8);
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        const SpriteEntry& s = sprites[i];
        lines.push_back(sprite_row(i, s));
        uint32_t pixels[4];
        tile_palette_pixels({TilePaletteKind::Sprite, s.palette}, pixels);
        // The scratch tile and icon are reused for each sprite; pictures receives its own copy of
        // the pixels.
        draw_tile(tile, 0, 0, entry_tile(s.attr), pixels, entry_hflip(s.attr), entry_vflip(s.attr));
        scale_picture(tile, SPRITE_ICON_ZOOM, icon);
        pictures.push_back(icon.pixels);
    }
    show_table(std::move(lines), std::move(pictures), 8 * SPRITE_ICON_ZOOM, 8 * SPRITE_ICON_ZOOM);
}

void palette_table()
{
    std::vector<std::vector<uint32_t>> pictures;
    int width = 0;
    Picture swatches;
    for (const std::vector<uint32_t>& colours : palette_line_pixels()) {
        // Every picture as wide as the widest (eight swatches), the rest dark.
        std::vector<uint32_t> row = colours;
        row.resize(8, 0x00202020);
        draw_swatches(swatches, row, TABLE_SWATCH);
        width = swatches.width;
        pictures.push_back(swatches.pixels);
    }
    show_table(palette_lines(), std::move(pictures), width, TABLE_SWATCH);
}

// Rebuilds picture and table from the current state. It leaves last_refresh_us alone, so selecting
// an item does not hold back the next live refresh.
void draw_view()
{
    const platform::Window w = video_viewer_window;
    switch (view) {
    case VideoView::Tiles:
        draw_tile_sheet(base, tile_palette);
        scale_picture(base, zoom, shown);
        if (selected >= 0)
            outline_rect(shown, 8 * zoom * (selected % TILE_SHEET_COLUMNS), 8 * zoom * (selected / TILE_SHEET_COLUMNS),
                         8 * zoom, 8 * zoom, SELECTION_PIXEL);
        show_table(tile_lines(selected), {}, 0, 0);
        break;
    case VideoView::Plane1:
    case VideoView::Plane2:
    case VideoView::Window:
        draw_map_view(base, map_view_index(), false);
        scale_picture(base, zoom, shown);
        outline_map_view(shown, map_view_index(), zoom);
        // The Window view has no selectable entries, and item_at returns -1 throughout it.
        if (selected >= 0 && view != VideoView::Window)
            outline_rect(shown, 8 * zoom * (selected % MAP_SIZE), 8 * zoom * (selected / MAP_SIZE), 8 * zoom, 8 * zoom,
                         SELECTION_PIXEL);
        show_table(view == VideoView::Window ? window_lines() : map_lines(map_view_index(), selected), {}, 0, 0);
        break;
    case VideoView::Sprites: {
        SpriteEntry sprites[SPRITE_COUNT];
        // Decoded once for both calls, so the outline and the table describe the same sprites.
        decode_sprites(sprites);
        draw_sprites_view(sprites);
        sprite_table(sprites);
        break;
    }
    case VideoView::Palettes:
        draw_palettes_view();
        palette_table();
        break;
    }
    platform::set_control_picture(w, IDC_VIDEO_PICTURE, shown.pixels.data(), shown.width, shown.height);
}

// ---- pointing ----

// What lies under picture pixel (x, y): the item's index for selection (-1
// for nothing) and a line describing it.
int item_at(int x, int y, std::string& details)
{
    details.clear();
    const int cell = 8 * zoom;
    switch (view) {
    case VideoView::Tiles: {
        // Evaluated left to right: the number of tile rows, times the cell size. Positions outside
        // the sheet must be refused before the division, because -1 / cell would round to 0 and
        // hit the first column.
        if (x < 0 || y < 0 || x >= TILE_SHEET_COLUMNS * cell || y >= TILE_COUNT / TILE_SHEET_COLUMNS * cell) return -1;
        const int tile = (y / cell) * TILE_SHEET_COLUMNS + x / cell;
        details = tile_details(tile);
        return tile;
    }
    case VideoView::Plane1:
    case VideoView::Plane2: {
        if (x < 0 || y < 0 || x >= MAP_SIZE * cell || y >= MAP_SIZE * cell) return -1;
        details = map_entry_details(map_view_index(), x / cell, y / cell);
        return (y / cell) * MAP_SIZE + x / cell;
    }
    case VideoView::Window:
        details = format("screen x=%d y=%d", x / zoom, y / zoom);
        return -1;
    case VideoView::Sprites: {
        const int sx = x / zoom, sy = y / zoom;
        SpriteEntry sprites[SPRITE_COUNT];
        decode_sprites(sprites);
        // The highest index is drawn in front.
        for (int i = SPRITE_COUNT - 1; i >= 0; --i) {
            const SpriteEntry& s = sprites[i];
            // The horizontal distance wraps at 256: a sprite at x = 252 covers screen x = 2, as (2
            // - 252) & 0xFF = 6 is below 8. The vertical test does not wrap.
            if (sprite_on_screen(s) && ((sx - s.x) & 0xFF) < 8 && sy >= s.y && sy < s.y + 8) {
                details = sprite_line(i, s);
                return i;
            }
        }
        details = format("screen x=%d y=%d: no sprite", sx, sy);
        return -1;
    }
    case VideoView::Palettes:
        for (const Swatch& s : palette_grid()) {
            if (x >= s.x && x < s.x + s.size && y >= s.y && y < s.y + s.size) {
                details = swatch_details(s.line, s.entry);
                // The index returned is the palette line, while the details name the single entry
                // under the pointer.
                return s.line;
            }
        }
        // The gaps between swatches belong to no item.
        return -1;
    }
    return -1;
}

// Hovering just updates the details text; a click also changes the selection. Over nothing,
// item_at may leave details empty, and the previous text then stays.
void pointed(bool click)
{
    int x, y;
    if (!platform::control_pointer(video_viewer_window, IDC_VIDEO_PICTURE, x, y)) return;
    std::string details;
    const int item = item_at(x, y, details);
    if (!details.empty()) set_details(details);
    if (!click) return;
    // A click that hits no item stores -1 and so clears the selection.
    selected = item;
    if (view == VideoView::Sprites || view == VideoView::Palettes)
        platform::list_set_current(video_viewer_window, IDC_VIDEO_TABLE, item);
    draw_view();
}

// The counterpart of a click in the picture for the two views whose table lines are selectable
// items. In the other views the table is plain text and choosing a line does nothing.
void table_line_chosen()
{
    const int line = platform::list_current(video_viewer_window, IDC_VIDEO_TABLE);
    if (line < 0) return;
    if (view == VideoView::Sprites) {
        SpriteEntry sprites[SPRITE_COUNT];
        decode_sprites(sprites);
        // This check must come before the line is used as an index into sprites.
        if (line >= SPRITE_COUNT) return;
        selected = line;
        set_details(sprite_line(line, sprites[line]));
        draw_view();
    } else if (view == VideoView::Palettes) {
        const std::vector<std::string> lines = palette_lines();
        if (line >= int(lines.size())) return;
        selected = line;
        set_details(lines[size_t(line)]);
        draw_view();
    }
}

void update_controls()
{
    platform::enable_control(video_viewer_window, IDC_VIDEO_PALETTE, view == VideoView::Tiles);
    platform::enable_control(video_viewer_window, IDC_VIDEO_OUTLINE, view == VideoView::Sprites);
}

void choose_view(VideoView v)
{
    // Choosing the current view again keeps its selection and table position.
    if (v == view) return;
    view = v;
    selected = -1;
    set_details("");
    // A new table from its first line.
    platform::list_clear(video_viewer_window, IDC_VIDEO_TABLE);
    // These must be emptied together with the list. Plane 1 and Plane 2 both show two lines when
    // nothing is selected, so with stale copies show_table would try to edit lines the list no
    // longer has.
    table_lines.clear();
    table_pictures.clear();
    update_controls();
    refresh_video_viewer();
}

void video_viewer_proc(platform::Window w, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) {
        close_video_viewer();
        return;
    }
    if (notification == platform::NOTIFY_SHORTCUT) {
        debugger_shortcut(control_id);
        return;
    }
    switch (control_id) {
    case IDC_VIDEO_VIEW: {
        const int i = platform::list_current(w, IDC_VIDEO_VIEW);
        // The range check must precede the cast, as the list may have no current line.
        if (i >= 0 && i < VIDEO_VIEW_COUNT) choose_view(VideoView(i));
        return;
    }
    case IDC_VIDEO_PALETTE: {
        const int i = platform::list_current(w, IDC_VIDEO_PALETTE);
        if (i >= 0) tile_palette = tile_palette_choice(i);
        refresh_video_viewer();
        return;
    }
    case IDC_VIDEO_ZOOM: {
        const int i = platform::list_current(w, IDC_VIDEO_ZOOM);
        // The list starts at "x1", so index 0 is zoom 1.
        if (i >= 0) zoom = i + 1;
        refresh_video_viewer();
        return;
    }
    case IDC_VIDEO_OUTLINE: refresh_video_viewer(); return;
    case IDC_VIDEO_PICTURE:
        // Other notifications from the picture are ignored; a click is passed on as true, a hover
        // as false.
        if (notification == platform::NOTIFY_HOVER || notification == platform::NOTIFY_CLICKED)
            pointed(notification == platform::NOTIFY_CLICKED);
        return;
    case IDC_VIDEO_TABLE: table_line_chosen(); return;
    default: return;
    }
}

} // namespace

void open_video_viewer()
{
    if (video_viewer_open) return;
    const platform::Window w = platform::create_dialog(DIALOG_VIDEO, platform::main_window(), video_viewer_proc);
    // Nothing has been changed yet at this point, so a failed creation leaves the viewer closed
    // and a later call can try again.
    if (w == platform::NO_WINDOW) return;
    video_viewer_window = w;
    platform::move_window(w, videoview_x, videoview_y);
    for (const char* name : view_names) platform::list_add(w, IDC_VIDEO_VIEW, name);
    platform::list_set_current(w, IDC_VIDEO_VIEW, int(view));
    for (int i = 0; i < TILE_PALETTE_CHOICES; ++i)
        platform::list_add(w, IDC_VIDEO_PALETTE, tile_palette_name(tile_palette_choice(i)));
    platform::list_set_current(w, IDC_VIDEO_PALETTE, tile_palette_index(tile_palette));
    for (const char* z : {"x1", "x2", "x3", "x4"}) platform::list_add(w, IDC_VIDEO_ZOOM, z);
    platform::list_set_current(w, IDC_VIDEO_ZOOM, zoom - 1);
    // A new dialog's table is empty, so copies kept from the last window must go, or show_table
    // would find no differences and leave it blank.
    table_lines.clear();
    table_pictures.clear();
    // Must be set before the refresh below, which returns at once while the viewer counts as
    // closed.
    video_viewer_open = true;
    install_debugger_window_keys(w);
    update_controls();
    platform::show_window(w, true);
    refresh_video_viewer();
}

void close_video_viewer()
{
    if (!video_viewer_open) return;
    // The position has to be read before the window is destroyed. A minimized window's position is
    // not stored, so the last one kept is used at the next opening.
    if (!platform::window_minimized(video_viewer_window))
        platform::window_position(video_viewer_window, videoview_x, videoview_y);
    platform::destroy_window(video_viewer_window);
    video_viewer_open = false;
    video_viewer_window = platform::NO_WINDOW;
}

void refresh_video_viewer()
{
    if (!video_viewer_open) return;
    last_refresh_us = platform::time_us();
    draw_view();
}

void video_viewer_tick()
{
    // When the emulation is stopped, ticks do nothing and the picture changes through explicit
    // refreshes.
    if (!video_viewer_open || !debugger_running) return;
    if (platform::time_us() - last_refresh_us < VIDEO_VIEWER_INTERVAL_US) return;
    refresh_video_viewer();
}
