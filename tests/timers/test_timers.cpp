/*
 * Drives the timers and the line clock by hand: registers are written into internal RAM,
 * timers_advance feeds cycles, scanline_advance ends lines, and counters, prescalers, PC and stack
 * frames show the outcome. Most tests run no CPU instructions; the ones that measure whole lines
 * and frames use emulate_step on an idle loop. Each interrupt used has its own handler address, so
 * PC names the one entered last and the stacked frames give the order. Where both clock calls
 * appear, timers_advance comes first: it adds the cycles that scanline_advance then tests.
 */
#include "tests/support/machine_fixture.h"

#include "core/interrupts.h"
#include "core/machine.h"
#include "core/time_base.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "host/display.h"
#include "memory/memory.h"
#include "video/renderer.h"

namespace {

constexpr uint32_t ORIGINAL_PC = 0x005000;
constexpr uint32_t STACK_TOP = 0x6C00;
// Distinct addresses 16 bytes apart, none equal to ORIGINAL_PC: handler(7) is 0x4070.
constexpr uint32_t handler(int number) { return 0x4000 + 0x10 * uint32_t(number); }

// Both tables are indexed by timer number, because the register addresses are not evenly spaced.
constexpr uint16_t compare_register[4] = {0x22, 0x23, 0x26, 0x27};
constexpr uint16_t priority_register[4] = {0x73, 0x74, 0x79, 0x7A};

// The timers and the line clock as the one-clock-per-state model runs them
// (the hardware model's differences are tested after them).
class Timers : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        timing_model = TIMING_ONE_CLOCK_PER_STATE;
        // Vector 5 is the vertical blank, 7 to 10 are timers 0 to 3.
        for (int n : {5, 7, 8, 9, 10}) store32(&internal_ram[0x6FB8 + 4 * n], handler(n));
        set_XSP(STACK_TOP);
        regs.PC = ORIGINAL_PC;
        // A compare value of 0 never matches, so no timer interrupts until a test sets its own.
        for (int t = 0; t < 4; ++t) internal_ram[compare_register[t]] = 0;
    }

    // Clock select field of timer t.
    static void set_select(int t, int select)
    {
        // Two timers share a register, the odd one in bits 3-2: set_select(3, 1) makes those bits
        // of 0x28 01 and leaves timer 2's field alone.
        uint8_t& reg = internal_ram[t < 2 ? 0x24 : 0x28];
        const int shift = (t & 1) * 2;
        reg = uint8_t((reg & ~(3 << shift)) | (select << shift));
    }
    // Stores directly instead of through write_byte, so the counters of stopped timers are not
    // cleared as a side effect. Bit t runs timer t.
    static void run_timers(uint8_t bits) { internal_ram[0x20] = uint8_t(0x80 | bits); }
    // The PC of the n-th interrupt frame from the top of the stack, and its SR's IFF.
    static uint32_t frame_pc(int n) { return load32(&internal_ram[XSP() + 6 * n + 2]); }
    // A frame is 6 bytes, SR at offset 0 and PC at offset 2, and n = 0 is the newest. IFF is bits
    // 14-12 of SR, so 0xA2D5 gives 2.
    static int frame_iff(int n) { return (load16(&internal_ram[XSP() + 6 * n]) >> 12) & 7; }
};

struct SelectCase {
    int timer;
    int select;
    uint32_t cycles; // cycles to the first tick, 0 = never
};

} // namespace

TEST_F(Timers, ClockSelectsTickAtTheirThresholds)
{
    // Timer 0 with select 0 is left out because it counts lines, which the line clock tests cover.
    const SelectCase cases[] = {
        {0, 1, 128}, {0, 2, 512}, {0, 3, 2048},
        {1, 0, 0}, {1, 1, 128}, {1, 2, 2048}, {1, 3, 32768},
        {2, 0, 0}, {2, 1, 128}, {2, 2, 512}, {2, 3, 2048},
        {3, 0, 0}, {3, 1, 128}, {3, 2, 2048}, {3, 3, 32768},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.timer) + " select " + std::to_string(c.select));
        timers_reset();
        run_timers(uint8_t(1 << c.timer));
        set_select(c.timer, c.select);
        uint32_t ticked_at = 0;
        // Single cycles find the exact threshold. The limit lies above the largest one, 32768, so
        // a result still 0 means the timer did not tick.
        for (uint32_t cycle = 1; cycle <= 40000 && ticked_at == 0; ++cycle) {
            timers_advance(1);
            if (timer_count[c.timer] != 0) ticked_at = cycle;
        }
        EXPECT_EQ(ticked_at, c.cycles);
        if (c.cycles) {
            EXPECT_EQ(timer_prescale[c.timer], 0u);
        }
    }
}

