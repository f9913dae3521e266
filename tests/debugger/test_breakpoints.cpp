// Breakpoints with conditions and hit counts, watchpoints, stepping over and
// out, running to an address, symbols and the debugger windows' new controls,
// driven through the headless backend.
#include "tests/debugger/debugger_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/breakpoints.h"
#include "debugger/code_viewer.h"
#include "debugger/debugger_control.h"
#include "debugger/expression.h"
#include "debugger/memory_viewer.h"
#include "debugger/message_log.h"
#include "debugger/register_viewer.h"
#include "debugger/symbols.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"
#include "resources/video_dialog.h"
#include "resources/viewer_dialogs.h"
#include "sound/z80_link.h"

namespace {

// 4000 CALL 4010; 4004 NOP; 4005 JR 4005 ... 4010 NOP; 4011 NOP; 4012 RET
const std::initializer_list<uint8_t> call_program = {0x1D, 0x10, 0x40, 0x00, 0x00, 0x68, 0xFE};
const std::initializer_list<uint8_t> routine = {0x00, 0x00, 0x0E};

std::string write_temp(const std::string& name, const std::string& text)
{
    const std::string path = std::string(VARNEL_BINARY_DIR) + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller opens it by path.
    std::ofstream(path) << text;
    return path;
}

} // namespace

// Breakpoints, watchpoints and symbols are global tables, so the set-up empties them for each test
// and the tear-down empties them again for whatever runs next.
class Breakpoints : public DebuggerTest {
protected:
    void SetUp() override
    {
        DebuggerTest::SetUp();
        clear_symbols();
        // The stack starts at 0x6000, clear of the programs at 0x4000, and step-over tests compare
        // XSP with this value to see that a call has fully unwound.
        set_XSP(0x6000);
    }
    void TearDown() override
    {
        clear_symbols();
        clear_breakpoints();
        clear_watchpoints();
        DebuggerTest::TearDown();
    }
    void load_call_program()
    {
        // load_program leaves PC at the block it loads, so the caller goes in last and execution
        // starts at 0x4000.
        load_program(0x4010, routine);
        load_program(0x4000, call_program);
    }
    bool run(int max_steps = 100000)
    {
        // The limit turns a stop that never comes into a false result instead of a hang; tests
        // that expect no stop pass a small limit and check for false.
        for (int i = 0; i < max_steps && debugger_running; ++i) debugger_step(0);
        return !debugger_running;
    }
};

// ---- conditions ----

struct ConditionCase {
    const char* text;
    uint32_t expected;
};

