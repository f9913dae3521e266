// Game > Save State / Load State in the desktop program: four slots per game
// under the states folder; a failed load says why and leaves the game alone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "cpu/registers.h"
#include "core/machine.h"
#include "core/save_state.h"
#include "core/timers.h"
#include "host/main_window.h"
#include "host/rom_commands.h"
#include "host/state_slots.h"
#include "memory/memory.h"
#include "resources/menus.h"
#include "tests/host/desktop_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

class StateSlots : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        state_dir = test_data_home_path() + "/slots";
        cartridge = write_test_cartridge("slots.ngc");
        ASSERT_TRUE(load_rom_command(cartridge.c_str()));
        headless::clear_message_boxes();
    }
    void TearDown() override
    {
        DesktopTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(test_data_home_path() + "/slots", ignored);
        std::filesystem::remove(test_data_home_path() + "/a-file", ignored);
        state_dir.clear();
        std::remove(cartridge.c_str());
    }
    static void run_frames(int n)
    {
        const uint64_t target = vblank_frames + uint64_t(n);
        while (vblank_frames < target) emulate_step();
    }
    std::string cartridge;
};

TEST_F(StateSlots, EachSlotKeepsItsOwnStateAndTheMenuRestoresIt)
{
    internal_ram[0x5000] = 0x11;
    headless::choose_menu(main_window, CMD_SAVE_STATE_1);
    internal_ram[0x5000] = 0x44;
    headless::choose_menu(main_window, CMD_SAVE_STATE_1 + 3);
    EXPECT_EQ(state_slot_path(4), state_dir + "/VARNEL_TEST-" + game_file_stem().substr(12) + ".4.state");
    ASSERT_TRUE(std::filesystem::exists(state_slot_path(1)));
    ASSERT_TRUE(std::filesystem::exists(state_slot_path(4)));

    run_frames(5);
    internal_ram[0x5000] = 0;
    headless::choose_menu(main_window, CMD_LOAD_STATE_1);
    EXPECT_EQ(internal_ram[0x5000], 0x11);
    headless::choose_menu(main_window, CMD_LOAD_STATE_1 + 3);
    EXPECT_EQ(internal_ram[0x5000], 0x44);
    EXPECT_TRUE(headless::message_boxes().empty());
}

TEST_F(StateSlots, AFailedLoadSaysWhyAndLeavesTheGameRunningOn)
{
    run_frames(3);
    std::vector<uint8_t> before, after;
    save_state(before);
    struct Case {
        const char* what;
        std::string content; // empty: no file
        const char* why;
    };
    const Case cases[] = {
        {"missing slot", "", "cannot open"},
        {"not a state", "hello", "not a Varnel save state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(state_dir);
        if (!c.content.empty()) std::ofstream(state_slot_path(2)) << c.content;
        headless::clear_message_boxes();
        headless::choose_menu(main_window, CMD_LOAD_STATE_1 + 1);
        ASSERT_EQ(headless::message_boxes().size(), 1u);
        const std::string& text = headless::message_boxes()[0].text;
        EXPECT_NE(text.find("Load State 2 failed"), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        save_state(after);
        EXPECT_TRUE(before == after);
    }

    // A folder that cannot be made: the save says so.
    std::ofstream(test_data_home_path() + "/a-file") << "x";
    state_dir = test_data_home_path() + "/a-file/states";
    headless::clear_message_boxes();
    headless::choose_menu(main_window, CMD_SAVE_STATE_1 + 2);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_NE(headless::message_boxes()[0].text.find("Save State 3 failed"), std::string::npos);

    // Without a game there is nothing to save.
    unload_rom_command();
    headless::clear_message_boxes();
    headless::choose_menu(main_window, CMD_SAVE_STATE_1);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_NE(headless::message_boxes()[0].text.find("no game is loaded"), std::string::npos);
}

} // namespace

// A game's own save survives closing and starting the desktop program: the
// third-party dynamate keeps its progress at 0x4000 (magic 0xCAFEBABE) and
// saves it with FLASHERS (block 30) and FLASHWRITE (to 0x1E0000) through SWI 1
// in its routine at 0x208B7B, save(pointer); at start it copies the flash copy
// back to 0x4000 when the magic is there.
namespace {

constexpr uint32_t DYNAMATE_SAVE = 0x208B7B, PROGRESS = 0x4000;

class GameSave : public DesktopTest {
protected:
    static void run_frames(int n)
    {
        const uint64_t target = vblank_frames + uint64_t(n);
        while (vblank_frames < target) emulate_step();
    }
};

TEST_F(GameSave, DynamateKeepsItsProgressAcrossARestartOfTheProgram)
{
    const std::string rom = std::string(VARNEL_TESTDATA) + "/roms/dynamate.ngp";
    if (!std::filesystem::exists(rom)) GTEST_SKIP() << "no " << rom;
    std::error_code ignored;
    std::filesystem::remove_all(test_data_home_path() + "/Varnel", ignored);
    ASSERT_TRUE(load_rom_command(rom.c_str()));
    run_frames(120);
    ASSERT_EQ(read_long(PROGRESS), 0xCAFEBABEu) << "the game set up its progress block";
    const std::vector<uint8_t> fresh(internal_ram + PROGRESS, internal_ram + PROGRESS + 0x100);

    // Progress made, then the game's own save routine called as its C code calls it.
    for (int i = 4; i < 0x100; ++i) internal_ram[PROGRESS + i] = uint8_t(i);
    const std::vector<uint8_t> progress(internal_ram + PROGRESS, internal_ram + PROGRESS + 0x100);
    const uint32_t resume = regs.PC;
    set_XSP(XSP() - 4);
    write_long(XSP(), PROGRESS);
    set_XSP(XSP() - 4);
    write_long(XSP(), resume);
    regs.PC = DYNAMATE_SAVE;
    for (int i = 0; i < 200000 && regs.PC != resume; ++i) emulate_step();
    ASSERT_EQ(regs.PC, resume) << "the save routine returned";
    EXPECT_EQ(std::memcmp(&rom_image[0x1E0000], progress.data(), progress.size()), 0) << "in the chip";

    restart();
    ASSERT_TRUE(load_rom_command(rom.c_str()));
    run_frames(120);
    EXPECT_TRUE(std::equal(progress.begin(), progress.end(), internal_ram + PROGRESS)) << "read back at start";
    EXPECT_FALSE(std::equal(fresh.begin(), fresh.end(), internal_ram + PROGRESS));
}

} // namespace
