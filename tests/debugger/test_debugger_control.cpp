/*
 * Drives the debugger window through the headless platform: tests click its buttons and type into
 * its boxes, then call debugger_step as the host loop would, one instruction a call while a run is
 * on. Results are read back from PC, the run flag, the window's texts and the message log, where
 * new_log_lines hands out what was added since its last call. The filters, registers, breakpoint
 * and window positions are globals shared with the debugger, so a test sets them before the click
 * that uses them. Expected listings are taken before the run they are compared with.
 */
#include "tests/debugger/debugger_fixture.h"

#include "debugger/breakpoints.h"

#include <unistd.h>

#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/code_viewer.h"
#include "debugger/debugger_control.h"
#include "debugger/memory_viewer.h"
#include "debugger/message_log.h"
#include "debugger/register_viewer.h"
#include "host/rom_commands.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"
#include "resources/viewer_dialogs.h"

namespace {

using Lines = std::vector<std::string>;

// ---- run mode: each row of the state table ----

using RunMode = DebuggerTest;

// Go sets the run flag and moves the keyboard focus to the main window. It executes nothing itself
// unless PC is on a breakpoint, so PC moves only with the later debugger_step calls.
TEST_F(RunMode, GoStartsRunningAndHandsTheKeysToTheGame)
{
    load_nop_loop();
    EXPECT_EQ(text(IDC_RUN_STATUS), "Emulation Stopped");
    debugger_step(0); // stopped: the host loop's step does nothing
    EXPECT_EQ(regs.PC, 0x4000u);
    EXPECT_EQ(headless::focused_window(), -1);

    click(IDC_GO);
    EXPECT_TRUE(debugger_running);
    EXPECT_EQ(regs.PC, 0x4000u); // no breakpoint here: nothing forced
    EXPECT_EQ(text(IDC_RUN_STATUS), "Emulation Running");
    EXPECT_EQ(headless::focused_window(), platform::main_window());

    for (int i = 0; i < 3; ++i) debugger_step(0); // each host loop iteration: one step
    EXPECT_EQ(regs.PC, 0x4003u);
    EXPECT_TRUE(debugger_running);
    EXPECT_TRUE(new_log_lines().empty());
}

TEST_F(RunMode, GoWhileRunningChangesNothing)
{
    load_nop_loop();
    type_address("4000");
    click(IDC_SET_BREAKPOINT);
    click(IDC_GO); // forced step off the breakpoint
    ASSERT_EQ(regs.PC, 0x4001u);
    // The loop is four NOPs and a JR back, five instructions. From 4001, four steps pass 4002,
    // 4003 and 4004 and land on 4000 again. The run is still on there because the breakpoint is
    // looked at when the next step begins, not when PC arrives.
    for (int i = 0; i < 4; ++i) debugger_step(0);
    ASSERT_EQ(regs.PC, 0x4000u);
    ASSERT_TRUE(debugger_running);
    click(IDC_GO); // already on: no second forced step
    EXPECT_EQ(regs.PC, 0x4000u);
}

// The log line is the word STEP and the same disassembly text the listing gives. The instruction's
// address is stored beside the line, where a click on the log can find it.
TEST_F(RunMode, StepExecutesOneInstructionAndLogsIt)
{
    load_nop_loop();
    const Disassembly d = listed_at(0x4000);
    click(IDC_STEP);
    EXPECT_EQ(regs.PC, 0x4001u);
    EXPECT_FALSE(debugger_running);
    EXPECT_EQ(new_log_lines(), (Lines{"STEP " + d.line}));
    EXPECT_EQ(log_line_address(0), 0x4000);
    EXPECT_EQ(text(IDC_RUN_STATUS), "Emulation Stopped");
}

TEST_F(RunMode, StopStepAndResetEndARun)
{
    load_nop_loop();
    click(IDC_GO);
    click(IDC_STOP);
    EXPECT_FALSE(debugger_running);
    EXPECT_EQ(text(IDC_RUN_STATUS), "Emulation Stopped");
    click(IDC_STOP); // stopped already: nothing
    EXPECT_TRUE(new_log_lines().empty());

    click(IDC_GO);
    click(IDC_STEP);
    EXPECT_FALSE(debugger_running);
    EXPECT_EQ(regs.PC, 0x4001u);
    // Drops the STEP line, so that the comparison after the reset sees the reset's own lines and
    // no others.
    new_log_lines();

    click(IDC_GO);
    click(IDC_RESET);
    EXPECT_FALSE(debugger_running);
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
    EXPECT_EQ(new_log_lines(), (Lines{"Reset, emulation stopped.", "Resetting...", ""}));
    EXPECT_EQ(text(IDC_RUN_STATUS), "Emulation Stopped");
}

TEST_F(RunMode, RomLoadEndsARun)
{
    const char* cartridge = VARNEL_TESTDATA "/roms/nf_hello.ngp";
    // The cartridge is optional test data, so its absence skips the test instead of failing it.
    if (access(cartridge, R_OK) != 0) GTEST_SKIP() << "test cartridges not found in " VARNEL_TESTDATA;
    load_nop_loop();
    click(IDC_GO);
    ASSERT_TRUE(debugger_running);
    ASSERT_TRUE(load_rom_command(cartridge));
    EXPECT_FALSE(debugger_running);
    EXPECT_EQ(text(IDC_RUN_STATUS), "Emulation Stopped");
    // Other tests here rely on 0x200000 being unmapped, so the cartridge must not stay loaded.
    unload_rom_command();
}

// ---- breakpoints ----

using Breakpoint = DebuggerTest;

TEST_F(Breakpoint, RunStopsBeforeTheInstructionAtTheBreakpoint)
{
    load_nop_loop();
    type_address("4004");
    click(IDC_SET_BREAKPOINT);
    EXPECT_EQ(text(IDC_BREAKPOINT_TEXT), "004004");
    click(IDC_GO);
    // The argument is a limit on steps, which keeps a missed breakpoint from looping forever. A
    // false result means the run was still on when the limit was used up.
    ASSERT_TRUE(run_until_stopped(100));
    EXPECT_EQ(regs.PC, 0x4004u);
    EXPECT_EQ(new_log_lines(), (Lines{"Breakpoint reached."}));
    EXPECT_EQ(log_line_address(0), -1);
    // Go started a fresh history; the JR was not executed.
    EXPECT_EQ(instruction_history()[3], 0x4003);
    // The four NOPs fill entries 0 to 3, oldest first, and -1 marks an entry not yet used.
    EXPECT_EQ(instruction_history()[4], -1);
}

// Go executes the instruction under the breakpoint at once, which is why PC is 4001 before a
// single host step. Without that forced step the run would stop where it started. Four more steps
// bring PC back to 4000, and there the breakpoint holds.
TEST_F(Breakpoint, GoOnTheBreakpointRunsOnUntilItComesRound)
{
    load_nop_loop();
    type_address("4000");
    click(IDC_SET_BREAKPOINT);
    click(IDC_GO);
    EXPECT_EQ(regs.PC, 0x4001u);
    EXPECT_TRUE(debugger_running);
    ASSERT_TRUE(run_until_stopped(100));
    EXPECT_EQ(regs.PC, 0x4000u);
    EXPECT_EQ(new_log_lines(), (Lines{"Breakpoint reached."}));
}

// Step does not consult the breakpoint: the NOP is executed and the single log line is the STEP
// line, with no word of a breakpoint.
TEST_F(Breakpoint, StepOnTheBreakpointExecutesIt)
{
    load_nop_loop();
    type_address("4000");
    click(IDC_SET_BREAKPOINT);
    click(IDC_STEP);
    EXPECT_EQ(regs.PC, 0x4001u);
    const Lines lines = new_log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("STEP ", 0), 0u);
}

