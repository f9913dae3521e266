// The Z80 core on a flat 64 KiB RAM map: budgets, EI, interrupts, HALT, block repeats,
// prefixes, the XY byte and the map builder's resolver.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "sound/z80_link.h"
#include "sound/z80_map.h"
#include "sound/z80_slice.h"
#include "sound/z80core.h"

namespace {

uint8_t ram[0x10000];

class Z80Core : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::fill(std::begin(ram), std::end(ram), 0);
        z80core_map_begin();
        z80core_map_fetch(0x0000, 0xFFFF, ram);
        z80core_map_read(0x0000, 0xFFFF, ram);
        z80core_map_write(0x0000, 0xFFFF, ram);
        z80core_map_end();
        z80core_reset();
        z80.SP = 0xF000;
    }
    void TearDown() override
    {
        // Leave the machine's own map behind, with fetches above 0x0FFF unmapped again.
        z80core_map_fetch(0x0000, 0xFFFF, nullptr);
        setup_z80_map();
    }
    static void load(uint16_t address, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) ram[address++] = b;
    }
    static uint16_t word_at(uint16_t address) { return uint16_t(ram[address] | ram[uint16_t(address + 1)] << 8); }
    static void enable_interrupts(uint8_t mode)
    {
        z80.IFF1 = z80.IFF2 = Z80_IFF_ENABLED;
        z80.IM = mode;
    }
};

TEST_F(Z80Core, ResetLeavesTheListedRegisters)
{
    z80.BC = 0x1234;
    z80.IFF1 = 4;
    z80.IM = 2;
    z80.halted = 1;
    z80.pending_cycles = 7;
    z80core_reset();
    EXPECT_EQ(z80.AF, 0x0040);
    EXPECT_EQ(z80.BC, 0);
    EXPECT_EQ(z80.IX, 0xFFFF);
    EXPECT_EQ(z80.IY, 0xFFFF);
    EXPECT_EQ(z80.PC, 0);
    EXPECT_EQ(z80.SP, 0);
    EXPECT_EQ(z80.IM, 0);
    EXPECT_EQ(z80.IFF1, 0);
    EXPECT_EQ(z80.IFF2, 0);
    EXPECT_EQ(z80.halted, 0);
    EXPECT_EQ(z80.pending_cycles, 0u);
}

TEST_F(Z80Core, RunStopsAfterTheInstructionThatUsesUpTheBudget)
{
    // NOPs: remaining 10, 6, 2, then -2.
    EXPECT_EQ(z80core_run(10), 12);
    EXPECT_EQ(z80.PC, 3);
    // The overshoot is not carried: the next run has its full budget.
    EXPECT_EQ(z80core_run(4), 4);
    EXPECT_EQ(z80.PC, 4);
    // A budget of 0 still runs one instruction.
    EXPECT_EQ(z80core_run(0), 4);
    EXPECT_EQ(z80.PC, 5);
}

TEST_F(Z80Core, InstructionAfterEiIsFreeAndEiCostsFour)
{
    load(0, {0xFB}); // EI, then NOPs
    // 20 - 4 (EI, the NOP after it free) leaves 16 for four more NOPs.
    EXPECT_EQ(z80core_run(20), 20);
    EXPECT_EQ(z80.PC, 6);
    EXPECT_EQ(z80.IFF1, Z80_IFF_ENABLED);
    EXPECT_EQ(z80.IFF2, Z80_IFF_ENABLED);
}

TEST_F(Z80Core, InterruptRequestedBeforeEiIsTakenAfterTheNextInstruction)
{
    z80.IM = 1;
    load(0, {0xFB, 0x00}); // EI; NOP
    z80core_irq(0xFF);     // ignored for now: interrupts are disabled
    EXPECT_EQ(z80.PC, 0);
    // EI 4 + NOP free; the entry's 13 cycles come out of this run, which ends there.
    EXPECT_EQ(z80core_run(8), 17);
    EXPECT_EQ(z80.SP, 0xEFFE);
    EXPECT_EQ(word_at(0xEFFE), 0x0002); // after the NOP that followed EI
    EXPECT_EQ(z80.PC, 0x0038);
    EXPECT_EQ(z80.IFF1, 0);
    EXPECT_EQ(z80.pending_cycles, 0u);
}

