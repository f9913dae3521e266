// The time base: the two timing models, the bus extras, a halted CPU waiting
// to the next event, block instructions between interrupts, and the Z80 at
// half the system clock.
#include "tests/support/machine_fixture.h"

#include <cstring>

#include "core/machine.h"
#include "core/time_base.h"
#include "core/timers.h"
#include "cpu/decoder.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "sound/z80_slice.h"
#include "sound/z80core.h"

namespace {

using TimeBase = MachineTest;

constexpr uint32_t PROGRAM = 0x4000;
constexpr uint32_t HANDLER = 0x4100;

void run_frames(int n)
{
    const uint64_t target = vblank_frames + uint64_t(n);
    while (vblank_frames < target) emulate_step();
}

void set_vector(int number, uint32_t address) { store32(&internal_ram[0x6FB8 + 4 * number], address); }

// INC 1,XWA; JR back: 16 states a turn.
void load_counting_loop(MachineTest& t)
{
    (void)t;
    const uint8_t loop[] = {0xE8, 0x61, 0x68, 0xFC};
    std::memcpy(&internal_ram[PROGRAM], loop, sizeof loop);
    regs.PC = PROGRAM;
    set_XSP(0x6000);
}

TEST_F(TimeBase, MainCpuDoesHalfTheWorkPerFrameUnderTheHardwareModel)
{
    uint32_t turns[2] = {};
    for (int model : {TIMING_ONE_CLOCK_PER_STATE, TIMING_HARDWARE}) {
        machine_reset();
        timing_model = model;
        load_counting_loop(*this);
        run_frames(1);
        const uint32_t start = read_reg_long(0);
        run_frames(10);
        turns[model] = read_reg_long(0) - start;
    }
    // 200 lines of 516 clocks at one clock a state, of 515 at two clocks a state.
    EXPECT_NEAR(double(turns[TIMING_HARDWARE]) / turns[TIMING_ONE_CLOCK_PER_STATE], 0.5, 0.05);
    EXPECT_NEAR(turns[TIMING_HARDWARE], 10 * 200 * 515 / 32.0, 2);
}

TEST_F(TimeBase, HardwareLinesAreExactly515Clocks)
{
    load_counting_loop(*this);
    run_frames(1);
    const uint64_t start = total_cycles;
    const uint32_t carried = line_cycles;
    run_frames(30);
    EXPECT_EQ(total_cycles - start + carried - line_cycles, 30u * 200 * 515);
}

TEST_F(TimeBase, WordAndLongAccessesOnEightBitBusesCostExtraStates)
{
    const struct {
        const char* what;
        uint32_t address;
        uint8_t prefix; // source operand (XDE) at the size: 0x82 byte, 0x92 word, 0xA2 long
        uint32_t extra;
    } cases[] = {
        {"byte from the I/O area", 0x00A0, 0x82, 0},
        {"word from RAM", 0x5000, 0x92, 0},
        {"word from RAM at an odd address", 0x5001, 0x92, 2},
        {"long from RAM", 0x5000, 0xA2, 0},
        {"long from RAM at an odd address", 0x5003, 0xA2, 2},
        {"word from the I/O area", 0x00A0, 0x92, 2},
        {"word from the cartridge window", 0x200000, 0x92, 2},
        {"long from the cartridge window", 0x800000, 0xA2, 4},
        {"long from the system ROM", 0xFF0000, 0xA2, 0},
    };
    for (const auto& c : cases) {
        write_reg_long(2, c.address); // XDE
        const uint8_t program[] = {c.prefix, 0x20}; // LD W/WA/XWA,(XDE)
        std::memcpy(&internal_ram[PROGRAM], program, sizeof program);
        regs.PC = PROGRAM;
        bus_extra_states = 0;
        execute_instruction();
        EXPECT_EQ(bus_extra_states, c.extra) << c.what;
    }
    // Fetching a long immediate from the cartridge is not charged.
    regs.PC = PROGRAM;
    const uint8_t ld_long[] = {0x40, 0x78, 0x56, 0x34, 0x12}; // LD XWA,0x12345678
    std::memcpy(&internal_ram[PROGRAM], ld_long, sizeof ld_long);
    bus_extra_states = 0;
    execute_instruction();
    EXPECT_EQ(bus_extra_states, 0u);
    // Under the hardware model a step costs (states + extras) x 2 clocks.
    EXPECT_EQ(states_to_clocks(8), (8 + bus_extra_states) * 2);
    timing_model = TIMING_ONE_CLOCK_PER_STATE;
    bus_extra_states = 4;
    EXPECT_EQ(states_to_clocks(8), 8u);
}

// A program that halts between interrupts of the vertical blank, timer 0's
// line clock and timer 2, while the Z80 counts and takes timer 3's pulses.
void load_halting_program()
{
    const uint8_t main_loop[] = {0x06, 0x00,             // EI 0
                                 0x05,                   // HALT
                                 0xC1, 0x00, 0x50, 0x61, // INC 1,(0x5000)
                                 0x68, 0xF9};            // JR back to the HALT
    const uint8_t handler[] = {0xC1, 0x00, 0x51, 0x61, 0x07}; // INC 1,(0x5100); RETI
    std::memcpy(&internal_ram[PROGRAM], main_loop, sizeof main_loop);
    std::memcpy(&internal_ram[HANDLER], handler, sizeof handler);
    for (int n : {5, 7, 9, 10}) set_vector(n, HANDLER);
    regs.PC = PROGRAM;
    set_XSP(0x6000);
    internal_ram[0x24] = 0x00; // timer 0: line clock
    internal_ram[0x22] = 3;
    internal_ram[0x73] = 4;
    internal_ram[0x28] = 0x05; // timers 2 and 3: 128 clocks
    internal_ram[0x26] = 5;
    internal_ram[0x79] = 3;
    internal_ram[0x27] = 7;
    internal_ram[0x7A] = 0; // timer 3 only for the Z80
    write_byte(0x20, 0x8D);
    const uint8_t z80_program[] = {0xED, 0x56, 0xFB, 0x3C, 0x18, 0xFD}; // IM 1; EI; INC A; JR back
    std::memcpy(&internal_ram[0x7000], z80_program, sizeof z80_program);
    const uint8_t z80_handler[] = {0x04, 0xFB, 0xED, 0x4D}; // INC B; EI; RETI
    std::memcpy(&internal_ram[0x7038], z80_handler, sizeof z80_handler);
    z80.SP = 0x0F00;
    write_word(0xB8, 0x5555);
}

TEST_F(TimeBase, HaltedCpuSkippingToTheNextEventMatchesSingleStates)
{
    struct Outcome {
        uint8_t ram[INTERNAL_RAM_SIZE];
        uint32_t pc, xsp;
        uint16_t sr;
        uint64_t clocks;
        Z80Registers z80;
        uint64_t steps;
    };
    static Outcome outcome[2][2]; // [model][skip]
    for (int model : {TIMING_ONE_CLOCK_PER_STATE, TIMING_HARDWARE}) {
        for (int skip = 0; skip < 2; ++skip) {
            machine_reset();
            timing_model = model;
            halt_skips_to_next_event = skip;
            load_halting_program();
            Outcome& o = outcome[model][skip];
            o.steps = 0;
            const uint64_t target = vblank_frames + 3;
            while (vblank_frames < target) {
                emulate_step();
                ++o.steps;
            }
            z80_run_to_now();
            std::memcpy(o.ram, internal_ram, INTERNAL_RAM_SIZE);
            o.pc = regs.PC;
            o.xsp = XSP();
            o.sr = regs.SR;
            o.clocks = total_cycles;
            o.z80 = z80;
        }
        const Outcome &a = outcome[model][0], &b = outcome[model][1];
        SCOPED_TRACE(model == TIMING_HARDWARE ? "hardware" : "one clock per state");
        EXPECT_GT(internal_ram[0x5100], 100) << "the interrupts came";
        EXPECT_GT(a.steps, 4 * b.steps) << "the skip saves steps";
        EXPECT_EQ(std::memcmp(a.ram, b.ram, INTERNAL_RAM_SIZE), 0);
        EXPECT_EQ(a.pc, b.pc);
        EXPECT_EQ(a.xsp, b.xsp);
        EXPECT_EQ(a.sr, b.sr);
        EXPECT_EQ(a.clocks, b.clocks);
        EXPECT_EQ(std::memcmp(&a.z80, &b.z80, sizeof a.z80), 0);
        EXPECT_GT(a.z80.BC >> 8, 10) << "timer 3 reached the Z80";
    }
}

TEST_F(TimeBase, InterruptsComeBetweenTheElementsOfABlockCopyAndRetiResumesIt)
{
    // LDIR of 2000 bytes in RAM while timer 2 interrupts every 128 clocks.
    const uint8_t program[] = {0x83, 0x11, 0x00}; // LDIR (XDE+),(XHL+); NOP
    std::memcpy(&internal_ram[PROGRAM], program, sizeof program);
    const uint8_t handler[] = {0xD1, 0x00, 0x51, 0x61, 0x07}; // INC.w 1,(0x5100); RETI
    std::memcpy(&internal_ram[HANDLER], handler, sizeof handler);
    set_vector(9, HANDLER);
    for (int i = 0; i < 2000; ++i) internal_ram[0x1000 + i] = uint8_t(i * 7);
    write_reg_long(3, 0x1000);
    write_reg_long(2, 0x2000);
    write_reg_word(1, 2000);
    regs.PC = PROGRAM;
    set_XSP(0x6000);
    set_IFF(0);
    internal_ram[0x28] = 0x01;
    internal_ram[0x26] = 1;
    internal_ram[0x79] = 3;
    write_byte(0x20, 0x84);
    while (regs.PC != PROGRAM + 2) emulate_step();
    EXPECT_EQ(std::memcmp(&internal_ram[0x1000], &internal_ram[0x2000], 2000), 0);
    EXPECT_EQ(read_reg_word(1), 0);
    // 2000 elements of 7 states (14 clocks) take about 218 periods of 128 clocks,
    // and the handlers' own time adds more.
    EXPECT_GE(load16(&internal_ram[0x5100]), 218);
}

TEST_F(TimeBase, Z80RunsAtHalfTheSystemClockWithinOnePercent)
{
    // Z80: a 32-bit count in DE:HL, 26 clocks a turn (INC HL; LD A,H; OR L;
    // JR NZ back), 18 more when HL wraps (INC DE; JR back). Main CPU: JR to itself.
    const uint8_t z80_program[] = {0x23, 0x7C, 0xB5, 0x20, 0xFB, 0x13, 0x18, 0xF8};
    std::memcpy(&internal_ram[0x7000], z80_program, sizeof z80_program);
    const uint8_t idle[] = {0x68, 0xFE};
    std::memcpy(&internal_ram[PROGRAM], idle, sizeof idle);
    regs.PC = PROGRAM;
    for (int model : {TIMING_HARDWARE, TIMING_ONE_CLOCK_PER_STATE}) {
        timing_model = model;
        z80.PC = 0;
        z80.HL = 0;
        z80.DE = 0;
        write_word(0xB8, 0x5555);
        const uint64_t start = total_cycles;
        run_frames(30);
        write_word(0xB8, 0xAAAA); // settles the Z80 up to here
        const double emulated_seconds = double(total_cycles - start) / 6144000.0;
        const double expected_turns = 3072000.0 * emulated_seconds / 26.0;
        const double turns = double(uint32_t(z80.DE) << 16 | z80.HL);
        EXPECT_NEAR(turns / expected_turns, 1.0, 0.01) << (model ? "hardware" : "one clock per state");
        EXPECT_NEAR(double(z80_clock_now()), double(total_cycles) / 2, 64);
    }
}

} // namespace
