// Cheats: the list reader, patches applied every frame, the per-game list
// file, the finder's narrowing, and both dialogs.
#include "tests/host/desktop_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cartridge/rom.h"
#include "host/cheat_dialogs.h"
#include "host/cheat_finder.h"
#include "host/cheats.h"
#include "host/host_loop.h"
#include "host/main_window.h"
#include "host/player_commands.h"
#include "memory/memory.h"
#include "resources/menus.h"
#include "resources/player_dialogs.h"

namespace {

namespace fs = std::filesystem;

// One input line and what must come of it. The Cheat fields run address, value, size in bytes,
// enabled, name; a bad line leaves the cheat empty because it is not compared.
struct ReadCase {
    const char* line;
    bool good;
    Cheat cheat;
};

TEST(CheatList, ReadsGoodLinesAndSaysWhyABadOneIsSkipped)
{
    // The patchable RAM is 0x4000-0xBFFF. A word at 00BFFE ends exactly on the last byte and is
    // good, while one at 00BFFF would need 0xC000 too. Digits are hexadecimal with or without 0x,
    // spaces and tabs both separate fields, and a name keeps its inner spaces but loses the outer
    // ones.
    const ReadCase cases[] = {
        {"006C40 09 byte on Lives", true, {0x6C40, 0x09, 1, true, "Lives"}},
        {"0x4000 0xBEEF word off", true, {0x4000, 0xBEEF, 2, false, ""}},
        {"  00BFFE\tFFFF word on  Time  left  ", true, {0xBFFE, 0xFFFF, 2, true, "Time  left"}},
        {"bffe 1 byte on", true, {0xBFFE, 0x01, 1, true, ""}},
        {"003FFF 01 byte on I/O", false, {}},      // below the patchable RAM
        {"00BFFF 0101 word on", false, {}},        // runs past its end
        {"006C40 100 byte on", false, {}},         // too big for a byte
        {"006C40 xyz byte on", false, {}},
        {"zz 01 byte on", false, {}},
        {"006C40 01 long on", false, {}},
        {"006C40 01 byte maybe", false, {}},
        {"006C40", false, {}},
        {"123456789 01 byte on", false, {}},
    };
    for (const ReadCase& c : cases) {
        // A new vector for each case, so the count below belongs to this line alone.
        std::vector<std::string> errors;
        const std::vector<Cheat> got = read_cheat_list(c.line, errors);
        SCOPED_TRACE(c.line);
        ASSERT_EQ(got.size(), c.good ? 1u : 0u);
        EXPECT_EQ(errors.size(), c.good ? 0u : 1u);
        if (c.good) {
            EXPECT_EQ(got[0], c.cheat);
        } else {
            // rfind with position 0 tests for a prefix, which leaves the wording after the line
            // number free.
            EXPECT_EQ(errors[0].rfind("line 1: ", 0), 0u) << errors[0];
        }
    }
}

TEST(CheatList, CommentsBlankLinesAndLineEndsAndWhatItWritesReadsBackTheSame)
{
    std::vector<std::string> errors;
    // The third name, behind a control character, is longest allowed.
    const std::string text = "# lives\r\n\r\n006C40 09 byte on Lives\r\nbad\n   \n006C42 0100 word off Score\x01\n"
                             "006C44 01 byte on\t\x01" + std::string(CHEAT_NAME_MAX + 10, 'n') + "\n";
    // Comments and blank lines give neither a cheat nor an error, but they still count as lines:
    // "bad" is the fourth.
    const std::vector<Cheat> list = read_cheat_list(text, errors);
    ASSERT_EQ(list.size(), 3u);
    // The name is ten characters over the limit. It is cut, not refused, and the control character
    // in front takes up none of the allowed length.
    EXPECT_EQ(list[2].name.size(), CHEAT_NAME_MAX);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("line 4: ", 0), 0u);
    EXPECT_EQ(list[1].name, "Score"); // control characters are not kept
    std::vector<std::string> again;
    // Compares whole lists, so the address, value, size, enabled state and name must all survive
    // being written and read.
    EXPECT_EQ(read_cheat_list(write_cheat_list(list), again), list);
    EXPECT_TRUE(again.empty());
    // A list far too long stops at the cap, saying so.
    std::string many;
    // The same line repeated is accepted each time, so duplicates do not keep the list from
    // reaching its cap. The five extra lines give one message together, not one each.
    for (size_t i = 0; i < CHEAT_LIST_MAX + 5; ++i) many += "004000 01 byte on\n";
    errors.clear();
    EXPECT_EQ(read_cheat_list(many, errors).size(), CHEAT_LIST_MAX);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(Cheats, EnabledOnesPatchTheRamLittleEndian)
{
    // The word shows the byte order: 0xBEEF puts EF at 0x6C50 and BE at 0x6C51. The last cheat is
    // disabled, so its 0x77 must not appear.
    cheats = {{0x6C40, 0x09, 1, true, "on"}, {0x6C50, 0xBEEF, 2, true, "word"}, {0x6C60, 0x77, 1, false, "off"}};
    internal_ram[0x6C40] = internal_ram[0x6C50] = internal_ram[0x6C51] = internal_ram[0x6C60] = 0;
    apply_cheats();
    EXPECT_EQ(internal_ram[0x6C40], 0x09);
    EXPECT_EQ(internal_ram[0x6C50], 0xEF);
    EXPECT_EQ(internal_ram[0x6C51], 0xBE);
    EXPECT_EQ(internal_ram[0x6C60], 0x00);
    // The list is global and this test has no fixture to empty it for the next one.
    cheats.clear();
}

// One narrowing step. The number matters to the Equal test only, and `left` lists the addresses
// still in the search afterwards, in ascending order.
struct Narrow {
    SearchTest test;
    uint16_t number;
    uint8_t values[4]; // the four watched bytes before the step
    std::vector<uint32_t> left;
};

// Four bytes at 0x5000-0x5003, 1, 2, 3, 4 at the start; each step sets them to
// `values` and narrows.
TEST(CheatFinder, NarrowsByEachTestBetweenSnapshots)
{
    // Each step compares with the values at the previous step, not at the start: 0x5001 goes 10 to
    // 8 and counts as decreased, though it began at 2. In the same step 0x5003 stays at 1 and
    // drops out. An address once dropped never returns, so 0x5000 changing from 1 to 5 in the
    // second step has no effect.
    const Narrow steps[] = {
        {SearchTest::Changed, 0, {1, 9, 3, 0}, {0x5001, 0x5003}},
        {SearchTest::Unchanged, 0, {5, 9, 3, 0}, {0x5001, 0x5003}},
        {SearchTest::Increased, 0, {5, 10, 3, 1}, {0x5001, 0x5003}},
        {SearchTest::Decreased, 0, {5, 8, 3, 1}, {0x5001}},
        {SearchTest::Equal, 8, {5, 8, 3, 1}, {0x5001}},
        {SearchTest::Equal, 7, {5, 8, 3, 1}, {}},
    };
    // Indexed by the real address, so the array also covers the part below the searched range.
    // Being static, it keeps its contents if the test is repeated, hence the clearing.
    static uint8_t ram[CHEAT_RAM_END];
    std::memset(ram, 0, sizeof ram);
    // Only the four bytes are not constant 0: a start, then "changed" on them
    // alone keeps only what the table says.
    for (int i = 0; i < 4; ++i) ram[0x5000 + i] = uint8_t(i + 1);
    cheat_search_start(ram, 1);
    EXPECT_EQ(cheat_search.addresses.size(), size_t(CHEAT_RAM_END - CHEAT_RAM_START));
    // 0x55 differs from 1, 2, 3 and 4, so these four bytes change while the rest stay 0 and drop
    // out.
    for (int i = 0; i < 4; ++i) ram[0x5000 + i] = 0x55;
    cheat_search_narrow(ram, SearchTest::Changed, 0);
    ASSERT_EQ(cheat_search.addresses.size(), 4u);
    // Going back to 1-4 changes all four again, so none is lost and the snapshot now holds the
    // table's starting values.
    for (int i = 0; i < 4; ++i) ram[0x5000 + i] = uint8_t(i + 1);
    cheat_search_narrow(ram, SearchTest::Changed, 0);
    for (const Narrow& s : steps) {
        std::memcpy(&ram[0x5000], s.values, 4);
        cheat_search_narrow(ram, s.test, s.number);
        EXPECT_EQ(cheat_search.addresses, s.left) << int(s.test);
    }
}

TEST(CheatFinder, WordSearchesCompareLittleEndianWordsAndStayInsideTheRam)
{
    static uint8_t ram[CHEAT_RAM_END];
    std::memset(ram, 0, sizeof ram);
    cheat_search_start(ram, 2);
    // The last candidate is two bytes before the end, so that its high byte is still inside the
    // RAM.
    EXPECT_EQ(cheat_search.addresses.back(), CHEAT_RAM_END - 2);
    ram[0x6000] = 0x34;
    ram[0x6001] = 0x12;
    // 34 at 0x6000 and 12 at 0x6001 make 0x1234; a word read from 0x6001 would be 0x0012 and does
    // not match.
    cheat_search_narrow(ram, SearchTest::Equal, 0x1234);
    EXPECT_EQ(cheat_search.addresses, std::vector<uint32_t>{0x6000});
    // Narrowing before a start does nothing.
    cheat_search = {};
    cheat_search_narrow(ram, SearchTest::Changed, 0);
    EXPECT_TRUE(cheat_search.addresses.empty());
}

// Starts each test with the test cartridge loaded and a data folder of its own, so that cheat
// files saved by one test cannot turn up in another.
class CheatDialogs : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // ctest runs the tests side by side: each has files of its own.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = (fs::path(testing::TempDir()) / ("varnel_cheat_data_" + test)).string();
        // A folder left by an interrupted run could hold a list for this title, which open_game()
        // would load, so it goes before the game is opened.
        fs::remove_all(folder_);
        headless::set_data_folder(folder_);
        cart_ = write_test_cartridge("varnel_cheats_" + test + ".ngc");
        ASSERT_TRUE(open_game(cart_));
    }
    void TearDown() override
    {
        // The program stops before its cartridge and data folder are deleted.
        DesktopTest::TearDown();
        std::remove(cart_.c_str());
        fs::remove_all(folder_);
    }
    std::string folder_, cart_;
};