TEST_F(Z80Core, ARunOfPrefixesStopsAtTheBudget)
{
    // Found by fuzzing: each DD or FD that falls through to another prefix dispatched
    // without looking at the budget, so 4 KiB of them ran as one instruction.
    for (uint16_t a = 0; a < 0x1000; ++a) ram[a] = a & 1 ? 0xFD : 0xDD;
    EXPECT_EQ(z80core_run(100), 100); // 25 prefixes of 4 cycles
    EXPECT_EQ(z80.PC, 25);
    EXPECT_EQ(z80core_run(100), 100);
    EXPECT_EQ(z80.PC, 50);
}

TEST_F(Z80Core, HeldInterruptWithEiRetiHandlerKeepsRunsWithinBudget)
{
    // Found by fuzzing: the line stays high and the handler is EI; RETI, so every
    // EI ends in a new entry. Entries left for the next run's budget added more
    // cycles than were run, and the runs grew without bound.
    enable_interrupts(1);
    load(0x38, {0xFB, 0xED, 0x4D}); // EI; RETI
    z80core_irq(0xFF);
    for (int run = 0; run < 40; ++run) {
        const int used = z80core_run(1000);
        ASSERT_LE(used, 1000 + 40) << "run " << run;
        ASSERT_EQ(z80.pending_cycles, 0u) << "run " << run;
    }
}

TEST_F(Z80Core, ReleasedRequestIsNotLatched)
{
    z80core_irq(0xFF);
    z80core_irq_release();
    EXPECT_EQ(z80.PC, 0);
    load(0, {0xFB}); // EI
    z80core_run(12); // EI (the NOP after it free), then two NOPs
    EXPECT_EQ(z80.PC, 4);
    EXPECT_EQ(z80.SP, 0xF000);
    EXPECT_EQ(z80.pending_cycles, 0u);
}

TEST_F(Z80Core, MaskableInterruptInEachMode)
{
    struct Case {
        uint8_t mode, data;
        uint16_t entry;
        uint32_t cycles;
    };
    const Case cases[] = {
        {0, 0xFF, 0x0038, 13}, // the data byte taken as RST 38h
        {0, 0xCF, 0x0008, 13}, // RST 08h
        {1, 0x00, 0x0038, 13},
        {2, 0xFF, 0x3456, 19}, // vector read at I * 256 + data: 0x12FF and 0x1300
    };
    for (const Case& c : cases) {
        SetUp();
        z80.I = 0x12;
        load(0x12FF, {0x56, 0x34});
        z80.PC = 0x0200;
        enable_interrupts(c.mode);
        z80core_irq(c.data);
        z80core_irq_release();
        EXPECT_EQ(z80.PC, c.entry) << int(c.mode) << ' ' << int(c.data);
        EXPECT_EQ(word_at(z80.SP), 0x0200);
        EXPECT_EQ(z80.IFF1, 0);
        EXPECT_EQ(z80.IFF2, 0);
        EXPECT_EQ(z80.pending_cycles, c.cycles);
        // The interrupt's cycles are added to the next run's budget.
        const int used = z80core_run(10);
        EXPECT_GE(used, int(10 + c.cycles));
        EXPECT_LT(used, int(10 + c.cycles + 4));
        EXPECT_EQ(z80.pending_cycles, 0u);
    }
}

TEST_F(Z80Core, HaltedRunEndsAtOnceUntilAnInterrupt)
{
    load(0x10, {0x76}); // HALT
    z80.PC = 0x10;
    // HALT leaves remaining = (remaining & 3) - 4: (10 & 3) - 4 = -2.
    EXPECT_EQ(z80core_run(10), 12);
    EXPECT_EQ(z80.halted, 1);
    EXPECT_EQ(z80.PC, 0x11);
    EXPECT_EQ(z80core_run(100), 104); // (100 & 3) - 4 = -4
    EXPECT_EQ(z80.PC, 0x11);

    z80.IFF2 = Z80_IFF_ENABLED;
    z80core_nmi();
    EXPECT_EQ(z80.halted, 0);
    EXPECT_EQ(z80.PC, 0x0066);
    EXPECT_EQ(word_at(z80.SP), 0x0011);
    EXPECT_EQ(z80.IFF1, 0);
    EXPECT_EQ(z80.IFF2, Z80_IFF_ENABLED);
    EXPECT_EQ(z80.pending_cycles, 11u);
}

