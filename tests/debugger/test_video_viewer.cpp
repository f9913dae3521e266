// The video viewer through the headless backend: its views drawn from video
// memory, pointing and clicking, the table, and when it refreshes.
#include "tests/debugger/debugger_fixture.h"

#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/video_viewer.h"
#include "debugger/video_views.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"
#include "resources/video_dialog.h"
#include "video/renderer.h"

namespace {

// Tile 5: row r has pixel value (k + r) % 4 at pixel k, so every value and
// position differs; its rows as the console stores them.
uint16_t tile5_row(int r)
{
    uint16_t word = 0;
    for (int k = 0; k < 8; ++k) word |= uint16_t(((k + r) % 4) << (14 - 2 * k));
    return word;
}

class VideoViewer : public DebuggerTest {
protected:
    void SetUp() override
    {
        DebuggerTest::SetUp();
        for (int r = 0; r < 8; ++r) store16(&internal_ram[0xA000 + 16 * 5 + 2 * r], tile5_row(r));
        click(IDC_TOGGLE_VIDEO);
        ASSERT_TRUE(video_viewer_open);
    }
    void TearDown() override
    {
        // The viewer keeps its choices between openings; start each test alike.
        choose(IDC_VIDEO_VIEW, 0);
        choose(IDC_VIDEO_ZOOM, 1);
        choose(IDC_VIDEO_PALETTE, 0);
        DebuggerTest::TearDown();
    }
    static platform::Window viewer() { return headless::find_dialog(DIALOG_VIDEO); }
    static void choose(int id, int index) { headless::choose_list_line(viewer(), id, index); }
    static const headless::ControlPicture& picture() { return *headless::control_picture(viewer(), IDC_VIDEO_PICTURE); }
    static std::string details() { return platform::control_text(viewer(), IDC_VIDEO_DETAILS); }
    static std::vector<std::string> table()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < platform::list_count(viewer(), IDC_VIDEO_TABLE); ++i)
            lines.push_back(platform::list_line(viewer(), IDC_VIDEO_TABLE, i));
        return lines;
    }
};

TEST_F(VideoViewer, TheButtonOpensAndClosesIt)
{
    EXPECT_EQ(platform::window_title(viewer()), "Video - Varnel");
    click(IDC_TOGGLE_VIDEO);
    EXPECT_FALSE(video_viewer_open);
    EXPECT_EQ(viewer(), platform::NO_WINDOW);
    click(IDC_TOGGLE_VIDEO);
    ASSERT_TRUE(video_viewer_open);
    // Closing the debugger closes it with the other viewers.
    close_debugger();
    EXPECT_FALSE(video_viewer_open);
}

TEST_F(VideoViewer, TheTileSheetShowsEachTileThroughTheChosenPalette)
{
    // Sprite palette 3's colours 1-3.
    const uint16_t colours[4] = {0x0FFF, 0x000F, 0x00F0, 0x0F00};
    for (int v = 0; v < 4; ++v) store16(&internal_ram[0x8200 + 8 * 3 + 2 * v], colours[v]);
    struct Case {
        int choice;         // in the palette drop-down
        uint32_t pixel[4];  // the pixels of values 0-3
    };
    const Case cases[] = {
        {0, {0, 0x00505050, 0x00A0A0A0, 0x00F0F0F0}},                  // mono shades
        {1 + 3, {0, color_to_pixel(0x000F), color_to_pixel(0x00F0), color_to_pixel(0x0F00)}}, // sprite 3, colour 0 not shown
    };
    for (const Case& c : cases) {
        choose(IDC_VIDEO_PALETTE, c.choice);
        ASSERT_EQ(picture().width, 256); // zoom 2: 16 tiles of 8 pixels, doubled
        ASSERT_EQ(picture().height, 512);
        // Tile 5 sits in column 5 of row 0: pixels 80-95 wide, 0-15 high.
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                for (int d = 0; d < 4; ++d)
                    ASSERT_EQ(picture().pixel(80 + 2 * k + d % 2, 2 * r + d / 2), c.pixel[(k + r) % 4])
                        << "palette " << c.choice << " row " << r << " pixel " << k;
    }
    EXPECT_EQ(platform::list_line(viewer(), IDC_VIDEO_PALETTE, 4), "sprite:3");
    EXPECT_EQ(platform::list_line(viewer(), IDC_VIDEO_PALETTE, 48), "plane2:15");

    // Zoom 1 and 4 scale the sheet.
    choose(IDC_VIDEO_ZOOM, 0);
    EXPECT_EQ(picture().width, 128);
    choose(IDC_VIDEO_ZOOM, 3);
    EXPECT_EQ(picture().height, 1024);
}