TEST_F(CheatDialogs, TheCheatsDialogEditsTheGamesListWhichIsKeptPerTitle)
{
    headless::choose_menu(main_window, CMD_APPLY_CHEATS);
    platform::Window w = headless::find_dialog(DIALOG_CHEATS);
    ASSERT_NE(w, platform::NO_WINDOW);
    headless::type_text(w, IDC_CHEAT_ADDRESS, "6c40");
    headless::type_text(w, IDC_CHEAT_VALUE, "9");
    headless::type_text(w, IDC_CHEAT_NAME, "Lives");
    headless::click(w, IDC_CHEAT_ADD);
    ASSERT_EQ(platform::list_count(w, IDC_CHEAT_LIST), 1);
    EXPECT_EQ(platform::list_line(w, IDC_CHEAT_LIST, 0), "[x] 006C40 = 09 (byte) Lives");
    // A bad address is refused with the reason.
    headless::type_text(w, IDC_CHEAT_ADDRESS, "0010");
    headless::click(w, IDC_CHEAT_ADD);
    EXPECT_EQ(platform::list_count(w, IDC_CHEAT_LIST), 1);
    // The status shows the address as six digits, so the typed "0010" comes back as 000010.
    EXPECT_EQ(platform::control_text(w, IDC_CHEAT_STATUS).rfind("Not added: address 000010", 0), 0u);
    // A word, then switched off and the first one removed.
    headless::type_text(w, IDC_CHEAT_ADDRESS, "7000");
    headless::type_text(w, IDC_CHEAT_VALUE, "1234");
    headless::choose_list_line(w, IDC_CHEAT_SIZE, 1);
    headless::click(w, IDC_CHEAT_ADD);
    // Toggle acts on the line just added without a line being chosen first. The name box was not
    // retyped either, so the word is also called "Lives".
    headless::click(w, IDC_CHEAT_TOGGLE);
    EXPECT_EQ(platform::list_line(w, IDC_CHEAT_LIST, 1), "[ ] 007000 = 1234 (word) Lives");
    headless::choose_list_line(w, IDC_CHEAT_LIST, 0);
    // Choosing a line copies its address into the edit box, written out to six digits.
    EXPECT_EQ(platform::control_text(w, IDC_CHEAT_ADDRESS), "006C40");
    headless::click(w, IDC_CHEAT_REMOVE);
    EXPECT_EQ(platform::list_count(w, IDC_CHEAT_LIST), 1);
    headless::click(w, IDC_CHEATS_OK);
    ASSERT_EQ(cheats.size(), 1u);
    const std::string file = cheat_file(rom_header.title);
    // The header title is "VARNEL TEST " with a trailing space; the file name drops that space and
    // turns the inner one into an underscore.
    EXPECT_EQ(fs::path(file).filename(), "VARNEL_TEST.txt");
    ASSERT_TRUE(fs::exists(file));

    // Unloading drops the list; loading the game brings it back from its file.
    headless::choose_menu(main_window, CMD_UNLOAD_ROM);
    EXPECT_TRUE(cheats.empty());
    ASSERT_TRUE(open_game(cart_));
    ASSERT_EQ(cheats.size(), 1u);
    // The disabled state and the word size come back from the file too.
    EXPECT_EQ(cheats[0], (Cheat{0x7000, 0x1234, 2, false, "Lives"}));
    // A damaged file: its good lines and a note in the log.
    std::ofstream(file) << "006C40 09 byte on Lives\ngarbage\n";
    ASSERT_TRUE(open_game(cart_));
    EXPECT_EQ(cheats.size(), 1u);
}