TEST_F(Z80Core, HaltRightAfterEiStopsTheRun)
{
    load(0, {0xFB, 0x76, 0x3C}); // EI; HALT; INC A
    z80core_run(100);
    EXPECT_EQ(z80.halted, 1);
    EXPECT_EQ(z80.PC, 2);
    EXPECT_EQ(z80.AF >> 8, 0);
    // An interrupt wakes it; the pushed address is the one after the HALT.
    z80.IM = 1;
    z80core_irq(0xFF);
    z80core_irq_release();
    EXPECT_EQ(z80.halted, 0);
    EXPECT_EQ(word_at(z80.SP), 0x0002);
}

TEST_F(Z80Core, LdirRunsOutOfBudgetAndCarriesOnNextRun)
{
    load(0x0100, {0xED, 0xB0, 0x76}); // LDIR; HALT
    for (int i = 0; i < 100; ++i) ram[0x2000 + i] = uint8_t(i + 1);
    z80.PC = 0x0100;
    z80.HL = 0x2000;
    z80.DE = 0x3000;
    z80.BC = 100;
    // Remaining 50, 29, 8, then -13: three bytes copied.
    EXPECT_EQ(z80core_run(50), 63);
    EXPECT_EQ(z80.BC, 97);
    EXPECT_EQ(z80.PC, 0x0100);
    EXPECT_TRUE(z80.AF & 0x04); // P/V: more to copy
    EXPECT_EQ(ram[0x3002], 3);
    EXPECT_EQ(ram[0x3003], 0);

    z80core_run(10000);
    EXPECT_EQ(z80.BC, 0);
    EXPECT_FALSE(z80.AF & 0x04);
    EXPECT_EQ(z80.HL, 0x2064);
    EXPECT_EQ(z80.DE, 0x3064);
    EXPECT_EQ(z80.PC, 0x0103);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ram[0x3000 + i], i + 1) << i;
}

TEST_F(Z80Core, LdirThatOverwritesItselfRunsTheNewBytes)
{
    load(0x0100, {0xED, 0xB0, 0x76}); // LDIR; HALT
    load(0x0200, {0x00, 0x00});
    z80.PC = 0x0100;
    z80.HL = 0x0200;
    z80.DE = 0x0100;
    z80.BC = 8;
    // One step (21) overwrites the ED, the LDIR ends (16), then NOP (4) and OR B (4)
    // from the changed bytes, then HALT: (1000 - 45) & 3 - 4 = -1.
    EXPECT_EQ(z80core_run(1000), 1001);
    EXPECT_EQ(z80.BC, 7);
    EXPECT_EQ(ram[0x0100], 0x00);
    EXPECT_EQ(z80.PC, 0x0103);
    EXPECT_EQ(z80.halted, 1);
}

TEST_F(Z80Core, CpirStopsAtTheMatch)
{
    load(0x0100, {0xED, 0xB1, 0x76}); // CPIR; HALT
    load(0x2000, {1, 2, 3, 4, 5});
    z80.PC = 0x0100;
    z80.AF = 0x0300;
    z80.HL = 0x2000;
    z80.BC = 5;
    // Two repeated steps (21 each) and the matching one (16), then HALT.
    EXPECT_EQ(z80core_run(1000), 1000 - ((1000 - 58) & 3) + 4);
    EXPECT_EQ(z80.HL, 0x2003);
    EXPECT_EQ(z80.BC, 2);
    EXPECT_TRUE(z80.AF & 0x40); // Z: found
    EXPECT_TRUE(z80.AF & 0x04); // P/V: BC not 0
}

