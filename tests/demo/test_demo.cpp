// The demo cartridge end to end: varnel-cli runs it headless, presses the
// controller through `input`, and the tests look at screenshots, memory and
// the sound log.
#include "tests/support/machine_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <png.h>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// The screen size in pixels. Picture::at, the box clipping and the size check in read_png all
// depend on it.
constexpr int WIDTH = 160, HEIGHT = 152;

// Sprite 4 is the ship's first (placed) sprite; the other three are chained to it.
constexpr int SHIP_SPRITE_XY = 0x8800 + 4 * 4 + 2;

// Pixels are stored row by row as 0x00RRGGBB. at() checks no bounds, so callers must keep x and y
// inside the screen.
struct Picture {
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y * WIDTH + x)]; }
};

struct DemoRun {
    // Tests find a value by its index here, so adding or moving a printing command in a script
    // shifts the indexes after it.
    std::vector<std::string> lines;      // stdout, one item per line
    std::map<std::string, Picture> shots; // by the name given to shot()
};

// Builds a varnel-cli command list; shot(NAME) takes a screenshot.
class Script {
public:
    // Adds a "-e" and command pair and returns the script itself, which lets calls be chained in
    // the order varnel-cli is to run them.
    Script& operator()(const std::string& command)
    {
        args_.push_back("-e");
        args_.push_back(command);
        return *this;
    }
    Script& shot(const std::string& name)
    {
        // The process id keeps test processes that run at the same time from overwriting each
        // other's files. A name may be used only once in a script: run() deletes the file after
        // the first read, so a second read of the same path would fail.
        const std::string path = std::string(VARNEL_BINARY_DIR) + "/demo_" + name + "_" + std::to_string(getpid()) + ".png";
        shots_.emplace_back(name, path);
        return (*this)("screenshot " + path);
    }
    // Holds the buttons for some frames, then lets go for a few.
    Script& press(int bits, int frames = 2)
    {
        (*this)("input " + std::to_string(bits))("frames " + std::to_string(frames));
        // The frames without buttons let the demo see a release, so that the next press() counts
        // as a new one.
        return (*this)("input 0")("frames 2");
    }

    DemoRun run() const
    {
        DemoRun result;
        std::vector<std::string> args = args_;
        // The cartridge image goes last, after all the command pairs. args is a copy, so run()
        // leaves the script unchanged.
        args.push_back(VARNEL_DEMO_IMAGE);
        std::string out, err;
        const int status = run_cli(args, out, err);
        // Not fatal: the run goes on to collect whatever was printed, and the error output is in
        // the failure message.
        EXPECT_EQ(status, 0) << err;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) result.lines.push_back(line);
        for (const auto& [name, path] : shots_) {
            result.shots[name] = read_png(path);
            // Deleted as soon as it is decoded, so screenshots do not pile up in the build
            // directory.
            std::remove(path.c_str());
        }
        return result;
    }

private:
    static Picture read_png(const std::string& path)
    {
        Picture picture;
        png_image image;
        // libpng's simplified API wants the structure zeroed and its version set before the first
        // call.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            ADD_FAILURE() << path << ": " << image.message;
            // A black picture of full size keeps at() within range when the test goes on after the
            // failure.
            picture.pixels.assign(WIDTH * HEIGHT, 0);
            return picture;
        }
        // The format has to be chosen before PNG_IMAGE_SIZE, which works out the buffer from it:
        // 160 * 152 * 3 = 72960 bytes for RGB.
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows, which the loop below relies on when it
        // walks the buffer three bytes at a time.
        png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            picture.pixels.push_back((uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2]);
        EXPECT_EQ(picture.pixels.size(), size_t(WIDTH * HEIGHT));
        return picture;
    }

    std::vector<std::string> args_;
    // Pairs of name and file path, in the order the screenshots are taken.
    std::vector<std::pair<std::string, std::string>> shots_;
};

// The bytes of one `ram` output line.
std::vector<uint8_t> bytes_of(const std::string& line)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(line);
    // Each token is read as hexadecimal. std::stoul throws on one that does not begin with a
    // number, so only lines printed by `ram` should come here.
    for (std::string b; in >> b;) bytes.push_back(uint8_t(std::stoul(b, nullptr, 16)));
    return bytes;
}

