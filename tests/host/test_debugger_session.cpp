// The debugger's per-game lists in the desktop program: each cartridge title keeps its
// own breakpoints and watchpoints while games are loaded one after another, and the
// next start of the program gives them back.
#include <filesystem>
#include <string>

#include "debugger/breakpoints.h"
#include "debugger/debugger_control.h"
#include "host/rom_commands.h"
#include "tests/host/desktop_fixture.h"

namespace {

using DebuggerSession = DesktopTest;

const std::string DYNAMATE = std::string(VARNEL_TESTDATA) + "/roms/dynamate.ngp";     // "DYNAMATE"
const std::string POCKETRACE = std::string(VARNEL_TESTDATA) + "/roms/pocketrace.ngp"; // "POCKET RACE"

std::string listed()
{
    std::string s;
    for (int i = 0; i < int(breakpoints.size()); ++i) s += describe_breakpoint(i) + "; ";
    for (int i = 0; i < int(watchpoints.size()); ++i) s += "watch " + describe_watchpoint(i) + "; ";
    return s;
}

void add(const std::string& breakpoint, const std::string& watchpoint)
{
    std::string error;
    if (!breakpoint.empty()) {
        EXPECT_GE(add_breakpoint_text(breakpoint, error), 0) << error;
    }
    if (!watchpoint.empty()) {
        EXPECT_GE(add_watchpoint_text(watchpoint, error), 0) << error;
    }
}

} // namespace

TEST_F(DebuggerSession, EachCartridgeGetsBackItsOwnListsInOneRunAndTheNext)
{
    for (const std::string& rom : {DYNAMATE, POCKETRACE})
        if (!std::filesystem::exists(rom)) GTEST_SKIP() << "no " << rom;
    const std::string dynamate_lists = "1: 200040 if XWA == 3; 2: 200050 (2nd hit, 0 so far) [off]; watch 1: 004100-0041FF w if value == 0x80; ";
    const std::string pocketrace_lists = "1: 200100; ";

    ASSERT_TRUE(load_rom_command(DYNAMATE.c_str()));
    EXPECT_EQ(listed(), "");
    add("200040 if XWA == 3", "4100-41FF w if value == 0x80");
    add("200050 #2", "");
    enable_breakpoint(1, false);
    EXPECT_EQ(listed(), dynamate_lists);

    ASSERT_TRUE(load_rom_command(POCKETRACE.c_str()));
    EXPECT_EQ(listed(), "");
    add("200100", "");

    ASSERT_TRUE(load_rom_command(DYNAMATE.c_str()));
    EXPECT_EQ(listed(), dynamate_lists);
    ASSERT_TRUE(load_rom_command(POCKETRACE.c_str()));
    EXPECT_EQ(listed(), pocketrace_lists);
    unload_rom_command();
    EXPECT_EQ(listed(), "");

    // Kept in the settings: the next start of the program has them again.
    ASSERT_TRUE(restart(DYNAMATE));
    EXPECT_EQ(listed(), dynamate_lists);
    ASSERT_TRUE(load_rom_command(POCKETRACE.c_str()));
    EXPECT_EQ(listed(), pocketrace_lists);
}
