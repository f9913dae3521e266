// The core in the real front end: RetroArch under a virtual X server runs a
// cartridge for a few hundred frames and takes its screenshot at exit, which
// must be the picture varnel-cli draws at the same frame. Its sound goes
// through SDL's disk driver into a file, which must hold the title music.
#include <gtest/gtest.h>

#ifdef VARNEL_LIBRETRO_CORE
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/machine_fixture.h"
#include "../support/png_file.h"

namespace fs = std::filesystem;

namespace {

bool on_path(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(RetroArch, PlaysACartridgeWithTheCore)
{
#ifdef VARNEL_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizer build's core cannot be loaded by an uninstrumented RetroArch";
#endif
    const std::string rom = std::string(VARNEL_TESTDATA) + "/roms/bomberman.ngp";
    if (!fs::exists(rom)) GTEST_SKIP() << "no third-party cartridges beside the project";
    for (const char* program : {"retroarch", "xvfb-run", "dbus-run-session"})
        if (!on_path(program)) GTEST_SKIP() << program << " is not installed: RetroArch cannot start here";

    const fs::path home = fs::temp_directory_path() / ("varnel_retroarch_" + std::to_string(getpid()));
    fs::remove_all(home);
    for (const char* d : {"saves", "states", "shots", "system"}) fs::create_directories(home / d);
    const fs::path config = home / "retroarch.cfg";
    {
        std::ofstream cfg(config);
        cfg << "audio_driver = \"sdl2\"\n"
               "audio_out_rate = \"48000\"\n"
               "video_driver = \"gl\"\n"
               "video_vsync = \"false\"\n"
               "video_gpu_screenshot = \"false\"\n"
               "joypad_driver = \"null\"\n"
               "gamemode_enable = \"false\"\n"
               "config_save_on_exit = \"false\"\n"
               "video_font_enable = \"false\"\n"
            << "libretro_info_path = \"" << VARNEL_LIBRETRO_INFO_DIR << "\"\n"
            << "libretro_directory = \"" << VARNEL_LIBRETRO_INFO_DIR << "\"\n"
            << "savefile_directory = \"" << (home / "saves").string() << "\"\n"
            << "savestate_directory = \"" << (home / "states").string() << "\"\n"
            << "screenshot_directory = \"" << (home / "shots").string() << "\"\n"
            << "system_directory = \"" << (home / "system").string() << "\"\n";
    }
    const fs::path shot = home / "shot.png";
    const fs::path sound = home / "sound.raw";
    const int frames = 300;
    // RetroArch's own start-up needs a session bus (its game-mode client aborts without one).
    const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() + "' XDG_CONFIG_HOME='" +
                                home.string() + "' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() +
                                "' timeout 120 xvfb-run -a -s '-screen 0 640x480x24' dbus-run-session -- " +
                                "retroarch -c '" + config.string() + "' -L '" VARNEL_LIBRETRO_CORE "' '" + rom +
                                "' --max-frames=" + std::to_string(frames) + " --max-frames-ss --max-frames-ss-path='" +
                                shot.string() + "' > '" + (home / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    if (!fs::exists(shot)) {
        std::ifstream log(home / "log.txt");
        const std::string text((std::istreambuf_iterator<char>(log)), {});
        if (text.find("Failed to create") != std::string::npos || text.find("cannot open display") != std::string::npos)
            GTEST_SKIP() << "RetroArch could not open a window here:\n" << text;
        FAIL() << "RetroArch (status " << status << ") left no screenshot:\n" << text;
    }

    unsigned w = 0, h = 0;
    const std::vector<uint32_t> picture = read_png_pixels(shot.string(), w, h);
    ASSERT_EQ(w, 160u);
    ASSERT_EQ(h, 152u);
    // The front end's frame count and ours may differ by a frame at start-up:
    // the screenshot must be varnel-cli's picture at one of the frames around it.
    bool matched = false;
    std::string out, err;
    for (int f = frames - 2; f <= frames + 1 && !matched; ++f) {
        const std::string cli_png = (home / "cli.png").string();
        ASSERT_EQ(run_cli({"-e", "load " + rom, "-e", "frames " + std::to_string(f), "-e", "screenshot " + cli_png}, out,
                          err),
                  0)
            << err;
        unsigned cw = 0, ch = 0;
        matched = read_png_pixels(cli_png, cw, ch) == picture;
    }
    int distinct = 0;
    for (uint32_t p : picture) distinct += p != picture[0];
    EXPECT_GT(distinct, 100) << "the screenshot is blank";
    EXPECT_TRUE(matched) << "RetroArch's screenshot is not varnel-cli's picture near frame " << frames;

    // The disk driver writes what the front end played: 16-bit stereo at 48 kHz.
    std::ifstream raw(sound, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), {});
    const size_t samples = bytes.size() / 2;
    EXPECT_GT(samples, size_t(2 * 48000 * 3)) << "less than 3 s of sound for " << frames << " frames";
    double energy = 0;
    for (size_t i = 0; i < samples; ++i) {
        const int16_t v = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
        energy += double(v) * v;
    }
    EXPECT_GT(samples ? std::sqrt(energy / double(samples)) : 0.0, 300.0) << "RetroArch played silence";
    fs::remove_all(home);
}

} // namespace

#else
TEST(RetroArch, NotBuilt) { GTEST_SKIP() << "the libretro core is not built (no libretro.h)"; }
#endif
