/*
 * Writes registers, palettes, tiles, maps and sprites straight into internal_ram, renders single
 * scanlines and compares the pixels left in frame_buffer. Each fixture test starts from the same
 * base: a full-screen window with distinct colours for outside and background. A test adds its
 * scene, calls draw for a line, then reads that line back with px. Both memories are globals, so a
 * register set in one step of a test still holds for its later draws.
 */
#include "tests/support/machine_fixture.h"

#include <string>

#include "core/machine.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "video/renderer.h"

namespace {

// Each block is 0x80 bytes: 16 palettes of four two-byte colours.
constexpr uint32_t SPRITE_PALETTES = 0x8200, PLANE1_PALETTES = 0x8280, PLANE2_PALETTES = 0x8300;

// Distinct colour words for the scenes; their pixels come from color_to_pixel,
// which its own test pins to literal values.
constexpr uint16_t OUTSIDE = 0x0111, BACKGROUND = 0x0222;

class Renderer : public MachineTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that the writes below have the last word.
        MachineTest::SetUp();
        window(0, 0, 160, 152);
        // Entry 0 of the outside colours. Entry n is at 0x83F0 + 2 * n, and the background colours
        // are laid out the same way from 0x83E0.
        store16(&internal_ram[0x83F0], OUTSIDE);
        store16(&internal_ram[0x83E0], BACKGROUND);
        // Bits 7 and 6 are 10, which turns the background colour on, and the low bits select entry
        // 0.
        internal_ram[0x8118] = 0x80;
    }

    // Each argument is cut to eight bits, so values must stay within 0-255. A sum such as x + w
    // may go beyond that.
    static void window(int x, int y, int w, int h)
    {
        internal_ram[0x8002] = uint8_t(x);
        internal_ram[0x8003] = uint8_t(y);
        internal_ram[0x8004] = uint8_t(w);
        internal_ram[0x8005] = uint8_t(h);
    }
    // A palette takes 8 bytes and v picks one of its four words. Palette 15, v 3 in the plane 1
    // block is 0x8280 + 120 + 6 = 0x82FE.
    static void color(uint32_t block, int palette, int v, uint16_t word)
    {
        store16(&internal_ram[block + 8 * palette + 2 * v], word);
    }
    // One row of a tile from eight digits 0-3, leftmost pixel first.
    static void tile_row(int tile, int row, const char* pixels)
    {
        uint16_t pattern = 0;
        // The leftmost pixel takes bits 15-14 and each following one the next two bits down:
        // "12300000" gives 0x4000 + 0x2000 + 0x0C00 = 0x6C00. The string must hold at least eight
        // digits.
        for (int k = 0; k < 8; ++k) pattern |= uint16_t((pixels[k] - '0') << (14 - 2 * k));
        store16(&internal_ram[0xA000 + 16 * tile + 2 * row], pattern);
    }
    static void tile_all_rows(int tile, const char* pixels)
    {
        for (int r = 0; r < 8; ++r) tile_row(tile, r, pixels);
    }
    // Maps have 32 entries of two bytes per row. Plane 2, row 31, column 0 is at 0x9800 + 2 * 992
    // = 0x9FC0. Any plane value but 1 selects the second map.
    static void map_entry(int plane, int row, int column, uint16_t entry)
    {
        store16(&internal_ram[(plane == 1 ? 0x9000 : 0x9800) + 2 * (32 * row + column)], entry);
    }
    // The attribute word holds the tile number in its low bits, then 0x0200 and 0x0400 for
    // vertical and horizontal chaining, 0x1800 for the priority class, and 0x4000 and 0x8000 for
    // vertical and horizontal flip. The palette number lives in a separate table, one byte per
    // sprite.
    static void sprite(int i, uint16_t attr, uint8_t x, uint8_t y, uint8_t palette = 0)
    {
        store16(&internal_ram[0x8800 + 4 * i], attr);
        internal_ram[0x8800 + 4 * i + 2] = x;
        internal_ram[0x8800 + 4 * i + 3] = y;
        internal_ram[0x8C00 + i] = palette;
    }
    static void draw(int line)
    {
        // render_scanline takes no argument, so the line number must be in its register before the
        // call.
        internal_ram[0x8009] = uint8_t(line);
        render_scanline();
    }
    static uint32_t px(int line, int x) { return frame_buffer[line * SCREEN_WIDTH + x]; }
};