TEST_F(VideoViewer, PointingAtATileTellsItsBytesAndClickingListsItsRows)
{
    headless::point_at(viewer(), IDC_VIDEO_PICTURE, 85, 3); // zoom 2: tile 5
    std::string expected = "tile 0x005 at 00A050:";
    for (int r = 0; r < 8; ++r) {
        char bytes[8];
        std::snprintf(bytes, sizeof bytes, " %02X %02X", tile5_row(r) & 0xFF, tile5_row(r) >> 8);
        expected += bytes;
    }
    EXPECT_EQ(details(), expected);
    headless::point_at(viewer(), IDC_VIDEO_PICTURE, 255, 511); // the last tile
    EXPECT_EQ(details().substr(0, 21), "tile 0x1FF at 00BFF0:");

    headless::point_at(viewer(), IDC_VIDEO_PICTURE, 85, 3, true);
    const std::vector<std::string> rows = table();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "tile 0x005 (5)");
    EXPECT_EQ(rows[1], "row 0 at 00A050: 1B1B .123.123");
    EXPECT_EQ(rows[8], "row 7 at 00A05E: C6C6 3.123.12");
    // The selection is outlined.
    EXPECT_EQ(picture().pixel(80, 0), 0x0000F0F0u);
    EXPECT_EQ(picture().pixel(95, 15), 0x0000F0F0u);
}

TEST_F(VideoViewer, AScrollPlaneMapOutlinesTheVisibleRectangleWrappingAround)
{
    // Plane 2, map row 1, column 2: tile 5, palette 7, horizontally flipped.
    store16(&internal_ram[0x9800 + 2 * (32 * 1 + 2)], uint16_t(0x8000 | (7 << 9) | 5));
    store16(&internal_ram[0x8300 + 8 * 7 + 2 * 3], 0x0ABC);
    internal_ram[0x8034] = 200; // scroll x
    internal_ram[0x8035] = 150; // scroll y
    choose(IDC_VIDEO_ZOOM, 0);
    choose(IDC_VIDEO_VIEW, int(VideoView::Plane2));
    ASSERT_EQ(picture().width, 256);
    ASSERT_EQ(picture().height, 256);
    // Flipped: row 0's pixel k = 7 (value 3) lands in the entry's leftmost column.
    EXPECT_EQ(picture().pixel(16, 8), color_to_pixel(0x0ABC));
    EXPECT_EQ(picture().pixel(23, 8), 0u) << "pixel 0, transparent";

    // The 160 x 152 rectangle from (200, 150) wraps to x 0-103 and y 0-45.
    const uint32_t outline = 0x00F000F0;
    for (int x : {200, 255, 0, 103}) {
        EXPECT_EQ(picture().pixel(x, 150), outline) << x;
        EXPECT_EQ(picture().pixel(x, 45), outline) << x;
    }
    for (int y : {150, 255, 0, 45}) {
        EXPECT_EQ(picture().pixel(200, y), outline) << y;
        EXPECT_EQ(picture().pixel(103, y), outline) << y;
    }
    EXPECT_NE(picture().pixel(104, 150), outline);
    EXPECT_NE(picture().pixel(150, 100), outline);

    headless::point_at(viewer(), IDC_VIDEO_PICTURE, 20, 12, true);
    EXPECT_EQ(details(), "plane 2 (2,1) at 009844: 0x8E05 tile 0x005 palette 7 hflip");
    ASSERT_GE(table().size(), 2u);
    EXPECT_EQ(table()[0], "scroll x=200 y=150; plane 1 in front");
    EXPECT_EQ(table()[1], details());
}