TEST_F(CheatDialogs, CheatsHoldTheirValuesWhileTheGameRuns)
{
    cheats = {{0x6C40, 0x63, 1, true, "Lives"}};
    // The test cartridge only jumps to itself and does not write here, so the 0x63 seen at the end
    // comes from the cheat.
    internal_ram[0x6C40] = 0;
    headless::choose_menu(main_window, CMD_DEBUGGER); // closed: the loop runs freely
    // Not held to real speed, so the test need not wait for the clock.
    throttle = 0;
    // The empty events stand in front of the exit, so the loop has turns to go through before it
    // ends.
    for (int i = 0; i < 10; ++i) headless::queue_event([] {});
    headless::queue_event([] { headless::send_command(main_window, CMD_EXIT); });
    run_host_loop();
    EXPECT_EQ(internal_ram[0x6C40], 0x63);
}

TEST_F(CheatDialogs, TheFinderNarrowsWhileTheGameRunsAndAddsWhatItFound)
{
    headless::choose_menu(main_window, CMD_SEARCH);
    const platform::Window w = cheat_search_window;
    ASSERT_NE(w, platform::NO_WINDOW);
    EXPECT_TRUE(headless::window_visible(w));
    headless::click(w, IDC_SEARCH_EQUAL); // before a start: says what to do
    EXPECT_EQ(platform::control_text(w, IDC_SEARCH_COUNT), "Press Start first.");
    // With the rest of the searched RAM at zero, 0x6C40 is the one byte that can later decrease.
    std::memset(&internal_ram[CHEAT_RAM_START], 0, CHEAT_RAM_END - CHEAT_RAM_START);
    internal_ram[0x6C40] = 3;
    headless::click(w, IDC_SEARCH_START);
    // 0x4000-0xBFFF is 32768 byte addresses. The count covers them all, while the list box is
    // limited to SEARCH_RESULTS_SHOWN lines.
    EXPECT_EQ(platform::control_text(w, IDC_SEARCH_COUNT), "32768 addresses left (the first 200 shown)");
    EXPECT_EQ(platform::list_count(w, IDC_SEARCH_RESULTS), SEARCH_RESULTS_SHOWN);
    internal_ram[0x6C40] = 2; // a life lost
    headless::click(w, IDC_SEARCH_DECREASED);
    ASSERT_EQ(platform::list_count(w, IDC_SEARCH_RESULTS), 1);
    // The line gives the address, then the current value in hexadecimal and in decimal.
    EXPECT_EQ(platform::list_line(w, IDC_SEARCH_RESULTS, 0), "006C40  02  (2)");
    EXPECT_EQ(platform::control_text(w, IDC_SEARCH_COUNT), "1 address left");
    // Too big for a byte search. The refusal leaves the results alone, which is why the next
    // search still finds its one address.
    headless::type_text(w, IDC_SEARCH_VALUE, "300");
    headless::click(w, IDC_SEARCH_EQUAL);
    EXPECT_EQ(platform::control_text(w, IDC_SEARCH_COUNT), "The number must be 0-255 (or 0x hexadecimal).");
    headless::type_text(w, IDC_SEARCH_VALUE, "0x02");
    headless::click(w, IDC_SEARCH_EQUAL);
    ASSERT_EQ(platform::list_count(w, IDC_SEARCH_RESULTS), 1);
    headless::choose_list_line(w, IDC_SEARCH_RESULTS, 0);
    headless::click(w, IDC_SEARCH_ADD);
    ASSERT_EQ(cheats.size(), 1u);
    // The cheat takes the byte's current value and the search's size, is enabled, and gets a name
    // made from its address. It is saved at once, with no OK to press.
    EXPECT_EQ(cheats[0], (Cheat{0x6C40, 0x02, 1, true, "Found at 006C40"}));
    EXPECT_TRUE(fs::exists(cheat_file(rom_header.title)));
    headless::close_box(w);
    // The global handle is cleared along with the window, so it does not keep naming a window that
    // is gone.
    EXPECT_EQ(cheat_search_window, platform::NO_WINDOW);
    EXPECT_FALSE(platform::window_exists(w));
}

} // namespace
