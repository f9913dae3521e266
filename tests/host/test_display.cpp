/*
 * Checks how the emulated 160 x 152 frame reaches the desktop window. A test writes pixels into
 * frame_buffer, calls present_frame() and reads back the picture that the headless platform
 * recorded as its last copy. That picture has the desktop's pixel format and is 4 pixels larger
 * each way, so frame pixel (x, y) is found at (x + 2, y + 2). A test that needs another desktop
 * format restarts the program on it.
 */
#include "tests/host/desktop_fixture.h"

#include "host/display.h"
#include "host/main_window.h"
#include "video/renderer.h"

namespace {

class Display : public DesktopTest {
protected:
    // Restarts on a desktop of the given format.
    void use_format(const platform::PixelFormat& format)
    {
        // The program is stopped before the format changes, so that the display is set up anew for
        // it by the restart.
        stop();
        headless::set_pixel_format(format);
        ASSERT_TRUE(restart());
    }
};

struct Conversion {
    platform::PixelFormat format;
    uint32_t frame_pixel;
    uint32_t desktop_pixel;
};

TEST_F(Display, ConvertsThroughTheChannelMasksShiftsAndLosses)
{
    const platform::PixelFormat rgb32{32, 0xFF0000, 0xFF00, 0xFF};
    const platform::PixelFormat rgb565{16, 0xF800, 0x07E0, 0x001F};
    const platform::PixelFormat rgb555{16, 0x7C00, 0x03E0, 0x001F};
    const platform::PixelFormat bgr32{32, 0xFF, 0xFF00, 0xFF0000};
    // Each channel drops the low bits its mask has no room for, then moves to its place. For
    // 0xF0F0F0 on rgb565, red and blue become 0xF0 >> 3 = 0x1E and green 0xF0 >> 2 = 0x3C, and
    // 0x1E << 11 | 0x3C << 5 | 0x1E is 0xF79E.
    const Conversion cases[] = {
        {rgb32, 0x00F0F0F0, 0x00F0F0F0}, {rgb32, 0x00123456, 0x00123456},
        {rgb565, 0x00F0F0F0, 0xF79E},    {rgb565, 0x00F00000, 0xF000}, {rgb565, 0x000000F0, 0x001E},
        {rgb565, 0x0000FF00, 0x07E0},    {rgb555, 0x00F0F0F0, 0x7BDE}, {rgb555, 0x00FFFFFF, 0x7FFF},
        {bgr32, 0x00123456, 0x00563412},
    };
    for (const Conversion& c : cases) {
        use_format(c.format);
        frame_buffer[0] = c.frame_pixel;
        frame_buffer[SCREEN_WIDTH * SCREEN_HEIGHT - 1] = c.frame_pixel;
        present_frame();
        const headless::CopiedPicture& picture = headless::last_copy();
        EXPECT_EQ(picture.bits_per_pixel, c.format.bits_per_pixel);
        EXPECT_EQ(picture.pixel(2, 2), c.desktop_pixel) << std::hex << c.frame_pixel;
        // The last frame pixel, (159, 151), shows that the conversion runs to the end of the
        // buffer.
        EXPECT_EQ(picture.pixel(161, 153), c.desktop_pixel) << std::hex << c.frame_pixel;
    }
}

TEST_F(Display, ThePictureSitsInABlackTwoPixelBorder)
{
    for (uint32_t& p : frame_buffer) p = 0x00FFFFFF;
    present_frame();
    const headless::CopiedPicture& picture = headless::last_copy();
    ASSERT_EQ(picture.width, 164);
    ASSERT_EQ(picture.height, 156);
    for (int y = 0; y < 156; ++y)
        for (int x = 0; x < 164; ++x) {
            // The frame covers x from 2 to 161 and y from 2 to 153.
            const bool border = x < 2 || y < 2 || x >= 162 || y >= 154;
            ASSERT_EQ(picture.pixel(x, y), border ? 0u : 0x00FFFFFFu) << x << "," << y;
        }
    EXPECT_EQ(picture.target.left, main_client_rect.left);
    EXPECT_EQ(picture.target.width(), main_client_rect.width());
    EXPECT_EQ(picture.target.height(), main_client_rect.height());
}

TEST_F(Display, FramePixelsLandAtTheirPlaces)
{
    frame_buffer[0] = 0x00000011;
    frame_buffer[SCREEN_WIDTH - 1] = 0x00000022;
    frame_buffer[(SCREEN_HEIGHT - 1) * SCREEN_WIDTH] = 0x00000033;
    frame_buffer[5 * SCREEN_WIDTH + 7] = 0x00000044;
    present_frame();
    const headless::CopiedPicture& picture = headless::last_copy();
    EXPECT_EQ(picture.pixel(2, 2), 0x11u);
    EXPECT_EQ(picture.pixel(161, 2), 0x22u);
    EXPECT_EQ(picture.pixel(2, 153), 0x33u);
    EXPECT_EQ(picture.pixel(9, 7), 0x44u);
    EXPECT_EQ(picture.pixel(1, 1), 0u);
}

TEST_F(Display, ClearDisplayShowsABlackWindow)
{
    for (uint32_t& p : frame_buffer) p = 0x00ABCDEF;
    const int copies = headless::copy_count();
    clear_display();
    EXPECT_EQ(headless::copy_count(), copies + 1);
    for (uint32_t p : headless::last_copy().pixels) ASSERT_EQ(p, 0u);
    // The frame buffer is wiped as well, so a later repaint cannot bring the old picture back.
    for (uint32_t p : frame_buffer) ASSERT_EQ(p, 0u);
}

TEST_F(Display, AFailedLockShowsThePreviousPicture)
{
    frame_buffer[0] = 0x00FF0000;
    present_frame();
    headless::fail_surface_lock(true);
    frame_buffer[0] = 0x000000FF;
    present_frame();
    EXPECT_EQ(headless::last_copy().pixel(2, 2), 0x00FF0000u);
    headless::fail_surface_lock(false);
}

TEST_F(Display, UnusualMasksFollowTheSameRule)
{
    // A 10-bit channel takes the 8-bit value in its top bits; an empty mask gives 0.
    const ChannelFormat wide = channel_from_mask(0x3FF00000);
    // Bits 20 to 29 leave room for all 8 bits, so the shift must be 22, not 20: 0xFF << 22 is
    // 0x3FC00000.
    EXPECT_EQ(wide.loss, 0);
    EXPECT_EQ((0xFFu >> wide.loss) << wide.shift & wide.mask, 0x3FC00000u);
    const ChannelFormat none = channel_from_mask(0);
    EXPECT_EQ((0xFFu >> none.loss) << none.shift & none.mask, 0u);
    const ChannelFormat four = channel_from_mask(0x0F00);
    EXPECT_EQ(four.shift, 8);
    EXPECT_EQ(four.loss, 4);
}

} // namespace
