// varnel-cli's video commands: the tile sheet and the maps as PNG files, the
// sprite table and the palettes as text (the same views as the video viewer).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/console.h"

// tiles FILE.png [PALETTE]: the 512 tiles, 16 a row (128 x 256 pixels), through
// "mono" (the default), "sprite:N", "plane1:N" or "plane2:N".
ConsoleResult cmd_tiles(Console& console, const std::vector<std::string>& args, std::string_view rest);
// plane 1|2|window FILE.png: the whole 256 x 256 map, the visible rectangle outlined.
ConsoleResult cmd_plane(Console& console, const std::vector<std::string>& args, std::string_view rest);
// sprites: one line per entry, 64 lines.
ConsoleResult cmd_sprites(Console& console, const std::vector<std::string>& args, std::string_view rest);
// palettes: the colour values, one palette a line, then the monochrome palettes.
ConsoleResult cmd_palettes(Console& console, const std::vector<std::string>& args, std::string_view rest);
