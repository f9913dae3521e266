// The synthesised samples, bit for bit: cartridges whose drivers use every part of the chip
// (tones, noise, attenuators on both sides, ultrasonic periods, the DACs) run for a while
// with the output rendered once a frame, as the desktop and the benchmarks do, and the
// hash of every sample handed out must equal the one recorded before the synthesis and the
// Z80 glue were last made faster. A change meant to alter the sound (a new kernel, another
// high-pass) changes these hashes on purpose: check by listening, then record the new ones
// (the test prints them).
#include <cstdio>
#include <string>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "core/time_base.h"
#include "core/timers.h"
#include "host/input.h"
#include "sound/sound_output.h"
#include "tests/support/machine_fixture.h"

namespace {

uint64_t sample_hash = 0;
uint64_t sample_count = 0;
uint64_t sounding = 0;    // samples other than 0

void hash_samples(const int16_t* frames, int count)
{
    for (int i = 0; i < 2 * count; ++i) {
        const uint16_t s = uint16_t(frames[i]);
        sounding += s != 0;
        sample_hash = (sample_hash ^ (s & 0xFF)) * 0x100000001B3ull;
        sample_hash = (sample_hash ^ (s >> 8)) * 0x100000001B3ull;
    }
    sample_count += uint64_t(count);
}

bool file_exists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

struct SampleCase {
    const char* name;
    int frames;
    uint8_t press;    // controller bits held from frame 300 to 330
    uint64_t hash;    // of every sample, left then right, low byte first (FNV-1a)
    uint64_t count;   // frames handed out
};

using SoundSamples = MachineTest;

} // namespace

TEST_F(SoundSamples, CartridgesGiveTheRecordedSamples)
{
    const SampleCase cases[] = {
        {"bomberman.ngp", 600, 0, 0x1C7C17CA83A59752ull, 482623},
        {"mix.ngp", 600, 0, 0x6AD56254EF8A16EAull, 482623},
        {"psglib_test.ngp", 600, 0, 0xBF48549E9DE125A3ull, 482623},
        {"vgmtest.ngp", 600, 16, 0xC48D1D3710A171F4ull, 482623},
        {"demo", 600, 0, 0x2179C3FBF485068Cull, 482623},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.name == std::string("demo") ? std::string(VARNEL_DEMO_IMAGE)
                                                              : std::string(VARNEL_TESTDATA) + "/roms/" + c.name;
        if (!file_exists(path)) GTEST_SKIP() << "no " << path;
        ASSERT_TRUE(load_rom(path.c_str()));
        machine_reset();
        timing_model = TIMING_HARDWARE;
        sample_hash = 0xCBF29CE484222325ull;
        sample_count = sounding = 0;
        sound_start(48000.0, hash_samples);
        for (int f = 0; f < c.frames; ++f) {
            scripted_input = f >= 300 && f < 330 ? c.press : 0;
            const uint64_t target = vblank_frames + 1;
            while (vblank_frames < target) emulate_step();
            sound_update();
        }
        sound_stop();
        scripted_input = 0;
        unload_rom();
        std::printf("{\"%s\", %d, %d, 0x%016llXull, %llu}, %llu sounding\n", c.name, c.frames, c.press,
                    (unsigned long long)sample_hash, (unsigned long long)sample_count, (unsigned long long)sounding);
        EXPECT_GT(sounding, sample_count / 4) << "too quiet to tell the synthesis by";
        EXPECT_EQ(sample_count, c.count);
        EXPECT_EQ(sample_hash, c.hash);
    }
}
