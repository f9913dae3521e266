// The T6W28 and the DACs as heard: tones, volumes, sides, noise, the band limit and the
// high-pass, measured on the synthesised 48 kHz stream.
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "memory/memory.h"
#include "sound/sound_output.h"
#include "sound/t6w28.h"
#include "sound/z80_link.h"
#include "sound/z80core.h"
#include "tests/sound/sound_analysis.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr double CHIP_HZ = 3072000.0;
constexpr uint64_t CLOCKS_PER_SAMPLE = 64; // at 48 kHz
constexpr size_t FFT_SIZE = 65536;

class SoundChip : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        start_capture(recording);
        start = sound_clock();
    }
    void TearDown() override
    {
        sound_stop();
        MachineTest::TearDown();
    }
    // Port writes at a time given in output samples from the start.
    void write(double at_sample, uint16_t port, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) sound_chip_write_at(clock_at(at_sample), port, b);
    }
    void both(double at_sample, std::initializer_list<uint8_t> bytes)
    {
        write(at_sample, 0x4001, bytes);
        write(at_sample, 0x4000, bytes);
    }
    void run_until(double sample) { sound_update_at(clock_at(sample)); }
    uint64_t clock_at(double sample) const { return start + uint64_t(sample * CLOCKS_PER_SAMPLE); }

    Recording recording;
    uint64_t start = 0;
};

// Tone 0's period N as its latch and data bytes.
std::vector<uint8_t> tone0_bytes(unsigned n) { return {uint8_t(0x80 | (n & 0x0F)), uint8_t((n >> 4) & 0x3F)}; }

} // namespace

// The Z80 sets tone 0 to N = 254 and a volume on both ports, as a driver does.
TEST_F(SoundChip, Z80ProgramSetsPitchAndVolume)
{
    struct Result { double left_hz, right_hz, left_rms, right_rms; };
    auto play = [&](uint8_t volume) {
        sound_stop();
        machine_reset();
        recording = {};
        start_capture(recording);
        // LD A,8Eh; LD (4001h),A; LD A,0Fh; LD (4001h),A  (N = 0x0FE = 254)
        // LD A,9xh; LD (4001h),A; LD (4000h),A; HALT
        const uint8_t program[] = {0x3E, 0x8E, 0x32, 0x01, 0x40, 0x3E, 0x0F, 0x32, 0x01, 0x40, 0x3E,
                                   uint8_t(0x90 | volume), 0x32, 0x01, 0x40, 0x32, 0x00, 0x40, 0x76};
        for (size_t i = 0; i < sizeof program; ++i) internal_ram[SOUND_RAM + i] = program[i];
        internal_ram[0xB8] = 0x55;
        internal_ram[0xB9] = 0x55;
        while (recording.left.size() < 12000 + FFT_SIZE) {
            for (int i = 0; i < 10000; ++i) emulate_step();
            sound_update();
        }
        const Spectrum l = spectrum(recording.left, 12000, FFT_SIZE, 48000), r = spectrum(recording.right, 12000, FFT_SIZE, 48000);
        return Result{l.peak_hz(50, 5000), r.peak_hz(50, 5000), rms(recording.left, 12000, FFT_SIZE),
                      rms(recording.right, 12000, FFT_SIZE)};
    };
    const double expected = CHIP_HZ / (32 * 254);
    const Result full = play(0);
    EXPECT_NEAR(full.left_hz, expected, expected * 0.005);
    EXPECT_NEAR(full.right_hz, expected, expected * 0.005);
    EXPECT_GT(full.left_rms, 1000);
    const Result quieter = play(2);
    EXPECT_NEAR(decibels(quieter.left_rms * quieter.left_rms / (full.left_rms * full.left_rms)), -4.0, 0.5);
    EXPECT_NEAR(decibels(quieter.right_rms * quieter.right_rms / (full.right_rms * full.right_rms)), -4.0, 0.5);
    const Result off = play(15);
    EXPECT_EQ(off.left_rms, 0.0);
    EXPECT_EQ(off.right_rms, 0.0);
}

TEST_F(SoundChip, EachPortsVolumesReachOnlyItsSide)
{
    struct Case { uint16_t volume_port; bool left_heard, right_heard; };
    for (const Case c : {Case{0x4001, true, false}, Case{0x4000, false, true}}) {
        sound_stop();
        machine_reset();
        recording = {};
        start_capture(recording);
        start = sound_clock();
        const std::vector<uint8_t> n = tone0_bytes(300);
        write(0, 0x4001, {n[0], n[1]});
        write(0, c.volume_port, {0x90});
        // A tone-0 period on the right port does not change the tone.
        write(10, 0x4000, {0x81, 0x01});
        run_until(30000);
        EXPECT_EQ(rms(recording.left, 5000, 20000) > 1000, c.left_heard) << c.volume_port;
        EXPECT_EQ(rms(recording.right, 5000, 20000) > 1000, c.right_heard) << c.volume_port;
        EXPECT_EQ(rms(recording.left, 5000, 20000) == 0.0, !c.left_heard) << c.volume_port;
        EXPECT_EQ(rms(recording.right, 5000, 20000) == 0.0, !c.right_heard) << c.volume_port;
        const std::vector<float>& heard = c.left_heard ? recording.left : recording.right;
        EXPECT_NEAR(spectrum(heard, 5000, 16384, 48000).peak_hz(50, 2000), CHIP_HZ / (32 * 300), 3.0);
    }
}