TEST_F(Z80Core, FlagBitsThreeAndFiveFollowTheXyByte)
{
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> program;
        uint8_t a;
        uint8_t expected_bits; // F & 0x28 at the end of the run
    };
    const Case cases[] = {
        {"CP n takes the operand", {0xFE, 0x28, 0x76}, 0x00, 0x28},
        {"SUB n takes the result", {0xD6, 0x28, 0x76}, 0x00, 0x08}, // 0xD8: bit 3 only
        {"SCF takes A", {0x37, 0x76}, 0x28, 0x28},
        {"BIT n,r takes r", {0x06, 0x08, 0xCB, 0x40, 0x76}, 0x00, 0x08},
        {"BIT n,(HL) keeps it", {0xFE, 0x20, 0x21, 0x00, 0x20, 0xCB, 0x46, 0x76}, 0x00, 0x20},
        {"BIT n,(IX+d) takes the address high byte", {0xDD, 0x21, 0x00, 0x28, 0xDD, 0xCB, 0x00, 0x46, 0x76}, 0, 0x28},
        {"ADD HL,rr takes the high byte", {0x21, 0x00, 0x20, 0x01, 0x00, 0x08, 0x09, 0x76}, 0x00, 0x28},
        {"LD A,n sets no flags", {0xFE, 0x08, 0x3E, 0x20, 0x76}, 0x00, 0x08},
    };
    for (const Case& c : cases) {
        SetUp();
        uint16_t at = 0;
        for (uint8_t b : c.program) ram[at++] = b;
        z80.AF = uint16_t(c.a << 8);
        z80core_run(1000);
        EXPECT_EQ(z80.AF & 0x28, c.expected_bits) << c.name;
    }
}

TEST_F(Z80Core, PushAfAndExAfShowTheXyBits)
{
    // CP 0x28 (XY byte 0x28); PUSH AF; EX AF,AF'; POP BC
    load(0, {0xFE, 0x28, 0xF5, 0x08, 0xC1, 0x76});
    z80.AF2 = 0x1200;
    z80core_run(1000);
    EXPECT_EQ(z80.BC & 0x28, 0x28);
    EXPECT_EQ(z80.AF2 & 0x28, 0x28);
    EXPECT_EQ(z80.AF, 0x1200);
}

TEST_F(Z80Core, IndexPrefixWithoutIndexedFormFallsThrough)
{
    for (uint8_t prefix : {uint8_t(0xDD), uint8_t(0xFD)}) {
        SetUp();
        load(0, {prefix, 0x00});
        EXPECT_EQ(z80core_run(1), 8) << int(prefix); // 4 for the prefix + NOP
        EXPECT_EQ(z80.PC, 2);
        // DD 04 is INC B on B, not on an index half.
        SetUp();
        load(0, {prefix, 0x04, 0x76});
        z80core_run(100);
        EXPECT_EQ(z80.BC, 0x0100);
        EXPECT_EQ(z80.IX, 0xFFFF);
        EXPECT_EQ(z80.IY, 0xFFFF);
    }
}

TEST_F(Z80Core, IndexedCbFormsCopyTheResultIntoTheRegister)
{
    // LD IX,0x2000; RLC (IX+1) with copy to B (DD CB 01 00); SET 7,(IX+2) with copy to A.
    load(0, {0xDD, 0x21, 0x00, 0x20, 0xDD, 0xCB, 0x01, 0x00, 0xDD, 0xCB, 0x02, 0xFF, 0x76});
    load(0x2001, {0x81, 0x01});
    const int used = z80core_run(1);
    EXPECT_EQ(used, 14); // LD IX,nn alone
    z80core_run(1000);
    EXPECT_EQ(ram[0x2001], 0x03);
    EXPECT_EQ(z80.BC >> 8, 0x03);
    EXPECT_EQ(ram[0x2002], 0x81);
    EXPECT_EQ(z80.AF >> 8, 0x81);
}