constexpr uint16_t SHOWN = 0x0800; // priority class 1

} // namespace

TEST(ColorToPixel, ComponentsBecomeTheHighHalfOfEachChannel)
{
    // Red is the lowest nibble, then green, then blue. For 0x0123, red 3 becomes 0x30, green 2
    // becomes 0x20 and blue 1 becomes 0x10. The 0xF123 case shows that the top nibble has no
    // effect.
    const struct { uint16_t word; uint32_t pixel; } cases[] = {
        {0x0FFF, 0x00F0F0F0}, {0x000F, 0x00F00000}, {0x00F0, 0x0000F000}, {0x0F00, 0x000000F0},
        {0x0123, 0x00302010}, {0xF123, 0x00302010}, {0x0000, 0x00000000},
    };
    for (const auto& c : cases) EXPECT_EQ(color_to_pixel(c.word), c.pixel) << std::hex << c.word;
}

TEST_F(Renderer, ResetStateDrawsOnlyBlack)
{
    // Replaces the window and colours made by SetUp with the reset state.
    machine_reset();
    // Starting from a value that is not black makes a pixel that was never written fail the test.
    for (uint32_t& p : frame_buffer) p = 0xFFFFFFFF;
    tile_all_rows(0, "11111111"); // even an opaque tile 0 under every map entry
    color(PLANE1_PALETTES, 0, 1, 0x0FFF);
    for (int line : {0, 75, 151}) {
        draw(line);
        for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(px(line, x), 0u) << "line " << line << " column " << x;
    }
}

TEST_F(Renderer, WindowSplitsOutsideColourFromBackground)
{
    const struct { int x, y, w, h, line, first, end; } cases[] = {
        {10, 20, 50, 30, 20, 10, 60},    // top line of the window
        {10, 20, 50, 30, 49, 10, 60},    // bottom line
        {10, 20, 50, 30, 19, 0, 0},      // above
        {10, 20, 50, 30, 50, 0, 0},      // below
        {10, 20, 0, 30, 25, 0, 0},       // winW 0
        {0, 0, 160, 0, 0, 0, 0},         // winH 0
        {150, 0, 100, 152, 5, 150, 160}, // runs past the right edge
        {200, 0, 50, 152, 5, 0, 0},      // starts past the right edge
        {0, 140, 200, 152, 151, 0, 160}, // winY + winH is a plain sum, not 8-bit
    };
    // Index 2 reads the word at 0x83F0 + 2 * 2 = 0x83F4. Its colour differs from OUTSIDE, so use
    // of entry 0 would be noticed.
    internal_ram[0x8012] = 0xFA; // index 2; the upper bits are ignored
    store16(&internal_ram[0x83F4], 0x0333);
    for (const auto& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h) + " line " + std::to_string(c.line));
        window(c.x, c.y, c.w, c.h);
        draw(c.line);
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const bool inside = x >= c.first && x < c.end;
            ASSERT_EQ(px(c.line, x), color_to_pixel(inside ? BACKGROUND : 0x0333)) << "column " << x;
        }
    }
}

TEST_F(Renderer, BackgroundNeedsBits7And6ToBe10)
{
    // 0x85 selects entry 5 at 0x83E0 + 10 = 0x83EA, and 0x8D adds bit 3 without changing the
    // entry. With 01, 11 or 00 in the top bits the pixel is black, whatever the index.
    const struct { uint8_t select; uint32_t pixel; } cases[] = {
        {0x85, 0x00505050}, {0x8D, 0x00505050}, {0x45, 0}, {0xC5, 0}, {0x05, 0}, {0x80, color_to_pixel(BACKGROUND)},
    };
    store16(&internal_ram[0x83EA], 0x0555);
    for (const auto& c : cases) {
        internal_ram[0x8118] = c.select;
        draw(0);
        EXPECT_EQ(px(0, 80), c.pixel) << std::hex << int(c.select);
    }
}

