// The Z80 owing time (sound/z80_slice.h) leaves the machine exactly as a Z80 run
// at every slice: the same save-state blocks at every frame's end and the same
// samples. Checked on cartridges whose drivers poll shared RAM, halt and take
// timer 3's interrupts (skipped when absent), and on a program of our own whose
// main CPU and Z80 pass a counter back and forth through shared RAM and 0xBC.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "core/save_state.h"
#include "core/time_base.h"
#include "core/timers.h"
#include "memory/memory.h"
#include "sound/sound_output.h"
#include "sound/z80_slice.h"
#include "tests/support/machine_fixture.h"
#include "tools/assembler.h"

namespace {

uint64_t sample_hash = 0;

void hash_samples(const int16_t* frames, int count)
{
    for (int i = 0; i < 2 * count; ++i) sample_hash = (sample_hash ^ uint16_t(frames[i])) * 0x100000001B3ull;
}

uint64_t hash_bytes(const void* data, size_t size)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 0x100000001B3ull;
    return h;
}

struct LagRun {
    std::vector<std::vector<uint64_t>> frames; // each frame's end: a hash per save-state block
    uint64_t samples = 0;
    uint64_t owing_steps = 0;                   // steps after which the Z80 owed time
    std::vector<uint8_t> ram;                   // internal RAM at the end
};

// Runs `frames` frames with the Z80 allowed to lag or not, output rendered once a frame.
LagRun run_frames(const std::string& path, int frames, bool lag)
{
    LagRun run;
    if (!load_rom(path.c_str())) return run;
    machine_reset();
    timing_model = TIMING_HARDWARE;
    z80_may_lag = lag;
    step_batching = true; // as the desktop runs: block copies batched
    sample_hash = 0xCBF29CE484222325ull;
    sound_start(48000.0, hash_samples);
    for (int f = 0; f < frames; ++f) {
        const uint64_t target = vblank_frames + 1;
        // Stopped a few steps past the frame's end: the Z80 may owe time again there.
        while (vblank_frames < target) {
            emulate_step();
            run.owing_steps += z80_owes;
        }
        for (int i = 0; i < 7; ++i) emulate_step();
        sound_update();
        timers_settle();
        z80_catch_up();
        std::vector<uint64_t> blocks;
        for (size_t i = 0; i < state_block_count; ++i) {
            const StateBlock& b = state_blocks[i];
            blocks.push_back(b.data ? hash_bytes(b.data, b.size) : 0);
        }
        run.frames.push_back(blocks);
    }
    sound_stop();
    step_batching = false;
    run.samples = sample_hash;
    run.ram.assign(internal_ram, internal_ram + INTERNAL_RAM_SIZE);
    z80_may_lag = true;
    unload_rom();
    return run;
}

void expect_same_machine(const LagRun& lagging, const LagRun& in_step)
{
    ASSERT_EQ(lagging.frames.size(), in_step.frames.size());
    for (size_t f = 0; f < lagging.frames.size(); ++f) {
        for (size_t i = 0; i < state_block_count; ++i) {
            // Counted on across resets, as the chip's clocks are: the runs start at different counts.
            const std::string block = state_blocks[i].name;
            if (block == "timers.vblank_frames" || block == "sound.t6w28") continue;
            ASSERT_EQ(lagging.frames[f][i], in_step.frames[f][i]) << state_blocks[i].name << " differs after frame " << f;
        }
    }
    EXPECT_EQ(lagging.samples, in_step.samples);
    // The lagging run did lag.
    EXPECT_GT(lagging.owing_steps, 0u);
    EXPECT_EQ(in_step.owing_steps, 0u);
}

// The main CPU writes a count to the Z80's RAM (a word across its first byte from
// 0x6FFF, a block copy running into it, 0xBC) and reads back what the Z80 makes of it
// (bytes, a long across the first byte, a block copy running into it), adding all it
// reads into a sum in its own RAM. The Z80 loops from its NMI's entry, so that the
// word at 0x6FFF lands on no code, and writes the chip with LDIR (the samples then
// show each step's clock). Any access that met a Z80 owing time would change the sum.
const char* const ping_pong_program = R"(
        .cartridge
        .start main
sum = 0x4000
count = 0x4004
main:   LD XSP,0x00006C00
        LD XHL,z80_code
        LD XDE,0x00007000
        LD BC,z80_end - z80_code
        LDIR (XDE+),(XHL+)
        LD.w (0xB8),0x5555
        LD (0xBA),A                     ; the NMI: the Z80 goes to its loop