// Frame-buffer pixel of a 0x0BGR palette word.
uint32_t pixel_of(uint16_t colour)
{
    // Each 4-bit part becomes the high half of an 8-bit one, with red moving from the lowest bits
    // to the top: 0x0ABC gives 0xC0B0A0. Bits 12-15 are dropped.
    return ((colour & 0xFu) << 20) | ((colour & 0xF0u) << 8) | ((colour & 0xF00u) >> 4);
}

// Colours 1-3 of a palette from the 8 bytes that `ram` printed.
std::set<uint32_t> palette_pixels(const std::string& ram_line)
{
    const std::vector<uint8_t> b = bytes_of(ram_line);
    std::set<uint32_t> colours;
    // Words are stored low byte first. Starting at byte 2 skips colour 0, and equal colours
    // collapse into one entry of the set.
    for (size_t i = 2; i + 1 < b.size() && i < 8; i += 2) colours.insert(pixel_of(uint16_t(b[i] | (b[i + 1] << 8))));
    return colours;
}

uint32_t word_pixel(const std::string& ram_line)
{
    const std::vector<uint8_t> b = bytes_of(ram_line);
    // The fallback for a short line has its top byte set, which no picture pixel has, so a
    // comparison with it fails.
    return b.size() >= 2 ? pixel_of(uint16_t(b[0] | (b[1] << 8))) : 0xFFFFFFFF;
}

// Counts the pixels in the box whose colour is in the set. The box is clipped to the screen, so it
// may reach past an edge without at() reading outside the picture.
int count_in_box(const Picture& p, int x0, int y0, int w, int h, const std::set<uint32_t>& colours)
{
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y0 + h, HEIGHT); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, WIDTH); ++x) n += int(colours.count(p.at(x, y)));
    return n;
}

// The colour most pixels of lines y0..y1 have.
uint32_t commonest_colour(const Picture& p, int y0, int y1)
{
    std::map<uint32_t, int> counts;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < WIDTH; ++x) ++counts[p.at(x, y)];
    // Both y0 and y1 are included. On a tie the lowest colour value wins, because the map is
    // sorted and max_element returns the first maximum.
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// How far line y moved left from `before` to `after`: the shift 0-15 under
// which most compared pixels agree, counting only pixels of `after` in
// `only` (all pixels when empty). Returns the shift and the agreeing share.
std::pair<int, double> leftward_shift(const Picture& before, const Picture& after, int y, const std::set<uint32_t>& only = {})
{
    int best = -1;
    double best_share = -1;
    // For a shift of 4, pixel 10 of `after` is compared with pixel 14 of `before`. The d rightmost
    // columns have no partner and are left out.
    for (int d = 0; d < 16; ++d) {
        int compared = 0, agreed = 0;
        for (int x = 0; x + d < WIDTH; ++x) {
            if (!only.empty() && !only.count(after.at(x, y))) continue;
            ++compared;
            agreed += after.at(x, y) == before.at(x + d, y);
        }
        // With nothing to compare the share is 0 for every shift and the result is {0, 0}, so
        // callers that filter by colour should first check that enough such pixels exist.
        const double share = compared ? double(agreed) / compared : 0;
        // The strict comparison keeps the smallest shift when several agree equally well, as on a
        // line of one colour.
        if (share > best_share) best_share = share, best = d;
    }
    return {best, best_share};
}

// Other lines may stand between the wanted ones. Each line matches at most one entry, so an entry
// listed twice needs two matching lines.
bool contains_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

// Counts whole lines that are equal to the wanted text, not lines that merely contain it.
size_t count_of(const std::vector<std::string>& lines, const std::string& wanted)
{
    return size_t(std::count(lines.begin(), lines.end(), wanted));
}

} // namespace