TEST_F(Renderer, PlaneHorizontalScrollWrapsModulo256)
{
    tile_row(1, 0, "11112222");
    tile_row(2, 0, "33331111");
    color(PLANE1_PALETTES, 1, 2, 0x0A00);
    color(PLANE1_PALETTES, 2, 3, 0x00B0);
    // The palette number starts at bit 9, above the tile number. Different palettes and colour
    // values for the two tiles tell them apart on screen.
    map_entry(1, 0, 0, 1 | (1 << 9));
    map_entry(1, 0, 20, 2 | (2 << 9));
    // The map column shown is (x + 4) mod 256. Map column 20 covers 160-167 and so appears at x =
    // 156-163, cut off at 160.
    internal_ram[0x8032] = 4; // map column 0 lands at x = 252
    draw(0);
    const uint32_t bg = color_to_pixel(BACKGROUND);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px(0, x), color_to_pixel(0x0A00)) << x; // its pixels 4-7
    EXPECT_EQ(px(0, 4), bg);
    EXPECT_EQ(px(0, 155), bg);
    for (int x = 156; x < 160; ++x) EXPECT_EQ(px(0, x), color_to_pixel(0x00B0)) << x; // column 20's pixels 0-3
}

TEST_F(Renderer, PlaneVerticalScrollWrapsModulo256)
{
    tile_row(1, 4, "10000000");
    tile_row(2, 7, "20000000");
    color(PLANE2_PALETTES, 0, 1, 0x0A00);
    color(PLANE2_PALETTES, 0, 2, 0x00B0);
    map_entry(2, 0, 0, 1);
    map_entry(2, 31, 0, 2);
    internal_ram[0x8035] = 250;
    internal_ram[0x8030] = 0x80;
    draw(10); // y = 260 mod 256 = 4: map row 0, tile row 4
    draw(5);  // y = 255: map row 31, tile row 7
    // y = 259 mod 256 = 3, a blank row of the same tile, just above the one that is drawn.
    draw(9);
    // Each line has its own place in frame_buffer, so the three draws can be checked afterwards.
    EXPECT_EQ(px(10, 0), color_to_pixel(0x0A00));
    EXPECT_EQ(px(5, 0), color_to_pixel(0x00B0));
    EXPECT_EQ(px(9, 0), color_to_pixel(BACKGROUND));
}

TEST_F(Renderer, MapEntryFlipsAndPaletteNumber)
{
    tile_row(1, 0, "12300000");
    tile_row(1, 7, "30000000");
    // One colour per pixel value, so a check shows which tile pixel landed where.
    for (int v = 1; v < 4; ++v) color(PLANE1_PALETTES, 15, v, uint16_t(0x0100 * v));
    // Palette 15 in bits 9-12, bit 13 set and ignored.
    map_entry(1, 0, 1, 1 | (15 << 9) | (1 << 13) | 0x8000); // horizontal flip: x 8-15
    map_entry(1, 0, 2, 1 | (15 << 9) | 0x4000);             // vertical flip: x 16-23
    draw(0);
    EXPECT_EQ(px(0, 15), color_to_pixel(0x0100));
    EXPECT_EQ(px(0, 14), color_to_pixel(0x0200));
    EXPECT_EQ(px(0, 13), color_to_pixel(0x0300));
    EXPECT_EQ(px(0, 8), color_to_pixel(BACKGROUND));
    EXPECT_EQ(px(0, 16), color_to_pixel(0x0300)) << "line 0 shows tile row 7";
    EXPECT_EQ(px(0, 17), color_to_pixel(BACKGROUND));
}

TEST_F(Renderer, PlaneOrderBitPutsOnePlaneInFront)
{
    tile_row(1, 0, "10100000"); // plane 1: opaque at 0 and 2
    tile_row(2, 0, "11000000"); // plane 2: opaque at 0 and 1
    color(PLANE1_PALETTES, 0, 1, 0x0A00);
    color(PLANE2_PALETTES, 0, 1, 0x00B0);
    map_entry(1, 0, 0, 1);
    map_entry(2, 0, 0, 2);
    const uint32_t p1 = color_to_pixel(0x0A00), p2 = color_to_pixel(0x00B0);
    // Bit 7 set puts plane 2 in front. 0xFF and 0x7F show that the other bits don't matter. Column
    // 2 is transparent in plane 2, so plane 1 shows there in either order.
    const struct { uint8_t order; uint32_t col0, col1, col2; } cases[] = {
        {0x80, p2, p2, p1}, {0xFF, p2, p2, p1}, {0x00, p1, p2, p1}, {0x7F, p1, p2, p1},
    };
    for (const auto& c : cases) {
        internal_ram[0x8030] = c.order;
        draw(0);
        EXPECT_EQ(px(0, 0), c.col0) << std::hex << int(c.order);
        EXPECT_EQ(px(0, 1), c.col1) << std::hex << int(c.order);
        EXPECT_EQ(px(0, 2), c.col2) << std::hex << int(c.order);
    }
}

