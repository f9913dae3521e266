// The libretro core through a small front end of our own: the same pictures as
// varnel-cli, a clear log line on a bad image.
#include <gtest/gtest.h>

#ifdef VARNEL_LIBRETRO_CORE
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
std::vector<uint32_t> cli_frame(const std::string& rom, int frames, const std::string& timing = "hardware")
{
    const std::string png = scratch_path("cli.png");
    std::string out, err;
    EXPECT_EQ(run_cli({"-e", "timing " + timing, "-e", "load " + rom, "-e", "frames " + std::to_string(frames), "-e",
                       "screenshot " + png},
                      out, err),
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

TEST_F(LibretroCore, FramesTheFrontEndWillNotShowAreNotDrawnAndTheNextShownIsWhole)
{
    LibretroHost every(VARNEL_LIBRETRO_CORE);
    ASSERT_TRUE(every.load_game(testdata_roms + "bomberman.ngp"));
    every.audio_video_enable = 3;
    LibretroHost hiding(VARNEL_LIBRETRO_CORE);
    ASSERT_TRUE(hiding.load_game(testdata_roms + "bomberman.ngp"));
    int hidden_changed = 0, shown_compared = 0;
    for (int f = 0; f < 600; ++f) {
        // Hidden in runs of 1 to 3 frames.
        const bool shown = f % 4 == 0 || f % 7 == 0;
        hiding.audio_video_enable = shown ? 3 : 2;
        const std::vector<uint32_t> before = hiding.frame;
        every.run_frames(1);
        hiding.run_frames(1);
        if (shown) {
            ASSERT_TRUE(hiding.frame == every.frame) << "frame " << f;
            ++shown_compared;
        } else {
            ASSERT_TRUE(hiding.frame == before) << "frame " << f; // the last picture handed over again
            hidden_changed += every.frame != before;
        }
    }
    EXPECT_GT(shown_compared, 100);
    EXPECT_GT(hidden_changed, 20); // the pictures left out would have differed
}

// The 16-bit samples of a RIFF/WAVE file's data chunk.
std::vector<int16_t> wav_samples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        return samples;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t length = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | uint32_t(bytes[at + 7]) << 24;
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            const size_t end = std::min(bytes.size(), at + 8 + size_t(length));
            for (size_t i = at + 8; i + 1 < end; i += 2) samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
            break;
        }
        at += 8 + length + (length & 1);
    }
    return samples;
}

// vgmtest starts its song when A is pressed: the core's sound is sample for
// sample what varnel-cli records over the same frames and input.
TEST_F(LibretroCore, AudioMatchesVarnelCliRecording)
{
    const std::string rom = testdata_roms + "vgmtest.ngp";
    ASSERT_TRUE(host->load_game(rom));
    host->run_frames(300);
    host->buttons = 1u << RETRO_DEVICE_ID_JOYPAD_A;
    host->run_frames(30);
    host->buttons = 0;
    host->run_frames(90);

    const std::string wav = scratch_path("cli.wav");
    std::string out, err;
    ASSERT_EQ(run_cli({"-e", "load " + rom, "-e", "audio " + wav, "-e", "frames 300", "-e", "input 16", "-e",
                       "frames 30", "-e", "input 0", "-e", "frames 90", "-e", "audio off"},
                      out, err),
              0)
        << err;
    const std::vector<int16_t> expected = wav_samples(wav);
    std::filesystem::remove(wav);
    // 420 frames at 48 kHz and the machine's frame rate, left and right; the
    // first frame is the 152 lines from the reset to the first vertical blank.
    EXPECT_NEAR(double(host->audio.size()), 2 * (419 + 152.0 / 200) * 48000.0 / 59.65, 2 * 2.0);
    ASSERT_EQ(host->audio.size(), expected.size());
    const auto differ = std::mismatch(host->audio.begin(), host->audio.end(), expected.begin());
    EXPECT_TRUE(differ.first == host->audio.end())
        << "first difference at sample " << (differ.first - host->audio.begin()) << ": " << *differ.first << " vs "
        << *differ.second;
    // The song is playing by the end: the comparison is not of silence.
    int loud = 0;
    for (size_t i = host->audio.size() - 2 * 48000; i < host->audio.size(); ++i) loud += std::abs(host->audio[i]) > 1000;
    EXPECT_GT(loud, 1000);
}

