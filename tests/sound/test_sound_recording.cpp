// varnel-cli's `audio FILE.wav` / `audio off`, and cartridges' music as recorded.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
    ASSERT_EQ(run_cli({"-e", "step 1000", "-e", "audio " + path, "-e", "frames 60", "-e", "audio off", "-e", "frames 10"},
                      out, err),
              0)
        << err;
    int rate = 0;
    Recording r;
    ASSERT_TRUE(read_wav(path, rate, r));
    EXPECT_EQ(rate, 48000);
    // 60 frames of 102,485 main-CPU clocks: 1,537,275 chip clocks of 64 per sample, less
    // the kernel's half-width still in the buffer at the end.
    EXPECT_NEAR(double(r.left.size()), 60 * 102485 / 2 / 64.0, 40);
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
    // The idle loop takes 8 clocks a step: 6,000 steps are 24,000 chip clocks, 375 samples.
    ASSERT_EQ(run_cli({"-e", "audio " + path, "-e", "step 6000", "-e", "poke 0xA3 0xFF", "-e", "step 6000", "-e",
                       "poke 0xA3 0x00", "-e", "step 60000"},
                      out, err),
              0)
        << err;
    int rate = 0;
    Recording r;
    ASSERT_TRUE(read_wav(path, rate, r));
    ASSERT_GT(r.right.size(), 4000u);
    EXPECT_GT(r.right[375 + 40], 3000.0f);
    EXPECT_LT(r.right[750 + 40], -3000.0f);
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

// A cartridge's music, recorded together with the tone periods and left volumes its driver
// sets, frame by frame (from the message log after each frame).
struct Music {
    Recording sound;
    struct Frame {
        uint64_t cycles;              // main-CPU clocks at the end of the frame
        unsigned period[3];
        unsigned volume[3];
    };
    std::vector<Frame> frames;
    uint64_t start_cycles = 0;
};

bool record_music(const std::string& rom, int skip_frames, int frames, Music& music)
{
    const std::string script_path = temp_path("music.txt"), wav = temp_path("music.wav");
    {
        std::FILE* f = std::fopen(script_path.c_str(), "w");
        if (!f) return false;
        std::fprintf(f, "frames %d\nfilter filter_sound on\nlog\ncycles\naudio %s\n", skip_frames, wav.c_str());
        for (int i = 0; i < frames; ++i) std::fprintf(f, "frames 1\nlog\ncycles\n");
        std::fprintf(f, "audio off\n");
        std::fclose(f);
    }
    std::string out, err;
    const int status = run_cli({"--script", script_path, rom}, out, err);
    std::remove(script_path.c_str());
    int rate = 0;
    const bool ok = status == 0 && read_wav(wav, rate, music.sound);
    std::remove(wav.c_str());
    if (!ok) return false;
    std::istringstream lines(out);
    Music::Frame now{0, {0, 0, 0}, {15, 15, 15}};
    bool started = false;
    for (std::string line; std::getline(lines, line);) {
        unsigned v;
        int tone;
        if (std::sscanf(line.c_str(), "sound: TONE%d_FREQ %x", &tone, &v) == 2 && tone >= 1 && tone <= 3)
            now.period[tone - 1] = v;
        else if (std::sscanf(line.c_str(), "sound: TONE%d_VOL %u", &tone, &v) == 2 && tone >= 1 && tone <= 3)
            now.volume[tone - 1] = v;
        else if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            now.cycles = std::stoull(line);
            if (started) music.frames.push_back(now);
            else music.start_cycles = now.cycles;
            started = true;
        }
    }
    return true;
}

// For every note held at least 12 frames on the left (one period, volume below 15), the
// recording of its middle stretch has a peak at the pitch the log gives. Returns the notes
// checked and fills `missed` with those whose pitch is not found.
int check_held_notes(const Music& m, std::vector<std::string>& missed)
{
    int checked = 0;
    for (int tone = 0; tone < 3; ++tone) {
        size_t i = 0;
        while (i < m.frames.size()) {
            size_t j = i;
            while (j < m.frames.size() && m.frames[j].period[tone] == m.frames[i].period[tone] &&
                   m.frames[j].volume[tone] == m.frames[i].volume[tone])
                ++j;
            const unsigned period = m.frames[i].period[tone], volume = m.frames[i].volume[tone];
            if (j - i >= 12 && volume < 12 && period >= 8) {
                // Sample positions of the run's frames, one frame in from each end.
                const size_t first = size_t((m.frames[i].cycles - m.start_cycles) / 2 / 64);
                const size_t last = size_t((m.frames[j - 2].cycles - m.start_cycles) / 2 / 64);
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

class CartridgeMusic : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(CartridgeMusic, RecordsTheNotesItsDriverSets)
{
    const std::string rom = std::string(VARNEL_TESTDATA) + "/roms/" + GetParam() + ".ngp";
    if (!file_exists(rom)) GTEST_SKIP() << "no " << rom;
    Music m;
    ASSERT_TRUE(record_music(rom, 120, 900, m));
    EXPECT_GT(rms(m.sound.left, 0, m.sound.left.size()), 300.0);
    EXPECT_GT(rms(m.sound.right, 0, m.sound.right.size()), 300.0);
    std::vector<std::string> missed;
    const int checked = check_held_notes(m, missed);
    EXPECT_GE(checked, 5);
    std::string list;
    for (const std::string& s : missed) list += s + "\n";
    EXPECT_LE(missed.size(), size_t(checked) / 10) << "of " << checked << " notes:\n" << list;
}

INSTANTIATE_TEST_SUITE_P(Cartridges, CartridgeMusic, ::testing::Values("vgmtest", "psglib_test"));