TEST_F(Z80Core, CycleCountsOfThisCore)
{
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> program;
        int cycles;
    };
    const Case cases[] = {
        // After reset Z is set.
        {"RET NZ, not taken", {0xC0}, 5},
        {"RET Z, taken", {0xC8}, 5},
        {"CALL NZ,nn, not taken", {0xC4, 0x00, 0x10}, 10},
        {"CALL Z,nn, taken", {0xCC, 0x00, 0x10}, 10},
        {"POP BC", {0xC1}, 14},
        {"ADD A,n", {0xC6, 0x01}, 8},
        {"LD (nn),BC", {0xED, 0x43, 0x00, 0x20}, 16},
        {"LD SP,(nn)", {0xED, 0x7B, 0x00, 0x20}, 16},
        {"JR Z, taken", {0x28, 0x00}, 12},
        {"JR NZ, not taken", {0x20, 0x00}, 7},
        {"DJNZ taken", {0x10, 0x00}, 13},
        {"ED no-op", {0xED, 0x00}, 8},
        {"LD A,(IX+d)", {0xDD, 0x7E, 0x00}, 19},
        {"BIT 0,(IY+d)", {0xFD, 0xCB, 0x00, 0x46}, 20},
        {"RETN", {0xED, 0x45}, 14},
    };
    for (const Case& c : cases) {
        SetUp();
        z80.BC = 0x0200; // DJNZ: B = 2
        uint16_t at = 0;
        for (uint8_t b : c.program) ram[at++] = b;
        EXPECT_EQ(z80core_run(1), c.cycles) << c.name;
    }
}

TEST_F(Z80Core, RCountsFetchesAndKeepsBitSevenOfLdRA)
{
    // LD A,0x80; LD R,A; NOP; NOP; LD A,R
    load(0, {0x3E, 0x80, 0xED, 0x4F, 0x00, 0x00, 0xED, 0x5F, 0x76});
    z80core_run(1000);
    // After LD R,A: 0x80; then NOP, NOP, ED, 5F: four fetches.
    EXPECT_EQ(z80.AF >> 8, 0x84);
}

TEST_F(Z80Core, ResolverServesSingleAddressRegions)
{
    static uint8_t port_byte;
    port_byte = 0x5A;
    z80core_map_begin();
    z80core_map_fetch(0x0000, 0x0FFF, ram);
    z80core_map_read(0x0000, 0x0FFF, ram);
    z80core_map_write(0x0000, 0x0FFF, ram);
    z80core_map_read(0x8000, 0x8000, [](uint16_t) -> uint8_t { return port_byte; });
    z80core_map_write(0x8000, 0x8000, [](uint16_t, uint8_t v) { port_byte = v; });
    z80core_map_read(0x9010, 0x9011, ram + 0x0800); // direct, inside one page
    z80core_map_end();
    ram[0x0800] = 0x11;
    ram[0x0801] = 0x22;

    EXPECT_EQ(z80_read(0x8000), 0x5A);
    EXPECT_EQ(z80_read(0x8001), 0xFF); // same page, no region: the catch-all
    EXPECT_EQ(z80_read(0x80FF), 0xFF);
    EXPECT_EQ(z80_read(0x1000), 0xFF); // no page mapped
    EXPECT_EQ(z80_read(0x9010), 0x11);
    EXPECT_EQ(z80_read(0x9011), 0x22);
    EXPECT_EQ(z80_read(0x9012), 0xFF);
    z80_write(0x8001, 0x99);
    EXPECT_EQ(port_byte, 0x5A);
    z80_write(0x8000, 0x77);
    EXPECT_EQ(port_byte, 0x77);
    z80_write(0x1000, 0x12); // dropped

    // An instruction fetched outside every fetch region reads 0xFF: RST 38h.
    z80core_map_fetch(0x1000, 0xFFFF, nullptr);
    z80.PC = 0x1000;
    z80.SP = 0x0F00;
    z80core_run(1);
    EXPECT_EQ(z80.PC, 0x0038);
    EXPECT_EQ(ram[0x0EFE], 0x01);
    EXPECT_EQ(ram[0x0EFF], 0x10);
}

