// varnel-cli's video views of the demo cartridge against what the demo wrote:
// its tiles (the converted tiles.bin and tiles.inc of the build), its chained
// ship sprites and its palettes (the tables in demo/demo.s), and the views
// against the picture the renderer drew from the same memory.
#include "tests/support/machine_fixture.h"
#include "tests/support/png_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Png read_png(const std::string& path)
{
    Png png;
    unsigned width = 0, height = 0;
    png.pixels = read_png_pixels(path, width, height);
    EXPECT_FALSE(png.pixels.empty()) << path;
    png.width = int(width);
    png.height = int(height);
    std::remove(path.c_str());
    return png;
}

std::string temp_png(const std::string& name)
{
    return std::string(VARNEL_BINARY_DIR) + "/demo_view_" + name + "_" + std::to_string(getpid()) + ".png";
}

// Runs the demo for some frames, then the commands; stdout as lines.
std::vector<std::string> run_demo(const std::vector<std::string>& commands)
{
    std::vector<std::string> args;
    for (const std::string& c : commands) {
        args.push_back("-e");
        args.push_back(c);
    }
    args.push_back(VARNEL_DEMO_IMAGE);
    std::string out, err;
    EXPECT_EQ(run_cli(args, out, err), 0) << err;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

uint32_t pixel_of(uint16_t colour)
{
    return ((colour & 0xFu) << 20) | ((colour & 0xF0u) << 8) | ((colour & 0xF00u) >> 4);
}

// TILE_name = number, from the tiles.inc the build made for the demo.
std::map<std::string, int> demo_tile_numbers()
{
    std::map<std::string, int> tiles;
    std::ifstream in(std::string(VARNEL_BINARY_DIR) + "/demo/tiles.inc");
    for (std::string line; std::getline(in, line);) {
        std::string name, equals;
        int number;
        std::istringstream words(line);
        if (line.rfind("TILE_", 0) == 0 && line.rfind("TILE_COUNT", 0) != 0 && words >> name >> equals >> number)
            tiles[name.substr(5)] = number;
    }
    return tiles;
}

// The converted character data, 16 bytes a tile from tiles["star_dot"] on.
std::vector<uint8_t> demo_tile_bytes()
{
    std::ifstream in(std::string(VARNEL_BINARY_DIR) + "/demo/tiles.bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// From demo.s: sprite_palettes, front_palettes, the night sky theme's three
// back-plane palettes, and the ship's first colour scheme (in sprite palette 0).
const uint16_t sprite_palettes[][4] = {
    {0, 0x0222, 0x0C84, 0x0FFF}, {0, 0x0028, 0x005F, 0x0CEF}, {0, 0x0640, 0x0FB2, 0x0FFD},
    {0, 0x0000, 0x0000, 0x08FF}, {0, 0x0000, 0x0000, 0x0FFF},
};
const uint16_t front_palettes[][4] = {
    {0, 0x0105, 0x006F, 0x06FF}, {0, 0x0000, 0x0000, 0x0EEE}, {0, 0x0000, 0x0000, 0x04EF},
    {0, 0x0140, 0x0280, 0x04C6}, {0, 0x0136, 0x0259, 0x03B5},
};
const uint16_t night_palettes[][4] = {{0, 0x0866, 0x0FFF, 0x08FF}, {0, 0x0523, 0x0846, 0x0FEE}, {0, 0x0131, 0x0252, 0x0373}};
const uint16_t dawn_palettes[][4] = {{0, 0x0A8C, 0x0DDF, 0x0AFF}, {0, 0x0536, 0x0869, 0x0EDF}, {0, 0x0242, 0x0363, 0x0484}};

std::string palette_line(const char* block, int number, const uint16_t (&colours)[4])
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %d: %03X %03X %03X %03X", block, number, colours[0], colours[1], colours[2],
                  colours[3]);
    return text;
}

TEST(DemoViewers, TheTileSheetHoldsTheDemosTilesAsConverted)
{
    const std::map<std::string, int> tiles = demo_tile_numbers();
    const std::vector<uint8_t> bytes = demo_tile_bytes();
    ASSERT_EQ(tiles.size(), 25u);
    ASSERT_EQ(bytes.size(), 16 * tiles.size());
    const int first = tiles.at("star_dot");
    const std::string mono = temp_png("mono"), orb = temp_png("orb");
    run_demo({"frames 30", "tiles " + mono, "tiles " + orb + " sprite:1"});

    const Png sheet = read_png(mono);
    ASSERT_EQ(sheet.width, 128);
    ASSERT_EQ(sheet.height, 256);
    const uint32_t shades[4] = {0, 0x505050, 0xA0A0A0, 0xF0F0F0};
    for (int t = 0; t < int(tiles.size()); ++t) {
        const int n = first + t, x0 = 8 * (n % 16), y0 = 8 * (n / 16);
        for (int r = 0; r < 8; ++r) {
            const unsigned word = bytes[size_t(16 * t + 2 * r)] | bytes[size_t(16 * t + 2 * r + 1)] << 8;
            for (int k = 0; k < 8; ++k)
                ASSERT_EQ(sheet.at(x0 + k, y0 + r), shades[(word >> (14 - 2 * k)) & 3])
                    << "tile " << n << " row " << r << " pixel " << k;
        }
    }

    // The orb through sprite palette 1 (the red orb): each value its colour.
    const Png red = read_png(orb);
    const int n = tiles.at("orb"), t = n - first;
    std::map<uint32_t, int> seen;
    for (int r = 0; r < 8; ++r) {
        const unsigned word = bytes[size_t(16 * t + 2 * r)] | bytes[size_t(16 * t + 2 * r + 1)] << 8;
        for (int k = 0; k < 8; ++k) {
            const int v = (word >> (14 - 2 * k)) & 3;
            const uint32_t expected = v ? pixel_of(sprite_palettes[1][v]) : 0;
            ASSERT_EQ(red.at(8 * (n % 16) + k, 8 * (n / 16) + r), expected) << "row " << r << " pixel " << k;
            ++seen[expected];
        }
    }
    EXPECT_EQ(seen.size(), 4u) << "the orb uses all three colours";
}

TEST(DemoViewers, TheSpriteTableShowsTheShipChainedToItsFirstSpriteAsItFlies)
{
    const std::map<std::string, int> tiles = demo_tile_numbers();
    // At rest, then right and down held for 5 frames: 2 pixels a frame.
    const std::vector<std::string> out = run_demo({"frames 30", "sprites", "input 10", "frames 5", "sprites"});
    ASSERT_EQ(out.size(), 128u);
    struct Ship {
        const char* tile;
        int dx, dy;              // place relative to sprite 4
        const char* chain_raw;   // the entry's own bytes
    };
    const Ship ship[] = {
        {"ship_top_left", 0, 0, nullptr},
        {"ship_top_right", 8, 0, "xy raw=8,0"},
        {"ship_bottom_left", 0, 8, "xy raw=248,8"},
        {"ship_bottom_right", 8, 8, "xy raw=8,0"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        // The ship starts at (24, 48); the D-pad moves it by 2 pixels a frame.
        int x0 = 24, y0 = 48;
        if (pass == 1) {
            const std::string& first = out[64 + 4];
            ASSERT_EQ(std::sscanf(first.c_str(), "4: x=%d y=%d", &x0, &y0), 2) << first;
            EXPECT_GT(x0, 24);
            EXPECT_EQ(x0 - 24, y0 - 48) << "right and down alike";
            EXPECT_EQ((x0 - 24) % 2, 0);
        }
        for (int i = 0; i < 4; ++i) {
            char expected[160];
            std::snprintf(expected, sizeof expected,
                          "%d: x=%d y=%d tile=0x%03X hflip=0 vflip=0 palette=0 priority=3 chain=%s", 4 + i,
                          x0 + ship[i].dx, y0 + ship[i].dy, tiles.at(ship[i].tile),
                          ship[i].chain_raw ? ship[i].chain_raw : "none");
            std::string line = out[size_t(64 * pass + 4 + i)];
            if (!ship[i].chain_raw) line = line.substr(0, line.find(" raw="));
            EXPECT_EQ(line, expected) << "pass " << pass;
        }
    }
    // The orbs (0-3) use the orb tile, the sound icon is sprite 8, the rest are empty.
    char orb[16], note[16];
    std::snprintf(orb, sizeof orb, "tile=0x%03X", tiles.at("orb"));
    std::snprintf(note, sizeof note, "tile=0x%03X", tiles.at("note"));
    for (int i = 0; i < 4; ++i) EXPECT_NE(out[size_t(i)].find(orb), std::string::npos) << out[size_t(i)];
    EXPECT_NE(out[8].find(note), std::string::npos) << out[8];
    for (int i = 9; i < 64; ++i)
        EXPECT_EQ(out[size_t(i)], std::to_string(i) + ": x=0 y=0 tile=0x000 hflip=0 vflip=0 palette=0 priority=0 chain=none raw=0,0");
}

TEST(DemoViewers, ThePalettesAreTheDemosTablesAndFollowTheBButton)
{
    // B picks the next sky theme: the back plane's palettes become dawn's.
    const std::vector<std::string> out =
        run_demo({"frames 30", "palettes", "input 32", "frames 2", "input 0", "frames 2", "palettes"});
    ASSERT_EQ(out.size(), 2 * 56u);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(out[size_t(p)], palette_line("sprite", p, sprite_palettes[p]));
        EXPECT_EQ(out[size_t(16 + p)], palette_line("plane1", p, front_palettes[p]));
    }
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(out[size_t(32 + p)], palette_line("plane2", p, night_palettes[p]));
        EXPECT_EQ(out[size_t(56 + 32 + p)], palette_line("plane2", p, dawn_palettes[p]));
    }
    EXPECT_EQ(out[5], "sprite 5: 000 000 000 000");
    EXPECT_EQ(out[48].rfind("background: ", 0), 0u);
    EXPECT_EQ(out[50], "mono sprite 0: 0 0 0 0");
}

