// First-start window positions and the command line.
#include <gtest/gtest.h>

#include "host/command_line.h"
#include "host/window_layout.h"
#include "platform/headless/headless.h"

namespace {

// A window's rectangle in pixels. Its right edge x + w and bottom edge y + h are the first pixels
// outside it, which both tests below rely on.
struct Box {
    int x, y, w, h;
};

Box box(WindowPlace p, WindowSize s) { return {p.x, p.y, s.width, s.height}; }

// Boxes that only touch do not overlap, because the comparisons are strict: with one at x 0 and
// width 100 and the other at x 100, 100 < 100 is false.
bool overlaps(const Box& a, const Box& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A box may reach the screen's edge exactly: x 700 with width 100 is still inside a width of 800.
bool inside(const Box& b, int w, int h) { return b.x >= 0 && b.y >= 0 && b.x + b.w <= w && b.y + b.h <= h; }

struct Screen {
    int width, height;
    int zoom;
    bool room_for_viewers; // the viewers fit beside the game window
};

// On every screen the game window and the debugger stand apart and on the
// screen, the game left of centre; where there is room no viewer covers the
// game window.
TEST(FirstStartLayout, KeepsTheGameWindowAndTheDebuggerApartOnEveryScreen)
{
    headless::reset_all();
    // 800x600 and 1280x720 at zoom 2 are the rows where a viewer may cover the game window, so
    // that check is skipped for them.
    const Screen screens[] = {{800, 600, 1, false},  {1024, 768, 1, true},  {1280, 720, 2, false},
                              {1366, 768, 1, true},  {1920, 1080, 3, true}, {2560, 1440, 4, true},
                              {3840, 2160, 2, true}};
    for (const Screen& s : screens) {
        const WindowSizes sizes = current_window_sizes(s.zoom);
        const WindowLayout l = layout_windows(s.width, s.height, sizes);
        const Box main = box(l.main, sizes.main), debugger = box(l.debugger, sizes.debugger);
        // The video viewer has to stay last: the check for room beside the game window takes the
        // first three entries and so leaves it out.
        const Box viewers[] = {box(l.code, sizes.code), box(l.registers, sizes.registers),
                               box(l.memory, sizes.memory), box(l.video, sizes.video)};
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " zoom " + std::to_string(s.zoom));
        EXPECT_FALSE(overlaps(main, debugger));
        EXPECT_TRUE(inside(main, s.width, s.height));
        EXPECT_TRUE(inside(debugger, s.width, s.height));
        EXPECT_LT(main.x + main.w / 2, s.width / 2) << "the game window sits left of centre";
        for (const Box& v : viewers) {
            // A window bigger than the screen keeps its top-left corner on it.
            if (v.w <= s.width && v.h <= s.height) {
                EXPECT_TRUE(inside(v, s.width, s.height));
            } else {
                // Too wide or too tall is enough to land here, and one coordinate at 0 is enough
                // to pass.
                EXPECT_TRUE(v.x == 0 || v.y == 0);
            }
        }
        // The video viewer is as big as a small screen; the other three keep
        // off the game window wherever there is room.
        if (s.room_for_viewers) {
            // The number printed on a failure names the viewer: 0 code, 1 registers, 2 memory.
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(overlaps(viewers[i], main)) << i;
        }
        // With room to spare nothing overlaps at all.
        if (s.width >= 2560) {
            // Only the 2560x1440 and 3840x2160 rows get this far, and here the video viewer counts
            // too.
            for (const Box& v : viewers) EXPECT_FALSE(overlaps(v, debugger));
            for (const Box& v : viewers) EXPECT_FALSE(overlaps(v, main));
        }
    }
}

TEST(FirstStartLayout, ANarrowScreenPutsTheDebuggerBelowAndATinyOneKeepsEverythingOnIt)
{
    // The first pair is the game window; its height of 220 is repeated in the check on the narrow
    // screen, so change both together.
    const WindowSizes sizes{{172, 220}, {480, 300}, {400, 200}, {400, 200}, {500, 300}, {400, 400}};
    const WindowLayout narrow = layout_windows(600, 900, sizes);
    // The debugger has to start at least WINDOW_GAP below the game window's bottom edge. With the
    // game at y 0 that means 220 + WINDOW_GAP or more.
    EXPECT_GE(narrow.debugger.y, narrow.main.y + 220 + WINDOW_GAP);
    const WindowLayout tiny = layout_windows(320, 240, sizes);
    // Several of these windows are wider than 320, so only the top-left corners are checked and
    // not the right and bottom edges.
    for (WindowPlace p : {tiny.main, tiny.debugger, tiny.code, tiny.registers, tiny.memory, tiny.video}) {
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
    }
}

// The arguments and what parsing them should give. Where error is true the other expected values
// are not compared.
struct CommandLineCase {
    std::vector<std::string> args;
    bool run, full_screen, help, version;
    int zoom;
    const char* rom;
    bool error;
};

TEST(CommandLine, ReadsTheOptionsAndRefusesWhatItDoesNotKnow)
{
    // Zoom 0 stands for no zoom given. Both "--zoom 3" and "--zoom=2" are accepted, while 5 is
    // refused instead of being brought into range. After "--" even "--run" is taken as the game's
    // name, and so is a lone "-".
    const CommandLineCase cases[] = {
        {{}, false, false, false, false, 0, "", false},
        {{"game.ngc"}, false, false, false, false, 0, "game.ngc", false},
        {{"--run", "--fullscreen", "--zoom", "3", "g.zip"}, true, true, false, false, 3, "g.zip", false},
        {{"--zoom=2"}, false, false, false, false, 2, "", false},
        {{"--help"}, false, false, true, false, 0, "", false},
        {{"-h"}, false, false, true, false, 0, "", false},
        {{"--version"}, false, false, false, true, 0, "", false},
        {{"--", "--run"}, false, false, false, false, 0, "--run", false},
        {{"-"}, false, false, false, false, 0, "-", false},
        {{"--zoom", "5"}, false, false, false, false, 0, "", true},
        {{"--zoom"}, false, false, false, false, 0, "", true},
        {{"--zoom=x"}, false, false, false, false, 0, "", true},
        {{"--turbo"}, false, false, false, false, 0, "", true},
        {{"-x", "game.ngc"}, false, false, false, false, 0, "", true},
        {{"a.ngc", "b.ngc"}, false, false, false, false, 0, "a.ngc", true},
    };
    for (const CommandLineCase& c : cases) {
        const CommandLine got = parse_command_line(c.args);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        // An empty error text means success, so the text is turned into a bool before it is
        // compared.
        EXPECT_EQ(!got.error.empty(), c.error) << got.error;
        if (c.error) continue;
        EXPECT_EQ(got.run, c.run);
        EXPECT_EQ(got.full_screen, c.full_screen);
        EXPECT_EQ(got.help, c.help);
        EXPECT_EQ(got.version, c.version);
        EXPECT_EQ(got.zoom, c.zoom);
        EXPECT_EQ(got.rom, c.rom);
    }
}

} // namespace
