// Replayed polling loops (sound/z80_loop_skip.h) leave the machine exactly as interpreted:
// third-party cartridges run both ways with every save-state block compared after each
// frame, and small programs for the cases where a replay must not happen or must stop.
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "core/log.h"
#include "core/machine.h"
#include "core/save_state.h"
#include "core/timers.h"
#include "memory/memory.h"
#include "sound/z80_link.h"
#include "sound/z80_loop_skip.h"
#include "sound/z80_map.h"
#include "sound/z80_slice.h"
#include "sound/z80core.h"
#include "tests/support/machine_fixture.h"

namespace {

uint64_t fnv1a(const uint8_t* bytes, size_t size)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
    return h;
}

// Each frame's save-state blocks, as one hash per block.
std::vector<std::vector<uint64_t>> run_frames(const std::string& path, int frames, bool skip)
{
    std::vector<std::vector<uint64_t>> run;
    if (!load_rom(path.c_str())) return run;
    machine_reset();
    z80_loop_skip = skip;
    z80_loop_forget();
    for (int f = 0; f < frames; ++f) {
        const uint64_t target = vblank_frames + 1;
        while (vblank_frames < target) emulate_step();
        std::vector<uint64_t> hashes;
        for (size_t i = 0; i < state_block_count; ++i) {
            const StateBlock& b = state_blocks[i];
            // vblank_frames counts on across resets.
            if (std::string(b.name) == "timers.vblank_frames" || !b.data) hashes.push_back(0);
            else hashes.push_back(fnv1a(static_cast<const uint8_t*>(b.data), b.size));
        }
        run.push_back(hashes);
    }
    z80_loop_skip = true;
    unload_rom();
    return run;
}

using Z80LoopSkip = MachineTest;

TEST_F(Z80LoopSkip, CartridgesRunTheSameFrameByFrame)
{
    for (const char* name : {"bomberman.ngp", "mix.ngp", "pdroms3.ngp", "sodchess.ngp", "psglib_test.ngp", "vgmtest.ngp"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VARNEL_TESTDATA) + "/roms/" + name;
        const auto interpreted = run_frames(path, 300, false);
        if (interpreted.empty()) GTEST_SKIP() << "cartridge not found: " << path;
        const Z80LoopCounters before = z80_loop_counters;
        const auto replayed = run_frames(path, 300, true);
        std::printf("%s: %llu loops recorded, %llu dry runs failed, %llu runs replayed (%llu cycles)\n", name,
                    (unsigned long long)(z80_loop_counters.recorded - before.recorded),
                    (unsigned long long)(z80_loop_counters.failed - before.failed),
                    (unsigned long long)(z80_loop_counters.replays - before.replays),
                    (unsigned long long)(z80_loop_counters.replayed_cycles - before.replayed_cycles));
        ASSERT_EQ(replayed.size(), interpreted.size());
        for (size_t f = 0; f < interpreted.size(); ++f) {
            for (size_t i = 0; i < state_block_count; ++i) {
                ASSERT_EQ(replayed[f][i], interpreted[f][i]) << state_blocks[i].name << " differs after frame " << f + 1;
            }
        }
    }
}

// ---- small programs, run slice by slice both ways ----

// What a run leaves: the cycles it used, the registers, and the sound RAM.
struct Slice {
    int used;
    std::vector<uint32_t> registers;
    std::vector<uint8_t> ram;
    bool operator==(const Slice&) const = default;
};

std::vector<uint32_t> registers_of(const Z80Registers& r)
{
    return {r.AF, r.BC, r.DE, r.HL, r.IX, r.IY, r.PC, r.SP, r.AF2, r.BC2, r.DE2, r.HL2, r.IFF1, r.IFF2,
            r.R, r.R7, r.I, r.XY, r.IM, r.irq_data, r.irq_line, r.halted, r.pending_cycles};
}

// Between slices: `at` the slice index, then an interrupt, or a main-CPU write of value
// to Z80 address `address`.
struct Event {
    int at;
    bool interrupt;
    uint16_t address;
    uint8_t value;
};

class Z80LoopProgram : public MachineTest {
protected:
    std::vector<Slice> run(const std::vector<uint8_t>& program, const std::vector<Event>& events, bool skip,
                           int slices = 400)
    {
        std::memset(internal_ram + SOUND_RAM, 0, 0x1000);
        std::memcpy(internal_ram + SOUND_RAM, program.data(), program.size());
        internal_ram[Z80_COMM] = 0;
        z80core_reset();
        z80_loop_skip = skip;
        z80_loop_forget();
        std::vector<Slice> out;
        for (int i = 0; i < slices; ++i) {
            for (const Event& e : events) {
                if (e.at != i) continue;
                if (e.interrupt) {
                    z80core_irq(0xFF);
                    z80core_irq_release();
                } else if (e.address == 0x8000) {
                    internal_ram[Z80_COMM] = e.value;
                } else {
                    internal_ram[SOUND_RAM + e.address] = e.value;
                }
            }
            // Budgets as the slices give them: 64 less or more the carried few.
            const int used = z80_run_skipping(uint32_t(61 + (i * 7) % 9));
            out.push_back({used, registers_of(z80), std::vector<uint8_t>(internal_ram + SOUND_RAM,
                                                                          internal_ram + SOUND_RAM + 0x200)});
        }
        z80_loop_skip = true;
        return out;
    }