TEST_F(Timers, TickDiscardsTheCyclesAboveTheThreshold)
{
    run_timers(0x01);
    set_select(0, 1);
    // 72 cycles past the threshold of 128, which the tick throws away.
    timers_advance(200);
    EXPECT_EQ(timer_count[0], 1);
    EXPECT_EQ(timer_prescale[0], 0u);
    timers_advance(100); // 172 if the excess had been kept
    EXPECT_EQ(timer_count[0], 1);
}

TEST_F(Timers, LineClockTicksOnlyOnLines0To150And199)
{
    const struct { uint8_t line; bool ticks; } cases[] = {
        {0, true}, {150, true}, {151, false}, {152, false}, {198, false}, {199, true},
    };
    // Set once for all cases, so this relies on timers_reset leaving the run and select registers
    // alone.
    run_timers(0x01);
    set_select(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        timers_reset();
        internal_ram[0x8009] = c.line;
        timers_advance(255);
        timers_advance(255);
        EXPECT_EQ(timer_count[0], 0) << "510 cycles";
        timers_advance(5); // exactly 515
        EXPECT_EQ(timer_count[0], c.ticks ? 1 : 0);
    }
}

TEST_F(Timers, LineClockAccumulatesOutsideItsLinesThenTicksOnce)
{
    run_timers(0x01);
    set_select(0, 0);
    internal_ram[0x8009] = 151;
    // 2000 cycles gather on a line that gives no ticks.
    for (int i = 0; i < 10; ++i) timers_advance(200);
    EXPECT_EQ(timer_count[0], 0);
    EXPECT_EQ(timer_prescale[0], 2000u);
    internal_ram[0x8009] = 199;
    timers_advance(1);
    EXPECT_EQ(timer_count[0], 1);
    EXPECT_EQ(timer_prescale[0], 0u);
    timers_advance(1);
    EXPECT_EQ(timer_count[0], 1);
}

TEST_F(Timers, LineClockTicksOneStepBeforeTheLineEnds)
{
    run_timers(0x01);
    set_select(0, 0);
    int tick_step = 0, line_step = 0;
    // The tick needs 515 cycles but the line ends only above 515, so 5-cycle steps separate the
    // two events by one step.
    for (int step = 1; step <= 200 && line_step == 0; ++step) {
        timers_advance(5);
        scanline_advance();
        if (tick_step == 0 && timer_count[0] == 1) tick_step = step;
        if (internal_ram[0x8009] == 1) line_step = step;
    }
    EXPECT_EQ(tick_step, 103); // 515 cycles
    EXPECT_EQ(line_step, 104); // 520 cycles
}

TEST_F(Timers, SeveralRequestsInOneStepNestByTheRaisedMask)
{
    // Timer 0 asks first. A request is taken when its priority is at least IFF (priority 0 also at
    // IFF 1), and each entry raises IFF by one. From IFF 2 with both priorities 3, timer 0 raises
    // it to 3, which still admits timer 1, and IFF ends at 4.
    const struct {
        int iff, priority0, priority1;
        uint32_t pc;     // handler running first
        int final_iff;
        int accepted;
    } cases[] = {
        {1, 0, 0, handler(7), 2, 1}, // IFF 1 accepts priority 0, IFF 2 then refuses it
        {0, 0, 0, handler(8), 2, 2}, // IFF 0 -> 1 still counts as level 0
        {3, 3, 3, handler(7), 4, 1},
        {2, 3, 3, handler(8), 4, 2}, // both taken; timer 1's handler runs first
        {4, 3, 5, handler(8), 5, 1}, // timer 0 refused, timer 1 taken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("IFF " + std::to_string(c.iff));
        timers_reset();
        set_XSP(STACK_TOP);
        regs.PC = ORIGINAL_PC;
        set_IFF(c.iff);
        run_timers(0x03);
        set_select(0, 1);
        set_select(1, 1);
        // Compare 1 turns the first tick of both timers into a match, so both ask in the same
        // step.
        internal_ram[0x22] = internal_ram[0x23] = 1;
        internal_ram[0x73] = uint8_t(c.priority0);
        internal_ram[0x74] = uint8_t(c.priority1);

        timers_advance(128);

        EXPECT_EQ(timer_count[0], 0);
        EXPECT_EQ(timer_count[1], 0);
        EXPECT_EQ(regs.PC, c.pc);
        EXPECT_EQ(IFF(), c.final_iff);
        // Each accepted request pushes one 6-byte frame; a refused one leaves the stack alone.
        EXPECT_EQ(XSP(), STACK_TOP - 6u * c.accepted);
        EXPECT_EQ(frame_pc(c.accepted - 1), ORIGINAL_PC) << "the first frame returns to the program";
        if (c.accepted == 2) {
            EXPECT_EQ(frame_pc(0), handler(7)) << "timer 1 returns into timer 0's handler";
        }
    }
}

