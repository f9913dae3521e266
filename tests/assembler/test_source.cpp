// Whole sources: labels and forward references, directives, includes, the
// errors with their file and line, and cartridge images with their header.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/assembler.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The name "prog.s" is just a label for messages; tests that pass text expect it as the prefix of
// each error.
AssemblyResult assemble(const std::string& text, const AssemblyOptions& options = {})
{
    return assemble_source(text, "prog.s", options);
}

// Keeps the order of r.errors, so a test can compare whole messages by position and a failed ok
// check can print what went wrong.
std::vector<std::string> messages(const AssemblyResult& r)
{
    std::vector<std::string> out;
    for (const AssemblyError& e : r.errors) out.push_back(format_error(e));
    return out;
}

// A scratch folder for include files, removed at the end of the test.
struct TempDir {
    std::string path;
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so the name has to be a writable array and
        // not a string literal.
        char name[] = "/tmp/varnel-asm-testXXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string write(const std::string& name, const std::string& contents) const
    {
        const std::string file = path + "/" + name;
        // The stream is a temporary, flushed and closed at the end of this statement, so the file
        // is complete before its path reaches the assembler. It creates no folders: one named in
        // the path must exist already.
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }
};

// JR counts from the address after its two bytes: at 0x4000 the target 0x4003 gives 0x4003 -
// 0x4002 = 1, and at 0x4003 the target 0x4000 gives 0x4000 - 0x4005 = -5, stored as 0xFB. JP far
// needs four bytes for its address, while CALL start gets by with three.
TEST(AssemblerSource, ForwardAndBackwardLabels)
{
    const AssemblyResult r = assemble(R"(
        .org 0x4000
start:  JR T,ahead          ; forward
        NOP
ahead:  JR T,start          ; backward
        JP far              ; far is above 0xFFFF: the 24-bit form
        .org 0x12340
far:    CALL start
)");
    ASSERT_TRUE(r.ok) << testing::PrintToString(messages(r));
    EXPECT_EQ(r.origin, 0x4000u);
    EXPECT_EQ(r.symbols.at("ahead"), 0x4003);
    EXPECT_EQ(r.symbols.at("far"), 0x12340);
    ASSERT_EQ(r.image.size(), 0x12340u - 0x4000u + 3u);
    EXPECT_EQ(Bytes(r.image.begin(), r.image.begin() + 9), (Bytes{0x68, 0x01, 0x00, 0x68, 0xFB, 0x1B, 0x40, 0x23, 0x01}));
    EXPECT_EQ(r.image[9], 0x00); // the gap up to the next .org is zero
    EXPECT_EQ(Bytes(r.image.end() - 3, r.image.end()), (Bytes{0x1C, 0x00, 0x40}));
}

// With three-byte jumps l1 would be 0xFFF1 + 9 + 4 = 0xFFFE, which fits 16 bits, but l2 = 0x10000
// and l3 = 0x10001 do not. Growing those two jumps moves l1 to 0x10000, so the first has to grow
// as well and l1 settles at 0x10001. Sizing the code just once would leave the first jump too
// short.
TEST(AssemblerSource, SizesSettleWhenForwardReferencesGrowCode)
{
    // Each forward JP's form depends on a label that the JPs before it push
    // further out: all three end up in the 24-bit form.
    const AssemblyResult r = assemble(R"(
        .org 0xFFF1
        JP l1
        JP l2
        JP l3
        .fill 4
l1:     NOP
        .fill 1
l2:     NOP
l3:     LD A,(l3 + 0x10)
)");
    ASSERT_TRUE(r.ok) << testing::PrintToString(messages(r));
    EXPECT_EQ(r.symbols.at("l1"), 0xFFF1 + 3 * 4 + 4);
    EXPECT_EQ(r.image[0], 0x1B);
    EXPECT_EQ(r.image[4], 0x1B);
    EXPECT_EQ(r.image[8], 0x1B);
    const int64_t l3 = r.symbols.at("l3");
    EXPECT_EQ(l3, r.symbols.at("l1") + 3);
    const size_t at = size_t(l3 - 0xFFF1);
    // l3 is 0x10004, so the operand 0x10014 is stored low byte first as 14 00 01. The fixed 0x01
    // in the list is its third byte.
    EXPECT_EQ(Bytes(r.image.begin() + long(at), r.image.end()),
              (Bytes{0xC2, uint8_t(l3 + 0x10), uint8_t((l3 + 0x10) >> 8), 0x01, 0x21}));
}

