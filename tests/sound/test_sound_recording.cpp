// varnel-cli's `audio FILE.wav` / `audio off`, and cartridges' music as recorded.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "sound/sound_output.h"
#include "sound/t6w28.h"
#include "tests/sound/sound_analysis.h"
#include "tests/support/machine_fixture.h"

namespace {

std::string temp_path(const char* name) { return std::string("/tmp/varnel_sound_") + std::to_string(getpid()) + "_" + name; }

bool file_exists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

} // namespace

TEST(SoundRecording, NothingWrittenRecordsSilence)
{
    const std::string path = temp_path("silence.wav");
    std::string out, err;
    ASSERT_EQ(run_cli({"-e", "step 1000", "-e", "audio " + path, "-e", "cycles", "-e", "frames 60", "-e", "cycles", "-e",
                       "audio off", "-e", "frames 10"},
                      out, err),
              0)
        << err;
    unsigned long long before = 0, after = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%llu %llu", &before, &after), 2) << out;
    int rate = 0;
    Recording r;
    ASSERT_TRUE(read_wav(path, rate, r));
    EXPECT_EQ(rate, 48000);
    // Every sample of the time between: 2 main-CPU clocks a chip clock, 64 a sample.
    EXPECT_NEAR(double(r.left.size()), double(after - before) / 128.0, 1.0);
    for (size_t i = 0; i < r.left.size(); ++i) {
        ASSERT_EQ(r.left[i], 0.0f) << i;
        ASSERT_EQ(r.right[i], 0.0f) << i;
    }
    std::remove(path.c_str());
}

// Main-CPU writes to the right DAC while recording, until the end of the program.
TEST(SoundRecording, DacStepsFromTheMainCpu)
{
    const std::string path = temp_path("dac.wav");
    std::string out, err;
    ASSERT_EQ(run_cli({"-e", "audio " + path, "-e", "cycles", "-e", "step 6000", "-e", "cycles", "-e", "poke 0xA3 0xFF",
                       "-e", "step 6000", "-e", "cycles", "-e", "poke 0xA3 0x00", "-e", "step 60000"},
                      out, err),
              0)
        << err;
    unsigned long long c0 = 0, c1 = 0, c2 = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%llu %llu %llu", &c0, &c1, &c2), 3) << out;
    // 2 main-CPU clocks a chip clock, 64 chip clocks a sample.
    const size_t up = size_t((c1 - c0) / 128), down = size_t((c2 - c0) / 128);
    int rate = 0;
    Recording r;
    ASSERT_TRUE(read_wav(path, rate, r));
    ASSERT_GT(r.right.size(), down + 1000);
    EXPECT_GT(r.right[up + 40], 3000.0f);
    EXPECT_LT(r.right[down + 40], -3000.0f);
    EXPECT_LT(std::fabs(r.right.back()), 200.0f);
    EXPECT_EQ(rms(r.left, 0, r.left.size()), 0.0);
    std::remove(path.c_str());
}

TEST(SoundRecording, UnwritablePathIsAnErrorAndLeavesNothing)
{
    const std::string path = "/nonexistent_folder/out.wav";
    std::string out, err;
    EXPECT_EQ(run_cli({"-e", "audio " + path, "-e", "step 10"}, out, err), 2);
    EXPECT_EQ(err.rfind("error: cannot write '/nonexistent_folder/out.wav'", 0), 0u) << err;
    EXPECT_FALSE(file_exists(path));
    EXPECT_EQ(run_cli({"-e", "audio"}, out, err), 2);
}