TEST(Demo, BootsIntoTheSceneWithTheShipAndTheZ80Ready)
{
    // The four `ram` commands fix the indexes used below: palette, ship position, link byte,
    // sprite palettes. The sprite address is passed in decimal, 34834.
    const DemoRun r = Script()("frames 30").shot("boot")("ram 0x8200 8")("ram " + std::to_string(SHIP_SPRITE_XY) + " 2")(
                      "ram 0xBC 1")("ram 0x8C04 4")
                      .run();
    // Fatal, because the lines are indexed right after it.
    ASSERT_EQ(r.lines.size(), 4u);
    const Picture& p = r.shots.at("boot");
    std::set<uint32_t> colours(p.pixels.begin(), p.pixels.end());
    EXPECT_GE(colours.size(), 12u) << "the scene should be colourful";

    EXPECT_EQ(bytes_of(r.lines[1]), (std::vector<uint8_t>{24, 48})) << "ship start position";
    EXPECT_EQ(bytes_of(r.lines[3]), (std::vector<uint8_t>{0, 0, 0, 0})) << "the ship's four sprites use palette 0";
    const std::set<uint32_t> ship = palette_pixels(r.lines[0]);
    // The box is the ship's 2 by 2 sprites, 256 pixels. Only part of them must have ship colours,
    // since the rest may be transparent.
    EXPECT_GE(count_in_box(p, 24, 48, 16, 16, ship), 80) << "the ship is drawn at its position";
    EXPECT_EQ(bytes_of(r.lines[2]), std::vector<uint8_t>{0x80}) << "the Z80 wrote 'ready' into the link byte";
}

TEST(Demo, TitleAndHelpTextStayPutWhileTheSceneryScrolls)
{
    const DemoRun r = Script()("frames 30").shot("early")("frames 40").shot("late")("ram 0xA560 16")("ram 0x8280 24").run();
    ASSERT_EQ(r.lines.size(), 2u);
    // The 16 bytes at 0xA560 are tile 0x56, the character code of 'V', as tiles start at 0xA000
    // and take 16 bytes each.
    const std::vector<uint8_t> glyph_v = bytes_of(r.lines[0]);
    if (std::all_of(glyph_v.begin(), glyph_v.end(), [](uint8_t b) { return b == 0; }))
        GTEST_SKIP() << "the system ROM's font is blank ('V' has no pixels): the title cannot show";

    // The title, subtitle and help text are the only pixels in the front
    // plane's text palettes 0-2.
    const std::vector<uint8_t> b = bytes_of(r.lines[1]);
    std::set<uint32_t> text;
    // Each index is the low byte of a colour word. 2, 4 and 6 are colours 1-3 of palette 0; 14 and
    // 22 are colour 3 of palettes 1 and 2.
    for (int i : {2, 4, 6, 14, 22}) text.insert(pixel_of(uint16_t(b[size_t(i)] | (b[size_t(i) + 1] << 8))));
    const Picture& early = r.shots.at("early");
    const Picture& late = r.shots.at("late");
    EXPECT_GE(count_in_box(early, 0, 8, WIDTH, 16, text), 400) << "the large title";
    EXPECT_GE(count_in_box(early, 0, 24, WIDTH, 8, text), 100) << "the subtitle";
    EXPECT_GE(count_in_box(early, 0, 128, WIDTH, 24, text), 300) << "the help text";
    int moved = 0;
    // The lines are picked from the title, the subtitle and the help text. A pixel counts as moved
    // when it is text in only one of the two pictures, so scenery that changes colour behind the
    // text does not matter.
    for (int y : {8, 12, 16, 20, 26, 130, 138, 146})
        for (int x = 0; x < WIDTH; ++x) moved += text.count(early.at(x, y)) != text.count(late.at(x, y));
    EXPECT_LE(moved, 8) << "text pixels moved between frames 30 and 70";
}

// Timer 0 counts lines: its first match scrolls the front plane for the
// scenery, its second puts it back and switches the backdrop to the panel.
TEST(Demo, TimerInterruptSplitsTheFrameIntoBands)
{
    Script s;
    s("frames 50");
    // The demo waits in HALT, and a halted CPU's step lasts up to the next line
    // end or timer tick: one step per sample covers the frame line by line.
    for (int i = 0; i < 420; ++i) s("step 1")("ram 0x8009 3")("ram 0x8032 1")("ram 0x8118 1");
    s("frames 1").shot("bands")("ram 0x83E0 4");
    const DemoRun r = s.run();
    // Each sample prints three lines, and the backdrop palette read at the end adds one.
    ASSERT_EQ(r.lines.size(), 420u * 3 + 1);
    // Collecting the values in sets turns "constant throughout the band" into a comparison with a
    // set of one value.
    std::set<int> top_scroll, scenery_scroll, panel_scroll, top_backdrop, scenery_backdrop, panel_backdrop;
    std::set<int> lines_seen;
    for (size_t i = 0; i < 420; ++i) {
        const int line = bytes_of(r.lines[3 * i])[0];
        const int scroll = bytes_of(r.lines[3 * i + 1])[0];
        const int backdrop = bytes_of(r.lines[3 * i + 2])[0];
        lines_seen.insert(line);
        if (line <= 30) top_scroll.insert(scroll), top_backdrop.insert(backdrop);
        else if (line >= 40 && line <= 118) scenery_scroll.insert(scroll), scenery_backdrop.insert(backdrop);
        else if (line >= 121 && line <= 151) panel_scroll.insert(scroll), panel_backdrop.insert(backdrop);
    }
    // Without enough different lines the band sets could pass while describing only a few samples.
    ASSERT_GE(lines_seen.size(), 150u) << "the samples should cover a whole frame";
    EXPECT_EQ(top_scroll, std::set<int>{0});
    EXPECT_EQ(scenery_scroll.size(), 1u);
    // A scroll of 0 here would make the scenery look the same as the bands above and below it, and
    // the split would go untested.
    EXPECT_NE(*scenery_scroll.begin(), 0);
    EXPECT_EQ(panel_scroll, std::set<int>{0});
    EXPECT_EQ(top_backdrop, std::set<int>{0x80});
    EXPECT_EQ(scenery_backdrop, std::set<int>{0x80});
    // The low bits choose the backdrop colour, so the change from 0x80 to 0x81 is the switch from
    // colour 0 to colour 1 that the picture is checked for below.
    EXPECT_EQ(panel_backdrop, std::set<int>{0x81});

    const std::vector<uint8_t> b = bytes_of(r.lines.back());
    const Picture& p = r.shots.at("bands");
    EXPECT_EQ(commonest_colour(p, 40, 71), pixel_of(uint16_t(b[0] | (b[1] << 8)))) << "sky: backdrop colour 0";
    EXPECT_EQ(commonest_colour(p, 136, 151), pixel_of(uint16_t(b[2] | (b[3] << 8)))) << "help panel: backdrop colour 1";
}

TEST(Demo, PlanesScrollAtDifferentSpeeds)
{
    // The pictures are 4 frames apart, so the shifts stay well inside the 0-15 range that
    // leftward_shift tries.
    const DemoRun r = Script()("frames 40").shot("a")("frames 4").shot("b")("ram 0x8298 8").run();
    ASSERT_EQ(r.lines.size(), 1u);
    const Picture& a = r.shots.at("a");
    const Picture& b = r.shots.at("b");
    // Line 76 shows only the back plane (mountain peaks and sky): 1 pixel in 4 frames.
    const auto [back_shift, back_share] = leftward_shift(a, b, 76);
    EXPECT_EQ(back_shift, 1);
    // At a shift of 1 there are 159 pixels to compare, so at most 4 of them may disagree.
    EXPECT_GT(back_share, 0.97);
    // Line 100: the front plane's hills, over the back plane's mountains: 4 pixels in 4 frames.
    const std::set<uint32_t> hills = palette_pixels(r.lines[0]);
    // Makes sure that the share below rests on a fair number of hill pixels.
    ASSERT_GE(count_in_box(b, 0, 100, WIDTH, 1, hills), 40);
    // Only hill pixels are compared, because the back plane showing between them moves at another
    // speed and would lower the share.
    const auto [front_shift, front_share] = leftward_shift(a, b, 100, hills);
    EXPECT_EQ(front_shift, 4);
    EXPECT_GT(front_share, 0.97);
}

TEST(Demo, DpadMovesTheChainedShipInsideTheSky)
{
    const std::string ship_xy = "ram " + std::to_string(SHIP_SPRITE_XY) + " 2";
    const DemoRun r = Script()("frames 20")("ram 0x8200 8")
                      .press(0x0A, 20) // Down + Right
                      .shot("moved")(ship_xy)
                      .press(0x05, 100) // Up + Left, far past the edges
                      .shot("corner")(ship_xy)
                      .run();
    ASSERT_EQ(r.lines.size(), 3u);
    const std::set<uint32_t> ship = palette_pixels(r.lines[0]);
    // 20 frames at 2 pixels add 40 to each coordinate of the start position: 24 + 40 = 64 and 48 +
    // 40 = 88.
    EXPECT_EQ(bytes_of(r.lines[1]), (std::vector<uint8_t>{64, 88})) << "2 pixels a frame for 20 frames";
    const Picture& moved = r.shots.at("moved");
    // Each 8 by 8 quarter is checked by itself, so a chained sprite that stayed behind or landed
    // in the wrong place shows up.
    EXPECT_GE(count_in_box(moved, 64, 88, 8, 8, ship), 20) << "placed sprite";
    EXPECT_GE(count_in_box(moved, 72, 88, 8, 8, ship), 15) << "chained to the right";
    EXPECT_GE(count_in_box(moved, 64, 96, 8, 8, ship), 15) << "chained below";
    EXPECT_GE(count_in_box(moved, 72, 96, 8, 8, ship), 12) << "chained below right";
    EXPECT_LE(count_in_box(moved, 24, 48, 16, 16, ship), 4) << "nothing left at the start position";

    EXPECT_EQ(bytes_of(r.lines[2]), (std::vector<uint8_t>{0, 40})) << "held at the top-left limit";
    EXPECT_GE(count_in_box(r.shots.at("corner"), 0, 40, 16, 16, ship), 80);
}

