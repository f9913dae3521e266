/*
 * Feeds text to the debugger's message log through debug_log and the notice functions, then reads
 * it back as lines, a line count and line addresses. The notices also pass through the global
 * filter flags and may set instruction_alert, so the tests check both the flags' off and on
 * states. The log takes lines only while the debugger is open.
 */
#include "tests/support/machine_fixture.h"

#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "debugger/message_log.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"

using MessageLog = MachineTest;

TEST_F(MessageLog, LineFeedsSplitAndControlBytesBecomeQuestionMarks)
{
    struct Case { const char* text; std::vector<std::string> lines; };
    // A line feed separates lines rather than ending them, so "ends\n" gives two lines, the second
    // empty, and "\n" alone gives two empty ones.
    const Case cases[] = {
        {"one line", {"one line"}},
        {"two\nwords", {"two", "words"}},
        {"ends\n", {"ends", ""}},
        {"\n", {"", ""}},
        {"\nUnknown [single] instruction C6", {"", "Unknown [single] instruction C6"}},
        {"a\tb\rc", {"a?b?c"}},
        {"caf\xE9.ngp", {"caf?.ngp"}},
    };
    for (const Case& c : cases) {
        clear_log();
        debug_log("%s", c.text);
        EXPECT_EQ(log_lines(), c.lines) << c.text;
        EXPECT_EQ(log_line_count, int(c.lines.size()));
        // The window's list catches up at its next refresh, newest line current.
        refresh_log_view();
        // Rows count from zero: two lines make row 1 current.
        EXPECT_EQ(platform::list_current(debugger_window, IDC_MESSAGE_LOG), int(c.lines.size()) - 1);
    }
}

TEST_F(MessageLog, MessagesAreCutAt999Characters)
{
    clear_log();
    // The 501 characters past the limit are lost, not carried over to a second line.
    const std::string long_text(1500, 'x');
    debug_log("%s", long_text.c_str());
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0].size(), 999u);
}

TEST_F(MessageLog, UnimplementedIsGatedByItsFilterAndRaisesTheAlert)
{
    clear_log();
    instruction_alert = false;
    log_unimplemented("Invalid register code used.");
    EXPECT_TRUE(log_lines().empty());
    EXPECT_FALSE(instruction_alert);

    filter_instr = 1;
    // A second formatting pass would take the "%s" in the result for a conversion with no
    // argument.
    log_unimplemented("%s", "100%s done"); // a '%' produced by formatting reaches the log as it is
    EXPECT_EQ(log_lines(), std::vector<std::string>{"100%s done"});
    EXPECT_TRUE(instruction_alert);
}

TEST_F(MessageLog, InstructionNoticesUseTheirFixedSentences)
{
    clear_log();
    timing_notice("LDBi", "DST");
    flag_notice("ANDCF", "DST", "SZHVNC");
    unimplemented_notice("LDX", "SGL");
    EXPECT_TRUE(log_lines().empty());
    EXPECT_FALSE(instruction_alert);

    filter_cycle = filter_flags = filter_instr = 1;
    timing_notice("LDBi", "DST");
    // Checked before the other two notices, so only the timing notice can have raised it.
    EXPECT_TRUE(instruction_alert);
    flag_notice("ANDCF", "DST", "SZHVNC");
    unimplemented_notice("LDX", "SGL");
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"The 'LDBi()' function in [DST] doesn't have correct timing",
                                                      "The 'ANDCF()' function in [DST] doesn't emulate flags: SZHVNC",
                                                      "Unimplemented instruction : LDX in [SGL]"}));
}

TEST_F(MessageLog, ClearEmptiesLinesAndAddresses)
{
    // The log may already hold lines, so the next message's index is the present count.
    const int32_t line = log_line_count;
    set_next_line_address(0x200000);
    debug_log("x");
    EXPECT_EQ(log_line_address(line), 0x200000);
    clear_debug_log();
    EXPECT_EQ(log_line_count, 0);
    EXPECT_TRUE(log_lines().empty());
    debug_log("y");
    // The address given to the earlier line must not survive the clear; -1 means none.
    EXPECT_EQ(log_line_address(0), -1);
}

TEST_F(MessageLog, LinesAreDroppedWhileTheDebuggerIsClosed)
{
    debug_log("before");
    close_debugger();
    // Counted after closing, so a change made by the closing itself does not matter.
    const int count_before = log_line_count;
    debug_log("nobody hears this");
    log_unimplemented("%s", "nor this");
    EXPECT_EQ(log_line_count, count_before);
    open_debugger();
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(MessageLog, FilterCheckBoxesFlipTheirFlags)
{
    for (const MessageFilter& f : message_filters) {
        EXPECT_FALSE(platform::is_checked(debugger_window, f.checkbox_id)) << f.name;
        headless::click(debugger_window, f.checkbox_id);
        EXPECT_EQ(*f.flag, 1) << f.name;
        EXPECT_TRUE(platform::is_checked(debugger_window, f.checkbox_id));
        // The second click puts the flag back to 0.
        headless::click(debugger_window, f.checkbox_id);
        EXPECT_EQ(*f.flag, 0) << f.name;
    }
}
