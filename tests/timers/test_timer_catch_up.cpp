// The timers catch up only at what the rest of the machine sees (a line end, a
// compare match) and tick several times in one catch-up; run that way the
// machine is exactly as when they catch up every step (timers_step_by_step):
// the same save state after every frame and the same steps. Checked on
// cartridges with fast timers, the line clock, timer-started micro-DMA and
// timer 3's pulses to the Z80 (third-party ones skipped when absent), under
// both timing models.
#include "tests/support/machine_fixture.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "core/micro_dma.h"
#include "core/save_state.h"
#include "core/time_base.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "sound/z80_slice.h"

namespace {

constexpr int FRAMES = 300;

struct FramesRun {
    // Per frame, a hash of each save-state block.
    std::vector<std::vector<uint64_t>> frames;
    uint64_t steps = 0;
};

uint64_t hash_bytes(const uint8_t* bytes, size_t size)
{
    uint64_t h = 0xCBF29CE484222325ull; // FNV-1a
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
    return h;
}

FramesRun run_frames(const std::string& path, bool step_by_step)
{
    FramesRun run;
    if (!load_rom(path.c_str())) return run;
    timers_step_by_step = step_by_step;
    machine_reset();
    step_batching = true;
    for (int f = 0; f < FRAMES; ++f) {
        const uint64_t target = vblank_frames + 1;
        while (vblank_frames < target) {
            emulate_step();
            ++run.steps;
        }
        timers_settle();
        std::vector<uint64_t>& hashes = run.frames.emplace_back();
        for (size_t i = 0; i < state_block_count; ++i) {
            const StateBlock& b = state_blocks[i];
            hashes.push_back(b.data ? hash_bytes(static_cast<const uint8_t*>(b.data), b.size) : 0);
        }
    }
    step_batching = false;
    timers_step_by_step = false;
    unload_rom();
    return run;
}

class TimerCatchUp : public MachineTest {
protected:
    void TearDown() override
    {
        timing_model = TIMING_HARDWARE;
        MachineTest::TearDown();
    }