TEST_F(Z80Core, FullRegionListIgnoresFurtherRegionsButKeepsTheCatchAll)
{
    z80core_map_begin();
    for (uint32_t i = 0; i < 100; ++i) z80core_map_read(0x4000 + i * 2, 0x4000 + i * 2, ram + i);
    z80core_map_end();
    int used = 0;
    for (const Z80Region& r : z80_read_regions) used += r.first != Z80_REGION_FREE;
    EXPECT_EQ(used, Z80_REGION_ENTRIES);
    const Z80Region& last = z80_read_regions[Z80_REGION_ENTRIES - 1];
    EXPECT_EQ(last.first, 0u);
    EXPECT_EQ(last.last, 0xFFFFu);
    ram[62] = 0x62;
    EXPECT_EQ(z80_read(0x4000 + 62 * 2), 0x62); // the 63rd region was taken
    EXPECT_EQ(z80_read(0x4000 + 63 * 2), 0xFF); // the 64th was not
    EXPECT_EQ(z80_read(0x4001), 0xFF);
    // Bad ranges are ignored.
    z80core_map_begin();
    z80core_map_read(0x5000, 0x4000, ram);
    z80core_map_read(0x10000, 0x10010, ram);
    EXPECT_EQ(z80_read_regions[0].first, Z80_REGION_FREE);
}

} // namespace

namespace {

std::vector<uint64_t> write_clocks; // each write's clock and byte

void note_write(uint16_t, uint8_t value) { write_clocks.push_back(z80_clock_now() << 8 | value); }

// Runs the time up to `end` clocks in runs of the budgets given (in turn), keeping
// the Z80's clock as the machine does; the writes' clocks and the registers after.
std::pair<std::vector<uint64_t>, Z80Registers> run_cut(const std::vector<uint32_t>& budgets, uint64_t end)
{
    write_clocks.clear();
    z80core_reset();
    z80.SP = 0xF000;
    z80_clock = 0;
    for (size_t i = 0; z80_clock < end; ++i) {
        const uint64_t left = end - z80_clock;
        z80_clock += uint64_t(z80core_run(uint32_t(std::min<uint64_t>(left, budgets[i % budgets.size()]))));
    }
    return {write_clocks, z80};
}

} // namespace

// The machine may run the Z80's time late and in fewer runs (sound/z80_slice.h): a
// stretch of time must do the same however runs cut it. Block repeats are what a cut
// can fall inside of: a repeat cut there is fetched again by the next run, and still
// counts R and stamps each step's write as one run would.
TEST_F(Z80Core, RepeatsCountTheSameHoweverRunsCutThem)
{
    z80core_map_begin();
    z80core_map_fetch(0x0000, 0xFFFF, ram);
    z80core_map_read(0x0000, 0xFFFF, ram);
    z80core_map_write(0x0000, 0x7FFF, ram);
    z80core_map_write(0x8000, 0x80FF, note_write);
    z80core_map_end();
    // LD HL,0100h; LD DE,8000h; LD BC,6; LDIR; LD HL,0100h; LD BC,5; CPIR; JR 0
    load(0, {0x21, 0x00, 0x01, 0x11, 0x00, 0x80, 0x01, 0x06, 0x00, 0xED, 0xB0,
             0x21, 0x00, 0x01, 0x01, 0x05, 0x00, 0xED, 0xB1, 0x18, 0xEB});
    load(0x100, {1, 2, 3, 4, 5, 6});
    const auto whole = run_cut({100000}, 20000);
    ASSERT_GT(whole.first.size(), 300u);
    for (const std::vector<uint32_t>& budgets : std::vector<std::vector<uint32_t>>{{1}, {7, 30, 2, 64, 13}, {21}, {64}}) {
        const auto cut = run_cut(budgets, 20000);
        EXPECT_EQ(cut.first, whole.first) << "budgets from " << budgets[0];
        EXPECT_EQ(cut.second.R, whole.second.R) << "budgets from " << budgets[0];
        EXPECT_EQ(cut.second.PC, whole.second.PC) << "budgets from " << budgets[0];
        EXPECT_EQ(cut.second.BC, whole.second.BC) << "budgets from " << budgets[0];
    }
}
