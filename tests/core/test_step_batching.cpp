// Block transfers batched in one step (core/machine.h step_batching) leave the
// machine exactly as element by element: the same save state, the same
// instruction history, in fewer steps. Checked on third-party cartridges whose
// frames copy to video RAM with LDIRW (skipped when absent), at the step that
// reaches line 152: a step both ways end on (counted steps would not be); and
// on a cartridge of our own whose copies meet every limit of a batch while
// timers, their interrupt, micro-DMA and the Z80 run.
#include "tests/support/machine_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include "cartridge/rom.h"
#include "core/hooks.h"
#include "core/machine.h"
#include "core/micro_dma.h"
#include "core/save_state.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "sound/z80_slice.h"
#include "tools/assembler.h"

namespace {

struct FramesRun {
    std::vector<std::vector<uint8_t>> state; // the save state's blocks
    std::vector<unsigned> history;
    uint64_t steps = 0;
    // Batched: the history after each step that ran several elements, by the
    // records made since the reset. Step by step: how many of a batched run's
    // it met, and how many of those differed.
    std::map<unsigned, std::vector<unsigned>> histories;
    size_t histories_met = 0, histories_differing = 0;
};

// The instruction history, oldest record first (the ring's count runs on across runs).
std::vector<unsigned> history_now()
{
    std::vector<unsigned> h;
    for (unsigned k = HISTORY_RING; k > 0; --k) h.push_back(history_ring[(history_recorded - k) % HISTORY_RING]);
    return h;
}

// Loads a cartridge, resets, runs emulate_step until `done` says so (checked
// after each call) and takes the state; an empty state when it cannot load.
// Step by step, the history is compared with `batched`'s at each of its points.
FramesRun run_until(const std::string& path, bool batching, const std::function<void()>& prepare,
                    const std::function<bool()>& done, const FramesRun* batched = nullptr)
{
    FramesRun run;
    if (!load_rom(path.c_str())) return run;
    machine_reset();
    if (prepare) prepare();
    step_batching = batching;
    std::fill(std::begin(history_ring), std::end(history_ring), 0u); // not the last run's records
    const unsigned first_record = history_recorded;
    while (!done()) {
        const unsigned before = history_recorded;
        emulate_step();
        ++run.steps;
        const unsigned made = history_recorded - first_record;
        if (batching && history_recorded - before > 1) {
            run.histories.emplace(made, history_now());
        } else if (batched != nullptr) {
            if (const auto it = batched->histories.find(made); it != batched->histories.end()) {
                ++run.histories_met;
                if (it->second != history_now()) ++run.histories_differing;
            }
        }
    }
    step_batching = false;
    timers_settle();
    z80_catch_up();
    for (size_t i = 0; i < state_block_count; ++i) {
        const StateBlock& b = state_blocks[i];
        const uint8_t* bytes = static_cast<const uint8_t*>(b.data);
        run.state.emplace_back(bytes, bytes + (bytes ? b.size : 0));
    }
    run.history = history_now();
    unload_rom();
    return run;
}

FramesRun run_frames(const std::string& path, int frames, bool batching, const FramesRun* batched = nullptr)
{
    uint64_t target = 0;
    return run_until(path, batching, [&] { target = vblank_frames + uint64_t(frames); },
                     [&] { return vblank_frames >= target; }, batched);
}

// Both runs' save-state blocks (vblank_frames counts on across resets, so the
// second run's is the larger) and histories are the same, at the end and after
// every batched step.
void expect_same_machine(const FramesRun& batched, const FramesRun& single)
{
    for (size_t i = 0; i < state_block_count; ++i) {
        if (std::string(state_blocks[i].name) == "timers.vblank_frames") continue;
        EXPECT_TRUE(batched.state[i] == single.state[i]) << state_blocks[i].name << " differs";
    }
    EXPECT_EQ(batched.history, single.history);
    EXPECT_LT(batched.steps, single.steps);
    EXPECT_GT(batched.histories.size(), 0u);
    EXPECT_EQ(single.histories_met, batched.histories.size());
    EXPECT_EQ(single.histories_differing, 0u);
}

// Rounds of copies, each against one limit of a batch, while timer 0 (every
// 4-11 ticks of 128 clocks) interrupts the copies, timer 1 drives a micro-DMA
// channel that writes timer 0's next compare value (the timers watch that
// register), and the Z80 writes a counter into the RAM one copy reads.
const char* const copies_program = R"(
        .cartridge
        .start main
ROUNDS = 12
rounds = 0x4000
ticks = 0x4002
next_compare = 0x4004                   ; the micro-DMA's source
counts = 0x4006                         ; the sum of BC at timer 0's interrupts
main:   EI 7
        LD XSP,0x00006C00
        LD XWA,timer0
        LD (0x6FD4),XWA
        LD XHL,z80_code                 ; the Z80 counts at 0x7200
        LD XDE,0x00007000
        LD BC,z80_end - z80_code
        LDIR (XDE+),(XHL+)
        LD.w (0xB8),0x5555
        LD (0x22),7                     ; timer 0 matches every 7 ticks
        LD (next_compare),7
        LD (0x23),3
        LD (0x24),0x05                  ; timers 0 and 1 on 128 clocks
        LD (0x73),0x04
        LD (0x20),0x83
        EI 0
loop:   LD XHL,words                    ; words from ROM to video RAM
        LD XDE,0x00009000
        LD BC,0x0400
        LDIR.w (XDE+),(XHL+)
        LD XHL,words + 1                ; odd addresses both sides
        LD XDE,0x00005001
        LD BC,0x0100
        LDIR.w (XDE+),(XHL+)
        LD XHL,zeros                    ; over the raster line register
        LD XDE,0x00007FF0
        LD BC,0x0030
        LDIR (XDE+),(XHL+)
        LD XHL,0x00005200               ; overlapping: a fill upwards
        LD XDE,0x00005201
        LD BC,0x00FF
        LDIR (XDE+),(XHL+)
        LD XHL,0x000053FE               ; overlapping: a move up by a word
        LD XDE,0x00005400
        LD BC,0x0100
        LDDR.w (XDE-),(XHL-)
        LD XHL,0x00006F70               ; reads the pad register on the way
        LD XDE,0x00005600
        LD BC,0x0020
        LDIR (XDE+),(XHL+)
        LD XIY,0x000071F0               ; the Z80's counter among the words
        LD XIX,0x00005700
        LD BC,0x0040
        LDIR.w (XIX+),(XIY+)
        LD XHL,0x00210010               ; down across a ROM page
        LD XDE,0x00005900
        LD BC,0x0040
        LDDR (XDE-),(XHL-)
        LD XHL,0x00005000               ; RAM to RAM apart
        LD XDE,0x00009800
        LD BC,0x0200
        LDIR.w (XDE+),(XHL+)
        LD A,(rounds)
        INC 1,A
        LD (rounds),A
        CP A,ROUNDS
        JP NZ,loop
done:   JR T,done
timer0: PUSH XWA
        LD XWA,(ticks)
        INC 1,XWA
        LD (ticks),XWA
        LD (0x5210),A                   ; into the fill's source
        LD WA,(counts)                  ; where in a copy it came
        ADD WA,BC
        LD (counts),WA
        LD A,(ticks)
        AND A,7
        ADD A,4
        LD (next_compare),A
        POP XWA
        RETI
z80_code:
        .db 0x3E, 0x00, 0x3C, 0x32, 0x00, 0x02, 0x18, 0xFA ; LD A,0 / INC A / LD (0x0200),A / JR
z80_end:
zeros:  .fill 0x40
words:  .dw 0x1234, 0x5678, 0x9ABC, 0xDEF0
        .org 0x20FFC0
        .db 1, 2, 3, 4, 5, 6, 7, 8
        .org 0x210000
        .db 9, 10, 11, 12, 13, 14, 15, 16
        .org 0x210100
        .db 0
)";

