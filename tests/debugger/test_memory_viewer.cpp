/*
 * Checks the hex view of memory that the debugger window opens: which rows it shows, how its
 * address is set and moved, and how one byte is altered. Buttons and typed text go to the viewer,
 * and the result is read from its list lines and from memory_view_base, the global address of the
 * first row. A row covers 16 bytes, and the list is rebuilt on a jump, a write or a debugger stop,
 * so changes made directly in internal_ram stay unseen until then.
 */
#include "tests/debugger/debugger_fixture.h"

#include "core/machine.h"
#include "debugger/memory_viewer.h"
#include "debugger/message_log.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"
#include "resources/viewer_dialogs.h"

namespace {

using Lines = std::vector<std::string>;

class MemoryViewer : public DebuggerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the button that opens the viewer is in the
        // debugger window.
        DebuggerTest::SetUp();
        click(IDC_TOGGLE_MEMORY);
    }
    // Looked up at each use and not kept, since some tests close the viewer and open it again.
    // While it is closed this gives NO_WINDOW.
    platform::Window viewer() const { return headless::find_dialog(DIALOG_MEMORY); }
    void press(int id) { headless::click(viewer(), id); }
    void type(int id, const std::string& t) { headless::type_text(viewer(), id, t); }
    Lines dump() const
    {
        Lines out;
        for (int i = 0; i < platform::list_count(viewer(), IDC_MEM_DUMP); ++i)
            out.push_back(platform::list_line(viewer(), IDC_MEM_DUMP, i));
        return out;
    }
    std::string base_box() const { return platform::control_text(viewer(), IDC_MEM_ADDRESS); }
};

TEST_F(MemoryViewer, FirstOpenShowsTheStartOfMemory)
{
    EXPECT_EQ(platform::window_title(viewer()), "Memory - Varnel");
    EXPECT_EQ(base_box(), "000000");
    const Lines d = dump();
    // 32 rows of 16 bytes show 0x200 bytes, so the last row begins at 0x1F0.
    ASSERT_EQ(d.size(), 32u);
    EXPECT_EQ(d[0].substr(0, 9), "000000 : ");
    EXPECT_EQ(d[31].substr(0, 9), "0001F0 : ");
    // The width is fixed: 9 for the address, twice 8 x 3 + 2 for the two halves in hex, and 16
    // characters, which makes 77.
    for (const std::string& row : d) EXPECT_EQ(row.size(), 77u) << row;
}

TEST_F(MemoryViewer, RowShowsBytesInHexAndAsCharacters)
{
    // The bytes straddle the limits of the character column: 0A, 00 and 1F appear as dots, 20 as a
    // space, while 7F, E9 and FF are passed through unchanged.
    const uint8_t bytes[16] = {0x41, 0x0A, 0x7F, 0xE9, 0x20, 0x00, 0x5A, 0x1F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0xFF};
    for (int i = 0; i < 16; ++i) internal_ram[0x4000 + i] = bytes[i];
    press(IDC_MEM_AT_4000);
    const std::string want = std::string("004000 : 41 0a 7f e9 20 00 5a 1f : 30 31 32 33 34 35 36 ff : ") +
                             "A.\x7F\xE9 .Z.0123456\xFF";
    EXPECT_EQ(dump()[0], want);
}

TEST_F(MemoryViewer, QuickButtonsJumpToTheirAddresses)
{
    const struct { int id; const char* base; } buttons[] = {
        {IDC_MEM_AT_4000, "004000"}, {IDC_MEM_AT_6F00, "006F00"}, {IDC_MEM_AT_7000, "007000"},
        {IDC_MEM_AT_8000, "008000"}, {IDC_MEM_AT_0000, "000000"}};
    for (const auto& b : buttons) {
        press(b.id);
        EXPECT_EQ(base_box(), b.base);
        EXPECT_EQ(dump()[0].substr(0, 6), b.base);
        EXPECT_EQ(dump().size(), 32u);
    }
}

TEST_F(MemoryViewer, UnmappedMemoryEndsTheViewWithoutLogging)
{
    filter_mem = 1;
    press(IDC_MEM_AT_200000); // no cartridge
    EXPECT_EQ(dump(), (Lines{"200000 : ...no memory here..."}));
    EXPECT_EQ(base_box(), "200000");

    type(IDC_MEM_ADDRESS, "BF00");
    press(IDC_MEM_SET);
    const Lines d = dump();
    // From BF00 to the end of RAM there are 0x100 bytes, 16 rows. The message at C000 is the 17th
    // line and ends the list early.
    ASSERT_EQ(d.size(), 17u);
    EXPECT_EQ(d[15].substr(0, 6), "00BFF0");
    EXPECT_EQ(d[16], "00C000 : ...no memory here...");
    EXPECT_TRUE(log_lines().empty());
    // Exceptions are muted while the view reads memory. The flag has to be off again afterwards,
    // or later faults of the running program would go unreported.
    EXPECT_FALSE(memory_exceptions_muted);
}