// The byte counts are chosen so that .align 4 finds 0x11C already aligned, while .align 8 must add
// four bytes to reach 0x120. A byte added or removed above them changes both cases and the value
// of label.
TEST(AssemblerSource, DataDirectives)
{
    const AssemblyResult r = assemble(R"(
        .org 0x100
        .db 1, -1, 'A', "hi\n", 0x7F
        .dw 0x1234, -2
        .dl 0x12345678, label
        .ascii "ab", "c"
        .asciz "xy"
        .fill 3, 0xEE
        .align 4
        .align 8, 0x55
label:  .fill 0
        .DB 2                  ; directives ignore case
)");
    ASSERT_TRUE(r.ok) << testing::PrintToString(messages(r));
    const Bytes expected = {
        0x01, 0xFF, 0x41, 'h', 'i', '\n', 0x7F,             // .db: 0x100-0x106
        0x34, 0x12, 0xFE, 0xFF,                             // .dw
        0x78, 0x56, 0x34, 0x12, 0x20, 0x01, 0x00, 0x00,     // .dl, label = 0x120
        'a', 'b', 'c', 'x', 'y', 0x00,                      // .ascii, .asciz
        0xEE, 0xEE, 0xEE,                                   // .fill: 0x119-0x11B
                                                            // .align 4 at 0x11C: nothing
        0x55, 0x55, 0x55, 0x55,                             // .align 8, 0x55
        0x02,
    };
    // A .fill of 0 emits nothing, so label and the byte of the last .DB share this address.
    EXPECT_EQ(r.symbols.at("label"), 0x120);
    EXPECT_EQ(r.image, expected);
}

// LATE is the distance between two labels defined after it, so its value is known only once the
// instructions between them have their sizes. Parentheses alone do not make a memory operand:
// (BASE + 0x82) is an address, but (1 << COUNT) | 1 goes on after the closing one and is the
// immediate value 9.
TEST(AssemblerSource, ConstantsAndExpressions)
{
    const AssemblyResult r = assemble(R"(
BASE    = 0x6F00
        .equ COUNT, 3
        .equ SIZE COUNT * 4
LATE    = after - here      ; forward references in constants
        .org 0x200000
here:   LD XIX,BASE + SIZE
        LD A,(BASE + 0x82)
        LD A,LATE
        LD B,(1 << COUNT) | 1
after:  LD C,$ & 0xFF
)");
    ASSERT_TRUE(r.ok) << testing::PrintToString(messages(r));
    EXPECT_EQ(r.symbols.at("SIZE"), 12);
    EXPECT_EQ(r.symbols.at("LATE"), 5 + 4 + 2 + 2);
    // The last byte shows that $ is the address of the instruction itself, 0x20000D, and not that
    // of the one after it.
    EXPECT_EQ(r.image, (Bytes{0x44, 0x0C, 0x6F, 0x00, 0x00, 0xC1, 0x82, 0x6F, 0x21, 0x21, 13, 0x22, 0x09, 0x23, 0x0D}));
}

// VALUE is used before the include that defines it and helper after it, so both files share one
// set of symbols. The relative paths resolve from the folder of main.s, wherever the test is run.
TEST(AssemblerSource, IncludeAndIncbin)
{
    TempDir dir;
    std::system(("mkdir -p '" + dir.path + "/inc'").c_str());
    dir.write("inc/defs.s", "VALUE = 0x42\nhelper: RET\n");
    dir.write("data.bin", std::string("\x01\x02\x03\x04\x05", 5));
    const std::string main = dir.write("main.s", R"(
        .org 0x1000
        LD A,VALUE
        .include "inc/defs.s"
        .incbin "data.bin"
        .incbin "data.bin", 1, 2
        .incbin "data.bin", 3
        CALL helper
)");
    const AssemblyResult r = assemble_file(main);
    ASSERT_TRUE(r.ok) << testing::PrintToString(messages(r));
    EXPECT_EQ(r.symbols.at("helper"), 0x1002);
    // The .incbin forms give the whole file, then two bytes from offset 1 (2, 3), then the rest
    // from offset 3 (4, 5).
    EXPECT_EQ(r.image, (Bytes{0x21, 0x42, 0x0E, 1, 2, 3, 4, 5, 2, 3, 4, 5, 0x1C, 0x02, 0x10}));

    // The -I folders are searched after the including file's own folder.
    const std::string other = dir.write("other.s", ".include \"defs.s\"\nLD A,VALUE\n");
    AssemblyOptions options;
    options.include_dirs.push_back(dir.path + "/inc");
    EXPECT_TRUE(assemble_file(other, options).ok);
    EXPECT_FALSE(assemble_file(other).ok);
}

