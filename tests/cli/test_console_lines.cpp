// Console::execute on odd lines, found by fuzzing the command reader.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "app/console.h"
#include "memory/memory.h"
#include "tests/support/machine_fixture.h"

namespace {

class ConsoleLines : public MachineTest {};

TEST_F(ConsoleLines, LinesOfOnlyWhiteSpaceDoNothing)
{
    // Vertical tab and form feed separate words but are not trimmed as spaces are.
    for (const char* line : {"\v", "\f", " \v\t", "\r\f\r", "\t\v\f \r"}) {
        // Fresh streams and a fresh console for each line, so text printed by one cannot be blamed
        // on another.
        std::ostringstream out, err;
        Console console(out, err);
        EXPECT_EQ(console.execute(line), ConsoleResult::Ok) << testing::PrintToString(line);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(ConsoleLines, WordsSeparatedByOtherWhiteSpaceStillRun)
{
    std::ostringstream out, err;
    Console console(out, err);
    // The leading and trailing \v must vanish and the \f must split the rest into "reg" and "PC".
    EXPECT_EQ(console.execute("\vreg\fPC\v"), ConsoleResult::Ok);
    EXPECT_EQ(out.str(), "PC=FFFFFE\n");
}

} // namespace

namespace {

class ConsoleChecks : public MachineTest {
protected:
    // The result, and the error stream's text.
    std::pair<ConsoleResult, std::string> run(const std::string& line)
    {
        // The console lasts for one line, but registers and internal_ram live outside it, so what
        // a line changes there is still seen by later calls. Ordinary output is dropped.
        std::ostringstream out, err;
        Console console(out, err);
        const ConsoleResult r = console.execute(line);
        return {r, err.str()};
    }
};

TEST_F(ConsoleChecks, NumbersThatDoNotFitAreRefusedNotCut)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // Each value would look valid if cut to its target's width: 0x1000004000 becomes 0x4000 in 32
    // bits. In the two "runs past" rows the start address fits and only the last byte falls
    // outside: 0xFFFFFFFE with count 3 would end at 0x100000000. Cutting 0x1F800 gives 0xF800,
    // which SR holds after reset, so there only the error text can reveal a cut.
    const Case cases[] = {
        {"poke 0x1000004000 0x41", "error: address out of range '0x1000004000'\n"},
        {"poke 0xFFFFFFFF 1 2", "error: range runs past address 0xFFFFFFFF\n"},
        {"peek 0x100004000", "error: address out of range '0x100004000'\n"},
        {"peek 0xFFFFFFFE 3", "error: range runs past address 0xFFFFFFFF\n"},
        {"ram 0x100004000", "error: address out of range '0x100004000'\n"},
        {"reg A 0x1FF", "error: value out of range for A (0-0xFF): '0x1FF'\n"},
        {"reg WA 65536", "error: value out of range for WA (0-0xFFFF): '65536'\n"},
        {"reg XWA 0x100000000", "error: value out of range for XWA (0-0xFFFFFFFF): '0x100000000'\n"},
        {"reg XHL3 0x100000000", "error: value out of range for XHL3 (0-0xFFFFFFFF): '0x100000000'\n"},
        {"reg PC 0x1FFFFFFFF", "error: value out of range for PC (0-0xFFFFFFFF): '0x1FFFFFFFF'\n"},
        {"reg SR 0x1F800", "error: value out of range for SR (0-0xFFFF): '0x1F800'\n"},
        {"reg F' 256", "error: value out of range for F' (0-0xFF): '256'\n"},
    };
    // A marker unlike the 0x41 that the first row would write here if its address were cut.
    internal_ram[0x4000] = 0x5A;
    const std::string registers = format_all_registers();
    for (const Case& c : cases) {
        const auto [result, err] = run(c.line);
        EXPECT_EQ(result, ConsoleResult::Error) << c.line;
        EXPECT_EQ(err, c.error) << c.line;
    }
    EXPECT_EQ(internal_ram[0x4000], 0x5A) << "nothing written at the low bits of the address";
    EXPECT_EQ(format_all_registers(), registers) << "no register changed";
}

TEST_F(ConsoleChecks, TheLargestValuesThatFitAreTaken)
{
    // The counterpart of the refused rows: 0xFFFFFFFE with count 2 ends exactly on 0xFFFFFFFF.
    // SR's high byte stays 0xF8 as after reset, which keeps register bank 0 selected, so the A
    // read below is the A set here.
    for (const char* line : {"reg A 0xFF", "reg WA 0xFFFF", "reg XIX 0xFFFFFFFF", "reg SR 0xF8FF", "reg PC 0xFFFFFFFF",
                             "peek 0xFFFFFFFF", "peek 0xFFFFFFFE 2", "poke 0xFFFFFFFF 1", "ram 0xBFFF"}) {
        const auto [result, err] = run(line);
        EXPECT_EQ(result, ConsoleResult::Ok) << line;
        EXPECT_EQ(err, "") << line;
    }
    // A new console still sees the values, as they belong to the machine and not to the console
    // that set them.
    std::ostringstream out, err;
    Console console(out, err);
    console.execute("reg A");
    console.execute("reg PC");
    EXPECT_EQ(out.str(), "A=FF\nPC=FFFFFFFF\n");
}

TEST_F(ConsoleChecks, ErrorLinesEchoAtMost200CharactersWithControlBytesEscaped)
{
    // The limit counts characters, not bytes: 250 two-byte characters are cut to 200, which is 400
    // bytes, and no character is split.
    const std::string x200(200, 'x');
    std::string e250, e200;
    for (int i = 0; i < 250; ++i) e250 += "\xC3\xA9"; // e acute, two bytes
    for (int i = 0; i < 200; ++i) e200 += "\xC3\xA9";
    struct Case {
        std::string line;
        std::string error;
    };
    // Exactly 200 characters are echoed whole, and the 201st brings the "...". Prefixes count too:
    // "1" leaves room for 199 zeros and "0x" for 198 digits. Escape and bell bytes come out as
    // visible \x1B and \x07, so they cannot act on a terminal.
    const Case cases[] = {
        {x200, "error: unknown command '" + x200 + "'\n"},
        {x200 + "y", "error: unknown command '" + x200 + "...'\n"},
        {e250, "error: unknown command '" + e200 + "...'\n"},
        {"bogus\x1B[2J\x07", "error: unknown command 'bogus\\x1B[2J\\x07'\n"},
        {std::string("reg A\x7F"), "error: unknown register 'A\\x7F'\n"},
        {"step 1" + std::string(300, '0') + "z", "error: bad number '1" + std::string(199, '0') + "...'\n"},
        {"poke 0x4000 0x" + std::string(250, 'F'), "error: bad number '0x" + std::string(198, 'F') + "...'\n"},
        {"filter " + std::string(250, 'f') + " on", "error: unknown filter '" + std::string(200, 'f') + "...'\n"},
    };
    for (const Case& c : cases) {
        const auto [result, err] = run(c.line);
        EXPECT_EQ(result, ConsoleResult::Error);
        EXPECT_EQ(err, c.error);
    }
}

TEST_F(ConsoleChecks, AFailedLoadEchoesTheShownPathOnly)
{
    // The loader's own lines repeat the path; the whole line stays short.
    const std::string path = "/nonexistent/" + std::string(1000, 'a') + "\x01.ngc";
    // "/nonexistent/" has 13 characters, so the echo ends after 187 of the 1000 letters and the
    // control byte lies beyond the cut.
    const auto [result, err] = run("load " + path);
    EXPECT_EQ(result, ConsoleResult::Error);
    // rfind with position 0 tests for a prefix, leaving the rest of the loader's message free.
    EXPECT_EQ(err.rfind("error: cannot load rom '" + path.substr(0, 200) + "...': ERROR: Cannot get file size", 0), 0u)
        << err;
    // The path alone has 1018 characters, so a single full repeat would break this bound.
    EXPECT_LT(err.size(), 500u);
    EXPECT_EQ(err.find('\x01'), std::string::npos);
}

// A FILE whose reads give `text` and then fail, as a disk or a network file
// system can part-way through.
std::FILE* failing_file(const std::string& text)
{
    // Lives on the heap because reads go on after failing_file returns; the stream owns it and
    // fclose frees it through the close callback.
    struct State {
        std::string text;
        size_t at = 0;
    };
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        State& s = *static_cast<State*>(cookie);
        // Returning -1 with errno set marks a read error. Returning 0 would mean end of file, and
        // the script would look complete.
        if (s.at == s.text.size()) {
            errno = EIO;
            return -1;
        }
        // Hands over what is left before any failure, so the error comes on a later read, after
        // both lines have arrived.
        const size_t n = std::min(size, s.text.size() - s.at);
        std::memcpy(buffer, s.text.data() + s.at, n);
        s.at += n;
        return ssize_t(n);
    };
    io.close = [](void* cookie) {
        delete static_cast<State*>(cookie);
        return 0;
    };
    return fopencookie(new State{text}, "r", io);
}

TEST_F(ConsoleChecks, AScriptThatCannotBeReadToItsEndIsAnError)
{
    std::ostringstream out, err;
    Console console(out, err);
    std::FILE* f = failing_file("reg A 5\nreg W 6\n");
    ASSERT_NE(f, nullptr);
    // Lines read before the failure have already run, as the output shows; the error is reported
    // on top of them, with the count of lines read.
    EXPECT_EQ(run_script(console, f, "game.txt"), ConsoleResult::Error);
    std::fclose(f);
    EXPECT_EQ(out.str(), "A=05\nW=06\n");
    EXPECT_EQ(err.str(), "error: cannot read script 'game.txt' after line 2: Input/output error\n");

    // A folder opened as a file fails at its first read.
    std::ostringstream out2, err2;
    Console console2(out2, err2);
    std::FILE* folder = std::fopen("/tmp", "r");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(run_script(console2, folder, "/tmp"), ConsoleResult::Error);
    std::fclose(folder);
    EXPECT_EQ(err2.str(), "error: cannot read script '/tmp' after line 0: Is a directory\n");
}

TEST_F(ConsoleChecks, AScriptReadToItsEndIsNotAnError)
{
    std::ostringstream out, err;
    Console console(out, err);
    // 15 is 8 bytes for the first line with its newline and 7 for the second without one, leaving
    // out the terminating zero. The unfinished last line must still run. Mode "r" never writes to
    // the buffer, which makes the const_cast acceptable.
    std::FILE* f = fmemopen(const_cast<char*>("reg A 5\nreg W 6"), 15, "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(run_script(console, f, "game.txt"), ConsoleResult::Ok);
    std::fclose(f);
    EXPECT_EQ(out.str(), "A=05\nW=06\n");
    EXPECT_EQ(err.str(), "");
}

} // namespace