TEST_F(Renderer, SpriteWrapsHorizontallyButNotVertically)
{
    const char* pattern = "12312312";
    tile_all_rows(1, pattern);
    tile_row(2, 0, "10000000");
    tile_row(2, 1, "20000000");
    tile_row(2, 2, "30000000");
    tile_row(2, 3, "10000000");
    for (int v = 1; v < 4; ++v) color(SPRITE_PALETTES, 0, v, uint16_t(0x0010 * v));
    // Pixels 0 and 1 fall at 254 and 255, off the screen. Pixels 2-7 wrap to x = 0-5, hence the x
    // + 2 below.
    sprite(0, SHOWN | 1, 254, 40);
    sprite(1, SHOWN | 1, 80, 250);
    sprite(2, SHOWN | 2, 90, 148);
    draw(40);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(px(40, x), color_to_pixel(uint16_t(0x10 * (pattern[x + 2] - '0')))) << x;
    EXPECT_EQ(px(40, 6), color_to_pixel(BACKGROUND));

    for (int line = 0; line < 8; ++line) {
        draw(line);
        EXPECT_EQ(px(line, 80), color_to_pixel(BACKGROUND)) << "Y 250 does not wrap to line " << line;
    }
    draw(147);
    EXPECT_EQ(px(147, 90), color_to_pixel(BACKGROUND));
    const uint16_t rows[4] = {0x10, 0x20, 0x30, 0x10};
    for (int r = 0; r < 4; ++r) {
        draw(148 + r);
        EXPECT_EQ(px(148 + r, 90), color_to_pixel(rows[r])) << "row " << r;
    }
}

// A chained coordinate is added to the previous sprite's position, modulo 256, and the global
// offset is applied to each sprite afterwards. Horizontal and vertical chaining are independent: a
// sprite can chain one axis and give the other directly.
TEST_F(Renderer, ChainPlacesSpritesBeforeTheOffset)
{
    tile_all_rows(1, "10000000");
    color(SPRITE_PALETTES, 0, 1, 0x0A00);
    const uint32_t shown = color_to_pixel(0x0A00), bg = color_to_pixel(BACKGROUND);
    // Nonzero offsets expose a chain that starts from the shifted position: sprite 1 would then be
    // at 104 + 8 + 4 = 116 instead of 112.
    internal_ram[0x8020] = 4;
    internal_ram[0x8021] = 2;
    sprite(0, SHOWN | 1, 100, 20);                  // at 104, lines 22-29
    sprite(1, SHOWN | 1 | 0x0400, 8, 20);           // chained: 108 before the offset, shown at 112
    sprite(2, SHOWN | 1 | 0x0200, 50, 3);           // vertically chained: 23 before the offset, lines 25-32
    sprite(3, 1 | 0x0400, 220, 60);                 // class 0: hidden, yet moves the chain to 270 mod 256 = 14
    sprite(4, SHOWN | 1 | 0x0400 | 0x0200, 10, 2);  // 24, 62 before the offset: shown at 28, lines 64-71
    draw(22);
    EXPECT_EQ(px(22, 104), shown);
    EXPECT_EQ(px(22, 100), bg);
    EXPECT_EQ(px(22, 112), shown);
    EXPECT_EQ(px(22, 108), bg);
    EXPECT_EQ(px(22, 54), bg) << "sprite 2 starts on line 25";
    draw(25);
    EXPECT_EQ(px(25, 54), shown);
    draw(62);
    EXPECT_EQ(px(62, 18), bg) << "class 0 is not drawn";
    draw(64);
    EXPECT_EQ(px(64, 28), shown);
}