TEST_F(Breakpoints, ConditionsEvaluateOverRegistersFlagsMemoryAndValue)
{
    write_code_long(0xE0, 0x00001234); // XWA
    write_code_long(0xE4, 0x000000FF); // XBC
    // Memory is read low byte first: bytes 05 06 give 0x0605 as a word. The .l case gives the same
    // number only while 0x4102 and 0x4103 hold zero.
    internal_ram[0x4100] = 0x05;
    internal_ram[0x4101] = 0x06;
    // The upper byte of SR is kept; 0x41 sets bit 6 (Z) and bit 0 (C) and clears the other low
    // bits, which the !SF and !NF case needs.
    regs.SR = uint16_t((regs.SR & 0xFF00) | 0x41); // Z and C set
    std::string error;
    // Names 0x4100 as table, so (table).b + (table + 1).b reads the two bytes set above: 5 + 6 =
    // 11.
    std::ofstream(std::string(VARNEL_BINARY_DIR) + "/cond.sym") << "004100 table\n";
    ASSERT_TRUE(load_symbol_file(std::string(VARNEL_BINARY_DIR) + "/cond.sym", error)) << error;
    // Results are unsigned 32-bit values, so 5 - 7 gives 0xFFFFFFFE. 1 << 40 must give 0, although
    // C++ leaves a 32-bit shift by 40 undefined, and 0 || 2 gives 1, not 2.
    const ConditionCase cases[] = {
        {"XWA == 0x1234", 1},
        {"XWA == 4660", 1},
        {"xwa != 0x1234", 0},
        {"WA == 0x1234 && A == 0x34 && W == 0x12", 1},
        {"(0x4100).b != 0", 1},
        {"(0x4100).w", 0x0605},
        {"(0x4100).l", 0x0605},
        {"(table).b + (table + 1).b", 11},
        {"XBC + 1", 0x100},
        {"5 - 7", 0xFFFFFFFE},
        {"-1", 0xFFFFFFFF},
        {"~0 == 0xFFFFFFFF", 1},
        {"1 << 4", 16},
        {"0x100 >> 4", 16},
        {"1 << 40", 0},
        {"6 & 3", 2},
        {"6 | 3", 7},
        {"6 ^ 3", 5},
        {"1 | 2 == 2", 1},           // == binds tighter than |
        {"(1 | 2) == 3", 1},
        {"2 + 3 << 1", 10},          // + binds tighter than <<
        {"3 < 4 && 4 <= 4 && 5 > 4 && 4 >= 5", 0},
        {"0 || 2", 1},
        {"!0 && !5 == 0", 1},
        {"ZF && CF && !SF && !NF", 1},
        {"value == 0x80", 1},
        {"PC == 0x4000", 1},
        {"RFP == 0", 1},
        {"XWA0 == XWA", 1},
    };
    regs.PC = 0x4000;
    for (const ConditionCase& c : cases) {
        Expression e;
        ASSERT_TRUE(compile_expression(c.text, e, error)) << c.text << ": " << error;
        // The second argument is what the name value stands for, so value == 0x80 holds here;
        // watchpoint conditions use the same name for the byte accessed.
        EXPECT_EQ(evaluate(e, 0x80), c.expected) << c.text;
    }
    // These cover a missing operand, an unknown size suffix, an unknown name, a prefix without
    // digits, an unclosed bracket, a single = sign, a second value with no operator between, and a
    // number too large for 32 bits.
    for (const char* bad : {"XWA ==", "(0x4000).q", "nosuchname", "0x", "1 +", "(1", "XWA = 1", "1 2", "0x123456789"}) {
        Expression e;
        EXPECT_FALSE(compile_expression(bad, e, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(Breakpoints, AConditionalBreakpointStopsOnlyWhenItsConditionHolds)
{
    load_program(0x4000, {0xC9, 0x61, 0x68, 0xFC}); // INC 1,A; JR 4000
    // Code 0xE0 names the low byte of XWA, which is A; from 0, A counts the passes round the loop,
    // so the breakpoint is met with A at 1, 2, 3, 4 and then 5.
    write_code_byte(0xE0, 0);
    std::string error;
    ASSERT_EQ(add_breakpoint(0x4002, "A == 5", 0, error), 0) << error;
    debugger_go();
    ASSERT_TRUE(run());
    EXPECT_EQ(regs.PC, 0x4002u);
    EXPECT_EQ(read_code_byte(0xE0), 5);
    EXPECT_EQ(new_log_lines().back(), "Breakpoint reached.");
}

TEST_F(Breakpoints, AHitCountStopsOnTheNthTimeAndEveryTimeAfter)
{
    load_program(0x4000, {0xC9, 0x61, 0x68, 0xFC});
    write_code_byte(0xE0, 0);
    std::string error;
    set_first_breakpoint(0x4100); // never reached: the counted one is the second
    ASSERT_EQ(add_breakpoint_text("4002 #3", error), 1) << error;
    debugger_go();
    ASSERT_TRUE(run());
    EXPECT_EQ(read_code_byte(0xE0), 3);
    EXPECT_EQ(breakpoints[1].hits, 3u);
    EXPECT_EQ(log_lines().back(), "Breakpoint 2 reached.");
    debugger_go(); // Go executes the instruction at the breakpoint first
    ASSERT_TRUE(run());
    // The JR at 0x4002 runs first, INC makes A 4 and PC comes back for the fourth hit, which stops
    // because the count is already past 3.
    EXPECT_EQ(read_code_byte(0xE0), 4);
    EXPECT_EQ(describe_breakpoint(1), "2: 004002 (3rd hit, 4 so far)");
}

TEST_F(Breakpoints, DisabledBreakpointsAndTheQuickBoxShareOneList)
{
    load_nop_loop();
    type_address("4002");
    click(IDC_SET_BREAKPOINT);
    platform::set_control_text(debugger(), IDC_BREAKPOINT_ENTRY, "4003 if A == 0");
    click(IDC_BREAKPOINT_ADD);
    EXPECT_EQ(text(IDC_BREAKPOINT_TEXT), "004002");
    EXPECT_EQ(platform::list_count(debugger(), IDC_BREAKPOINT_LIST), 2);
    EXPECT_EQ(platform::list_line(debugger(), IDC_BREAKPOINT_LIST, 1), "2: 004003 if A == 0");
    // Disabled, the entry at 0x4002 stays in the list but is passed by. The next stop needs A to
    // be 0, which nothing in the NOP loop changes.
    enable_breakpoint(0, false);
    debugger_go();
    ASSERT_TRUE(run());
    EXPECT_EQ(regs.PC, 0x4003u);
    click(IDC_CLEAR_BREAKPOINT); // the quick box removes the first entry
    EXPECT_EQ(breakpoints.size(), 1u);
    EXPECT_EQ(text(IDC_BREAKPOINT_TEXT), "004003");
}

TEST_F(Breakpoints, TheBreakpointListAddsRemovesSwitchesAndEdits)
{
    load_nop_loop();
    platform::set_control_text(debugger(), IDC_BREAKPOINT_ENTRY, "4003 if A == 1");
    click(IDC_BREAKPOINT_ADD);
    ASSERT_EQ(breakpoints.size(), 1u);
    EXPECT_EQ(platform::control_text(debugger(), IDC_BREAKPOINT_ENTRY), "");
    platform::set_control_text(debugger(), IDC_BREAKPOINT_ENTRY, "4003 if A ==");
    click(IDC_BREAKPOINT_ADD); // a bad condition adds nothing and says why
    EXPECT_EQ(breakpoints.size(), 1u);
    // rfind with position 0 matches only at the start, so comparing with 0 tests for a prefix; the
    // rest of the message, the reason, is left open.
    EXPECT_EQ(log_lines().back().rfind("Breakpoint not added: ", 0), 0u);

    headless::choose_list_line(debugger(), IDC_BREAKPOINT_LIST, 0);
    // Choosing a line copies its condition alone into the entry box; Edit then accepts the text
    // with a leading if, which is not stored.
    EXPECT_EQ(platform::control_text(debugger(), IDC_BREAKPOINT_ENTRY), "A == 1");
    platform::set_control_text(debugger(), IDC_BREAKPOINT_ENTRY, "if A == 0");
    click(IDC_BREAKPOINT_EDIT);
    EXPECT_EQ(breakpoints[0].condition_text, "A == 0");
    click(IDC_BREAKPOINT_ENABLE);
    EXPECT_FALSE(breakpoints[0].enabled);
    EXPECT_EQ(platform::list_line(debugger(), IDC_BREAKPOINT_LIST, 0), "1: 004003 if A == 0 [off]");
    click(IDC_BREAKPOINT_REMOVE);
    EXPECT_TRUE(breakpoints.empty());
    EXPECT_EQ(platform::list_count(debugger(), IDC_BREAKPOINT_LIST), 0);
}

// ---- watchpoints ----

TEST_F(Breakpoints, AWriteWatchpointStopsAfterTheWritingInstruction)
{
    // 4000 LD A,0x80; 4002 LD (0x4100),A; 4006 NOP; 4007 JR 4007
    load_program(0x4000, {0x21, 0x80, 0xF1, 0x00, 0x41, 0x41, 0x00, 0x68, 0xFE});
    std::string error;
    ASSERT_EQ(add_watchpoint(0x4100, 0x410F, WATCH_WRITE, "value == 0x80", error), 0) << error;
    debugger_go();
    ASSERT_TRUE(run());
    // The write at 0x4002 has been carried out by the time it is noticed, so PC is already at the
    // next instruction.
    EXPECT_EQ(regs.PC, 0x4006u);
    const std::vector<std::string> lines = new_log_lines();
    ASSERT_GE(lines.size(), 3u);
    // The reason is the third line from the end and the listing of the accessing instruction
    // follows it; the line after those is not checked.
    EXPECT_EQ(lines[lines.size() - 3], "Watchpoint 1: write of 80 at 004100 by the instruction at 0x004002");
    EXPECT_EQ(lines[lines.size() - 2].rfind("     004002: LD (0x4100),A", 0), 0u);
    // The watched range stays exact: a write beside it does not stop.
    clear_watchpoints();
    ASSERT_EQ(add_watchpoint(0x4101, 0x4101, WATCH_BOTH, "", error), 0);
    regs.PC = 0x4000;
    debugger_go();
    // Fifty steps are well past the write, the program's second instruction, so still running
    // means the byte at 0x4100 did not touch the watch on 0x4101.
    EXPECT_FALSE(run(50));
    stop_debugger_run();
}

TEST_F(Breakpoints, TheWindowsListAddsWatchpointsBelowTheBreakpointsAndRemovesThem)
{
    // 4000 LD A,0x80; 4002 LD (0x4100),A; 4006 NOP; 4007 JR 4007
    load_program(0x4000, {0x21, 0x80, 0xF1, 0x00, 0x41, 0x41, 0x00, 0x68, 0xFE});
    struct Entry { const char* text; const char* listed; };
    // The access letters decide the kind: 4007 alone becomes a breakpoint, while w or rw after an
    // address or range makes a watchpoint.
    for (const Entry e : {Entry{"4007", "1: 004007"}, Entry{"4100-410F w if value == 0x80", "Watch 1: 004100-00410F w if value == 0x80"},
                          Entry{"0x20 rw", "Watch 2: 000020 rw"}}) {
        platform::set_control_text(debugger(), IDC_BREAKPOINT_ENTRY, e.text);
        click(IDC_BREAKPOINT_ADD);
        EXPECT_EQ(platform::control_text(debugger(), IDC_BREAKPOINT_ENTRY), "") << e.text;
        // The newest entry is the last line only because the breakpoint is added first;
        // watchpoints are listed below the breakpoints.
        EXPECT_EQ(platform::list_line(debugger(), IDC_BREAKPOINT_LIST, platform::list_count(debugger(), IDC_BREAKPOINT_LIST) - 1),
                  e.listed);
    }
    ASSERT_EQ(watchpoints.size(), 2u);
    EXPECT_NE(platform::tooltip(debugger(), IDC_BREAKPOINT_ENTRY).find("r|w|rw"), std::string::npos);
    for (const char* bad : {"4100 x", "4100-zz w", "4100 w when value == 1", "4100 w if"}) {
        platform::set_control_text(debugger(), IDC_BREAKPOINT_ENTRY, bad);
        click(IDC_BREAKPOINT_ADD);
        // One breakpoint and two watchpoints make 3, and each bad text must leave that sum alone.
        // The message is searched from "point" on, so that either kind matches.
        EXPECT_EQ(watchpoints.size() + breakpoints.size(), 3u) << bad;
        EXPECT_NE(log_lines().back().find("point not added: "), std::string::npos) << bad << ": " << log_lines().back();
    }

    // The listed watchpoint stops the run; switched off, it is passed by to the breakpoint.
    debugger_go();
    ASSERT_TRUE(run());
    EXPECT_EQ(regs.PC, 0x4006u);
    headless::choose_list_line(debugger(), IDC_BREAKPOINT_LIST, 1);
    click(IDC_BREAKPOINT_ENABLE);
    EXPECT_FALSE(watchpoints[0].enabled);
    EXPECT_EQ(platform::list_line(debugger(), IDC_BREAKPOINT_LIST, 1), "Watch 1: 004100-00410F w if value == 0x80 [off]");
    regs.PC = 0x4000;
    debugger_go();
    ASSERT_TRUE(run());
    EXPECT_EQ(regs.PC, 0x4007u);
    EXPECT_EQ(log_lines().back(), "Breakpoint reached.");

    headless::choose_list_line(debugger(), IDC_BREAKPOINT_LIST, 2);
    click(IDC_BREAKPOINT_REMOVE);
    ASSERT_EQ(watchpoints.size(), 1u);
    EXPECT_EQ(watchpoints[0].first, 0x4100u);
    headless::choose_list_line(debugger(), IDC_BREAKPOINT_LIST, 1);
    click(IDC_BREAKPOINT_REMOVE);
    EXPECT_TRUE(watchpoints.empty());
    EXPECT_EQ(breakpoints.size(), 1u);
    EXPECT_EQ(platform::list_count(debugger(), IDC_BREAKPOINT_LIST), 1);
}

TEST_F(Breakpoints, ValueConditionsAndReadWatchpointsOnTheIoArea)
{
    // 4000 LD A,(0x20); 4003 JR 4000 -- reads the timer control register
    load_program(0x4000, {0xC0, 0x20, 0x21, 0x68, 0xFB});
    ASSERT_EQ(listed_at(0x4000).line.rfind("004000: LD A,(0x20)", 0), 0u) << listed_at(0x4000).line;
    std::string error;
    ASSERT_EQ(add_watchpoint(0x20, 0x20, WATCH_READ, "value == 0x12", error), 0) << error;
    // With 0x34 in the register the reads happen on each pass but fail the condition; after the
    // change to 0x12 the next read stops the run.
    internal_ram[0x20] = 0x34;
    debugger_go();
    EXPECT_FALSE(run(200)); // the value never matches
    stop_debugger_run();
    internal_ram[0x20] = 0x12;
    debugger_go();
    ASSERT_TRUE(run(200));
    EXPECT_EQ(log_lines()[log_lines().size() - 3], "Watchpoint 1: read of 12 at 000020 by the instruction at 0x004000");
    // ROM reads take the direct path and cannot be watched: said so, nothing added.
    EXPECT_EQ(add_watchpoint(0x200000, 0x200010, WATCH_READ, "", error), -1);
    EXPECT_NE(error.find("0-0xBFFF"), std::string::npos);
}

TEST_F(Breakpoints, TheZ80sWritesToSharedRamAreWatched)
{
    // The Z80 at its 0x0000 (main-CPU 0x7000): LD A,5; LD (0x0010),A; HALT
    load_program(0x7000, {0x3E, 0x05, 0x32, 0x10, 0x00, 0x76});
    // Loaded second to leave PC at this loop, which writes nothing, so a stop can come only from
    // the Z80's store.
    load_program(0x4000, {0x00, 0x68, 0xFD}); // main CPU: NOP; JR 4000
    std::string error;
    // Watchpoints take main-CPU addresses: the Z80's 0x0010 is 0x7000 + 0x0010 = 0x7010.
    ASSERT_EQ(add_watchpoint(0x7010, 0x7010, WATCH_WRITE, "", error), 0) << error;
    write_word(0xB8, 0x5555); // run the Z80
    debugger_go();
    ASSERT_TRUE(run(1000));
    EXPECT_EQ(internal_ram[0x7010], 5);
    const std::string reason = log_lines()[log_lines().size() - 3];
    EXPECT_EQ(reason.rfind("Watchpoint 1: Z80 write of 05 at 007010 by the instruction at 0x", 0), 0u) << reason;
    // Without watchpoints the Z80 writes straight into RAM again, and RAM takes the fast path.
    clear_watchpoints();
    EXPECT_EQ(ram_fast_closed, 0u);
}

// ---- stepping over and out, running to an address ----

TEST_F(Breakpoints, StepOverRunsACallToTheNextInstruction)
{
    load_call_program();
    click(IDC_STEP_OVER); // starts the run; the host loop carries it on
    ASSERT_TRUE(run());
    // The CALL takes four bytes, so its return address is 0x4004; XSP at 0x6000 shows that the
    // return address was popped as well.
    EXPECT_EQ(regs.PC, 0x4004u);
    EXPECT_EQ(XSP(), 0x6000u);
    EXPECT_EQ(new_log_lines().front().rfind("NEXT 004000: CALL 0x004010", 0), 0u);
    click(IDC_STEP_OVER); // not a call: one step
    EXPECT_EQ(regs.PC, 0x4005u);
}

TEST_F(Breakpoints, StepOverStopsEarlyAtABreakpointInsideTheCall)
{
    load_call_program();
    set_first_breakpoint(0x4011);
    click(IDC_STEP_OVER);
    ASSERT_TRUE(run());
    // The breakpoint at 0x4011 ends the step before the routine returns, so the log reports the
    // breakpoint and PC is not 0x4004.
    EXPECT_EQ(regs.PC, 0x4011u);
    EXPECT_EQ(log_lines().back(), "Breakpoint reached.");
}

TEST_F(Breakpoints, StepOverWaitsForTheStackWhenTheCallRecurses)
{
    // 4010 is entered twice: 4000 CALL 4010; 4004 JR 4004 / 4010 CP A,1... keep it simple:
    // the routine calls itself once through 4018 before returning, so the first
    // time PC comes back to 4004's caller address the stack is deeper.
    // 4010 INC 1,A; 4012 CP A,2 -> replaced by a counter test in memory:
    load_program(0x4000, {0x1D, 0x10, 0x40, 0x00, 0x00, 0x68, 0xFE});
    // 4010: INC 1,A ; 4012: CALL 4020 ; 4016: RET ; 4020: RET
    load_program(0x4010, {0xC9, 0x61, 0x1D, 0x20, 0x40, 0x00, 0x0E});
    load_program(0x4020, {0x0E});
    // The last load left PC at 0x4020, so it is put back to the CALL.
    regs.PC = 0x4000;
    click(IDC_STEP_OVER);
    ASSERT_TRUE(run());
    // The inner RET returns to 0x4016 with the outer call still on the stack; the step ends only
    // after the RET there brings PC to 0x4004 and XSP to 0x6000.
    EXPECT_EQ(regs.PC, 0x4004u);
    EXPECT_EQ(XSP(), 0x6000u);
}

TEST_F(Breakpoints, StepOutRunsUntilTheRoutineReturns)
{
    load_call_program();
    click(IDC_STEP); // into the call
    ASSERT_EQ(regs.PC, 0x4010u);
    click(IDC_STEP_OUT);
    ASSERT_TRUE(run());
    EXPECT_EQ(regs.PC, 0x4004u);
    EXPECT_EQ(log_lines().back(), "Returned to 0x004004.");
}

TEST_F(Breakpoints, RunToStopsBeforeTheAddressAndShortcutsReachEveryWindow)
{
    load_call_program();
    debugger_run_to(0x4011);
    ASSERT_TRUE(run());
    EXPECT_EQ(regs.PC, 0x4011u);
    EXPECT_EQ(log_lines().back(), "Reached 0x004011.");

    // The same keys in each debugger window.
    click(IDC_TOGGLE_CODE);
    click(IDC_TOGGLE_MEMORY);
    click(IDC_TOGGLE_REGISTERS);
    click(IDC_TOGGLE_VIDEO);
    for (int dialog : {DIALOG_DEBUGGER, DIALOG_CODE, DIALOG_MEMORY, DIALOG_REGISTERS, DIALOG_VIDEO}) {
        // Reloading puts PC back at 0x4000 for each window, since the previous stop can be
        // elsewhere, such as 0x4011 before the first pass.
        load_call_program();
        const platform::Window w = headless::find_dialog(dialog);
        ASSERT_NE(w, platform::NO_WINDOW) << dialog;
        ASSERT_TRUE(headless::press_shortcut(w, "F11")) << dialog;
        EXPECT_EQ(regs.PC, 0x4010u) << dialog;
        ASSERT_TRUE(headless::press_shortcut(w, "Shift+F11"));
        ASSERT_TRUE(run());
        EXPECT_EQ(regs.PC, 0x4004u) << dialog;
        // Back to the CALL, so that F10 has a call to step over; from 0x4004 it would only run the
        // NOP.
        regs.PC = 0x4000;
        ASSERT_TRUE(headless::press_shortcut(w, "F10"));
        ASSERT_TRUE(run());
        EXPECT_EQ(regs.PC, 0x4004u) << dialog;
        ASSERT_TRUE(headless::press_shortcut(w, "F5"));
        EXPECT_TRUE(debugger_running);
        ASSERT_TRUE(headless::press_shortcut(w, "Shift+F5"));
        EXPECT_FALSE(debugger_running);
    }
    EXPECT_EQ(platform::tooltip(debugger(), IDC_STEP_OVER), "Step over a call (F10)");
    EXPECT_EQ(platform::tooltip(debugger(), IDC_GO), "Go (F5)");
}

// ---- the code viewer ----

TEST_F(Breakpoints, F9TogglesABreakpointAtTheChosenLineAndRunToUsesIt)
{
    load_call_program();
    click(IDC_TOGGLE_CODE);
    const platform::Window code = headless::find_dialog(DIALOG_CODE);
    headless::choose_list_line(code, IDC_CODE_LISTING, 1); // 004004: NOP
    ASSERT_TRUE(headless::press_shortcut(code, "F9"));
    EXPECT_TRUE(breakpoint_at(0x4004));
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 1).rfind("Brk 004004", 0), 0u);
    headless::choose_list_line(code, IDC_CODE_LISTING, 1);
    ASSERT_TRUE(headless::press_shortcut(code, "F9"));
    EXPECT_FALSE(breakpoint_at(0x4004));
    headless::choose_list_line(code, IDC_CODE_LISTING, 1);
    headless::click(code, IDC_CODE_RUN_TO);
    // The breakpoint has been removed by now, so the stop at 0x4004 can come only from Run To.
    ASSERT_TRUE(run());
    EXPECT_EQ(regs.PC, 0x4004u);
}

TEST_F(Breakpoints, SymbolsNameLabelsOperandsAndAddressBoxes)
{
    load_call_program();
    // The text mixes a comment, addresses with and without leading zeros, a line whose address is
    // not hexadecimal, and a name used twice; two symbols remain.
    const std::string path = write_temp("test.sym", "; made by hand\n004010 helper\n4004 after_call\nzz bad line\n4020 helper\n");
    std::string error;
    ASSERT_TRUE(load_symbol_file(path, error)) << error;
    EXPECT_EQ(symbol_count(), 2);
    EXPECT_EQ(symbol_at(0x4020), nullptr); // a name given again keeps its first address only
    EXPECT_EQ(listed_at(0x4000).line.rfind("004000: CALL helper", 0), 0u) << listed_at(0x4000).line;
    click(IDC_TOGGLE_CODE);
    const platform::Window code = headless::find_dialog(DIALOG_CODE);
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 1), "after_call:");
    // Go to a symbol; the label line carries its address.
    platform::set_control_text(code, IDC_CODE_GOTO_ENTRY, "helper");
    headless::click(code, IDC_CODE_GOTO);
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 0), "helper:");
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 1).rfind("    004010: NOP", 0), 0u);
    headless::choose_list_line(code, IDC_CODE_LISTING, 0);
    EXPECT_EQ(address_entry(), "4010");
    // The address entry box takes the name too.
    type_address("after_call");
    click(IDC_SET_BREAKPOINT);
    EXPECT_EQ(breakpoint_address, 0x4004);
    EXPECT_FALSE(load_symbol_file(write_temp("empty.sym", "no symbols here\n"), error));
    EXPECT_EQ(symbol_count(), 2); // a failed load keeps the table
}