TEST(DemoViewers, ThePlaneMapAgreesWithThePictureWhereItIsInFront)
{
    // Plane 1 (the front plane) is in front and unscrolled in the title band,
    // lines 0-31, so the picture there shows the map wherever it is opaque.
    const std::string map = temp_png("plane1"), shot = temp_png("shot");
    run_demo({"frames 30", "plane 1 " + map, "screenshot " + shot});
    const Png plane = read_png(map), picture = read_png(shot);
    ASSERT_EQ(plane.width, 256);
    ASSERT_EQ(plane.height, 256);
    ASSERT_EQ(picture.width, 160);
    int opaque = 0;
    for (int y = 1; y < 32; ++y)
        for (int x = 1; x < 140; ++x) {
            if (plane.at(x, y) == 0) continue;
            ++opaque;
            ASSERT_EQ(plane.at(x, y), picture.at(x, y)) << x << "," << y;
        }
    EXPECT_GT(opaque, 500) << "the title is there";
    // The visible rectangle at the scroll the frame ended with (0, 0).
    for (int x = 0; x < 160; ++x) EXPECT_EQ(plane.at(x, 151), 0xF000F0u) << x;
    for (int y = 0; y < 152; ++y) EXPECT_EQ(plane.at(159, y), 0xF000F0u) << y;
    EXPECT_NE(plane.at(160, 100), 0xF000F0u);
}

TEST(DemoViewers, BadArgumentsAreErrors)
{
    for (const char* bad : {"tiles", "tiles x.png sprite:16", "tiles x.png plane3:1", "tiles x.png mono extra",
                            "plane 3 x.png", "plane 1", "sprites 1", "palettes now", "tiles /nonexistent/dir/x.png"}) {
        std::string out, err;
        EXPECT_EQ(run_cli({"-e", bad}, out, err), 2) << bad;
        EXPECT_EQ(err.rfind("error: ", 0), 0u) << bad << ": " << err;
    }
}

} // namespace