TEST_F(Breakpoint, ClearRemovesIt)
{
    load_nop_loop();
    type_address("4002");
    click(IDC_SET_BREAKPOINT);
    click(IDC_CLEAR_BREAKPOINT);
    EXPECT_EQ(breakpoint_address, -1);
    EXPECT_EQ(text(IDC_BREAKPOINT_TEXT), "Not Set");
    click(IDC_GO);
    // Fifty steps are ten rounds of the five-instruction loop, so 4002 is passed ten times without
    // a stop.
    EXPECT_FALSE(run_until_stopped(50));
}

// ---- the address entry box ----

struct EntryCase {
    const char* typed;
    int32_t expected; // -1: "Set" leaves the breakpoint alone
};

// GoogleTest finds this overload by argument type and uses it to print the parameter. Without it a
// failing case would be shown as the raw bytes of the struct, not as the text that was typed.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class AddressEntry : public DebuggerTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(AddressEntry, SetParsesHexLikeStrtolAndEmptiesTheBox)
{
    // A known breakpoint is planted first, so that text without a number can be seen to leave it
    // alone. None of the typed cases yields 0x123, so the two outcomes cannot be confused.
    set_first_breakpoint(0x123);
    type_address(GetParam().typed);
    click(IDC_SET_BREAKPOINT);
    EXPECT_EQ(address_entry(), "");
    const int32_t want = GetParam().expected == -1 ? 0x123 : GetParam().expected;
    EXPECT_EQ(breakpoint_address, want);
}

