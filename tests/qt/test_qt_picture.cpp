#include "tests/qt/qt_fixture.h"

#include <cstdlib>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include "app/desktop.h"
#include "host/display.h"
#include "host/main_window.h"
#include "platform/qt/qt_platform.h"
#include "resources/menus.h"
#include "video/renderer.h"

namespace {

using QtPicture = QtDesktop;

// 8 x 8 blocks of colours that differ from each neighbour.
uint32_t block_colour(int x, int y)
{
    const int bx = x / 8, by = y / 8;
    return uint32_t((bx * 40) & 0xFF) << 16 | uint32_t((by * 24 + 8) & 0xFF) << 8 | uint32_t(((bx + by) * 60) & 0xFF);
}

// The window pixel that shows staging pixel (sx, sy) at its centre.
QPoint centre_of(int sx, int sy, QSize client)
{
    return QPoint(int((sx + 0.5) * client.width() / STAGING_WIDTH), int((sy + 0.5) * client.height() / STAGING_HEIGHT));
}

TEST_F(QtPicture, ADrawnFrameShowsTheRightPixelsAtZoomTwo)
{
    qtplatform::menu_action(main_window, CMD_ZOOM_2)->trigger();
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) frame_buffer[y * SCREEN_WIDTH + x] = block_colour(x, y);
    frame_buffer[0] = 0x00FFFFFF; // a single white pixel in the corner
    present_frame();
    settle();
    QWidget* client = qtplatform::picture_widget(main_window);
    const QImage shot = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(324, 308));
    // The 2-pixel black border, stretched with the picture.
    for (int i = 0; i < 324; ++i) {
        EXPECT_EQ(shot.pixel(i, 0) & 0xFFFFFF, 0u) << i;
        EXPECT_EQ(shot.pixel(i, 307) & 0xFFFFFF, 0u) << i;
    }
    for (int j = 0; j < 308; ++j) {
        EXPECT_EQ(shot.pixel(0, j) & 0xFFFFFF, 0u) << j;
        EXPECT_EQ(shot.pixel(323, j) & 0xFFFFFF, 0u) << j;
        EXPECT_EQ(shot.pixel(2, j) & 0xFFFFFF, 0u) << j;
    }
    const QPoint corner = centre_of(2, 2, shot.size());
    EXPECT_EQ(shot.pixel(corner) & 0xFFFFFF, 0xFFFFFFu);
    // Every block's centre.
    for (int by = 0; by < SCREEN_HEIGHT / 8; ++by)
        for (int bx = 0; bx < SCREEN_WIDTH / 8; ++bx) {
            const int x = bx * 8 + 4, y = by * 8 + 4;
            const QPoint p = centre_of(x + 2, y + 2, shot.size());
            ASSERT_EQ(shot.pixel(p) & 0xFFFFFF, block_colour(x, y)) << x << "," << y;
        }
    // Nearest neighbour: the edge between two blocks is sharp, no blended colour.
    const int edge_y = centre_of(0, 6, shot.size()).y();
    for (int i = centre_of(8, 0, shot.size()).x(); i < centre_of(12, 0, shot.size()).x(); ++i) {
        const uint32_t c = shot.pixel(i, edge_y) & 0xFFFFFF;
        EXPECT_TRUE(c == block_colour(5, 4) || c == block_colour(9, 4)) << i;
    }
    // Held on screen for a look from outside, when asked (e.g. under Xvfb).
    if (const char* hold = std::getenv("VARNEL_QT_HOLD_MS")) {
        platform::move_window(main_window, 520, 40); // clear of the debugger window
        QTest::qWait(std::atoi(hold));
    }
}

TEST_F(QtPicture, ClearDisplayLeavesABlackWindowOfTheCurrentSize)
{
    qtplatform::menu_action(main_window, CMD_ZOOM_3)->trigger();
    for (uint32_t& p : frame_buffer) p = 0x00FF8000;
    present_frame();
    clear_display();
    settle();
    const QImage shot = qtplatform::picture_widget(main_window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(484, 460));
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

TEST_F(QtPicture, TheScreensDepthChoosesThePixelFormat)
{
    struct Case { int depth; platform::PixelFormat format; };
    const Case cases[] = {
        {24, {32, 0xFF0000, 0xFF00, 0xFF}},
        {32, {32, 0xFF0000, 0xFF00, 0xFF}},
        {16, {16, 0xF800, 0x07E0, 0x001F}},
        {15, {16, 0x7C00, 0x03E0, 0x001F}},
        {8, {8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        qtplatform::set_display_depth(c.depth);
        const platform::PixelFormat f = platform::display_pixel_format();
        EXPECT_EQ(f.bits_per_pixel, c.format.bits_per_pixel) << c.depth;
        EXPECT_EQ(f.red_mask, c.format.red_mask) << c.depth;
        EXPECT_EQ(f.green_mask, c.format.green_mask) << c.depth;
        EXPECT_EQ(f.blue_mask, c.format.blue_mask) << c.depth;
    }
}

TEST_F(QtPicture, A16BitDesktopShowsTheConvertedColours)
{
    desktop_shutdown();
    qtplatform::set_display_depth(16);
    ASSERT_TRUE(desktop_startup(""));
    for (uint32_t& p : frame_buffer) p = 0x00F0F0F0;
    present_frame();
    settle();
    const QImage shot = qtplatform::picture_widget(main_window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 0xF79E in 5-6-5, widened back to 8 bits per channel by Qt.
    const QRgb c = shot.pixel(80, 78);
    EXPECT_EQ(qRed(c) >> 3, 0xF0 >> 3);
    EXPECT_EQ(qGreen(c) >> 2, 0xF0 >> 2);
    EXPECT_EQ(qBlue(c) >> 3, 0xF0 >> 3);
}

// A window larger than the picture at every scale: black round the centred
// picture (painted, not left as it was), each frame that differs from the one
// shown replaces it, and a new zoom redraws the same picture at its new size.
TEST_F(QtPicture, EachChangedFrameOrPlaceRedrawsThePictureOnBlack)
{
    auto* window = static_cast<QMainWindow*>(qtplatform::widget(main_window));
    window->resize(600, 420 + window->menuBar()->height());
    settle();
    QWidget* client = qtplatform::picture_widget(main_window);
    // Painted over white, so that a part the widget leaves alone stays white.
    const auto shot = [&] {
        QImage image(client->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        client->render(&image);
        return image;
    };
    const QPoint centre(client->width() / 2, client->height() / 2);
    for (const uint32_t colour : {0x00FF8000u, 0x000080FFu, 0x000080FFu, 0x00FF8000u}) {
        for (uint32_t& p : frame_buffer) p = colour;
        present_frame();
        settle();
        const QImage picture = shot();
        EXPECT_EQ(picture.pixel(centre) & 0xFFFFFF, colour);
        EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0u);
        EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() / 2) & 0xFFFFFF, 0u);
    }
    qtplatform::menu_action(main_window, CMD_ZOOM_3)->trigger();
    settle();
    const QImage zoomed = shot();
    ASSERT_EQ(zoomed.size(), QSize(484, 460));
    // The picture's last pixel, then the border stretched three times.
    EXPECT_EQ(zoomed.pixel(477, 453) & 0xFFFFFF, 0x00FF8000u);
    EXPECT_EQ(zoomed.pixel(478, 454) & 0xFFFFFF, 0u);
}
} // namespace