// The assembler has to go on after each mistake and collect the rest. The expected messages carry
// the line numbers of these strings, so a line inserted here shifts all those after it.
TEST(AssemblerSource, ReportsEveryErrorWithFileAndLine)
{
    const AssemblyResult r = assemble(
        "        NOP\n"
        "        FROB A\n"                 // 2 unknown mnemonic
        "        LD A,XWA\n"               // 3 bad operand
        "        JP nowhere\n"             // 4 undefined label
        "        LD A,0x123\n"             // 5 value out of range
        "        .include \"missing.s\"\n" // 6 include not found
        "        .db 256\n"                // 7 value out of range
        "        JR T,0x300000\n"          // 8 target out of reach
        "        .bogus 1\n"               // 9 unknown directive
        "twice:  NOP\n"
        "twice:  NOP\n"                    // 11 duplicate label
        "        unknown\n"                // 12 undecodable text
        "        PUSH (null)\n"            // 13
        "XWA = 3\n"                        // 14 register name as a symbol
        "        .title \"X\"\n");         // 15 header directive without .cartridge
    EXPECT_FALSE(r.ok);
    // One error is enough to withhold the image, even though some lines assembled.
    EXPECT_TRUE(r.image.empty());
    const std::vector<std::string> m = messages(r);
    const char* const expected[] = {
        "prog.s:2: unknown mnemonic 'FROB'",
        "prog.s:3: bad operands for LD: 'A,XWA'",
        "prog.s:4: undefined symbol 'nowhere'",
        "prog.s:5: value 291 does not fit in 8 bits",
        "prog.s:6: include file 'missing.s' not found",
        "prog.s:7: value 256 out of range -128..255",
        "prog.s:8: relative target 0x300000 out of reach",
        "prog.s:9: unknown directive '.bogus'",
        "prog.s:11: symbol 'twice' defined twice",
        "prog.s:12: 'unknown', '(null)' and",
        "prog.s:13: 'unknown', '(null)' and",
        "prog.s:14: 'XWA' is a register or condition name",
        "prog.s:15: .title belongs to a cartridge",
    };
    // In source order, whichever pass found them.
    ASSERT_EQ(m.size(), std::size(expected)) << testing::PrintToString(m);
    // Searching backwards from position 0 makes rfind a prefix test, so an expected text may stop
    // before the message does.
    for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m[i].rfind(expected[i], 0), 0u) << m[i] << "\nexpected: " << expected[i];
}

TEST(AssemblerSource, ErrorsInsideIncludesNameTheIncludedFile)
{
    TempDir dir;
    dir.write("part.s", "NOP\nLD A,missing\n");
    dir.write("self.s", ".include \"self.s\"\n");
    const AssemblyResult r = assemble_file(dir.write("main.s", "NOP\n.include \"part.s\"\n"));
    // Comparing the whole list also shows that the .include line in main.s adds no second error of
    // its own.
    ASSERT_EQ(messages(r), (std::vector<std::string>{dir.path + "/part.s:2: undefined symbol 'missing'"}));
    // Since self.s includes itself, only the nesting limit ends this run.
    const AssemblyResult loop = assemble_file(dir.path + "/self.s");
    EXPECT_FALSE(loop.ok);
    EXPECT_NE(messages(loop).back().find("nested too deeply"), std::string::npos);
    EXPECT_EQ(messages(assemble_file(dir.path + "/none.s")), (std::vector<std::string>{dir.path + "/none.s:0: cannot open source file"}));
}

TEST(AssemblerSource, OnlyRegularFilesAreIncluded)
{
    // Reading /dev/zero never ended (until memory ran out), and a FIFO or a
    // folder is no file to include either: each is an error like a missing file.
    TempDir dir;
    const std::string fifo = dir.path + "/pipe.s";
    // Nothing writes to this pipe, so an ordinary open for reading would block: without a check of
    // the file type the test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const AssemblyResult r = assemble("        .incbin \"/dev/zero\"\n"
                                      "        .include \"/dev/zero\"\n"
                                      "        .include \"" + fifo + "\"\n"
                                      "        .incbin \"" + dir.path + "\"\n");
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "prog.s:1: cannot open file '/dev/zero'",
                               "prog.s:2: include file '/dev/zero' not found",
                               "prog.s:3: include file '" + fifo + "' not found",
                               "prog.s:4: cannot open file '" + dir.path + "'",
                           }));
    EXPECT_EQ(messages(assemble_file(fifo)), (std::vector<std::string>{fifo + ":0: cannot open source file"}));
}