// Period 0 counts as 1024, as on TI's parts; periods 1-4 are above hearing and give the
// channel's mean level, so N = 1 turns the volume into a DC level (sample playback).
TEST_F(SoundChip, PeriodsZeroAndOne)
{
    const std::vector<uint8_t> zero = tone0_bytes(0), one = tone0_bytes(1);
    write(0, 0x4001, {zero[0], zero[1], 0x90});
    run_until(12000 + FFT_SIZE);
    EXPECT_NEAR(spectrum(recording.left, 12000, FFT_SIZE, 48000).peak_hz(20, 1000), CHIP_HZ / (32 * 1024), 0.5);

    const size_t at = recording.left.size() + 100;
    write(double(at), 0x4001, {one[0], one[1]});
    run_until(double(at) + 48000);
    // The level falls from the square's last value to its mean and the high-pass takes it
    // away: quiet within a quarter of a second, no tone left.
    EXPECT_LT(std::fabs(recording.left.back()), 2.0f);
    EXPECT_LT(rms(recording.left, at + 24000, 24000), 20.0);
    // A volume step at N = 1 is a step of the output, as sample playback needs.
    const size_t step_at = recording.left.size() + 100;
    write(double(step_at), 0x4001, {0x9F});
    run_until(double(step_at) + 2000);
    EXPECT_LT(recording.left[step_at + 24], -0.45f * T6W28_FULL_LEVEL);
}

// Tone 0 at N = 7 (13.7 kHz): its third harmonic (41.1 kHz) would fold to 6.9 kHz when
// sampled naively, at a third of the fundamental; band-limited steps leave it below the floor.
TEST_F(SoundChip, HighToneDoesNotAlias)
{
    const std::vector<uint8_t> n = tone0_bytes(7);
    write(0, 0x4001, {n[0], n[1], 0x90});
    run_until(5000 + FFT_SIZE);
    const Spectrum s = spectrum(recording.left, 5000, FFT_SIZE, 48000);
    const double fundamental = CHIP_HZ / (32 * 7);
    EXPECT_NEAR(s.peak_hz(10000, 20000), fundamental, 5);
    const double peak = s.max_power(fundamental - 50, fundamental + 50);
    EXPECT_LT(decibels(s.max_power(100, 12000) / peak), -50.0);
}

TEST_F(SoundChip, WhiteNoiseIsFlatAndPeriodicNoiseHasAPitch)
{
    both(0, {0xF0});
    write(0, 0x4000, {0xE4}); // white, shifted at clock / 512
    run_until(1000 + FFT_SIZE);
    const Spectrum white = spectrum(recording.left, 1000, FFT_SIZE, 48000);
    const double overall = white.mean_power(100, 2000);
    for (double band = 100; band < 2000; band += 237.5) {
        EXPECT_NEAR(decibels(white.mean_power(band, band + 237.5) / overall), 0.0, 3.0) << band;
    }

    const size_t at = recording.left.size();
    write(double(at), 0x4000, {0xE0}); // periodic: the register rotates, 15 shifts a cycle
    run_until(double(at) + 1000 + FFT_SIZE);
    const Spectrum periodic = spectrum(recording.left, at + 1000, FFT_SIZE, 48000);
    EXPECT_NEAR(periodic.peak_hz(100, 1000), CHIP_HZ / 512 / 15, 2.0);
    // The noise is controlled from the right port only.
    write(double(recording.left.size()), 0x4001, {0xE4});
    EXPECT_EQ(t6w28.noise_control, 0);
}

// A noise-control write puts the shift register back to its start: the same pattern
// follows each write. Without the second write the two stretches do not match.
TEST_F(SoundChip, NoiseWriteRestartsThePattern)
{
    auto correlation_of_slopes = [](const std::vector<float>& x, size_t a, size_t b, size_t n) {
        double sab = 0, saa = 0, sbb = 0;
        for (size_t i = 1; i < n; ++i) {
            const double da = x[a + i] - x[a + i - 1], db = x[b + i] - x[b + i - 1];
            sab += da * db;
            saa += da * da;
            sbb += db * db;
        }
        return sab / std::sqrt(saa * sbb);
    };
    // Shifts come every 512 clocks (8 samples); both writes fall on the same phase.
    for (bool second_write : {true, false}) {
        sound_stop();
        machine_reset();
        recording = {};
        start_capture(recording);
        start = sound_clock();
        write(0, 0x4001, {0xF0});
        write(0, 0x4000, {0xF0});
        write(800, 0x4000, {0xE4});
        if (second_write) write(800 + 8 * 2000, 0x4000, {0xE4});
        run_until(800 + 8 * 2000 + 10000);
        const double c = correlation_of_slopes(recording.left, 800 + 40, 800 + 8 * 2000 + 40, 4800);
        if (second_write) EXPECT_GT(c, 0.99);
        else EXPECT_LT(std::fabs(c), 0.3);
    }
}