TEST_F(VideoViewer, TheWindowRegionShowsOutsideColourBackgroundAndBothRectangles)
{
    internal_ram[0x8002] = 10;
    internal_ram[0x8003] = 20;
    internal_ram[0x8004] = 100;
    internal_ram[0x8005] = 50;
    store16(&internal_ram[0x83F0 + 2 * 2], 0x0123);
    internal_ram[0x8012] = 2;
    store16(&internal_ram[0x83E0 + 2 * 5], 0x0456);
    internal_ram[0x8118] = 0x85;
    choose(IDC_VIDEO_ZOOM, 0);
    choose(IDC_VIDEO_VIEW, int(VideoView::Window));
    EXPECT_EQ(picture().pixel(5, 5), color_to_pixel(0x0123));
    EXPECT_EQ(picture().pixel(50, 40), color_to_pixel(0x0456));
    EXPECT_EQ(picture().pixel(10, 40), 0x0000F0F0u) << "the window's left edge";
    EXPECT_EQ(picture().pixel(109, 69), 0x0000F0F0u) << "its bottom right corner";
    EXPECT_EQ(picture().pixel(159, 100), 0x00F000F0u) << "the screen's right edge";
    EXPECT_EQ(picture().pixel(200, 200), color_to_pixel(0x0123));
    EXPECT_EQ(table()[0], "window x=10 y=20 width=100 height=50");
}

TEST_F(VideoViewer, TheSpriteTableListsEveryEntryWithItsPictureAndClicksFindThem)
{
    // Sprite 2 at (40, 30), tile 5, palette 9, vertically flipped; sprite 3
    // chained 8 to its right; sprite 4 hidden (priority class 0).
    store16(&internal_ram[0x8808], uint16_t(0x4000 | 0x1800 | 5));
    internal_ram[0x880A] = 40;
    internal_ram[0x880B] = 30;
    store16(&internal_ram[0x880C], uint16_t(0x0800 | 0x0600 | 5));
    internal_ram[0x880E] = 8;
    internal_ram[0x880F] = 0;
    internal_ram[0x8C02] = 9;
    for (int v = 1; v < 4; ++v) store16(&internal_ram[0x8200 + 8 * 9 + 2 * v], uint16_t(0x0100 * v));
    for (int line = 0; line < SCREEN_HEIGHT; ++line) frame_buffer[line * SCREEN_WIDTH] = 0x00123456;
    choose(IDC_VIDEO_ZOOM, 0);
    choose(IDC_VIDEO_VIEW, int(VideoView::Sprites));

    const std::vector<std::string> rows = table();
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_EQ(rows[2], " 2  40, 30 005 -V p9  c3 ");
    EXPECT_EQ(rows[3], " 3  48, 30 005 -- p0  c1 xy");
    // Each line's picture: the tile through its palette and flips, doubled.
    const headless::ControlPicture* icon = headless::list_picture(viewer(), IDC_VIDEO_TABLE, 2);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 16);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            const int v = (k + 7 - r) % 4; // flipped: row r shows tile row 7 - r
            EXPECT_EQ(icon->pixel(2 * k + 1, 2 * r + 1), v ? color_to_pixel(uint16_t(0x0100 * v)) : 0u) << r << "," << k;
        }
    ASSERT_NE(headless::list_picture(viewer(), IDC_VIDEO_TABLE, 63), nullptr);

    // The picture is the frame; outlines only on request, and only for visible sprites.
    EXPECT_EQ(picture().width, 160);
    EXPECT_EQ(picture().pixel(0, 70), 0x00123456u);
    EXPECT_NE(picture().pixel(40, 30), 0x00F000F0u);
    headless::click(viewer(), IDC_VIDEO_OUTLINE);
    EXPECT_EQ(picture().pixel(40, 30), 0x00F000F0u);
    EXPECT_EQ(picture().pixel(55, 37), 0x00F000F0u) << "sprite 3's bottom right";
    EXPECT_NE(picture().pixel(0, 0), 0x00F000F0u) << "the hidden sprites at (0, 0)";

    // A click on sprite 3 chooses its line; its full description is shown.
    headless::point_at(viewer(), IDC_VIDEO_PICTURE, 50, 33, true);
    EXPECT_EQ(platform::list_current(viewer(), IDC_VIDEO_TABLE), 3);
    EXPECT_EQ(details(), "3: x=48 y=30 tile=0x005 hflip=0 vflip=0 palette=0 priority=1 chain=xy raw=8,0");
    headless::choose_list_line(viewer(), IDC_VIDEO_TABLE, 2);
    EXPECT_EQ(details().substr(0, 13), "2: x=40 y=30 ");
}