TEST(AssemblerSource, OverlapsAndAddressesOutsideTheOutput)
{
    EXPECT_NE(messages(assemble(".org 0x10\nNOP\nNOP\n.org 0x11\nNOP\n")).at(0).find("prog.s:5: code or data at 0x000011 overlaps"), std::string::npos);
    // Without an origin option the first .org sets where the output starts, so a later, lower
    // address has no place in it.
    EXPECT_NE(messages(assemble(".org 0x10\nNOP\n.org 0x8\nNOP\n")).at(0).find("prog.s:4: address 0x000008 is below the origin 0x000010"), std::string::npos);
    EXPECT_NE(messages(assemble(".org 0xFFFFFF\nNOP\nNOP\n")).at(0).find("prog.s:3: code or data at 0x1000000 runs past"), std::string::npos);
    // --origin places the output's first byte below the first .org.
    AssemblyOptions options;
    // The bytes at 0x0E and 0x0F become zeros, and HALT (0x05) follows at 0x10.
    options.origin = 0x0E;
    const AssemblyResult r = assemble(".org 0x10\nHALT\n", options);
    EXPECT_EQ(r.origin, 0x0Eu);
    EXPECT_EQ(r.image, (Bytes{0x00, 0x00, 0x05}));
}

// The header takes 0x40 bytes from 0x200000, which puts 0xAA at 0x200040 and entry at 0x200041.
// The image packs the two address windows together: 0x3FFFFF is offset 0x1FFFFF and 0x800000 is
// the next one, so the addresses between them take no bytes in the file.
TEST(AssemblerSource, CartridgeImageAndHeader)
{
    const AssemblyResult r = assemble(R"(
        .cartridge
        .title "TEST CART"
        .catalogue 0x1234
        .subnumber 2
        .mono
        .start entry
        .db 0xAA               ; at 0x200040, right after the header
entry:  JR T,entry
        .org 0x3FFFFE
        .dw 0xBEEF
        .org 0x800000          ; the second window: image offset 0x200000
        .db 0x77
)");
    ASSERT_TRUE(r.ok) << testing::PrintToString(messages(r));
    EXPECT_TRUE(r.cartridge);
    EXPECT_EQ(r.origin, 0x200000u);
    ASSERT_EQ(r.image.size(), 0x200001u);
    EXPECT_EQ(std::string(r.image.begin(), r.image.begin() + 28), " LICENSED BY SNK CORPORATION");
    // In order: start address, catalogue number, sub-number and the colour byte, which .mono makes
    // 0. Longer values are stored low byte first.
    EXPECT_EQ(Bytes(r.image.begin() + 0x1C, r.image.begin() + 0x24), (Bytes{0x41, 0x00, 0x20, 0x00, 0x34, 0x12, 0x02, 0x00}));
    EXPECT_EQ(std::string(r.image.begin() + 0x24, r.image.begin() + 0x30), "TEST CART   ");
    EXPECT_EQ(Bytes(r.image.begin() + 0x30, r.image.begin() + 0x40), Bytes(16, 0));
    EXPECT_EQ(Bytes(r.image.begin() + 0x40, r.image.begin() + 0x43), (Bytes{0xAA, 0x68, 0xFE}));
    EXPECT_EQ(Bytes(r.image.begin() + 0x1FFFFE, r.image.end()), (Bytes{0xEF, 0xBE, 0x77}));

    // Defaults: colour, start right after the header, catalogue 0.
    const AssemblyResult d = assemble(".cartridge\nNOP\n");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.size(), 0x41u);
    EXPECT_EQ(Bytes(d.image.begin() + 0x1C, d.image.begin() + 0x24), (Bytes{0x40, 0x00, 0x20, 0x00, 0, 0, 0, 0x10}));
    EXPECT_EQ(std::string(d.image.begin() + 0x24, d.image.begin() + 0x30), std::string(12, ' '));
}

// Each case pairs a source with the start of its first message; further messages are not checked.
// 0x200010 falls inside the header at 0x200000-0x20003F, and 0x500000 lies between the two
// cartridge windows.
TEST(AssemblerSource, CartridgeErrors)
{
    const char* const cases[][2] = {
        {"NOP\n.cartridge\n", "prog.s:2: .cartridge must come before"},
        {".cartridge\n.title \"THIRTEEN CHAR\"\n", "prog.s:2: title \"THIRTEEN CHAR\" is longer than 12"},
        {".cartridge\n.org 0x200010\nNOP\n", "prog.s:3: code or data at 0x200010 overlaps the cartridge header"},
        {".cartridge\n.org 0x500000\nNOP\n", "prog.s:3: address 0x500000 is outside the cartridge"},
        {".cartridge\n.catalogue 0x10000\n", "prog.s:2: catalogue number 65536 out of range"},
        {".cartridge\n.start nowhere\n", "prog.s:2: undefined symbol 'nowhere'"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> m = messages(assemble(c[0]));
        ASSERT_FALSE(m.empty()) << c[0];
        EXPECT_EQ(m[0].rfind(c[1], 0), 0u) << m[0];
    }
}

} // namespace
