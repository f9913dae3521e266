#include "tests/support/machine_fixture.h"

#include <filesystem>

namespace {

// A loop at 0x4000: two NOPs and a JR back.
const std::vector<std::string> loop = {"-e", "poke 0x4000 0x00 0x00 0x68 0xFC", "-e", "reg PC 0x4000"};

std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<const char*> commands)
{
    for (const char* c : commands) {
        args.push_back("-e");
        args.push_back(c);
    }
    return args;
}

TEST(ConsoleRun, StopsAtTheBreakpointAndPrintsTheRunsLogLines)
{
    std::string out, err;
    const int status = run_cli(with(loop, {"break 0x4002", "run", "reg PC", "run 1", "reg PC"}), out, err);
    EXPECT_EQ(status, 0) << err;
    // The second run starts on the breakpoint: Go executes it and one step follows.
    EXPECT_EQ(out, "PC=004000\nBreakpoint reached.\nPC=004002\nrunning\nPC=004001\n");
}

TEST(ConsoleRun, StopReasonLinesAreTheRunsOutput)
{
    std::string out, err;
    // 0x1F is no instruction; under filter_instr the run stops right after it.
    const int status = run_cli({"-e", "poke 0x4000 0x00 0x1F", "-e", "reg PC 0x4000", "-e", "filter filter_instr on",
                                "-e", "run"},
                               out, err);
    EXPECT_EQ(status, 0) << err;
    const std::string tail = "\nUnknown [single] instruction 1F\nStopped due to instruction\n     004001: ";
    EXPECT_NE(out.find("PC=004000\n" + tail), std::string::npos) << out;
    EXPECT_EQ(out.find("running"), std::string::npos);
}

TEST(ConsoleRun, ACartridgeRunStopsWhereItsCodeGoes)
{
    const std::string rom = std::string(VARNEL_TESTDATA) + "/roms/template_hello.ngc";
    if (!std::filesystem::exists(rom)) GTEST_SKIP() << "no test cartridge " << rom;
    std::string out, err;
    // The cartridge starts at 0x201604 with a call that returns to 0x201608.
    ASSERT_EQ(run_cli({rom, "-e", "break 0x201608", "-e", "run", "-e", "reg PC"}, out, err), 0) << err;
    EXPECT_EQ(out, "Breakpoint reached.\nPC=201608\n");
    // A breakpoint on the start address itself: Go steps off it first, and the
    // start-up code does not come back to it.
    ASSERT_EQ(run_cli({rom, "-e", "break 0x201604", "-e", "run 200000"}, out, err), 0) << err;
    EXPECT_EQ(out, "running\n");
}

TEST(ConsoleRun, BreakClearAndBadArguments)
{
    std::string out, err;
    EXPECT_EQ(run_cli(with(loop, {"break 0x4001", "break clear", "run 10"}), out, err), 0) << err;
    EXPECT_EQ(out, "PC=004000\nrunning\n");
    EXPECT_EQ(run_cli({"-e", "break 0x1000000"}, out, err), 2);
    EXPECT_EQ(err.rfind("error: ", 0), 0u);
    EXPECT_EQ(run_cli({"-e", "break 0x4000 if"}, out, err), 2);
    EXPECT_EQ(run_cli({"-e", "break 0x4000 if XWA =="}, out, err), 2);
    EXPECT_EQ(run_cli({"-e", "run lots"}, out, err), 2);
}

} // namespace
