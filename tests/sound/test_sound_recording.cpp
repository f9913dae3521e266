// varnel-cli's `audio FILE.wav` / `audio off`, and cartridges' music as recorded.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "core/machine.h"
#include "sound/sound_output.h"
#include "sound/step_buffer.h"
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


// psglib_test's sound effect (Option, once its song has ended) is an 8-bit sample that the
// game's timer interrupt hands to both DACs by micro-DMA. With the chip silent the recording
// is the DACs' alone: it must follow the values written, at the timer's 8 kHz, and those
// must be a sound (neighbouring samples alike), not noise.
TEST_F(CartridgeMusicTest, SampleThroughTheDacsByMicroDma)
{
    const std::string rom = ROMS + "psglib_test.ngp";
    if (!file_exists(rom)) GTEST_SKIP() << "no " << rom;
    std::ostringstream out, err;
    Console console(out, err);
    ASSERT_EQ(console.execute("load " + rom), ConsoleResult::Ok);
    ASSERT_EQ(console.execute("frames 720"), ConsoleResult::Ok); // the song has ended
    Recording r;
    start_capture(r);
    const uint64_t first_clock = sound_clock();
    ASSERT_EQ(console.execute("frames 10"), ConsoleResult::Ok);
    sound_update();
    const size_t quiet = r.left.size();
    ASSERT_EQ(console.execute("input 64"), ConsoleResult::Ok);
    struct Change {
        uint64_t clock;
        uint8_t left, right;
    };
    std::vector<Change> changes;
    uint8_t last[2] = {dac_value[0], dac_value[1]};
    const uint64_t frame = 199 * 515, press = total_cycles;
    while (total_cycles < press + 90 * frame) {
        if (total_cycles >= press + 10 * frame) console.execute("input 0");
        emulate_step();
        if (dac_value[0] != last[0] || dac_value[1] != last[1]) {
            changes.push_back({sound_clock(), dac_value[0], dac_value[1]});
            last[0] = dac_value[0];
            last[1] = dac_value[1];
        }
    }
    sound_stop();
    EXPECT_EQ(rms(r.left, 0, quiet), 0.0) << "the song has not ended: the recording is not the DACs' alone";
    ASSERT_GT(changes.size(), 1000u);

    // The timer's rate: 3,072,000 / 384 = 8,000 transfers a second, for over half a second.
    std::vector<uint64_t> gaps;
    for (size_t i = 1; i < changes.size(); ++i) gaps.push_back(changes[i].clock - changes[i - 1].clock);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    EXPECT_NEAR(double(gaps[gaps.size() / 2]), 384.0, 8.0);
    EXPECT_GT(double(changes.back().clock - changes.front().clock), 0.5 * SOUND_CHIP_HZ);

    // A sound: at 8 kHz neighbouring values are alike (white noise would give about 0).
    std::vector<double> held;
    size_t c = 0;
    uint8_t value = 0x80;
    for (uint64_t t = changes.front().clock; t < changes.back().clock; t += 384) {
        while (c < changes.size() && changes[c].clock <= t) value = changes[c++].left;
        held.push_back(double(value) - 128.0);
    }
    double mean = 0, var = 0, cov = 0;
    for (double v : held) mean += v / double(held.size());
    for (size_t i = 0; i + 1 < held.size(); ++i) {
        var += (held[i] - mean) * (held[i] - mean);
        cov += (held[i] - mean) * (held[i + 1] - mean);
    }
    EXPECT_GT(cov / var, 0.5) << "the DACs receive noise, not a sample";

    // The recording is those values held, scaled, with the output's high-pass: compare
    // with the same made directly, at the best delay (the band limit delays every step).
    std::vector<float> expected(r.left.size()), expected_right(r.left.size());
    const double pole = std::exp(-2.0 * 3.14159265358979 * 15.0 / 48000.0);
    double level[2] = {0, 0}, previous[2] = {0, 0}, filtered[2] = {0, 0};
    c = 0;
    for (size_t k = 0; k < r.left.size(); ++k) {
        while (c < changes.size() && changes[c].clock <= first_clock + 64 * k) {
            level[0] = (int(changes[c].left) - 0x80) * DAC_STEP;
            level[1] = (int(changes[c].right) - 0x80) * DAC_STEP;
            ++c;
        }
        for (int side = 0; side < 2; ++side) {
            filtered[side] = pole * (filtered[side] + level[side] - previous[side]);
            previous[side] = level[side];
        }
        expected[k] = float(filtered[0]);
        expected_right[k] = float(filtered[1]);
    }
    auto best_correlation = [&](const std::vector<float>& got, const std::vector<float>& want) {
        double best = -1;
        for (size_t lag = 0; lag < 48; ++lag) {
            double gw = 0, gg = 0, ww = 0;
            for (size_t k = quiet; k + lag < got.size(); ++k) {
                gw += double(got[k + lag]) * want[k];
                gg += double(got[k + lag]) * got[k + lag];
                ww += double(want[k]) * want[k];
            }
            if (gg > 0 && ww > 0) best = std::max(best, gw / std::sqrt(gg * ww));
        }
        return best;
    };
    EXPECT_GT(rms(r.left, quiet, r.left.size() - quiet), 300.0);
    EXPECT_GT(best_correlation(r.left, expected), 0.95);
    EXPECT_GT(best_correlation(r.right, expected_right), 0.95);
}
