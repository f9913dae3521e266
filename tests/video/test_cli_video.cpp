/*
 * Runs the command-line program through run_cli with "-e" commands and checks its exit status,
 * printed output and error text. The shared scene is built with pokes, and its closing "frames 1"
 * runs the machine for a frame before the picture is read. That picture is then read back in two
 * ways, by the pixel command and from a PNG written by screenshot.
 */
#include "tests/support/machine_fixture.h"

#include <cstdio>
#include <cstring>
#include <png.h>
#include <unistd.h>
#include <vector>

namespace {

// A full window with a blue background and one red sprite at (10, 20), all
// written through the address map.
const std::vector<std::string> scene = {
    "-e", "poke 0x8002 0 0 160 152",
    "-e", "poke 0x8118 0x80",
    "-e", "poke 0x83E0 0x00 0x0F",
    "-e", "poke 0xA010 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF",
    "-e", "poke 0x8206 0x0F 0x00",
    "-e", "poke 0x8800 0x01 0x08 10 20",
    "-e", "frames 1",
};

// Takes args by value, so the shared scene stays unchanged. The added commands go last and
// therefore see the finished frame.
std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<std::string> more)
{
    for (const std::string& m : more) {
        args.push_back("-e");
        args.push_back(m);
    }
    return args;
}

} // namespace

TEST(CliVideo, FramesRunsUntilLine152)
{
    std::string out, err;
    // Line 152 is reached after 153 lines of 515 clocks, the next frame 200 lines later;
    // the idle loop's steps are 16 clocks, so each count is the next multiple of 16.
    ASSERT_EQ(run_cli({"-e", "frames", "-e", "cycles", "-e", "frames 1", "-e", "cycles", "-e", "ram 0x8009",
                       "-e", "ram 0x8010"},
                      out, err), 0) << err;
    EXPECT_EQ(out, "78800\n181808\n99\n40\n");
    // At one clock per state lines take 520 clocks: 65 steps of 8.
    ASSERT_EQ(run_cli({"-e", "timing spec", "-e", "frames", "-e", "cycles", "-e", "frames 1", "-e", "cycles"}, out,
                      err), 0) << err;
    // 153 * 520 = 79560 and 353 * 520 = 183560 are already multiples of 8, so nothing is rounded
    // up here.
    EXPECT_EQ(out, "79560\n183560\n");
    EXPECT_NE(run_cli({"-e", "frames two"}, out, err), 0);
    // With position 0, rfind can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(err.rfind("error: ", 0), 0u) << err;
}

TEST(CliVideo, PixelPrintsTheFrameBuffer)
{
    std::string out, err;
    // The first two points are opposite corners of the 8x8 sprite, the third lies just left of it,
    // and the last is the final pixel of the screen.
    ASSERT_EQ(run_cli(with(scene, {"pixel 10 20", "pixel 17 27", "pixel 9 20", "pixel 159 151"}), out, err), 0) << err;
    EXPECT_EQ(out, "00F00000\n00F00000\n000000F0\n000000F0\n");

    // One past the last column, one past the last row, a missing y, and a word in place of a
    // number.
    for (const char* bad : {"pixel 160 0", "pixel 0 152", "pixel 1", "pixel x 1"}) {
        EXPECT_EQ(run_cli({"-e", bad}, out, err), 2) << bad;
        EXPECT_EQ(err.rfind("error: ", 0), 0u) << bad << ": " << err;
    }
}

TEST(CliVideo, ScreenshotWritesThePngOfTheFrameBuffer)
{
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string path = std::string(VARNEL_BINARY_DIR) + "/cli_screenshot_" + std::to_string(getpid()) + ".png";
    std::string out, err;
    ASSERT_EQ(run_cli(with(scene, {"screenshot " + path}), out, err), 0) << err;
    EXPECT_EQ(out, "");

    png_image image;
    // libpng's simplified API needs a zeroed structure with its version set before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, 160u);
    EXPECT_EQ(image.height, 152u);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    // The file's own format has to be checked before this overwrites it. PNG_IMAGE_SIZE depends on
    // the new value, three bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    std::remove(path.c_str());
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgb[3 * (y * 160 + x)];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(at(10, 20), 0xF00000u);
    EXPECT_EQ(at(17, 27), 0xF00000u);
    EXPECT_EQ(at(9, 20), 0x0000F0u);
    EXPECT_EQ(at(159, 151), 0x0000F0u);
}

TEST(CliVideo, ScreenshotToABadPathIsAnError)
{
    std::string out, err;
    EXPECT_EQ(run_cli({"-e", "screenshot /nonexistent-dir/shot.png"}, out, err), 2);
    EXPECT_EQ(err, "error: cannot write '/nonexistent-dir/shot.png'\n");
    EXPECT_EQ(run_cli({"-e", "screenshot"}, out, err), 2);
    EXPECT_EQ(err.rfind("error: ", 0), 0u) << err;
}