TEST_F(Timers, OneStepRequestsTimers0To3ThenVerticalBlank)
{
    set_IFF(0);
    run_timers(0x0F);
    for (int t = 0; t < 4; ++t) {
        set_select(t, 1);
        internal_ram[compare_register[t]] = 1;
        // Priority 7 passes the masks 0 to 3 that the earlier entries leave behind.
        internal_ram[priority_register[t]] = 7;
    }
    internal_ram[0x8009] = 152;
    line_cycles = 400;
    const uint64_t presented = presented_frames;

    timers_advance(128);
    scanline_advance();

    EXPECT_EQ(regs.PC, handler(5));
    EXPECT_EQ(IFF(), 5);
    EXPECT_EQ(presented_frames, presented + 1);
    // Each frame returns into the handler entered just before it.
    const uint32_t returns[] = {handler(10), handler(9), handler(8), handler(7), ORIGINAL_PC};
    // The saved SR holds the mask from before the entry: 4 in the newest frame, down to 0 in the
    // oldest.
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(frame_pc(n), returns[n]) << "frame " << n;
        EXPECT_EQ(frame_iff(n), 4 - n) << "frame " << n;
    }
}

TEST_F(Timers, CompareZeroNeverFiresAndTheCounterWraps)
{
    set_IFF(0);
    run_timers(0x01);
    set_select(0, 1);
    internal_ram[0x73] = 7;
    for (int tick = 0; tick < 255; ++tick) timers_advance(128);
    EXPECT_EQ(timer_count[0], 255);
    // The 256th tick wraps the counter to 0, equal to the compare value, yet nothing fires.
    timers_advance(128);
    EXPECT_EQ(timer_count[0], 0);
    EXPECT_EQ(regs.PC, ORIGINAL_PC);
    EXPECT_EQ(XSP(), STACK_TOP);
}

TEST_F(Timers, LoweredCompareFiresAtTheNextStepWithoutATick)
{
    set_IFF(0);
    run_timers(0x02);
    internal_ram[0x74] = 7;
    set_select(1, 1);
    for (int tick = 0; tick < 10; ++tick) timers_advance(128);
    ASSERT_EQ(timer_count[1], 10);

    set_select(1, 0); // timer 1 never ticks on select 0
    internal_ram[0x23] = 20;
    // 255000 cycles, far past the slowest threshold, show that select 0 really stops the ticks
    // while the count of 10 stays below 20.
    for (int i = 0; i < 1000; ++i) timers_advance(255);
    EXPECT_EQ(timer_count[1], 10);
    EXPECT_EQ(regs.PC, ORIGINAL_PC);

    // The count of 10 is already past 5. It fires all the same, so the test is "at least", not
    // "equal", and it is made without waiting for a tick.
    internal_ram[0x23] = 5;
    timers_advance(1);
    EXPECT_EQ(timer_count[1], 0);
    EXPECT_EQ(regs.PC, handler(8));
}