TEST_F(Breakpoints, TheListingScrollsAndFollowsPcAgainWhenStepping)
{
    // One-byte NOPs make each listing line one address, so line counts and address differences
    // agree.
    for (uint32_t a = 0x4000; a < 0x4100; ++a) internal_ram[a] = 0x00; // NOPs
    regs.PC = 0x4040;
    click(IDC_TOGGLE_CODE);
    const platform::Window code = headless::find_dialog(DIALOG_CODE);
    headless::scroll_list(code, IDC_CODE_LISTING, true);
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 0).rfind("    004048", 0), 0u);
    headless::scroll_list(code, IDC_CODE_LISTING, false);
    headless::scroll_list(code, IDC_CODE_LISTING, false);
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 0).rfind("    004038", 0), 0u);
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 8).rfind("==> 004040", 0), 0u);
    click(IDC_STEP);
    EXPECT_EQ(platform::list_line(code, IDC_CODE_LISTING, 0).rfind("==> 004041", 0), 0u);
}

// ---- changed values, live refresh, the log ----

TEST_F(Breakpoints, AStepHighlightsTheBytesAndRegistersThatChanged)
{
    // 4000 LD A,0x80; 4002 LD (0x4100),A
    load_program(0x4000, {0x21, 0x80, 0xF1, 0x00, 0x41, 0x41});
    memory_view_base = 0x4100;
    click(IDC_TOGGLE_MEMORY);
    click(IDC_TOGGLE_REGISTERS);
    const platform::Window mem = headless::find_dialog(DIALOG_MEMORY);
    const platform::Window reg = headless::find_dialog(DIALOG_REGISTERS);
    click(IDC_STEP);
    EXPECT_TRUE(headless::control_marked(reg, IDC_REG_BANK0_XWA));
    EXPECT_FALSE(headless::control_marked(reg, IDC_REG_BANK0_XWA + 1));
    EXPECT_TRUE(headless::control_marked(reg, IDC_REG_PC));
    EXPECT_TRUE(headless::list_marks(mem, IDC_MEM_DUMP).empty());
    click(IDC_STEP);
    // Marks describe the latest step alone: the store changes no part of XWA, so its mark from the
    // step before goes.
    EXPECT_FALSE(headless::control_marked(reg, IDC_REG_BANK0_XWA));
    const std::vector<platform::TextMark> marks = headless::list_marks(mem, IDC_MEM_DUMP);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].line, 0);
    EXPECT_EQ(platform::list_line(mem, IDC_MEM_DUMP, 0).substr(size_t(marks[0].column), 2), "80");
}