TEST_F(MemoryViewer, SetReadsSixCharactersAndAlignsToARow)
{
    type(IDC_MEM_ADDRESS, "4005");
    press(IDC_MEM_SET);
    EXPECT_EQ(memory_view_base, 0x4000u);
    EXPECT_EQ(base_box(), "004000");

    type(IDC_MEM_ADDRESS, "1FFFFFF");
    press(IDC_MEM_SET);
    // Seven digits are cut to 1FFFFF first, then the low four bits are cleared to reach the start
    // of a row, 1FFFF0.
    EXPECT_EQ(memory_view_base, 0x1FFFF0u);
    EXPECT_EQ(base_box(), "1FFFF0");

    type(IDC_MEM_ADDRESS, "xyz");
    press(IDC_MEM_SET);
    EXPECT_EQ(memory_view_base, 0x1FFFF0u);
    EXPECT_EQ(base_box(), ""); // not refreshed: the emptied box stays empty
}

// A row move that would leave the 24-bit address space is ignored. Back at 0 does not wrap to the
// top, and forward at FFFFF0, which would give 1000000, stays there.
TEST_F(MemoryViewer, RowMovesStopAtTheEdges)
{
    press(IDC_MEM_BACK);
    EXPECT_EQ(memory_view_base, 0u);
    press(IDC_MEM_FORWARD);
    EXPECT_EQ(memory_view_base, 0x10u);
    EXPECT_EQ(dump()[0].substr(0, 6), "000010");
    press(IDC_MEM_BACK);
    EXPECT_EQ(memory_view_base, 0u);

    type(IDC_MEM_ADDRESS, "FFFFF0");
    press(IDC_MEM_SET);
    press(IDC_MEM_FORWARD);
    EXPECT_EQ(memory_view_base, 0xFFFFF0u);
    EXPECT_EQ(dump()[0].substr(0, 6), "FFFFF0"); // the last row of the system ROM
    press(IDC_MEM_BACK);
    EXPECT_EQ(memory_view_base, 0xFFFFE0u);
}

TEST_F(MemoryViewer, ApplyWritesOneByteThroughTheCpuPath)
{
    press(IDC_MEM_AT_4000);
    type(IDC_MEM_ALTER_ADDRESS, "4000");
    type(IDC_MEM_ALTER_BYTE, "5A");
    press(IDC_MEM_APPLY);
    EXPECT_EQ(internal_ram[0x4000], 0x5A);
    EXPECT_EQ(dump()[0].substr(0, 12), "004000 : 5a ");
    EXPECT_EQ(platform::control_text(viewer(), IDC_MEM_ALTER_ADDRESS), "");
    EXPECT_EQ(platform::control_text(viewer(), IDC_MEM_ALTER_BYTE), "");

    // Wider values are cut: two characters of the byte, absolute value of the address.
    type(IDC_MEM_ALTER_ADDRESS, "-4001");
    type(IDC_MEM_ALTER_BYTE, "1FF");
    press(IDC_MEM_APPLY);
    EXPECT_EQ(internal_ram[0x4001], 0x1F);
}

// Apply needs both values. If one is missing it writes nothing and does not rebuild the list, yet
// it still empties the box that was filled.
TEST_F(MemoryViewer, ApplyWithAnEmptyBoxWritesNothing)
{
    press(IDC_MEM_AT_4000);
    const Lines before = dump();
    internal_ram[0x4000] = 0x77; // not shown until the next refresh
    type(IDC_MEM_ALTER_ADDRESS, "4000");
    press(IDC_MEM_APPLY);
    EXPECT_EQ(internal_ram[0x4000], 0x77);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(platform::control_text(viewer(), IDC_MEM_ALTER_ADDRESS), "");

    type(IDC_MEM_ALTER_BYTE, "12");
    press(IDC_MEM_APPLY);
    EXPECT_EQ(internal_ram[0x4000], 0x77);
    EXPECT_EQ(platform::control_text(viewer(), IDC_MEM_ALTER_BYTE), "");
}

TEST_F(MemoryViewer, RefreshedAtEveryStopAndBaseSurvivesClosing)
{
    load_program(0x4000, {0x00, 0x00});
    press(IDC_MEM_AT_4000);
    // Written behind the viewer's back. Row 1 shows it only because the step ends in a stop, which
    // rebuilds the list.
    internal_ram[0x4010] = 0xAB;
    click(IDC_STEP);
    EXPECT_EQ(dump()[1].substr(0, 12), "004010 : ab ");

    click(IDC_TOGGLE_MEMORY);
    EXPECT_FALSE(memory_viewer_open);
    click(IDC_TOGGLE_MEMORY);
    EXPECT_EQ(base_box(), "004000");
}

TEST_F(MemoryViewer, PositionComesFromAndGoesToTheSettings)
{
    platform::move_window(viewer(), 333, 44);
    headless::close_box(viewer());
    EXPECT_EQ(memview_x, 333);
    EXPECT_EQ(memview_y, 44);
    // Changed while the viewer is closed, to show that opening reads the setting again: x becomes
    // 50, while y is still the 44 stored by the close.
    memview_x = 50;
    click(IDC_TOGGLE_MEMORY);
    int x, y;
    platform::window_position(viewer(), x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 44);
}

} // namespace