TEST_F(Timers, MatchResetsTheCounterEvenWhenTheMaskRefuses)
{
    // Timer 2 on 128 cycles, compare 3, priority 4: with 8-cycle steps the
    // third tick comes at step 48.
    for (int level : {4, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        timers_reset();
        regs.PC = ORIGINAL_PC;
        set_XSP(STACK_TOP);
        set_IFF(level);
        run_timers(0x04);
        set_select(2, 1);
        internal_ram[0x26] = 3;
        internal_ram[0x79] = 4;
        // 376 cycles: ticks at 128 and 256, with the third still 8 cycles away at 384.
        for (int step = 0; step < 47; ++step) timers_advance(8);
        EXPECT_EQ(timer_count[2], 2);
        EXPECT_EQ(regs.PC, ORIGINAL_PC);
        timers_advance(8);
        EXPECT_EQ(timer_count[2], 0);
        EXPECT_EQ(regs.PC, level == 4 ? handler(9) : ORIGINAL_PC);
    }
}

TEST_F(Timers, StoppedTimerNeitherTicksNorComparesButAccumulates)
{
    set_IFF(0);
    run_timers(0x00);
    set_select(0, 1);
    internal_ram[0x22] = 1;
    internal_ram[0x73] = 7;
    // Already above the compare value of 1, so any comparison made while stopped would show at
    // once.
    timer_count[0] = 5;
    timers_advance(100);
    timers_advance(100);
    EXPECT_EQ(timer_count[0], 5);
    EXPECT_EQ(timer_prescale[0], 200u);
    EXPECT_EQ(regs.PC, ORIGINAL_PC);

    // Bit 0 is set, so this write keeps timer 0's count. The next step ticks it from 5 to 6, past
    // the compare value, and the match resets it.
    write_byte(0x20, 0x81);
    timers_advance(1); // the gathered cycles tick at once, and the match fires
    EXPECT_EQ(timer_count[0], 0);
    EXPECT_EQ(timer_prescale[0], 0u);
    EXPECT_EQ(regs.PC, handler(7));
}

TEST_F(Timers, RunRegisterWriteClearsTheStoppedTimersCounters)
{
    const uint8_t counts[4] = {1, 2, 3, 4};
    for (int t = 0; t < 4; ++t) timer_count[t] = counts[t];
    write_byte(0x20, 0x8F);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(timer_count[t], counts[t]);
    // 0x85 runs timers 0 and 2, so only 1 and 3 are cleared.
    write_byte(0x20, 0x85);
    EXPECT_EQ(timer_count[0], 1);
    EXPECT_EQ(timer_count[1], 0);
    EXPECT_EQ(timer_count[2], 3);
    EXPECT_EQ(timer_count[3], 0);
    write_byte(0x20, 0x80);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(timer_count[t], 0);
}

// ---- scanline clock ----

using ScanlineClock = Timers;

TEST_F(ScanlineClock, LineTakes65StepsOf8CyclesAndFrame13000)
{
    // The idle loop at 0xFFFFFE is one 8-cycle JR per step.
    regs.PC = 0xFFFFFE;
    // 64 steps make 512 cycles, too few to end the line; the 65th makes 520. The 5 cycles above
    // 515 are dropped, so each line takes 65 steps and 200 lines take 13000.
    for (int step = 0; step < 64; ++step) emulate_step();
    EXPECT_EQ(internal_ram[0x8009], 0);
    emulate_step();
    EXPECT_EQ(internal_ram[0x8009], 1);
    EXPECT_EQ(line_cycles, 0u);

    const uint64_t start = vblank_frames;
    int steps = 0, first = 0;
    // Measures from one vertical blank to the next, because the frame already under way is
    // partial. The step limit ends the loop if the line clock stalls.
    while (vblank_frames < start + 2 && steps < 40000) {
        emulate_step();
        ++steps;
        if (vblank_frames == start + 1 && first == 0) first = steps;
    }
    EXPECT_EQ(steps - first, 13000);
}

TEST_F(ScanlineClock, StatusShowsBlankingFromLine152ThroughLine199)
{
    regs.PC = 0xFFFFFE;
    int blank_lines = 0;
    uint8_t previous = internal_ram[0x8009];
    // Three frames from line 0: status checked on every line change.
    for (int step = 0; step < 3 * 13000; ++step) {
        emulate_step();
        const uint8_t line = internal_ram[0x8009];
        if (line == previous) continue;
        previous = line;
        // The register already names the next line: 153 means line 152 has
        // ended and blanking began; 0 means line 199 has ended and it is over.
        const bool blanking = line >= 153;
        EXPECT_EQ(internal_ram[0x8010], blanking ? 0x40 : 0x00) << "line " << int(line);
        if (blanking) ++blank_lines;
    }
    EXPECT_EQ(blank_lines, 3 * 47); // lines 153-199 seen in each frame
}

TEST_F(ScanlineClock, VerticalBlankPresentsAndInterruptsOnlyUpToLevel5)
{
    // When the mask refuses the vertical blank, no picture is presented, though vblank_frames
    // still counts. A zero vector stops only the entry: the picture is presented.
    const struct { int iff; bool vector; bool presented; bool taken; } cases[] = {
        {0, true, true, true}, {1, true, true, true}, {5, true, true, true},
        {6, true, false, false}, {7, true, false, false}, {0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("IFF " + std::to_string(c.iff) + (c.vector ? "" : ", zero vector"));
        regs.PC = ORIGINAL_PC;
        set_XSP(STACK_TOP);
        set_IFF(c.iff);
        // This is vector 5's slot, 0x6FB8 + 4 * 5. It is written for each case because one of them
        // needs it zero.
        store32(&internal_ram[0x6FCC], c.vector ? handler(5) : 0);
        internal_ram[0x8009] = 152;
        internal_ram[0x8010] = 0;
        const uint64_t presented = presented_frames;
        const uint64_t frames = vblank_frames;
        line_cycles = 515;
        scanline_advance();
        EXPECT_EQ(internal_ram[0x8009], 152) << "515 cycles do not end the line";
        line_cycles = 516;
        scanline_advance();

        EXPECT_EQ(internal_ram[0x8010], 0x40);
        EXPECT_EQ(internal_ram[0x8009], 153);
        EXPECT_EQ(line_cycles, 0u);
        EXPECT_EQ(vblank_frames, frames + 1);
        EXPECT_EQ(presented_frames, presented + (c.presented ? 1 : 0));
        EXPECT_EQ(regs.PC, c.taken ? handler(5) : ORIGINAL_PC);
        EXPECT_EQ(XSP(), c.taken ? STACK_TOP - 6 : STACK_TOP);
    }
}

TEST_F(ScanlineClock, LineBoundaryAdvancesTheRasterLineRegister)
{
    // Lines the CPU puts in the register: drawn below 152, counted on (8-bit) above.
    const struct { uint8_t line, next, status; } cases[] = {
        {0, 1, 0x11}, {150, 151, 0x11}, {151, 152, 0x11}, {153, 154, 0x11},
        {199, 0, 0x00}, {200, 201, 0x11}, {255, 0, 0x11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        internal_ram[0x8009] = c.line;
        internal_ram[0x8010] = 0x11;
        // Well past the line's end, yet the register moves by one line only and the excess is
        // dropped.
        line_cycles = 600;
        scanline_advance();
        EXPECT_EQ(internal_ram[0x8009], c.next);
        EXPECT_EQ(internal_ram[0x8010], c.status);
        EXPECT_EQ(line_cycles, 0u);
    }
}

TEST_F(ScanlineClock, LineBoundaryRendersTheLineInTheRegister)
{
    store16(&internal_ram[0x83F0], 0x000F); // outside-window colour 0: red
    internal_ram[0x8009] = 150;
    line_cycles = 516;
    scanline_advance();
    // Red 15 becomes 0xF0 in the red byte. The rows on either side stay 0, which shows the line is
    // drawn before the register advances to 151.
    EXPECT_EQ(frame_buffer[150 * SCREEN_WIDTH + 7], 0x00F00000u);
    EXPECT_EQ(frame_buffer[149 * SCREEN_WIDTH + 7], 0u);
    EXPECT_EQ(frame_buffer[151 * SCREEN_WIDTH + 7], 0u);
    EXPECT_EQ(internal_ram[0x8009], 151);
}

// Under the hardware model the prescalers keep their phase: the clocks past a
// tick count towards the next one, so a timer's rate is exact however the
// steps fall.
TEST_F(Timers, HardwareModelKeepsThePrescalersPhase)
{
    timing_model = TIMING_HARDWARE;
    run_timers(0x04);
    set_select(2, 1); // 128 clocks
    timers_advance(200);
    EXPECT_EQ(timer_count[2], 1);
    EXPECT_EQ(timer_prescale[2], 72u);
    // 72 + 55 = 127, one clock short of the second tick.
    timers_advance(55);
    EXPECT_EQ(timer_count[2], 1);
    timers_advance(1); // 256 clocks in all
    EXPECT_EQ(timer_count[2], 2);
    // Timer 0's line clock stays on the line ends: 515 clocks, not 516.
    timers_reset();
    run_timers(0x01);
    set_select(0, 0);
    // At step 52 the 520 clocks end the first line and 5 carry over; step 103 then reaches 1030
    // exactly. Without the carry, or with a threshold of 516, the second tick would be missing.
    for (int i = 0; i < 103; ++i) {
        timers_advance(10);
        scanline_advance();
    }
    EXPECT_EQ(timer_count[0], 2);                // at 515 and 1030
    EXPECT_EQ(internal_ram[0x8009], 2);          // and the lines ended with it
    EXPECT_EQ(line_cycles, 1030u - 2 * 515);
}