loop:   LD WA,(count)
        INC 1,WA
        LD (count),WA
        LD (0x6FFF),WA                  ; the low byte at 0x6FFF, the high at Z80 0x0000
        LD (0xBC),A
        LD WA,(0x7100)                  ; the Z80's copy and its pass count
        LD XBC,(sum)
        ADD BC,WA
        LD (sum),XBC
        LD XWA,(0x6FFE)                 ; a long over the Z80's 0x0000 and 0x0001
        LD XBC,(sum)
        ADD XBC,XWA
        LD (sum),XBC
        LD XHL,0x00006FF8               ; a block copy into the Z80's RAM from below
        LD XDE,0x00004100
        LD BC,8
        LDIR.w (XDE+),(XHL+)
        LD WA,(0x4108)                  ; its 0x0000 and 0x0001
        LD XBC,(sum)
        ADD BC,WA
        LD (sum),XBC
        LD XHL,0x00004000               ; the sum and the count into it from below
        LD XDE,0x00006FFC
        LD BC,10
        LDIR (XDE+),(XHL+)
        LD A,(0xBC)
        LD (0x4010),A
        JR T,loop
z80_code:
        .fill 0x66                      ; NOPs up to the NMI's entry
        .db 0x3E, 0x8F, 0x32, 0x01, 0x40, 0x32, 0x00, 0x40  ; tone 1's period: 0x8F, 0x03
        .db 0x3E, 0x03, 0x32, 0x01, 0x40, 0x32, 0x00, 0x40  ; (LD A,n / LD (0x4001),A / LD (0x4000),A)
        .db 0x3E, 0xAF, 0x32, 0x01, 0x40, 0x32, 0x00, 0x40  ; tone 2's: 0xAF, 0x05
        .db 0x3E, 0x05, 0x32, 0x01, 0x40, 0x32, 0x00, 0x40
        .db 0x3A, 0x00, 0x00            ; the loop: LD A,(0x0000)
        .db 0x32, 0x00, 0x01            ; LD (0x0100),A
        .db 0x21, 0x01, 0x01            ; LD HL,0x0101
        .db 0x34                        ; INC (HL)
        .db 0x3A, 0x00, 0x80            ; LD A,(0x8000)
        .db 0x3C                        ; INC A
        .db 0x32, 0x00, 0x80            ; LD (0x8000),A
        .db 0x32, 0x01, 0x00            ; LD (0x0001),A
        .db 0x3A, 0x04, 0x00            ; LD A,(0x0004)
        .db 0x32, 0x02, 0x01            ; LD (0x0102),A
        .db 0x3A, 0x01, 0x01            ; LD A,(0x0101): the pass count
        .db 0xE6, 0x0F, 0xF6, 0x90      ; AND 0x0F / OR 0x90: tone 1's attenuation
        .db 0x32, 0x00, 0x02            ; LD (0x0200),A
        .db 0xEE, 0x2F                  ; XOR 0x2F: tone 2's, the other way
        .db 0x32, 0x01, 0x02            ; LD (0x0201),A
        .db 0x21, 0x00, 0x02            ; LD HL,0x0200
        .db 0x11, 0x00, 0x40            ; LD DE,0x4000
        .db 0x01, 0x02, 0x00            ; LD BC,2
        .db 0xED, 0xB0                  ; LDIR: both to the chip, one step each
        .db 0x18, 0xCA                  ; JR back to the loop
z80_end:
)";

using Z80Lag = MachineTest;

} // namespace

TEST_F(Z80Lag, CartridgesEndEveryFrameInTheSameState)
{
    for (const char* name : {"bomberman.ngp", "mix.ngp", "pdroms3.ngp", "psglib_test.ngp", "vgmtest.ngp"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VARNEL_TESTDATA) + "/roms/" + name;
        const LagRun lagging = run_frames(path, 300, true);
        if (lagging.frames.empty()) GTEST_SKIP() << "cartridge not found: " << path;
        expect_same_machine(lagging, run_frames(path, 300, false));
    }
}

TEST_F(Z80Lag, SharedRamAndTheLinkByteSeeTheZ80InStep)
{
    const AssemblyResult program = assemble_source(ping_pong_program, "ping_pong.s");
    ASSERT_TRUE(program.ok) << (program.errors.empty() ? "" : format_error(program.errors[0]));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("varnel-ping-pong-" + std::to_string(getpid()) + ".ngc")).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(program.image.data()), std::streamsize(program.image.size()));
    const LagRun lagging = run_frames(path, 20, true);
    const LagRun in_step = run_frames(path, 20, false);
    std::filesystem::remove(path);
    expect_same_machine(lagging, in_step);
    // The program did what it is for: the loop ran, the Z80 counted and answered.
    const std::vector<uint8_t>& ram = in_step.ram;
    EXPECT_GT(ram[0x4004] | ram[0x4005] << 8, 1000);
    EXPECT_NE(ram[0x7101], 0);
    EXPECT_NE(ram[0x4010], 0);
    EXPECT_NE(ram[0x4000] | ram[0x4001] << 8 | ram[0x4002] << 16, 0);
}