    static void expect_same_frames(const std::string& path)
    {
        SCOPED_TRACE(path);
        const FramesRun reference = run_frames(path, true);
        ASSERT_EQ(reference.frames.size(), size_t(FRAMES)) << "cartridge did not load";
        const FramesRun gathered = run_frames(path, false);
        ASSERT_EQ(gathered.frames.size(), size_t(FRAMES));
        for (int f = 0; f < FRAMES; ++f) {
            for (size_t i = 0; i < state_block_count; ++i) {
                // vblank_frames counts on across resets.
                if (std::string(state_blocks[i].name) == "timers.vblank_frames") continue;
                ASSERT_EQ(gathered.frames[f][i], reference.frames[f][i])
                    << state_blocks[i].name << " differs after frame " << f + 1;
            }
        }
        EXPECT_EQ(gathered.steps, reference.steps);
    }
};

// Steps of random lengths up to 128 clocks (a tick at the fastest clock
// select), with random writes to the timers' registers, the raster line and the
// start vectors of three micro-DMA channels in between (one of them stores to
// the timers' clock select), random interrupt masks (7 holds the transfers
// back) and now and then a stack over the timers' registers for the next
// interrupt's push, run as the machine's step end does. Records each interrupt entry
// (step, handler, stack depth) and, now and then, the timers, lines and
// channels.
struct RandomRun {
    std::vector<uint64_t> entries;
    std::vector<uint64_t> states;
};

constexpr uint32_t IDLE_PC = 0x4000, STACK = 0x6000;
constexpr uint32_t handler(int n) { return 0x4100 + 0x10 * uint32_t(n); }

RandomRun run_random(uint32_t seed, bool step_by_step)
{
    RandomRun run;
    timers_step_by_step = step_by_step;
    machine_reset();
    for (int n = 0; n < 18; ++n) store32(&internal_ram[0x6FB8 + 4 * n], handler(n));
    regs.PC = IDLE_PC;
    set_XSP(STACK);
    set_IFF(0);
    internal_ram[0x73] = 0x32; // timer 0 priority 2, channel 0's end 3; timer 1 off
    internal_ram[0x74] = 0x54; // timers 2 and 3 at 4 and 5
    internal_ram[0x79] = 0x02;
    internal_ram[0x7A] = 0x01;
    // Channel 0 moves longs between odd addresses (16 states: with a step of
    // 128 clocks, longer than a tick), channel 1 only counts.
    dma_channels[0] = {0x5001, 0x5201, 300, 0x12};
    dma_channels[1] = {0x5100, 0, 0, 0x14};
    // Channel 2 copies bytes of a table to timers 2 and 3's clock select.
    dma_channels[2] = {0x5400, 0x28, 0, 0x08};
    std::mt19937 rng(seed);
    for (uint32_t a = 0x5400; a < 0x6000; ++a) internal_ram[a] = uint8_t(rng() & 0x0F);
    const uint32_t to_clocks = hardware_timing() ? 2 : 1;

    // 0 stands for an interrupt mask for a few hundred steps, set again after
    // each entry, and 1 for
    // the stack pointer at 0x2A, where the next entry pushes PC and SR over
    // 0x24-0x29.
    constexpr uint32_t targets[] = {0x20, 0x22, 0x23, 0x24, 0x26, 0x27, 0x28, 0x8009, 0x7C, 0x7D, 0x7E, 0, 1};
    constexpr int masks[] = {3, 5, 7};
    int mask = 0;
    uint32_t mask_steps = 0;
    constexpr uint8_t sources[] = {0x00, 0x0B, 0x10, 0x11, 0x12, 0x13};
    for (uint64_t step = 0; step < 200000; ++step) {
        if (rng() % 256 == 0) {
            const uint32_t a = targets[rng() % std::size(targets)];
            uint8_t v = uint8_t(rng());
            if (a == 0x20) v |= 0x80;
            if (a >= 0x22 && a != 0x24 && a != 0x28) v &= 0x0F; // compare values that are reached
            if (a >= 0x7C && a <= 0x7F) v = sources[rng() % std::size(sources)];
            if (a == 0) {
                mask = masks[rng() % std::size(masks)];
                mask_steps = 1 + rng() % 512;
                set_IFF(mask);
            } else if (a == 1) {
                if (rng() % 4 == 0) set_XSP(0x2A); // rarely: it stops timers 2 and 3
            } else {
                write_byte(a, v);
            }
        }
        // As the machine's step end: the transfers' states go to the next step.
        const uint32_t clocks = (1 + rng() % 64) * to_clocks + dma_states * to_clocks;
        dma_states = 0;
        total_cycles += clocks;
        if (total_cycles >= z80_slice_due) z80_run_to_now();
        timers_step(clocks);
        if (regs.PC != IDLE_PC) {
            run.entries.push_back(step << 24 | uint64_t(regs.PC - handler(0)) << 8 | (STACK - XSP()));
            regs.PC = IDLE_PC;
            set_XSP(STACK);
            set_IFF(mask);
        }
        if (mask_steps != 0 && --mask_steps == 0) {
            mask = 0;
            set_IFF(0);
        }
        if (step % 1000 == 999) {
            timers_settle();
            uint64_t h = hash_bytes(timer_count, sizeof timer_count);
            h = h * 31 + hash_bytes(reinterpret_cast<const uint8_t*>(timer_prescale), sizeof timer_prescale);
            h = h * 31 + line_cycles;
            h = h * 31 + internal_ram[RASTER_LINE_REGISTER] + 256u * internal_ram[VIDEO_STATUS_REGISTER];
            h = h * 31 + hash_bytes(reinterpret_cast<const uint8_t*>(dma_channels), sizeof dma_channels);
            run.states.push_back(h);
        }
    }
    timers_step_by_step = false;
    return run;
}

} // namespace

TEST_F(TimerCatchUp, RandomStepsAndRegisterWritesRunAsWhenEveryStepCatchesUp)
{
    for (const int model : {TIMING_HARDWARE, TIMING_ONE_CLOCK_PER_STATE}) {
        timing_model = model;
        for (const uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("model " + std::to_string(model) + ", seed " + std::to_string(seed));
            const RandomRun reference = run_random(seed, true);
            const RandomRun gathered = run_random(seed, false);
            EXPECT_GT(reference.entries.size(), 1000u) << "the timers hardly interrupted";
            EXPECT_EQ(gathered.entries, reference.entries);
            EXPECT_EQ(gathered.states, reference.states);
        }
    }
}

TEST_F(TimerCatchUp, CartridgesRunAsWhenEveryStepCatchesUp)
{
    const std::string roms = std::string(VARNEL_TESTDATA) + "/roms/";
    for (const char* model : {"hardware", "one clock per state"}) {
        SCOPED_TRACE(model);
        timing_model = std::string(model) == "hardware" ? TIMING_HARDWARE : TIMING_ONE_CLOCK_PER_STATE;
        expect_same_frames(VARNEL_DEMO_IMAGE);
        for (const char* name : {"bomberman.ngp", "mix.ngp", "pdroms3.ngp", "sodchess.ngp", "psglib_test.ngp",
                                 "vgmtest.ngp", "pocketrace.ngp"}) {
            const std::string path = roms + name;
            if (!std::ifstream(path).good()) continue;
            expect_same_frames(path);
        }
    }
}
