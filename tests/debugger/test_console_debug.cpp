// varnel-cli's debugger commands: breakpoint and watchpoint lists, next,
// finish, until, sym and trace, each as a script would use them.
#include "tests/support/machine_fixture.h"

#include <fstream>
#include <sstream>

namespace {

// 4000 CALL 4010; 4004 NOP; 4005 JR 4005 / 4010 LD A,0x80; 4012 LD (0x4100),A; 4016 RET
const std::vector<std::string> program = {
    "-e", "poke 0x4000 0x1D 0x10 0x40 0x00 0x00 0x68 0xFE",
    "-e", "poke 0x4010 0x21 0x80 0xF1 0x00 0x41 0x41 0x0E",
    "-e", "reg XSP 0x6000", "-e", "reg PC 0x4000"};

// The argument list is taken by value, so the shared setup stays as it is. Commands go behind the
// setup's own -e pairs, which makes them run after the pokes and register writes, in the order
// given.
std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<const char*> commands)
{
    for (const char* c : commands) {
        args.push_back("-e");
        args.push_back(c);
    }
    return args;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// caller's line count.
std::string read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ConsoleDebug, BreakpointsAreListedNumberedAndDeleted)
{
    std::string out, err;
    ASSERT_EQ(run_cli(with(program, {"break 0x4004", "break 0x4012 #2 if A == 0x80", "break", "break delete 1", "break",
                                     "break delete all", "break"}),
                      out, err),
              0)
        << err;
    // The first two lines come from the setup's reg commands. Deleting number 1 moves the second
    // breakpoint up to number 1, and the last bare break prints nothing because the list is empty
    // by then.
    EXPECT_EQ(out, "XSP=00006000\nPC=004000\n"
                   "1: 004004\n2: 004012 if A == 0x80 (2nd hit, 0 so far)\n"
                   "1: 004012 if A == 0x80 (2nd hit, 0 so far)\n");
    // Refused in turn: a number beyond the list, a condition without a right side, a hit count of
    // zero and a name that is no symbol. Status 2 goes with a message starting with the error
    // prefix.
    for (const char* bad : {"break delete 3", "break 0x4000 if A ==", "break 0x4000 #0", "break nowhere"}) {
        EXPECT_EQ(run_cli(with(program, {bad}), out, err), 2) << bad;
        EXPECT_EQ(err.rfind("error: ", 0), 0u) << bad;
    }
}

TEST(ConsoleDebug, RunStopsAtAWatchpointWithItsReasonLine)
{
    std::string out, err;
    ASSERT_EQ(run_cli(with(program, {"watch 0x4100-0x41FF w if value == 0x80", "watch", "run", "reg PC", "watch delete all",
                                     "watch"}),
                      out, err),
              0)
        << err;
    EXPECT_NE(out.find("1: 004100-0041FF w if value == 0x80\n"
                       "Watchpoint 1: write of 80 at 004100 by the instruction at 0x004012\n"
                       "     004012: LD (0x4100),A"),
              std::string::npos)
        << out;
    // The stop comes after the store has completed: LD at 4012 is four bytes long, so PC stands on
    // the RET at 4016.
    EXPECT_NE(out.find("\nPC=004016\n"), std::string::npos) << out;
    for (const char* bad : {"watch 0x4100 x", "watch 0x4100 w if", "watch 0x4200-0x4100 w", "watch 0x200000 r"})
        EXPECT_EQ(run_cli(with(program, {bad}), out, err), 2) << bad;
}

TEST(ConsoleDebug, NextFinishAndUntilStopWhereTheySay)
{
    std::string out, err;
    // Next runs the called routine through to 4004. PC is then put back on the CALL so that step
    // can enter the routine at 4010, which gives finish a return to wait for. The routine returns
    // both times, so the stack is level again before until starts.
    ASSERT_EQ(run_cli(with(program, {"next", "reg PC", "reg PC 0x4000", "step", "finish", "reg PC", "until 0x4005",
                                     "reg PC", "until 0x4100 50"}),
                      out, err),
              0)
        << err;
    EXPECT_NE(out.find("NEXT 004000: CALL 0x004010"), std::string::npos) << out;
    EXPECT_NE(out.find("\"\nPC=004004\n"), std::string::npos) << out;
    EXPECT_NE(out.find("FINISH from 0x004010\nReturned to 0x004004.\nPC=004004\n"), std::string::npos) << out;
    EXPECT_NE(out.find("UNTIL 0x004005\nReached 0x004005.\nPC=004005\n"), std::string::npos) << out;
    // Never reached within the limit: the run is still on.
    EXPECT_EQ(out.substr(out.size() - 23), "UNTIL 0x004100\nrunning\n") << out;
}

TEST(ConsoleDebug, SymCommandLoadsNamesForListingsAndAddresses)
{
    const std::string path = std::string(VARNEL_BINARY_DIR) + "/console.sym";
    // The unnamed stream is closed at the end of this statement, so the names are on disk before
    // the command line runs. Addresses are bare hex, with or without leading zeros.
    std::ofstream(path) << "4010 store_flag\n004005 idle\n";
    std::string out, err;
    ASSERT_EQ(run_cli(with(program, {("sym " + path).c_str(), "dis 0x4000", "until idle", "reg PC"}), out, err), 0) << err;
    EXPECT_NE(out.find("2 symbols\n004000: CALL store_flag"), std::string::npos) << out;
    EXPECT_NE(out.find("PC=004005\n"), std::string::npos) << out;
    EXPECT_EQ(run_cli({"-e", "sym /nonexistent.sym"}, out, err), 2);
}

TEST(ConsoleDebug, TraceWritesOneLinePerInstructionWithTheRegistersItChanged)
{
    const std::string path = std::string(VARNEL_BINARY_DIR) + "/console.trace";
    std::string out, err;
    // Four steps cover CALL, both loads and RET. The ten steps after trace off must add nothing to
    // the file.
    ASSERT_EQ(run_cli(with(program, {("trace " + path).c_str(), "step 4", "trace off", "step 10"}), out, err), 0) << err;
    std::istringstream in(read(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << read(path);
    EXPECT_EQ(lines[0].rfind("004000: CALL 0x004010", 0), 0u);
    // CALL pushes a four-byte return address: 6000 - 4 = 5FFC.
    EXPECT_EQ(lines[0].substr(lines[0].find('|')), "| XSP=00005FFC");
    EXPECT_EQ(lines[1].rfind("004010: LD A,0x80", 0), 0u);
    // A is the low byte of XWA, so the trace shows the whole 32-bit register although one byte was
    // loaded.
    EXPECT_EQ(lines[1].substr(lines[1].find('|')), "| XWA0=00000080");
    EXPECT_EQ(lines[2].substr(lines[2].find('|')), "|"); // a store changes no register
    EXPECT_EQ(lines[3].rfind("004016: RET", 0), 0u);
    EXPECT_EQ(run_cli({"-e", "trace /nonexistent-folder/x.trace"}, out, err), 2);
}

} // namespace