TEST_F(Breakpoints, WhileRunningTheViewersRefreshTenTimesASecond)
{
    load_program(0x4000, {0xC9, 0x61, 0x68, 0xFC}); // INC 1,A; JR 4000
    memory_view_base = 0x4000;
    click(IDC_TOGGLE_REGISTERS);
    const platform::Window reg = headless::find_dialog(DIALOG_REGISTERS);
    // The clock is in microseconds: 1050000 is 50 ms after the start and 1110000 is 110 ms, past
    // the tenth of a second between refreshes.
    headless::set_time_us(1000000);
    debugger_go();
    EXPECT_EQ(platform::control_text(reg, IDC_REG_BANK0_XWA), ""); // blank as the run starts
    for (int i = 0; i < 20; ++i) debugger_step(0);
    headless::set_time_us(1050000);
    debugger_live_refresh();
    EXPECT_EQ(platform::control_text(reg, IDC_REG_BANK0_XWA), ""); // not yet: 50 ms
    headless::set_time_us(1110000);
    debugger_live_refresh();
    char want[16];
    // The expected text is read after the twenty steps, so a refresh showing the value from the
    // run's start would fail.
    std::snprintf(want, sizeof want, "%08X", read_code_long(0xE0));
    EXPECT_EQ(platform::control_text(reg, IDC_REG_BANK0_XWA), want);
    stop_debugger_run();
}