    // Both ways the same, slice by slice; returns the runs replayed.
    uint64_t expect_same(const std::vector<uint8_t>& program, const std::vector<Event>& events)
    {
        const std::vector<Slice> interpreted = run(program, events, false);
        const uint64_t before = z80_loop_counters.replays;
        const std::vector<Slice> replayed = run(program, events, true);
        const uint64_t replays = z80_loop_counters.replays - before;
        for (size_t i = 0; i < interpreted.size(); ++i) {
            EXPECT_TRUE(replayed[i] == interpreted[i]) << "slice " << i << " differs";
            if (!(replayed[i] == interpreted[i])) break;
        }
        return replays;
    }
};

// 0000 LD SP,0F00h; IM 1; EI
// 0006 loop: LD A,(0100h); AND A; JR Z,loop
// 000C LD (0101h),A; JR $
// 0038 PUSH AF; PUSH HL; LD HL,0102h; INC (HL); POP HL; POP AF; EI; RETI   (counts at 0102h)
std::vector<uint8_t> polling_program(std::initializer_list<uint8_t> loop_body)
{
    std::vector<uint8_t> p = {0x31, 0x00, 0x0F, 0xED, 0x56, 0xFB};
    const size_t loop = p.size();
    p.insert(p.end(), loop_body);
    p.insert(p.end(), {0xA7, 0x28});
    p.push_back(uint8_t(int(loop) - int(p.size() + 1)));
    p.insert(p.end(), {0x32, 0x01, 0x01, 0x18, 0xFE});
    p.resize(0x38, 0x00);
    p.insert(p.end(), {0xF5, 0xE5, 0x21, 0x02, 0x01, 0x34, 0xE1, 0xF1, 0xFB, 0xED, 0x4D});
    return p;
}

TEST_F(Z80LoopProgram, PollingLoopIsReplayedUntilAnInterruptOrAWriteEndsIt)
{
    const auto program = polling_program({0x3A, 0x00, 0x01});  // LD A,(0100h)
    // Interrupts come in the middle of the loop; the main CPU's write ends it.
    const uint64_t replays = expect_same(program, {{60, true, 0, 0}, {61, true, 0, 0}, {150, true, 0, 0},
                                                   {300, false, 0x0100, 0x5A}, {340, true, 0, 0}});
    EXPECT_GT(replays, 200u);
    // The loop ended where the write was seen, and each interrupt was counted.
    EXPECT_EQ(internal_ram[SOUND_RAM + 0x101], 0x5A);
    EXPECT_EQ(internal_ram[SOUND_RAM + 0x102], 4);
}

TEST_F(Z80LoopProgram, LinkBytePollIsReplayedWithTheLogFilterOffOnly)
{
    const auto program = polling_program({0x3A, 0x00, 0x80});  // LD A,(8000h)
    filter_sound = 0;
    EXPECT_GT(expect_same(program, {{200, false, 0x8000, 0x11}}), 100u);
    // With the filter on every read is a log line: nothing may be replayed.
    filter_sound = 1;
    clear_log();
    const std::vector<Slice> interpreted = run(program, {{100, true, 0, 0}}, false);
    const size_t lines = new_log_lines().size();
    const uint64_t before = z80_loop_counters.replays;
    const std::vector<Slice> replayed = run(program, {{100, true, 0, 0}}, true);
    EXPECT_EQ(z80_loop_counters.replays, before);
    EXPECT_TRUE(replayed == interpreted);
    EXPECT_EQ(new_log_lines().size(), lines);
    EXPECT_GT(lines, 100u);
    filter_sound = 0;
}

TEST_F(Z80LoopProgram, LoopsWithEffectsRunAsTheyAre)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> program;
    };
    const Case cases[] = {
        // A write in every iteration (of the same value).
        {"write", polling_program({0x3A, 0x00, 0x01, 0x32, 0x03, 0x01})},  // LD A,(0100h); LD (0103h),A
        // A port read.
        {"port read", polling_program({0xDB, 0x10, 0xAF})},                // IN A,(10h); XOR A
        // LD R,A: R no longer counts the fetches.
        {"LD R,A", polling_program({0x3A, 0x00, 0x01, 0xED, 0x4F})},       // LD A,(0100h); LD R,A
        // A chip write.
        {"chip write", polling_program({0x3E, 0x9F, 0x32, 0x01, 0x40, 0xAF})}, // LD A,9Fh; LD (4001h),A; XOR A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expect_same(c.program, {{100, true, 0, 0}, {250, true, 0, 0}}), 0u);
    }
}

} // namespace