// DAC steps: 0xA3 is the right side, 0xA2 the left; 0x80 is the rest level. A step shows
// with its sign and the high-pass brings it back to 0.
TEST_F(SoundChip, DacStepsShowWithTheirSignThenDecay)
{
    sound_dac_write_at(clock_at(1000), 0xA3, 0xFF);
    sound_dac_write_at(clock_at(13000), 0xA3, 0x00);
    sound_dac_write_at(clock_at(25000), 0xA2, 0x00);
    run_until(37000);
    const std::vector<float>& r = recording.right;
    const std::vector<float>& l = recording.left;
    EXPECT_EQ(l[12000], 0.0f);
    EXPECT_GT(r[1024], 0.9f * 127 * DAC_STEP);
    EXPECT_LT(std::fabs(r[12900]), 0.02f * 127 * DAC_STEP);  // decayed
    EXPECT_LT(r[13024], -1.8f * 127 * DAC_STEP);             // from +127 down to -128
    EXPECT_LT(std::fabs(r[24900]), 0.02f * 127 * DAC_STEP);
    EXPECT_LT(l[25024], -0.9f * 128 * DAC_STEP);
    EXPECT_LT(std::fabs(r[25024]), 0.02f * 127 * DAC_STEP);
    EXPECT_EQ(dac_value[1], 0x00);
}

// Everything at full level at once stays inside 16 bits after the high-pass.
TEST_F(SoundChip, FullMixDoesNotClip)
{
    sound_dac_write_at(clock_at(0), 0xA2, 0x00);
    sound_dac_write_at(clock_at(0), 0xA3, 0x00);
    run_until(20000);
    const std::vector<uint8_t> n = tone0_bytes(1000);
    // Three tones at the same slow period, starting together, and noise, all full.
    write(20000, 0x4001, {n[0], n[1], 0xA0 | (1000 & 15), uint8_t(1000 >> 4), 0xC0 | (1000 & 15), uint8_t(1000 >> 4)});
    both(20000, {0x90, 0xB0, 0xD0, 0xF0});
    write(20000, 0x4000, {0xE3});
    sound_dac_write_at(clock_at(20000), 0xA2, 0xFF);
    sound_dac_write_at(clock_at(20000), 0xA3, 0xFF);
    run_until(60000);
    float peak = 0;
    for (size_t i = 0; i < recording.left.size(); ++i)
        peak = std::max({peak, std::fabs(recording.left[i]), std::fabs(recording.right[i])});
    EXPECT_GT(peak, 16000.0f);
    EXPECT_LT(peak, 32767.0f);
}

// A write hands the buffer the change of the one channel it names; that is enough only if
// every other channel's level is already current. Random bytes on both ports at random
// times (periods falling into and out of the ultrasonic range, noise restarts, attenuators):
// after each write, each channel's last level on each side is what it now outputs.
TEST_F(SoundChip, EveryWriteLeavesEachChannelsLevelCurrent)
{
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    double at = 0;
    int crossings = 0;
    for (int i = 0; i < 20000; ++i) {
        at += double(next() % 64) / 8.0;
        const uint16_t port = next() & 1 ? 0x4001 : 0x4000;
        // Mostly small periods, so that tones cross N = 5 often.
        uint8_t value = uint8_t(next());
        if (!(value & 0x80) && (next() & 1)) value &= 0xC0;
        const bool was_ultrasonic = t6w28.tone_period[0] >= 1 && t6w28.tone_period[0] < 5;
        write(at, port, {value});
        crossings += was_ultrasonic != (t6w28.tone_period[0] >= 1 && t6w28.tone_period[0] < 5);
        for (int c = 0; c < 4; ++c) {
            const unsigned period = c < 3 ? t6w28.tone_period[c] : 0;
            const float output = c == T6W28_NOISE                ? float(t6w28.shift & 1)
                                 : period >= 1 && period < 5 ? 0.5f
                                                              : float(t6w28.tone_output[c]);
            for (int side : {T6W28_LEFT, T6W28_RIGHT})
                ASSERT_EQ(t6w28.level[side][c], output * T6W28_FULL_LEVEL * t6w28_gain[t6w28.attenuation[side][c]])
                    << "channel " << c << " side " << side << " after write " << i;
        }
    }
    EXPECT_GT(crossings, 20);
}