namespace {

// A cartridge's music, recorded together with the tone periods and left attenuations its
// driver has set at the end of each frame.
struct Music {
    Recording sound;
    struct Frame {
        uint64_t sample;              // where the frame ends in the recording
        unsigned period[3];
        unsigned volume[3];
    };
    std::vector<Frame> frames;
};

class CartridgeMusicTest : public MachineTest {
protected:
    bool record_music(const std::string& rom, const char* setup, int frames, Music& music)
    {
        std::ostringstream out, err;
        Console console(out, err);
        if (console.execute("load " + rom) != ConsoleResult::Ok) return false;
        std::istringstream commands(setup);
        for (std::string line; std::getline(commands, line);)
            if (console.execute(line) != ConsoleResult::Ok) return false;
        start_capture(music.sound);
        for (int i = 0; i < frames; ++i) {
            if (console.execute("frames 1") != ConsoleResult::Ok) return false;
            sound_update();
            Music::Frame f{music.sound.left.size(), {}, {}};
            for (int t = 0; t < 3; ++t) {
                f.period[t] = t6w28.tone_period[t];
                f.volume[t] = t6w28.attenuation[T6W28_LEFT][t];
            }
            music.frames.push_back(f);
        }
        sound_stop();
        return true;
    }
};

int check_held_notes(const Music& m, std::vector<std::string>& missed)
{
    int checked = 0;
    for (int tone = 0; tone < 3; ++tone) {
        size_t i = 0;
        while (i < m.frames.size()) {
            size_t j = i;
            const bool audible = m.frames[i].volume[tone] <= 12;
            while (j < m.frames.size() && m.frames[j].period[tone] == m.frames[i].period[tone] &&
                   (m.frames[j].volume[tone] <= 12) == audible)
                ++j;
            const unsigned period = m.frames[i].period[tone];
            if (j - i >= 8 && audible && period >= 8) {
                // Sample positions of the run's frames, one frame in from each end.
                const size_t first = m.frames[i].sample, last = m.frames[j - 2].sample;
                size_t n = 8192;
                while (n > last - first) n /= 2;
                const double hz = 3072000.0 / (32.0 * (period == 0 ? 1024 : period));
                if (n >= 4096 && hz > 60 && hz < 8000) {
                    const Spectrum s = spectrum(m.sound.left, first, n, 48000);
                    const double around = s.mean_power(hz * 0.7, hz * 1.3);
                    const double at = s.max_power(hz * 0.99 - s.bin_hz, hz * 1.01 + s.bin_hz);
                    ++checked;
                    if (decibels(at / around) < 6.0)
                        missed.push_back("tone " + std::to_string(tone) + " period " + std::to_string(period) +
                                         " frames " + std::to_string(i) + "-" + std::to_string(j));
                }
            }
            i = j;
        }
    }
    return checked;
}

struct MusicCase {
    const char* name;
    std::string rom;
    const char* setup; // console commands until the music plays
};

class CartridgeMusic : public CartridgeMusicTest, public ::testing::WithParamInterface<MusicCase> {};

} // namespace

TEST_P(CartridgeMusic, RecordsTheNotesItsDriverSets)
{
    const std::string& rom = GetParam().rom;
    if (!file_exists(rom)) GTEST_SKIP() << "no " << rom;
    Music m;
    ASSERT_TRUE(record_music(rom, GetParam().setup, 900, m));
    EXPECT_GT(rms(m.sound.left, 0, m.sound.left.size()), 300.0);
    EXPECT_GT(rms(m.sound.right, 0, m.sound.right.size()), 300.0);
    std::vector<std::string> missed;
    const int checked = check_held_notes(m, missed);
    EXPECT_GE(checked, 5);
    std::string list;
    for (const std::string& s : missed) list += s + "\n";
    EXPECT_LE(missed.size(), size_t(checked) / 10) << "of " << checked << " notes:\n" << list;
}

// vgmtest starts its song when A is pressed; the demo (our own driver) plays at once.
const std::string ROMS = std::string(VARNEL_TESTDATA) + "/roms/";
INSTANTIATE_TEST_SUITE_P(Cartridges, CartridgeMusic,
                         ::testing::Values(MusicCase{"vgmtest", ROMS + "vgmtest.ngp",
                                                     "frames 300\ninput 16\nframes 30\ninput 0\nframes 30"},
                                           MusicCase{"psglib_test", ROMS + "psglib_test.ngp", "frames 120"},
                                           MusicCase{"demo", VARNEL_DEMO_IMAGE, "frames 60"}),
                         [](const ::testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });
