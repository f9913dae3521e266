/*
 * Passes command lines to run_cli and checks the exit status and what comes out on each stream.
 * The table test gives every row its own run, so each starts from the reset state and rows can be
 * added or reordered freely. The script test writes a temporary file to pin down how script lines
 * are trimmed and that they run after the -e commands. No cartridge is given, so stepping stays in
 * the idle loop unless a row or script moves PC.
 */
#include "tests/support/machine_fixture.h"

#include <unistd.h>

namespace {

struct CliCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string out;       // exact stdout
    // An empty string matches whatever was printed, so such rows do not check stderr.
    std::string err_start; // stderr begins with this
};

} // namespace

TEST(VarnelCli, CommandsPrintTheirDocumentedForms)
{
    // Rows with status 2 also expect empty stdout, which proves order: "reg PC" after "bogus"
    // never runs, and "reg PC" before a folder given as script does not run either.
    const CliCase cases[] = {
        {"registers after reset",
         {"-e", "reg"},
         0,
         "PC=FFFFFE SR=F800 F'=00 RFP=0 IFF=7 halted=0\n"
         "XWA0=00000000 XBC0=00000000 XDE0=00000000 XHL0=00000000\n"
         "XWA1=00000000 XBC1=00000000 XDE1=00000000 XHL1=00000000\n"
         "XWA2=00000000 XBC2=00000000 XDE2=00000000 XHL2=00000000\n"
         "XWA3=00000000 XBC3=00000000 XDE3=00000000 XHL3=00000000\n"
         "XIX=00000000 XIY=00000000 XIZ=00000000 XSP=00000100\n",
         ""},
        {"idle loop keeps PC", {"-e", "step 1000", "-e", "reg PC"}, 0, "PC=FFFFFE\n", ""},
        {"register widths",
         {"-e", "reg XWA 0x12345678", "-e", "reg WA", "-e", "reg W", "-e", "reg XWA0", "-e", "reg sr", "-e", "reg F'"},
         0,
         "XWA=12345678\nWA=5678\nW=56\nXWA0=12345678\nSR=F800\nF'=00\n",
         ""},
        {"peek, poke and ram",
         {"-e", "poke 0x4000 1 0x2 255", "-e", "peek 0x4000 3", "-e", "ram 16384 3", "-e", "peek 0xB8 2"},
         0,
         "01 02 FF\n01 02 FF\nAA AA\n",
         ""},
        // JR of 8 states: 16 clocks under the hardware model, 8 at one clock per state.
        {"cycles of the idle loop", {"-e", "step 10", "-e", "cycles"}, 0, "160\n", ""},
        {"timing models",
         {"-e", "timing", "-e", "timing spec", "-e", "timing", "-e", "step 10", "-e", "cycles", "-e", "timing hardware",
          "-e", "timing"},
         0, "hardware\nspec\n80\nhardware\n", ""},
        {"bad timing model", {"-e", "timing fast"}, 2, "", "error: timing is hardware or spec"},
        {"log after reset", {"-e", "log", "-e", "log"}, 0, "Resetting...\n\n", ""},
        {"filtered memory exception",
         {"-e", "filter filter_mem on", "-e", "peek 0xC000", "-e", "log"},
         0,
         "00\nResetting...\n\nMemory Exception: Read from 00C000\n",
         ""},
        {"unknown command stops the run", {"-e", "bogus", "-e", "reg PC"}, 2, "", "error: unknown command 'bogus'"},
        {"bad number", {"-e", "step ten"}, 2, "", "error: bad number 'ten'"},
        {"bad register", {"-e", "reg XQQ"}, 2, "", "error:"},
        {"bad filter", {"-e", "filter filter_nothing on"}, 2, "", "error:"},
        {"not a byte", {"-e", "poke 0x4000 0x100"}, 2, "", "error:"},
        {"quit ends the commands", {"-e", "quit", "-e", "bogus"}, 0, "", ""},
        {"missing script", {"--script", "/nonexistent/script"}, 2, "", "error:"},
        {"script that is a folder runs nothing",
         {"-e", "reg PC", "--script", "/tmp"},
         2,
         "",
         "error: cannot read script '/tmp': it is a folder"},
    };
    for (const CliCase& c : cases) {
        std::string out, err;
        EXPECT_EQ(run_cli(c.args, out, err), c.status) << c.what << "\n" << err;
        EXPECT_EQ(out, c.out) << c.what;
        // substr stops at the end of a shorter stderr, so missing text fails the comparison
        // instead of throwing.
        EXPECT_EQ(err.substr(0, c.err_start.size()), c.err_start) << c.what;
    }
}

TEST(VarnelCli, ScriptLinesFollowTheCommandLineCommands)
{
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
    // X's.
    char path[] = "/tmp/varnel-scriptXXXXXX";
    const int fd = mkstemp(path);
    // Covers a comment, an empty line, a CR LF ending and leading spaces. The two zero bytes are
    // one-byte NOPs, so two steps take PC from 0x4000 to 0x4002.
    const std::string script = "# a comment\n\nreg PC 0x4000\r\n  poke 0x4000 0x00 0x00\nstep 2\nreg PC\n";
    ASSERT_EQ(write(fd, script.data(), script.size()), ssize_t(script.size()));
    close(fd);
    std::string out, err;
    EXPECT_EQ(run_cli({"-e", "reg XBC 7", "--script", path}, out, err), 0) << err;
    EXPECT_EQ(out, "XBC=00000007\nPC=004000\nPC=004002\n");
    unlink(path);
}