// The cut to six characters comes before parsing and counts a 0x prefix, so 0x1234 just fits while
// 1FFFFFF loses its last digit. Parsing skips leading blanks and stops at the first character that
// is no hex digit: 12G4 gives 0x12. Text without a digit counts as no address.
INSTANTIATE_TEST_SUITE_P(Typed, AddressEntry,
                         ::testing::Values(EntryCase{"", -1}, EntryCase{"xyz", -1}, EntryCase{"-", -1},
                                           EntryCase{"-1F", 0x1F},          // absolute value
                                           EntryCase{"1FFFFFF", 0x1FFFFF},  // only six characters read
                                           EntryCase{"0x", 0},              // the 0 is a digit
                                           EntryCase{"0x1234", 0x1234}, EntryCase{"  ab", 0xAB},
                                           EntryCase{"12G4", 0x12}, EntryCase{"FFFFFF", 0xFFFFFF}));

TEST_F(DebuggerTest, PcButtonFillsTheEntryWithSixDigits)
{
    regs.PC = 0x4A;
    click(IDC_ENTER_PC);
    EXPECT_EQ(address_entry(), "00004A");
}

// ---- stops and their reasons ----

using StopReason = DebuggerTest;

// With the filter off, a read from unmapped memory is neither logged nor a reason to stop. With it
// on, the instruction still finishes and the run ends after it. There is no readable instruction
// to show, so the reason line names the address and also carries it for clicking.
TEST_F(StopReason, MemoryExceptionStopsOnlyUnderFilterMem)
{
    regs.PC = 0xC000; // unmapped: every fetch raises a memory exception
    click(IDC_GO);
    EXPECT_FALSE(run_until_stopped(100));
    EXPECT_TRUE(new_log_lines().empty());

    click(IDC_STOP);
    regs.PC = 0xC000;
    filter_mem = 1;
    click(IDC_GO);
    ASSERT_TRUE(run_until_stopped(2));
    EXPECT_EQ(regs.PC, 0xC001u); // stopped after the offending instruction
    EXPECT_EQ(new_log_lines(), (Lines{"Memory Exception: Read from 00C000",
                                      "Stopped due to memory exception caused at 0x00C000", ""}));
    EXPECT_EQ(log_line_address(1), 0xC000);
    EXPECT_EQ(log_line_address(0), -1);
}

