/*
 * Checks the code viewer by stepping or running small programs and comparing its two lists, the
 * history of executed instructions and the listing from PC, with expected text. That text is
 * mostly built with listed_at and list_from, so the tests judge the viewer's marks, order and
 * limits rather than the disassembler's wording. Buttons in the debugger window drive the steps,
 * while PC and the settings are also changed directly. Tests that set PC by hand then step, run or
 * reopen the window before they read the lists.
 */
#include "tests/debugger/debugger_fixture.h"

#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/code_viewer.h"
#include "debugger/debugger_control.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"
#include "resources/viewer_dialogs.h"

namespace {

using Lines = std::vector<std::string>;

class CodeViewer : public DebuggerTest {
protected:
    void SetUp() override
    {
        DebuggerTest::SetUp();
        click(IDC_TOGGLE_CODE);
    }
    platform::Window viewer() const { return headless::find_dialog(DIALOG_CODE); }
    Lines lines(int list) const
    {
        Lines out;
        for (int i = 0; i < platform::list_count(viewer(), list); ++i) out.push_back(platform::list_line(viewer(), list, i));
        return out;
    }
    Lines history() const { return lines(IDC_CODE_HISTORY); }
    Lines listing() const { return lines(IDC_CODE_LISTING); }
    // The listing expected for a stopped machine, "==> " on the first line.
    Lines expected_listing(uint32_t pc) const
    {
        Lines out;
        for (const ListedLine& l : list_from(pc, LISTING_LINES)) {
            // The PC mark is tested first, so a breakpoint at PC shows as ==> and not Brk.
            const char* mark = l.address == pc ? "==> " : int32_t(l.address) == breakpoint_address ? "Brk " : "    ";
            out.push_back(mark + l.line);
        }
        return out;
    }
};

TEST_F(CodeViewer, AfterResetShowsNoHistoryAndTheListingFromPc)
{
    EXPECT_EQ(platform::window_title(viewer()), "Code Viewer - Varnel");
    EXPECT_TRUE(history().empty());
    // The system ROM ends at 0xFFFFFF, and so does the listing.
    ASSERT_FALSE(listing().empty());
    EXPECT_EQ(listing(), expected_listing(0xFFFFFE));
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
}

TEST_F(CodeViewer, HistoryShowsTheLastEightStepsOldestFirst)
{
    load_nop_loop();
    click(IDC_STEP);
    EXPECT_EQ(history(), (Lines{"    " + listed_at(0x4000).line}));
    EXPECT_EQ(listing(), expected_listing(0x4001));

    std::vector<uint32_t> stepped = {0x4000};
    for (int i = 0; i < 9; ++i) {
        // PC is noted before the click, because the history holds the instruction that ran, not
        // the next one.
        stepped.push_back(regs.PC);
        click(IDC_STEP);
    }
    Lines want;
    // With ten addresses recorded, indexes 2 to 9 are the last eight.
    for (size_t i = stepped.size() - 8; i < stepped.size(); ++i) want.push_back("    " + listed_at(stepped[i]).line);
    EXPECT_EQ(history(), want);
    EXPECT_EQ(listing()[0].rfind("==> ", 0), 0u);
    EXPECT_EQ(listing(), expected_listing(regs.PC));
}

TEST_F(CodeViewer, BreakpointLinesAreMarked)
{
    load_nop_loop();
    const auto listed = list_from(0x4000, 3);
    ASSERT_EQ(listed.size(), 3u);
    type_address("4002");
    click(IDC_SET_BREAKPOINT);
    const Lines l = listing();
    EXPECT_EQ(l[0], "==> " + listed[0].line);
    EXPECT_EQ(l[1], "    " + listed[1].line);
    EXPECT_EQ(l[2], "Brk " + listed[2].line);
    EXPECT_EQ(l, expected_listing(0x4000));

    click(IDC_STEP);
    click(IDC_STEP);
    click(IDC_STEP); // 0x4002 executed: its history line carries the mark too
    EXPECT_EQ(history()[2], "Brk " + listed[2].line);
}

TEST_F(CodeViewer, GoShowsNoticesAndTheNextStopOnlyThatRun)
{
    load_nop_loop();
    click(IDC_STEP);
    click(IDC_STEP);
    type_address("4003");
    click(IDC_SET_BREAKPOINT);
    regs.PC = 0x4000;
    click(IDC_GO);
    EXPECT_EQ(history(), (Lines{"  Cannot list history while the emulator is running. "}));
    EXPECT_EQ(listing(), (Lines{"  Cannot auto disassemble while the emulator is running. "}));
    // Go empties every slot, so the two steps made earlier cannot appear in the history after the
    // stop, which lists just 0x4000 to 0x4002.
    for (int j = 0; j < HISTORY_SLOTS; ++j) EXPECT_EQ(instruction_history()[j], -1);

    headless::choose_list_line(viewer(), IDC_CODE_LISTING, 0);
    EXPECT_EQ(address_entry(), ""); // clicks do nothing while running

    ASSERT_TRUE(run_until_stopped(10));
    EXPECT_EQ(history(), (Lines{"    " + listed_at(0x4000).line, "    " + listed_at(0x4001).line,
                                "    " + listed_at(0x4002).line}));
    EXPECT_EQ(listing(), expected_listing(0x4003));
}

TEST_F(CodeViewer, ClickingALineEntersItsAddress)
{
    load_program(0x0A00, {0x00, 0x00, 0x00});
    click(IDC_STEP);
    const auto listed = list_from(0x0A01, 2);
    headless::choose_list_line(viewer(), IDC_CODE_LISTING, 1);
    EXPECT_EQ(address_entry(), [&] { char t[16]; std::snprintf(t, sizeof t, "%X", listed[1].address); return std::string(t); }());
    headless::choose_list_line(viewer(), IDC_CODE_HISTORY, 0);
    EXPECT_EQ(address_entry(), "A00");
    type_address("55");
    // Choosing line -1 selects nothing, so the typed 55 has to stay.
    headless::choose_list_line(viewer(), IDC_CODE_HISTORY, -1);
    EXPECT_EQ(address_entry(), "55");
}

TEST_F(CodeViewer, UnmappedPcGivesOneLine)
{
    regs.PC = 0xC000;
    // Closing and reopening the window makes it draw again from the PC set by hand.
    click(IDC_TOGGLE_CODE);
    click(IDC_TOGGLE_CODE);
    EXPECT_EQ(listing(), (Lines{"    ???: $PC = 0x00c000"}));
    // A line without an address is recorded as -1, so choosing it enters nothing.
    EXPECT_EQ(auto_disassembly_address[0], -1);
    headless::choose_list_line(viewer(), IDC_CODE_LISTING, 0);
    EXPECT_EQ(address_entry(), "");
}

TEST_F(CodeViewer, ListingEndsWhereMappedMemoryEnds)
{
    regs.PC = 0xBFF8;
    click(IDC_TOGGLE_CODE);
    click(IDC_TOGGLE_CODE);
    const auto listed = list_from(0xBFF8, LISTING_LINES);
    // Only eight bytes remain below 0xC000; this check ensures that the listing is cut short by
    // the end of mapped memory and not by its line limit.
    ASSERT_LT(listed.size(), size_t(LISTING_LINES));
    EXPECT_EQ(listing(), expected_listing(0xBFF8));
    EXPECT_EQ(auto_disassembly_address[listed.size()], -1);
    EXPECT_EQ(regs.PC, 0xBFF8u);
}

TEST_F(CodeViewer, UnreadableHistoryLeavesTheHistoryOnce)
{
    load_program(0x4000, {0x00});
    click(IDC_STEP);
    regs.PC = 0xC000;
    click(IDC_STEP);
    const std::string first = "    " + listed_at(0x4000).line;
    EXPECT_EQ(history(), (Lines{first, "    ???: Bad Execution Address"}));
    // The slot is emptied once its bad line has been shown, so the next step fills slot 1 again
    // and the history has two lines instead of three.
    EXPECT_EQ(instruction_history()[1], -1);

    regs.PC = 0x4000;
    click(IDC_STEP); // refills the emptied slot
    EXPECT_EQ(history(), (Lines{first, first}));
}

TEST_F(CodeViewer, PositionComesFromAndGoesToTheSettings)
{
    click(IDC_TOGGLE_CODE);
    // Set while the window is closed, so that the next opening has to take its position from them.
    codeview_x = 400;
    codeview_y = 12;
    click(IDC_TOGGLE_CODE);
    int x, y;
    platform::window_position(viewer(), x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 12);
    platform::move_window(viewer(), 410, 22);
    headless::close_box(viewer());
    EXPECT_FALSE(code_viewer_open);
    EXPECT_EQ(codeview_x, 410);
    EXPECT_EQ(codeview_y, 22);
}

} // namespace