TEST_F(VideoViewer, ThePalettesShowEveryValueAndASwatchClickNamesItsAddress)
{
    store16(&internal_ram[0x8280 + 8 * 15 + 2 * 2], 0xFC84); // bits 12-15 are not part of the colour
    internal_ram[0x8100 + 4 * 1 + 3] = 0x0F;                 // mono sprite palette 1, entry 3: shade 7
    choose(IDC_VIDEO_VIEW, int(VideoView::Palettes));
    const std::vector<std::string> rows = table();
    ASSERT_EQ(rows.size(), 56u);
    EXPECT_EQ(rows[31], "plane1 15: 000 000 C84 000");
    EXPECT_EQ(rows[48], "background: 000 000 000 000 000 000 000 000");
    EXPECT_EQ(rows[51], "mono sprite 1: 0 0 0 7");
    ASSERT_NE(headless::list_picture(viewer(), IDC_VIDEO_TABLE, 31), nullptr);
    EXPECT_EQ(headless::list_picture(viewer(), IDC_VIDEO_TABLE, 31)->pixel(2 * 11 + 3, 3), color_to_pixel(0x0C84));

    // At zoom 2 a swatch is 16 pixels on a pitch of 17; plane 1 is the second block.
    const int pitch = 17, block = 4 * pitch + 16;
    const int x = block + 2 * pitch + 5, y = 15 * pitch + 5;
    EXPECT_EQ(picture().pixel(x, y), color_to_pixel(0x0C84));
    headless::point_at(viewer(), IDC_VIDEO_PICTURE, x, y, true);
    EXPECT_EQ(details(), "plane1 15 colour 2 at 0082FC: C84");
    EXPECT_EQ(platform::list_current(viewer(), IDC_VIDEO_TABLE), 31);
}

TEST_F(VideoViewer, ItRefreshesTenTimesASecondWhileRunningAndStaysFrozenWhenStopped)
{
    load_nop_loop();
    const int before = picture().updates;
    // Stopped: ticks change nothing, even when memory does.
    store16(&internal_ram[0xA050], 0xFFFF);
    headless::set_time_us(10'000'000);
    video_viewer_tick();
    EXPECT_EQ(picture().updates, before);

    // Go refreshes once; then only after 100 ms of host time.
    click(IDC_GO);
    const int at_go = picture().updates;
    EXPECT_GT(at_go, before);
    headless::set_time_us(10'050'000);
    video_viewer_tick();
    EXPECT_EQ(picture().updates, at_go);
    headless::set_time_us(10'150'000);
    video_viewer_tick();
    EXPECT_EQ(picture().updates, at_go + 1);
    EXPECT_EQ(picture().pixel(80, 0), 0x00F0F0F0u) << "the new row of tile 5";

    // A stop shows the state at the stop, then the picture holds still.
    click(IDC_STOP);
    const int at_stop = picture().updates;
    EXPECT_GT(at_stop, at_go + 1);
    headless::set_time_us(20'000'000);
    video_viewer_tick();
    EXPECT_EQ(picture().updates, at_stop);
}

} // namespace