TEST(Demo, ButtonsAAndBChangePalettesOncePerPress)
{
    // The palette is read once before A and once after each of its two presses; the fourth line is
    // the backdrop colour after B.
    const DemoRun r = Script()("frames 30").shot("before")("ram 0x8200 8")
                      .press(0x10) // A
                      .shot("after_a")("ram 0x8200 8")
                      .press(0x10, 30) // A held: one more step only
                      ("ram 0x8200 8")
                      .press(0x20) // B
                      .shot("after_b")("ram 0x83E0 2")
                      .run();
    ASSERT_EQ(r.lines.size(), 4u);
    const std::set<uint32_t> first = palette_pixels(r.lines[0]);
    const std::set<uint32_t> second = palette_pixels(r.lines[1]);
    const std::set<uint32_t> third = palette_pixels(r.lines[2]);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    // The ship stood still: every pixel of its body colour (colour 2) turned
    // into the new body colour.
    const std::vector<uint8_t> old_palette = bytes_of(r.lines[0]), new_palette = bytes_of(r.lines[1]);
    // Colour 2 of a palette is at bytes 4 and 5, low byte first.
    const uint32_t old_body = pixel_of(uint16_t(old_palette[4] | (old_palette[5] << 8)));
    const uint32_t new_body = pixel_of(uint16_t(new_palette[4] | (new_palette[5] << 8)));
    int body = 0, wrong = 0;
    // The 16 by 16 box at the ship's start position, which is where it still stands because no
    // direction was pressed.
    for (int y = 48; y < 64; ++y)
        for (int x = 24; x < 40; ++x)
            if (r.shots.at("before").at(x, y) == old_body) ++body, wrong += r.shots.at("after_a").at(x, y) != new_body;
    // Guards the next check, which would pass with no body pixels at all.
    EXPECT_GE(body, 40);
    EXPECT_EQ(wrong, 0);

    const uint32_t sky_before = commonest_colour(r.shots.at("before"), 40, 71);
    const uint32_t sky_after = commonest_colour(r.shots.at("after_b"), 40, 71);
    EXPECT_NE(sky_before, sky_after);
    EXPECT_EQ(sky_after, word_pixel(r.lines[3])) << "the sky is the new backdrop colour";
}

TEST(Demo, OptionSwapsThePlaneOrder)
{
    const DemoRun r = Script()("frames 30").shot("normal")("ram 0x8030 1")
                      .press(0x40)
                      .shot("swapped")("ram 0x8030 1")
                      .press(0x40)
                      .shot("back")("ram 0x8030 1")("ram 0x82A0 8")("ram 0x8310 8")
                      .run();
    ASSERT_EQ(r.lines.size(), 5u);
    // Only bit 7 of this register is compared, as it holds the plane order; the other bits are
    // ignored.
    EXPECT_EQ(bytes_of(r.lines[0])[0] & 0x80, 0);
    EXPECT_EQ(bytes_of(r.lines[1])[0] & 0x80, 0x80);
    EXPECT_EQ(bytes_of(r.lines[2])[0] & 0x80, 0);
    // Lines 104-119: both planes are opaque there (ground in front, fields behind).
    const std::set<uint32_t> ground = palette_pixels(r.lines[3]);
    const std::set<uint32_t> fields = palette_pixels(r.lines[4]);
    // The two palettes must share no colour, otherwise a line full of one plane's colours could
    // also count as the other's.
    for (uint32_t c : ground) ASSERT_EQ(fields.count(c), 0u);
    for (int y : {106, 110, 117}) {
        // A count equal to WIDTH means that every pixel of the line comes from the one plane.
        EXPECT_EQ(count_in_box(r.shots.at("normal"), 0, y, WIDTH, 1, ground), WIDTH) << "line " << y;
        EXPECT_EQ(count_in_box(r.shots.at("swapped"), 0, y, WIDTH, 1, fields), WIDTH) << "line " << y;
        EXPECT_EQ(count_in_box(r.shots.at("back"), 0, y, WIDTH, 1, ground), WIDTH) << "line " << y;
    }
}