TEST_F(LibretroCore, TheTimingOptionChoosesTheModel)
{
    EXPECT_NE(std::find(host->declared_options.begin(), host->declared_options.end(), "varnel_timing"),
              host->declared_options.end());
    host->variables["varnel_timing"] = "one clock per state";
    const std::string rom = testdata_roms + "mix.ngp";
    ASSERT_TRUE(host->load_game(rom));
    retro_system_av_info av{};
    host->entry<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&av);
    EXPECT_NEAR(av.timing.fps, 6144000.0 / (200 * 516), 0.001);
    host->run_frames(300);
    EXPECT_TRUE(host->frame == cli_frame(rom, 300, "spec"));
    EXPECT_FALSE(host->frame == cli_frame(rom, 300, "hardware")) << "the two models differ on this image";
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

TEST_F(LibretroCore, StatesRestoreTheMachineExactly)
{
    ASSERT_TRUE(host->load_game(testdata_roms + "bomberman.ngp"));
    host->run_frames(300);
    const auto size = host->entry<size_t (*)()>("retro_serialize_size")();
    ASSERT_GT(size, 0x3000u);
    std::vector<uint8_t> state(size);
    ASSERT_TRUE(host->entry<bool (*)(void*, size_t)>("retro_serialize")(state.data(), state.size()));
    EXPECT_EQ(host->entry<size_t (*)()>("retro_serialize_size")(), size) << "the size stays put";

    host->run_frames(300);
    const std::vector<uint32_t> first = host->frame;
    ASSERT_TRUE(host->entry<bool (*)(const void*, size_t)>("retro_unserialize")(state.data(), state.size()));
    host->run_frames(300);
    EXPECT_TRUE(host->frame == first);

    // A damaged state is refused with a reason and leaves the machine as it was.
    std::vector<uint8_t> now(size), bad = state, after(size);
    ASSERT_TRUE(host->entry<bool (*)(void*, size_t)>("retro_serialize")(now.data(), now.size()));
    bad[4 + 200] ^= 0x55; // inside the state, past its header
    host->log_lines.clear();
    EXPECT_FALSE(host->entry<bool (*)(const void*, size_t)>("retro_unserialize")(bad.data(), bad.size()));
    EXPECT_FALSE(host->log_lines.empty());
    ASSERT_TRUE(host->entry<bool (*)(void*, size_t)>("retro_serialize")(after.data(), after.size()));
    EXPECT_TRUE(after == now);
}

// The flash is the save memory the front end keeps: what it hands back before
// the first frame is what the game finds. dynamate keeps its progress at
// 0x4000 (magic 0xCAFEBABE) and its flash copy at 0x1E0000, which it reads
// back at start when the magic is there.
TEST_F(LibretroCore, TheGameFindsTheSaveTheFrontEndHandsBack)
{
    const std::string rom = testdata_roms + "dynamate.ngp";
    const std::string data_home = scratch_path("data");
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    ASSERT_TRUE(host->load_game(rom));
    const auto data = host->entry<void* (*)(unsigned)>("retro_get_memory_data");
    const auto size = host->entry<size_t (*)(unsigned)>("retro_get_memory_size");
    ASSERT_EQ(size(RETRO_MEMORY_SAVE_RAM), 0x200000u);
    host->run_frames(120);
    auto* work_ram = static_cast<uint8_t*>(data(RETRO_MEMORY_SYSTEM_RAM));
    ASSERT_EQ(work_ram[0] | work_ram[1] << 8 | work_ram[2] << 16 | uint32_t(work_ram[3]) << 24, 0xCAFEBABEu);

    // A save as a front end would have kept it: the flash with progress in the copy.
    std::vector<uint8_t> srm(static_cast<uint8_t*>(data(RETRO_MEMORY_SAVE_RAM)),
                             static_cast<uint8_t*>(data(RETRO_MEMORY_SAVE_RAM)) + 0x200000);
    std::memcpy(&srm[0x1E0000], work_ram, 4);
    for (int i = 4; i < 0x100; ++i) srm[0x1E0000 + i] = uint8_t(i);
    host->unload_game();

    LibretroHost again(VARNEL_LIBRETRO_CORE);
    ASSERT_TRUE(again.load_game(rom));
    const auto again_data = again.entry<void* (*)(unsigned)>("retro_get_memory_data");
    std::memcpy(again_data(RETRO_MEMORY_SAVE_RAM), srm.data(), srm.size());
    again.run_frames(120);
    const auto* ram = static_cast<const uint8_t*>(again_data(RETRO_MEMORY_SYSTEM_RAM));
    for (int i = 4; i < 0x100; ++i) ASSERT_EQ(ram[i], uint8_t(i)) << "progress byte " << i;
    // The front end keeps saves: the core writes no files of its own.
    EXPECT_FALSE(std::filesystem::exists(data_home + "/Varnel"));
    unsetenv("XDG_DATA_HOME");
}

} // namespace

#else
TEST(LibretroCore, NotBuilt) { GTEST_SKIP() << "the libretro core is not built (no libretro.h)"; }
#endif
