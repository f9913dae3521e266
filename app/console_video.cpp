/*
 * Turns the machine's current video state into PNG files or text lines. The two picture commands
 * check their arguments, draw into a local Picture and pass it to one shared writer; the two text
 * commands print straight to the console. Wrong arguments end a command before it draws or writes
 * anything.
 */
#include "app/console_video.h"

#include "debugger/video_views.h"
#include "host/png_writer.h"

namespace {

// Passes on the picture's own width and height, so each view decides its size. A failed write
// becomes a console error naming the path.
ConsoleResult write_picture(Console& console, const Picture& picture, const std::string& path)
{
    if (!write_png(path.c_str(), picture.pixels.data(), picture.width, picture.height))
        return console.error("cannot write '" + path + "'");
    return ConsoleResult::Ok;
}

} // namespace

ConsoleResult cmd_tiles(Console& console, const std::vector<std::string>& args, std::string_view)
{
    if (args.size() < 2 || args.size() > 3) return console.error("usage: tiles FILE.png [PALETTE]");
    TilePalette palette;
    // With no third argument the default-constructed palette is used. A name that does not parse
    // stops here, so an existing file is not overwritten.
    if (args.size() == 3 && !parse_tile_palette(args[2], palette))
        return console.error("unknown palette '" + args[2] + "' (mono, sprite:N, plane1:N, plane2:N; N 0-15)");
    Picture sheet;
    draw_tile_sheet(sheet, palette);
    return write_picture(console, sheet, args[1]);
}

ConsoleResult cmd_plane(Console& console, const std::vector<std::string>& args, std::string_view)
{
    if (args.size() != 3) return console.error("usage: plane 1|2|window FILE.png");
    // Views count from 0 while the command counts from 1: "plane 2" draws view 1.
    int view;
    if (args[1] == "1") view = 0;
    else if (args[1] == "2") view = 1;
    else if (args[1] == "window") view = MAP_VIEW_WINDOW;
    else return console.error("no plane '" + args[1] + "' (1, 2 or window)");
    Picture map;
    draw_map_view(map, view);
    return write_picture(console, map, args[2]);
}

ConsoleResult cmd_sprites(Console& console, const std::vector<std::string>& args, std::string_view)
{
    if (args.size() != 1) return console.error("usage: sprites");
    video::SpriteEntry sprites[video::SPRITE_COUNT];
    video::decode_sprites(sprites);
    for (int i = 0; i < video::SPRITE_COUNT; ++i) console.out() << sprite_line(i, sprites[i]) << '\n';
    return ConsoleResult::Ok;
}

ConsoleResult cmd_palettes(Console& console, const std::vector<std::string>& args, std::string_view)
{
    if (args.size() != 1) return console.error("usage: palettes");
    for (const std::string& line : palette_lines()) console.out() << line << '\n';
    return ConsoleResult::Ok;
}