TEST_F(Breakpoints, TheLogShowsTheStoreAndSavesIt)
{
    clear_log();
    for (int i = 0; i < LOG_LINE_LIMIT + 10; ++i) debug_log("line %d", i);
    refresh_log_view();
    EXPECT_EQ(platform::list_count(debugger(), IDC_MESSAGE_LOG), LOG_LINE_LIMIT + 1);
    EXPECT_EQ(platform::list_line(debugger(), IDC_MESSAGE_LOG, 0), "... 10 earlier lines dropped");
    EXPECT_EQ(platform::list_line(debugger(), IDC_MESSAGE_LOG, 1), "line 10");
    EXPECT_EQ(platform::list_current(debugger(), IDC_MESSAGE_LOG), LOG_LINE_LIMIT);

    const std::string path = std::string(VARNEL_BINARY_DIR) + "/saved.log";
    headless::choose_file(path);
    click(IDC_SAVE);
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "... 10 earlier lines dropped");
    EXPECT_EQ(second, "line 10");
    int count = 2;
    for (std::string line; std::getline(in, line);) ++count;
    EXPECT_EQ(count, LOG_LINE_LIMIT + 1);
    // A file that cannot be written: a message box, the log kept.
    headless::choose_file("/nonexistent-folder/x.log");
    click(IDC_SAVE);
    ASSERT_FALSE(headless::message_boxes().empty());
    EXPECT_NE(headless::message_boxes().back().text.find("could not be written"), std::string::npos);
}

TEST_F(Breakpoints, BreakpointsAndWatchpointsRoundTripThroughTheirSettingsText)
{
    std::string error;
    add_breakpoint_text("4002 #2 if A == 1", error);
    add_watchpoint(0x4100, 0x4101, WATCH_WRITE, "value != 0", error);
    const std::string saved = breakpoints_to_text();
    // Both lists are emptied so that what is checked can come only from the saved text.
    clear_breakpoints();
    clear_watchpoints();
    breakpoints_from_text(saved);
    ASSERT_EQ(breakpoints.size(), 1u);
    EXPECT_EQ(describe_breakpoint(0), "1: 004002 if A == 1 (2nd hit, 0 so far)");
    ASSERT_EQ(watchpoints.size(), 1u);
    EXPECT_EQ(describe_watchpoint(0), "1: 004100-004101 w if value != 0");
}