TEST_F(Renderer, PriorityClassZeroHidesTheSprite)
{
    tile_all_rows(1, "11111111");
    color(SPRITE_PALETTES, 0, 1, 0x0A00);
    // The class is the two bits 0x1800. 0x2000 lies just above them and must not count as a class.
    const struct { uint16_t bits; bool shown; } cases[] = {
        {0x0000, false}, {0x0800, true}, {0x1000, true}, {0x1800, true}, {0x2000, false},
    };
    for (const auto& c : cases) {
        sprite(0, uint16_t(c.bits | 1), 30, 0);
        draw(0);
        EXPECT_EQ(px(0, 33), color_to_pixel(c.shown ? 0x0A00 : BACKGROUND)) << std::hex << c.bits;
    }
}

TEST_F(Renderer, HigherSpriteCoversLowerWhereOpaque)
{
    tile_all_rows(1, "11111111");
    tile_all_rows(2, "20202020");
    color(SPRITE_PALETTES, 3, 1, 0x0A00);
    color(SPRITE_PALETTES, 5, 2, 0x00B0);
    // Both sprites have the same place and priority class, so their index alone decides. Sprite 1
    // covers sprite 0 at its even pixels, while its zeros let sprite 0 through.
    sprite(0, SHOWN | 1, 40, 10, 0xF3); // palette 3: bits 4-7 are ignored
    sprite(1, SHOWN | 2, 40, 10, 0x05);
    draw(12);
    for (int x = 40; x < 48; ++x)
        EXPECT_EQ(px(12, x), color_to_pixel((x - 40) % 2 == 0 ? 0x00B0 : 0x0A00)) << x;
}

TEST_F(Renderer, SpriteFlips)
{
    tile_row(1, 0, "12300000");
    tile_row(1, 7, "30000000");
    for (int v = 1; v < 4; ++v) color(SPRITE_PALETTES, 0, v, uint16_t(0x0100 * v));
    // Tile pixel k lands at x = 20 + 7 - k, so digit 1 is at 27 and the blank last pixel at 20.
    sprite(0, SHOWN | 1 | 0x8000, 20, 0); // horizontal flip
    sprite(1, SHOWN | 1 | 0x4000, 40, 0); // vertical flip: line 0 shows row 7
    draw(0);
    EXPECT_EQ(px(0, 27), color_to_pixel(0x0100));
    EXPECT_EQ(px(0, 26), color_to_pixel(0x0200));
    EXPECT_EQ(px(0, 25), color_to_pixel(0x0300));
    EXPECT_EQ(px(0, 20), color_to_pixel(BACKGROUND));
    EXPECT_EQ(px(0, 40), color_to_pixel(0x0300));
    EXPECT_EQ(px(0, 41), color_to_pixel(BACKGROUND));
}

TEST_F(Renderer, SpritesLieInFrontOfPlanesAndAreClippedToTheWindow)
{
    tile_all_rows(1, "11111111");
    tile_all_rows(2, "01111110");
    color(PLANE1_PALETTES, 0, 1, 0x0A00);
    color(SPRITE_PALETTES, 0, 1, 0x00B0);
    for (int m = 0; m < 32; ++m) map_entry(1, 0, m, 1);
    internal_ram[0x8030] = 0x80; // plane 1 behind plane 2 (which is empty)
    window(20, 0, 100, 152);
    // Its opaque pixels cover x = 17-22, of which 17-19 lie left of the window. Its last pixel, at
    // 23, is transparent.
    sprite(0, SHOWN | 2, 16, 0); // straddles the left edge
    // Its opaque pixels cover x = 117-122, while the window ends before 20 + 100 = 120. Without
    // clipping, 120 and 121 would show the sprite.
    sprite(1, SHOWN | 2, 116, 0); // straddles the right edge
    draw(0);
    const uint32_t outside = color_to_pixel(OUTSIDE), plane = color_to_pixel(0x0A00), spr = color_to_pixel(0x00B0);
    EXPECT_EQ(px(0, 19), outside);
    EXPECT_EQ(px(0, 20), spr);
    EXPECT_EQ(px(0, 22), spr);
    EXPECT_EQ(px(0, 23), plane) << "the sprite's transparent pixel shows the plane";
    EXPECT_EQ(px(0, 117), spr);
    EXPECT_EQ(px(0, 119), spr);
    EXPECT_EQ(px(0, 120), outside);
    EXPECT_EQ(px(0, 121), outside);
}