TEST(Demo, Z80PlaysTheTuneAndAnswersCommands)
{
    // The filter is switched on before the first frame so that the log includes the silencing
    // writes made at startup.
    const DemoRun r = Script()("filter filter_sound on")("frames 200")("log")("ram 0xBC 1")
                      .press(0x10) // A: a high blip
                      ("frames 10")("log")("ram 0xBC 1")
                      .press(0x20) // B: a low blip
                      ("frames 10")("log")("ram 0xBC 1")
                      .run();
    // Each `log` is followed by a read of the link byte: one hexadecimal byte.
    std::vector<std::vector<std::string>> logs(1);
    std::vector<std::string> link;
    for (const std::string& line : r.lines) {
        // A link byte is a line of exactly two characters. It closes the current section and opens
        // the next, so three of them leave four sections with the last one empty.
        if (line.size() == 2 && bytes_of(line).size() == 1) {
            link.push_back(line);
            logs.emplace_back();
        } else {
            logs.back().push_back(line);
        }
    }
    ASSERT_EQ(link.size(), 3u);
    // Fatal, like the check before it, because both vectors are indexed below.
    ASSERT_EQ(logs.size(), 4u);
    const std::vector<std::string>& start = logs[0];
    EXPECT_TRUE(contains_in_order(start, {"sound: TONE1_VOL 15", "sound: TONE2_VOL 15", "sound: TONE3_VOL 15",
                                          "sound: NOISE_VOL 15", "z80 -> TLCS900h: Write ... 80"}))
        << "silence first, then 'ready'";
    EXPECT_TRUE(contains_in_order(start, {"sound: TONE1_VOL 2", "sound: TONE1_FREQ 0b7", "sound: TONE2_VOL 4",
                                          "sound: TONE2_FREQ 2de", "sound: TONE1_FREQ 092", "sound: TONE1_FREQ 07a",
                                          "sound: TONE1_FREQ 05c", "sound: TONE2_FREQ 226", "sound: TONE1_FREQ 06d",
                                          "sound: TONE1_VOL 15", "sound: TONE2_VOL 15"}))
        << "the song's notes in order";
    // This volume is written once at the start of the tune, so two writes mean two starts.
    EXPECT_EQ(count_of(start, "sound: TONE1_VOL 2"), 2u) << "the song starts again within 200 frames";
    // One look per frame gives about 200 reads in 200 frames; the bounds of 150 and 210 leave room
    // for startup and for small timing differences.
    EXPECT_GE(count_of(start, "z80 <- TLCS900h: Read ... 80"), 150u) << "the Z80 looks at the link byte each frame";
    EXPECT_LE(count_of(start, "z80 <- TLCS900h: Read ... 80"), 210u) << "but not more often";
    EXPECT_EQ(link[0], "80");

    // The command 01 is answered with 81, the same number with bit 7 set. Volume 0 is the loudest
    // and 15 is silence, so the last write ends the blip.
    EXPECT_TRUE(contains_in_order(logs[1], {"z80 <- TLCS900h: Read ... 01", "sound: TONE3_VOL 0",
                                            "sound: TONE3_FREQ 048", "z80 -> TLCS900h: Write ... 81",
                                            "sound: TONE3_VOL 15"}));
    EXPECT_EQ(link[1], "81");
    // B follows the same exchange with command 02. Its larger frequency value, 088 against 048,
    // gives the lower tone.
    EXPECT_TRUE(contains_in_order(logs[2], {"z80 <- TLCS900h: Read ... 02", "sound: TONE3_VOL 0",
                                            "sound: TONE3_FREQ 088", "z80 -> TLCS900h: Write ... 82",
                                            "sound: TONE3_VOL 15"}));
    EXPECT_EQ(link[2], "82");
}