TEST_F(StopReason, MemoryExceptionOfAReadableInstructionShowsIt)
{
    // A JR whose displacement byte lies just past the end of RAM.
    load_program(0xBFFF, {0x68});
    filter_mem = 1;
    const Disassembly d = listed_at(0xBFFF);
    click(IDC_GO);
    ASSERT_TRUE(run_until_stopped(1));
    const Lines lines = new_log_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Memory Exception: Read from 00C000");
    // When the instruction can be shown, the log ends with the reason, the instruction and a blank
    // line. With one exception line before them that makes four lines, and the reason is at 4 - 3
    // = 1.
    const int reason = int(lines.size()) - 3;
    if (d.unreadable) {
        // A disassembler that reads the displacement cannot show the instruction.
        EXPECT_EQ(Lines(lines.begin() + 1, lines.end()),
                  (Lines{"Stopped due to memory exception caused at 0x00BFFF", ""}));
        EXPECT_EQ(log_line_address(1), 0xBFFF);
    } else {
        ASSERT_EQ(reason, 1);
        EXPECT_EQ(Lines(lines.begin() + 1, lines.end()),
                  (Lines{"Stopped due to memory exception caused by", "     " + d.line, ""}));
        EXPECT_EQ(log_line_address(1), -1);
        EXPECT_EQ(log_line_address(2), 0xBFFF);
    }
}

TEST_F(StopReason, InstructionAlertStopsWithTheInstruction)
{
    load_program(0x4000, {0x00, 0x1F, 0x00}); // 0x1F is no TLCS-900/H instruction
    const Disassembly d = listed_at(0x4001);
    click(IDC_GO);
    EXPECT_FALSE(run_until_stopped(20)) << "filter_instr off: unknown instructions are skipped";

    // The first run is still on, and Go during a run changes nothing, so it has to be stopped
    // before PC is set for the second one. Clearing the log makes the line numbers used below
    // count from zero.
    click(IDC_STOP);
    clear_log();
    regs.PC = 0x4000;
    filter_instr = 1;
    click(IDC_GO);
    ASSERT_TRUE(run_until_stopped(5));
    // The unknown byte at 4001 is consumed as a one-byte instruction before the run stops, which
    // leaves PC at 4002.
    EXPECT_EQ(regs.PC, 0x4002u);
    EXPECT_EQ(new_log_lines(), (Lines{"", "Unknown [single] instruction 1F", "Stopped due to instruction",
                                      "     " + d.line, ""}));
    // The clickable address belongs to the line showing the instruction, index 3, and not to the
    // reason line above it.
    EXPECT_EQ(log_line_address(3), 0x4001);
    EXPECT_EQ(log_line_address(2), -1);
}

TEST_F(StopReason, IncorrectTimingStopsAfterTheFirstInexactInstruction)
{
    // NOP (timing exact), NOP, LD A,0x12 (LDB: no exact timing), NOP.
    load_program(0x4000, {0x00, 0x00, 0x21, 0x12, 0x00});
    const Disassembly d = listed_at(0x4002);
    filter_cycle = 1;
    clear_log();
    click(IDC_GO);
    ASSERT_TRUE(run_until_stopped(10));
    // The two NOPs pass without a stop. The load at 4002 is two bytes long, so PC stands at 4004
    // and the last NOP has not been executed.
    EXPECT_EQ(regs.PC, 0x4004u);
    EXPECT_EQ(new_log_lines(), (Lines{"The 'LDB()' function in [SGL] doesn't have correct timing",
                                      "Stopped due to instruction", "     " + d.line, ""}));
}

