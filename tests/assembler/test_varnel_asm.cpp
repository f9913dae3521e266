// The varnel-asm command: a small program assembled into a cartridge image
// that varnel-cli loads and runs, and the command's error contract.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "cartridge/rom.h"
#include "tests/support/machine_fixture.h"

namespace {

// A scratch folder with an all-lower-case path: the ROM loader lower-cases
// the path it is given before opening it.
struct Scratch {
    std::string path;
    Scratch()
    {
        // The process id keeps parallel test runs apart, and the counter keeps the folders of one
        // process apart. A random suffix from mkdtemp could contain capitals, which the loader
        // would not find again.
        static int serial = 0;
        path = "/tmp/varnel-asm-cli-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        mkdir(path.c_str(), 0700);
    }
    ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
};

// A file that cannot be opened gives an empty string. Check the size before calling substr on the
// result, since substr throws when it starts past the end.
std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// The --symbols file: NAME = 0xVALUE per line.
std::map<std::string, unsigned long> symbols(const std::string& path)
{
    std::map<std::string, unsigned long> out;
    std::istringstream in(read(path));
    // Each line splits at white space into three words, with eq taking up the "=" sign. Base 16
    // lets stoul accept the 0x prefix.
    std::string name, eq, value;
    while (in >> name >> eq >> value) out[name] = std::stoul(value, nullptr, 16);
    return out;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// Six upper-case digits with leading zeros match the CLI's own output: 0x4073 becomes "PC=004073".
std::string pc_line(unsigned long pc)
{
    char text[16];
    std::snprintf(text, sizeof text, "PC=%06lX", pc);
    return text;
}

using VarnelAsmCartridge = MachineTest;

// Two data bytes at 0x200040 put start at 0x200042, so a run that ignored the start field would
// begin in data. Three steps take both NOPs and the JR, which jumps over the 0x1F at 0x200046 to
// skip at 0x200047. The next 100 steps end in the one-instruction loop at 0x200048, so their
// number need not be exact.
TEST_F(VarnelAsmCartridge, AssemblesACartridgeThatVarnelCliRuns)
{
    Scratch dir;
    const std::string source = dir.write("prog.s", R"(; A cartridge whose entry point is not the first byte after the header.
        .cartridge
        .title "ASM TEST"
        .start start
        .db 0x1F, 0x1F          ; data, never executed
start:  NOP
        NOP
        JR T,skip
        .db 0x1F
skip:   NOP
loop:   JR T,loop
)");
    const std::string image = dir.file("prog.ngc"), syms = dir.file("prog.sym");
    std::string out, err;
    ASSERT_EQ(run_program(VARNEL_ASM, {"-o", image, "--symbols", syms, source}, out, err), 0) << err;
    EXPECT_EQ(err, "");
    const std::string bytes = read(image);
    ASSERT_EQ(bytes.size(), 0x4Au);
    EXPECT_EQ(bytes.substr(0, 28), " LICENSED BY SNK CORPORATION");
    // The length is given because the text contains zero bytes, and a plain literal would end at
    // the first one.
    EXPECT_EQ(bytes.substr(0x1C, 8), std::string("\x42\x00\x20\x00\x00\x00\x00\x10", 8));
    EXPECT_EQ(bytes.substr(0x24, 12), "ASM TEST    ");
    EXPECT_EQ(bytes.substr(0x42), std::string("\x00\x00\x68\x01\x1F\x00\x68\xFE", 8));
    const auto sym = symbols(syms);
    ASSERT_EQ(sym.at("start"), 0x200042u);
    ASSERT_EQ(sym.at("skip"), 0x200047u);
    ASSERT_EQ(sym.at("loop"), 0x200048u);

    // load_rom gets a writable pointer and changes the path there, so it works on a copy while
    // image stays usable. The load is just a probe: the checks of the image above have already run
    // when the test is skipped here.
    std::string path = image;
    if (!load_rom(path.data())) GTEST_SKIP() << "the ROM loader does not load cartridge images in this build yet";
    unload_rom();
    ASSERT_EQ(run_cli({"-e", "reg PC", "-e", "step 3", "-e", "reg PC", "-e", "step 100", "-e", "reg PC", image}, out, err), 0) << err;
    EXPECT_EQ(lines_with(out, "PC="),
              (std::vector<std::string>{pc_line(sym.at("start")), pc_line(sym.at("skip")), pc_line(sym.at("loop"))}))
        << out;
}

// The same kind of program in RAM, poked in by varnel-cli: runs whatever the
// state of the cartridge loader.
TEST(VarnelAsm, AssemblesAProgramThatVarnelCliRunsFromRam)
{
    // The filler covers 0x4003-0x4072, so over is 0x4073 and the JR distance is 0x70, within a
    // signed byte. Two steps, NOP and JR, reach it.
    Scratch dir;
    const std::string source = dir.write("ram.s", R"(
        .org 0x4000
start:  NOP
        JR T,over
        .fill 0x70, 0x1F        ; never executed
over:   NOP
back:   JR T,back
)");
    const std::string image = dir.file("ram.bin"), syms = dir.file("ram.sym");
    std::string out, err;
    ASSERT_EQ(run_program(VARNEL_ASM, {"-o", image, "--symbols", syms, source}, out, err), 0) << err;
    const std::string bytes = read(image);
    const auto sym = symbols(syms);
    ASSERT_EQ(bytes.size(), 0x76u);
    ASSERT_EQ(sym.at("over"), 0x4073u);
    ASSERT_EQ(sym.at("back"), 0x4074u);
    std::string poke = "poke 0x4000";
    // unsigned char keeps bytes from 0x80 up positive: the 0xFE of the last JR is sent as 254, not
    // -2.
    for (unsigned char c : bytes) poke += " " + std::to_string(c);
    // Setting PC prints a PC= line too, which is why three lines are expected from two plain
    // reads.
    ASSERT_EQ(run_cli({"-e", poke, "-e", "reg PC 0x4000", "-e", "step 2", "-e", "reg PC", "-e", "step 50", "-e", "reg PC"}, out, err), 0) << err;
    EXPECT_EQ(lines_with(out, "PC="), (std::vector<std::string>{"PC=004000", pc_line(sym.at("over")), pc_line(sym.at("back"))})) << out;
}

TEST(VarnelAsm, ErrorsGoToStderrWithStatusOneAndNoOutput)
{
    Scratch dir;
    const std::string source = dir.write("bad.s", "NOP\nLD A,0x100\n.include \"gone.s\"\nJP nowhere\n");
    // The image exists beforehand, so the check below shows that a failed run removes old output
    // and does not merely write none.
    const std::string image = dir.write("bad.bin", "stale output of an earlier build");
    std::string out, err;
    EXPECT_EQ(run_program(VARNEL_ASM, {"-o", image, source}, out, err), 1);
    EXPECT_EQ(err, source + ":2: value 256 does not fit in 8 bits\n" +
                       source + ":3: include file 'gone.s' not found\n" +
                       source + ":4: undefined symbol 'nowhere'\n");
    EXPECT_FALSE(exists(image));
    EXPECT_EQ(run_program(VARNEL_ASM, {"-o", image, dir.file("absent.s")}, out, err), 1);
    EXPECT_EQ(err, dir.file("absent.s") + ":0: cannot open source file\n");
    // Status 2 tells a wrong command line from status 1, a source that could not be assembled.
    EXPECT_EQ(run_program(VARNEL_ASM, {"-o", image}, out, err), 2); // no source: usage
}

TEST(VarnelAsm, RawOutputPaddedToASize)
{
    Scratch dir;
    const std::string source = dir.write("rom.s", ".org 0xFF0000\nHALT\n.org 0xFF0004\n.db 7\n");
    const std::string image = dir.file("rom.bin");
    std::string out, err;
    // The program spans five bytes, HALT at offset 0 and 7 at offset 4, so a size of 0x10 adds
    // eleven zeros.
    ASSERT_EQ(run_program(VARNEL_ASM, {"-o", image, "--size", "0x10", source}, out, err), 0) << err;
    EXPECT_EQ(read(image), std::string("\x05\0\0\0\x07", 5) + std::string(11, '\0'));
    // Five bytes do not fit in 4, and the image left by the successful run above has to go.
    EXPECT_EQ(run_program(VARNEL_ASM, {"-o", image, "--size", "4", source}, out, err), 1);
    EXPECT_NE(err.find("more than --size 4"), std::string::npos) << err;
    EXPECT_FALSE(exists(image));
}

} // namespace

namespace {

TEST(VarnelAsm, BuildAssemblesSourcesWithTheirIncludes)
{
    // No assembler runs in this test: it checks an image that must be there already. If the file
    // is absent, the size check stops the test before substr can throw.
    const std::string bytes = read(BUILD_TIME_IMAGE);
    ASSERT_EQ(bytes.size(), 0x43u);
    EXPECT_EQ(bytes.substr(0x24, 12), "BUILD TIME  ");
    EXPECT_EQ(bytes.substr(0x1C, 4), std::string("\x40\x00\x20\x00", 4));
    EXPECT_EQ(bytes.substr(0x40), std::string("\x00\x68\xFE", 3));
}

} // namespace

// -m writes the labels as the debugger's symbol file; varnel-cli finds it
// beside the image and uses the names in listings, breakpoints and stepping.
TEST_F(VarnelAsmCartridge, SymbolFileFromDashMIsLoadedBesideTheImage)
{
    // The image and the symbol file must share the base name "game", as no command below tells
    // varnel-cli where the symbols are. The program sets XSP before CALL because CALL pushes the
    // return address that finish later relies on.
    Scratch dir;
    const std::string source = dir.write("game.s", R"(        .cartridge
        .title "SYM TEST"
        .start start
COUNT = 3                       ; a constant: not in the symbol file
start:  LD XSP,0x6000
        CALL draw
after:  NOP
loop:   JR T,loop
draw:   INC 1,A
        RET
)");
    const std::string image = dir.file("game.ngc"), map = dir.file("game.sym");
    std::string out, err;
    ASSERT_EQ(run_program(VARNEL_ASM, {"-o", image, "-m", map, source}, out, err), 0) << err;
    const std::string text = read(map);
    // The four labels all lie at 0x2000xx, so this prefix picks one line for each.
    ASSERT_EQ(lines_with(text, "2000").size(), 4u) << text;
    EXPECT_EQ(text.find("COUNT"), std::string::npos);
    EXPECT_EQ(text.rfind("200040 start\n", 0), 0u) << text;

    ASSERT_EQ(run_cli({image, "-e", "dis start 2", "-e", "break draw", "-e", "run", "-e", "reg PC", "-e", "finish",
                       "-e", "reg PC", "-e", "until loop", "-e", "reg PC"},
                      out, err),
              0)
        << err;
    // 200040 LD XSP (5 bytes), 200045 CALL draw (4), 200049 NOP, 20004A JR, 20004C draw.
    EXPECT_EQ(lines_with(out, "200045: CALL draw ").size(), 1u) << out;
    // The breakpoint stops at draw before its INC runs, finish then stops just after the CALL, and
    // until steps over the NOP to loop.
    EXPECT_NE(out.find("Breakpoint reached.\nPC=20004C\n"), std::string::npos) << out;
    EXPECT_NE(out.find("FINISH from 0x20004C\nReturned to 0x200049.\nPC=200049\n"), std::string::npos) << out;
    EXPECT_NE(out.find("UNTIL 0x20004A\nReached 0x20004A.\nPC=20004A\n"), std::string::npos) << out;
}
