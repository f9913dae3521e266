// The libretro core through a small front end of our own: the same pictures as
// varnel-cli, a clear log line on a bad image.
#include <gtest/gtest.h>

#ifdef VARNEL_LIBRETRO_CORE
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../support/machine_fixture.h"
#include "../support/png_file.h"
#include "libretro_host.h"

namespace {

const std::string testdata_roms = std::string(VARNEL_TESTDATA) + "/roms/";

std::string scratch_path(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("varnel_libretro_" + std::to_string(getpid()) + "_" + name))
        .string();
}

// varnel-cli's frame buffer after `frames` frames of an image.
std::vector<uint32_t> cli_frame(const std::string& rom, int frames)
{
    const std::string png = scratch_path("cli.png");
    std::string out, err;
    EXPECT_EQ(run_cli({"-e", "load " + rom, "-e", "frames " + std::to_string(frames), "-e", "screenshot " + png}, out,
                      err),
              0)
        << err;
    unsigned w = 0, h = 0;
    std::vector<uint32_t> pixels = read_png_pixels(png, w, h);
    std::filesystem::remove(png);
    EXPECT_EQ(w, 160u);
    EXPECT_EQ(h, 152u);
    return pixels;
}

class LibretroCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(testdata_roms + "bomberman.ngp"))
            GTEST_SKIP() << "no third-party cartridges in " << testdata_roms;
        host = std::make_unique<LibretroHost>(VARNEL_LIBRETRO_CORE);
        ASSERT_TRUE(host->opened()) << host->error();
    }
    std::unique_ptr<LibretroHost> host;
};

TEST_F(LibretroCore, DescribesItselfAsTheConsole)
{
    retro_system_info info{};
    host->entry<void (*)(retro_system_info*)>("retro_get_system_info")(&info);
    EXPECT_STREQ(info.library_name, "Varnel");
    EXPECT_NE(std::string(info.valid_extensions).find("ngc"), std::string::npos);
    EXPECT_NE(std::string(info.valid_extensions).find("zip"), std::string::npos);
    ASSERT_TRUE(host->load_game(testdata_roms + "bomberman.ngp"));
    retro_system_av_info av{};
    host->entry<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&av);
    EXPECT_EQ(av.geometry.base_width, 160u);
    EXPECT_EQ(av.geometry.base_height, 152u);
    EXPECT_NEAR(av.timing.fps, 59.65, 0.05);
    EXPECT_EQ(av.timing.sample_rate, 48000.0);
    EXPECT_EQ(host->pixel_format, RETRO_PIXEL_FORMAT_XRGB8888);
    EXPECT_EQ(host->entry<size_t (*)(unsigned)>("retro_get_memory_size")(RETRO_MEMORY_SYSTEM_RAM), 0x3000u);
}

TEST_F(LibretroCore, FrameSixHundredMatchesVarnelCli)
{
    for (const char* rom : {"bomberman.ngp", "pdroms3.ngp"}) {
        SCOPED_TRACE(rom);
        LibretroHost fresh(VARNEL_LIBRETRO_CORE);
        ASSERT_TRUE(fresh.load_game(testdata_roms + rom));
        fresh.run_frames(600);
        ASSERT_EQ(fresh.frame_width, 160u);
        ASSERT_EQ(fresh.frame_height, 152u);
        const std::vector<uint32_t> expected = cli_frame(testdata_roms + rom, 600);
        ASSERT_EQ(fresh.frame.size(), expected.size());
        EXPECT_TRUE(fresh.frame == expected);
        // Not a blank picture: the comparison means something.
        int distinct = 0;
        for (uint32_t p : fresh.frame) distinct += p != fresh.frame[0];
        EXPECT_GT(distinct, 100);
    }
}

TEST_F(LibretroCore, BadImageIsRefusedWithAReason)
{
    const std::string missing = scratch_path("missing.ngp");
    EXPECT_FALSE(host->load_game(missing));
    bool named = false;
    for (const std::string& line : host->log_lines) named |= line.find(missing) != std::string::npos;
    EXPECT_TRUE(named) << "no log line names the file";
    // The core still takes a good image afterwards.
    EXPECT_TRUE(host->load_game(testdata_roms + "bomberman.ngp"));
    host->run_frames(10);
    EXPECT_EQ(host->frame.size(), 160u * 152u);
}

} // namespace

#else
TEST(LibretroCore, NotBuilt) { GTEST_SKIP() << "the libretro core is not built (no libretro.h)"; }
#endif