TEST_F(StopReason, UnreadableInstructionIsNamedByItsAddress)
{
    // An alert raised after the fetch (a damaged register code) at an unmapped PC.
    filter_instr = 1;
    regs.PC = 0xC000;
    // With filter_mem left off, the failed fetch cannot be the reason for the stop, so the
    // register alert has to supply it. The sentinel is a global and is put back as soon as the run
    // is over.
    register_sentinel = 0;
    click(IDC_GO);
    ASSERT_TRUE(run_until_stopped(1));
    register_sentinel = REGISTER_SENTINEL_VALUE;
    EXPECT_EQ(new_log_lines(),
              (Lines{"Invalid register code used.", "Stopped due to instruction at 0x00C000", ""}));
    EXPECT_EQ(log_line_address(1), 0xC000);
}

// One instruction raises both alerts. Each leaves its message, then a single reason line and a
// blank line follow, four lines in all, and the reason names the memory exception.
TEST_F(StopReason, MemoryExceptionTakesPrecedenceOverAnAlert)
{
    filter_instr = 1;
    filter_mem = 1;
    regs.PC = 0xC000;
    register_sentinel = 0;
    click(IDC_GO);
    ASSERT_TRUE(run_until_stopped(1));
    register_sentinel = REGISTER_SENTINEL_VALUE;
    const Lines lines = new_log_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Stopped due to memory exception caused at 0x00C000");
}

// The exception is logged while the instruction executes, the STEP line after it. In a step the
// exception line carries the address and the STEP line has none, whereas a run puts it on the
// reason line.
TEST_F(StopReason, StepAtAnUnmappedPcLogsTheExceptionFirstWithTheAddress)
{
    filter_mem = 1;
    regs.PC = 0xC000;
    click(IDC_STEP);
    const Lines lines = new_log_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Memory Exception: Read from 00C000");
    EXPECT_EQ(log_line_address(0), 0xC000);
    EXPECT_EQ(lines[1].rfind("STEP ", 0), 0u);
    EXPECT_EQ(log_line_address(1), -1);
    EXPECT_EQ(lines.back(), "");
    EXPECT_FALSE(debugger_running);
}

// ---- Disassem. ----

using Disassem = DebuggerTest;

TEST_F(Disassem, ListsSixteenInstructionsAndLeavesPcAlone)
{
    load_nop_loop();
    regs.PC = 0x4002;
    const auto expected = list_from(0x4000, 16);
    ASSERT_EQ(expected.size(), 16u);
    type_address("4000");
    click(IDC_DISASSEMBLE);
    const Lines lines = new_log_lines();
    // A line with a single space sets the listing apart from what was logged before it, hence 1 +
    // 16 lines.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(log_line_address(0), -1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(lines[i + 1], "DIS  " + expected[i].line);
        EXPECT_EQ(log_line_address(i + 1), int32_t(expected[i].address));
    }
    EXPECT_EQ(regs.PC, 0x4002u);
    EXPECT_EQ(address_entry(), "");
}

// RAM ends at BFFF, so from BFF8 there are eight bytes left and at most eight instructions. The
// filter is switched on to expose a leak: a memory exception raised by the disassembler would
// appear as an extra line and break the count.
TEST_F(Disassem, StopsAtTheEndOfMappedMemoryWithoutLogging)
{
    filter_mem = 1;
    const auto expected = list_from(0xBFF8, 16);
    ASSERT_GT(expected.size(), 0u);
    ASSERT_LT(expected.size(), 16u);
    type_address("BFF8");
    click(IDC_DISASSEMBLE);
    const Lines lines = new_log_lines();
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i + 1], "DIS  " + expected[i].line);
}

TEST_F(Disassem, UnmappedFromTheStartGivesOnlyTheSpaceLine)
{
    filter_mem = 1;
    for (const char* at : {"C000", "200000"}) { // no cartridge loaded
        type_address(at);
        click(IDC_DISASSEMBLE);
        EXPECT_EQ(new_log_lines(), (Lines{" "})) << at;
    }
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
}