using StepBatching = MachineTest;

} // namespace

TEST_F(StepBatching, CartridgesEndInTheSameStateInFewerSteps)
{
    for (const char* name : {"bomberman.ngp", "mix.ngp", "pdroms3.ngp"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VARNEL_TESTDATA) + "/roms/" + name;
        const FramesRun batched = run_frames(path, 240, true);
        if (batched.state.empty()) GTEST_SKIP() << "cartridge not found: " << path;
        expect_same_machine(batched, run_frames(path, 240, false, &batched));
    }
}

TEST_F(StepBatching, CopiesAtEveryLimitOfABatchEndInTheSameState)
{
    const AssemblyResult program = assemble_source(copies_program, "copies.s");
    ASSERT_TRUE(program.ok) << (program.errors.empty() ? "" : format_error(program.errors[0]));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("varnel-copies-" + std::to_string(getpid()) + ".ngc")).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(program.image.data()), std::streamsize(program.image.size()));
    const uint32_t done = program.labels.at("done");
    const auto prepare = [&] {
        dma_channels[0] = {0x4004, 0x22, 1400, 0x10}; // next_compare to timer 0's compare
        internal_ram[DMA_START_VECTORS] = 0x11;          // timer 1
    };
    const auto at_done = [&] { return regs.PC == done; };
    const FramesRun batched = run_until(path, true, prepare, at_done);
    const FramesRun single = run_until(path, false, prepare, at_done, &batched);
    std::filesystem::remove(path);
    ASSERT_FALSE(single.state.empty());
    expect_same_machine(batched, single);
    // The program did what it is for: all rounds, with interrupts among them.
    for (size_t i = 0; i < state_block_count; ++i) {
        if (std::string(state_blocks[i].name) != "memory.internal_ram") continue;
        const std::vector<uint8_t>& ram = single.state[i];
        EXPECT_EQ(ram[0x4000], 12);
        EXPECT_GT(ram[0x4002] | ram[0x4003] << 8, 500);
    }
}