// An empty box and text without a hex digit end the same way: one message, no separator line and
// no listing.
TEST_F(Disassem, WithoutAnAddressSaysSo)
{
    click(IDC_DISASSEMBLE);
    type_address("zz");
    click(IDC_DISASSEMBLE);
    EXPECT_EQ(new_log_lines(), (Lines{"No address specified.", "No address specified."}));
}

// ---- the message log ----

using MessageLog = DebuggerTest;

TEST_F(MessageLog, ClickingALineEntersItsAddress)
{
    // An address below 0x1000 is used so that the missing leading zeros can be seen when the log
    // line is clicked.
    load_program(0x0800, {0x00, 0x00, 0x00});
    type_address("802");
    click(IDC_SET_BREAKPOINT);
    click(IDC_STEP);  // line 0: STEP at 0x800
    click(IDC_GO);
    ASSERT_TRUE(run_until_stopped(5)); // at 0x802: line 1
    ASSERT_EQ(log_lines().size(), 2u);
    ASSERT_EQ(log_lines()[1], "Breakpoint reached.");

    headless::choose_list_line(debugger(), IDC_MESSAGE_LOG, 0);
    EXPECT_EQ(address_entry(), "800"); // no leading zeros
    headless::choose_list_line(debugger(), IDC_MESSAGE_LOG, 1);
    // The breakpoint line has no address, so choosing it empties the box instead of leaving the
    // 800 of the previous choice.
    EXPECT_EQ(address_entry(), "");

    type_address("1234");
    headless::choose_list_line(debugger(), IDC_MESSAGE_LOG, -1); // no current line: nothing
    EXPECT_EQ(address_entry(), "1234");
}

TEST_F(MessageLog, ClearForgetsTheAddresses)
{
    load_program(0x0800, {0x00});
    click(IDC_STEP);
    click(IDC_CLEAR_LOG);
    EXPECT_TRUE(log_lines().empty());
    debug_log("after");
    headless::choose_list_line(debugger(), IDC_MESSAGE_LOG, 0);
    EXPECT_EQ(address_entry(), "");
}

// The store keeps each line's address with the line, so the old limit of
// 65536 addressed lines is gone.
TEST_F(MessageLog, LinesBeyondTheOldAddressTableKeepTheirAddress)
{
    // These lines take the indexes 0 to 65535, so the STEP line that follows is at 65536, the
    // first index that does not fit in 16 bits.
    for (int i = 0; i < 65536; ++i) debug_log("x");
    load_program(0x0800, {0x00});
    click(IDC_STEP);
    ASSERT_EQ(log_line_count, 65536 + 1);
    headless::choose_list_line(debugger(), IDC_MESSAGE_LOG, 65536);
    EXPECT_EQ(address_entry(), "800");
}

TEST_F(MessageLog, FilterBoxesFlipTheirFlags)
{
    filter_dma = 1;
    // The boxes take their marks from the flags when the window opens, so it is reopened after one
    // flag has been set directly. Otherwise the box would still show the old state.
    close_debugger();
    open_debugger();
    for (const MessageFilter& f : message_filters)
        EXPECT_EQ(platform::is_checked(debugger(), f.checkbox_id), *f.flag != 0) << f.name;
    for (const MessageFilter& f : message_filters) {
        const int before = *f.flag;
        click(f.checkbox_id);
        EXPECT_EQ(*f.flag, !before) << f.name;
        EXPECT_EQ(platform::is_checked(debugger(), f.checkbox_id), *f.flag != 0) << f.name;
    }
}

// ---- the window ----

using DebuggerWindow = DebuggerTest;

TEST_F(DebuggerWindow, OpensAtTheSavedPositionAndStoresItOnClose)
{
    // Closing stores the current position, so the window is closed before the settings are
    // changed. In the other order the close would overwrite 120 and 45.
    close_debugger();
    debugview_x = 120;
    debugview_y = 45;
    open_debugger();
    int x, y;
    platform::window_position(debugger(), x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(platform::window_title(debugger()), "Debugger - Varnel");

    platform::move_window(debugger(), 300, 200);
    close_debugger();
    EXPECT_EQ(debugview_x, 300);
    EXPECT_EQ(debugview_y, 200);

    open_debugger();
    // The move to 5, 5 makes a wrong store visible: if closing a minimised window saved its
    // position, debugview_x would be 5.
    platform::move_window(debugger(), 5, 5);
    headless::set_minimized(debugger(), true);
    close_debugger();
    EXPECT_EQ(debugview_x, 300); // a minimised window keeps the last real position
    open_debugger();
}

// The viewers belong to the debugger window and close with it. The run flag and the breakpoint do
// not: both outlive the window, and a reopened one builds its texts from them.
TEST_F(DebuggerWindow, CloseBoxClosesTheViewersAndKeepsRunState)
{
    load_nop_loop();
    click(IDC_TOGGLE_CODE);
    click(IDC_TOGGLE_MEMORY);
    click(IDC_TOGGLE_REGISTERS);
    EXPECT_TRUE(code_viewer_open && memory_viewer_open && register_viewer_open);
    type_address("4003");
    click(IDC_SET_BREAKPOINT);
    click(IDC_GO);

    headless::close_box(debugger());
    EXPECT_FALSE(debugger_open);
    EXPECT_FALSE(code_viewer_open || memory_viewer_open || register_viewer_open);
    EXPECT_EQ(headless::find_dialog(DIALOG_CODE), platform::NO_WINDOW);
    EXPECT_TRUE(debugger_running);
    EXPECT_EQ(breakpoint_address, 0x4003);

    open_debugger();
    EXPECT_TRUE(log_lines().empty()); // a reopened window starts with an empty log
    EXPECT_EQ(text(IDC_BREAKPOINT_TEXT), "004003");
    EXPECT_EQ(text(IDC_RUN_STATUS), "Emulation Running");
}

// Go has not been clicked, so the run flag is off and a host step after reopening must leave PC
// where the program was loaded.
TEST_F(DebuggerWindow, ReopenedWhileStoppedHaltsTheMachine)
{
    load_nop_loop();
    close_debugger();
    open_debugger();
    debugger_step(0);
    EXPECT_EQ(regs.PC, 0x4000u);
}

TEST_F(DebuggerWindow, ViewButtonsToggleTheirWindows)
{
    const struct { int button; int dialog; } views[] = {
        {IDC_TOGGLE_CODE, DIALOG_CODE}, {IDC_TOGGLE_MEMORY, DIALOG_MEMORY}, {IDC_TOGGLE_REGISTERS, DIALOG_REGISTERS}};
    for (const auto& v : views) {
        click(v.button);
        EXPECT_NE(headless::find_dialog(v.dialog), platform::NO_WINDOW) << v.dialog;
        click(v.button);
        EXPECT_EQ(headless::find_dialog(v.dialog), platform::NO_WINDOW) << v.dialog;
    }
    // "Save" writes the log to a file (tested with the log store).
    EXPECT_TRUE(platform::control_enabled(debugger(), IDC_SAVE));
}

// Clicks and texts are addressed by control id within a window, so a duplicate would make one of
// the two controls unreachable. Negative ids are exempt and may repeat. The inner loop starts at i
// + 1, which compares a pair once and keeps a control from being matched with itself.
TEST(DialogTables, ControlIdsAreUniqueInEachWindow)
{
    for (int id : {DIALOG_DEBUGGER, DIALOG_REGISTERS, DIALOG_MEMORY, DIALOG_CODE}) {
        const DialogTemplate* t = find_dialog_template(id);
        ASSERT_NE(t, nullptr) << id;
        for (int i = 0; i < t->control_count; ++i)
            for (int j = i + 1; j < t->control_count; ++j)
                if (t->controls[i].id >= 0) {
                    EXPECT_NE(t->controls[i].id, t->controls[j].id) << id;
                }
    }
}

} // namespace
