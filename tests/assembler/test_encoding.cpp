// Instruction encodings, worked by hand from the opcode tables: one row per
// addressing mode and operand kind, then the choice between encodings of the
// same text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"
#include "tools/assembler.h"

namespace {

// One line of source text with the bytes it must become.
struct Case {
    const char* text;
    // Where the instruction is taken to start. It matters for relative jumps and for $, since
    // their displacement is counted from the end of the instruction; absolute operands ignore it.
    uint32_t address;
    std::vector<uint8_t> bytes;
};

// Assembles the rows one by one and compares the whole byte sequence, so a wrong length fails as
// well as a wrong byte. The checks are EXPECTs: a failing row is reported with its text and the
// rows after it still run.
void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Fresh for each row, so that no bytes or message of an earlier row can reach this one.
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(assemble_line(c.text, c.address, out, error)) << c.text << ": " << error;
        EXPECT_EQ(hex_bytes(out), hex_bytes(c.bytes)) << c.text;
    }
}

// The address of the rows that need no special one. The relative rows are worked out from it, so
// changing it breaks them: CALR 0x200000 at this address jumps to its own start and has
// displacement -3, the bytes FD FF.
constexpr uint32_t A0 = 0x200000;

TEST(AssemblerEncoding, SingleByteTable)
{
    // Operands follow the opcode low byte first, as in JP 0x123456: 1B 56 34 12. A relative
    // displacement is the target minus the address after the instruction: JR Z at 0xFF1800 is two
    // bytes long, so 0xFF1790 - 0xFF1802 = -0x72, stored as 0x8E. The condition is the low nibble
    // of the jump opcode: Z is 6 in 0x66, T is 8 in 0x68, NC is 15 in 0x7F.
    check({
        {"NOP", A0, {0x00}},
        {"normal", A0, {0x01}},
        {"PUSH SR", A0, {0x02}},
        {"POP SR", A0, {0x03}},
        {"HALT", A0, {0x05}},
        {"EI 3", A0, {0x06, 0x03}},
        {"RETI", A0, {0x07}},
        {"LD (0x12),0x34", A0, {0x08, 0x12, 0x34}},
        {"PUSH 0x12", A0, {0x09, 0x12}},
        {"LD.w (0x12),0x1234", A0, {0x0A, 0x12, 0x34, 0x12}},
        {"PUSH 0x1234", A0, {0x0B, 0x34, 0x12}},
        {"RETD 4", A0, {0x0F, 0x04, 0x00}},
        {"RETD 65535", A0, {0x0F, 0xFF, 0xFF}},
        {"PUSH A", A0, {0x14}},
        {"POP A", A0, {0x15}},
        {"EX F,F'", A0, {0x16}},
        {"LDF 0x03", A0, {0x17, 0x03}},
        {"PUSH F", A0, {0x18}},
        {"POP F", A0, {0x19}},
        {"JP 0x1234", A0, {0x1A, 0x34, 0x12}},
        {"JP 0x123456", A0, {0x1B, 0x56, 0x34, 0x12}},
        {"CALL 0x1234", A0, {0x1C, 0x34, 0x12}},
        {"CALL 0xFF1234", A0, {0x1D, 0x34, 0x12, 0xFF}},
        {"CALR 0x200000", A0, {0x1E, 0xFD, 0xFF}},
        {"LD H,0x12", A0, {0x26, 0x12}},
        {"PUSH IX", A0, {0x2C}},
        {"LD HL,0x1234", A0, {0x33, 0x34, 0x12}},
        {"PUSH XIX", A0, {0x3C}},
        {"LD XWA,0x00001234", 0x200040, {0x40, 0x34, 0x12, 0x00, 0x00}},
        {"POP BC", A0, {0x49}},
        {"POP XSP", A0, {0x5F}},
        {"JR Z,0xFF1790", 0xFF1800, {0x66, 0x8E}},
        {"JR T,0xFFFFFE", 0xFFFFFE, {0x68, 0xFE}},
        {"JRL NC,0x200103", A0, {0x7F, 0x00, 0x01}},
        {"LDX (0x12),0x34", A0, {0xF7, 0x00, 0x12, 0x00, 0x34, 0x00}},
        {"SWI 1", A0, {0xF9}},
        {"SWI 7", A0, {0xFF}},
    });
}

// Picks the memory prefix by the shape of the address. A displacement from -128 to 127 on a
// current-bank register fits the two-byte form; -129 goes to the C3 form with a 16-bit
// displacement, 7F FF. A banked register such as XDE2 has only the C3 form, so even +1 takes 16
// bits. In the C4 and C5 forms, the step is added to the register code as 0, 1 or 2 for 1, 2 or 4:
// XDE is E8, so 4--XDE gives EA.
TEST(AssemblerEncoding, MemoryOperandModes)
{
    // LD A,(mem): [SRC] byte prefix, second byte 0x20 + A.
    check({
        {"LD A,(XWA)", A0, {0x80, 0x21}},
        {"LD A,(XSP)", A0, {0x87, 0x21}},
        {"LD A,(XIX +5)", A0, {0x8C, 0x05, 0x21}},
        {"LD A,(XSP -2)", A0, {0x8F, 0xFE, 0x21}},
        {"LD A,(XWA -128)", A0, {0x88, 0x80, 0x21}},
        {"LD A,(0x12)", A0, {0xC0, 0x12, 0x21}},
        {"LD A,(0x1234)", A0, {0xC1, 0x34, 0x12, 0x21}},
        {"LD A,(0x123456)", A0, {0xC2, 0x56, 0x34, 0x12, 0x21}},
        {"LD A,(XWA0)", A0, {0xC3, 0x00, 0x21}},
        {"LD A,(XHL3)", A0, {0xC3, 0x3C, 0x21}},
        {"LD A,(XBC')", A0, {0xC3, 0xD4, 0x21}},
        {"LD A,(XIX +4660)", A0, {0xC3, 0xF1, 0x34, 0x12, 0x21}},
        {"LD A,(XIX -129)", A0, {0xC3, 0xF1, 0x7F, 0xFF, 0x21}},
        {"LD A,(XDE2 +1)", A0, {0xC3, 0x29, 0x01, 0x00, 0x21}},
        {"LD A,(XWA + B)", A0, {0xC3, 0x03, 0xE0, 0xE5, 0x21}},
        {"LD A,(XWA0 + IX)", A0, {0xC3, 0x07, 0x00, 0xF0, 0x21}},
        {"LD A,(XSP + QIZH)", A0, {0xC3, 0x03, 0xFC, 0xFB, 0x21}},
        {"LD A,(1--XSP)", A0, {0xC4, 0xFC, 0x21}},
        {"LD A,(2--XIX)", A0, {0xC4, 0xF1, 0x21}},
        {"LD A,(4--XDE)", A0, {0xC4, 0xEA, 0x21}},
        {"LD A,(XIY++1)", A0, {0xC5, 0xF4, 0x21}},
        {"LD A,(XSP++4)", A0, {0xC5, 0xFE, 0x21}},
        // The prefix carries the operand size: word and long forms of each kind.
        {"LD WA,(XWA)", A0, {0x90, 0x20}},
        {"LD XWA,(XWA)", A0, {0xA0, 0x20}},
        {"LD WA,(XIX +5)", A0, {0x9C, 0x05, 0x20}},
        {"LD XBC,(0x12)", A0, {0xE0, 0x12, 0x21}},
        {"LD BC,(XWA0)", A0, {0xD3, 0x00, 0x21}},
        // [DST] prefixes are 0xB0-0xBF and 0xF0-0xF5 whatever the size.
        {"LD (XWA),A", A0, {0xB0, 0x41}},
        {"LD (XIX +4),XDE", A0, {0xBC, 0x04, 0x62}},
        {"LD (0x12),WA", A0, {0xF0, 0x12, 0x50}},
        {"LD (XWA'),A", A0, {0xF3, 0xD0, 0x41}},
        {"LD (XSP++2),BC", A0, {0xF5, 0xFD, 0x51}},
        // Flexible case and spacing.
        {"ld   a , ( xix+5 )", A0, {0x8C, 0x05, 0x21}},
        {"Ld A,(Xwa+b)", A0, {0xC3, 0x03, 0xE0, 0xE5, 0x21}},
    });
}

TEST(AssemblerEncoding, SourceMemoryTable)
{
    // The high nibble of the prefix gives the operand size (8 byte, 9 word, A long), taken from
    // the register, the width of the immediate or a suffix. In the block moves, the prefix names
    // the source pointer: 83 for XHL, 85 for XIY. MUL and DIV take the size of the memory operand,
    // not of the wider result, so MUL WA,(XBC) is a byte access with prefix 81. A count of 8 is
    // stored as 0 in its three bits, which is why DEC 8 ends in 68.
    check({
        {"PUSH (XWA)", A0, {0x80, 0x04}},
        {"RLD A,(XHL)", A0, {0x83, 0x06}},
        {"LDI (XDE+),(XHL+)", A0, {0x83, 0x10}},
        {"LDI.w (XDE+),(XHL+)", A0, {0x93, 0x10}},
        {"LDIR (XIX+),(XIY+)", A0, {0x85, 0x11}},
        {"LDD (XDE-),(XHL-)", A0, {0x83, 0x12}},
        {"LDDR.w (XIX-),(XIY-)", A0, {0x95, 0x13}},
        {"CPI", A0, {0x83, 0x14}},
        {"CPIR A,(XHL+)", A0, {0x83, 0x15}},
        {"CPIR.w WA,(XIX+)", A0, {0x94, 0x15}},
        {"CPD A,(XDE-)", A0, {0x82, 0x16}},
        {"CPDR.w WA,(XWA-)", A0, {0x90, 0x17}},
        {"LD (0x1234),(XWA)", A0, {0x80, 0x19, 0x34, 0x12}},
        {"EX (XBC),HL", A0, {0x91, 0x33}},
        {"ADD (XIX +4), 0x05", A0, {0x8C, 0x04, 0x38, 0x05}},
        {"CP (XIX +4), 0x1234", A0, {0x9C, 0x04, 0x3F, 0x34, 0x12}},
        {"MUL WA,(XBC)", A0, {0x81, 0x41}},
        {"DIVS XHL,(XBC)", A0, {0x91, 0x5B}},
        {"INC 3,(XHL)", A0, {0x83, 0x63}},
        {"DEC 8,(XHL)", A0, {0x83, 0x68}},
        {"SRL (XWA)", A0, {0x80, 0x7F}},
        {"ADD BC,(XIX -2)", 0x200020, {0x9C, 0xFE, 0x81}},
        {"ADD (XWA),A", A0, {0x80, 0x89}},
        {"OR XDE,(XWA)", A0, {0xA0, 0xE2}},
        {"CP (XWA),XBC", A0, {0xA0, 0xF9}},
    });
}

TEST(AssemblerEncoding, DestinationMemoryTable)
{
    // The destination prefix has no size, so the second byte carries it: 00 stores a byte
    // immediate and 02 a word, and LDA uses 20 plus the register for a word result, 30 for a long
    // one. Bit numbers and conditions are added to a base: SET 3 is B8 + 3 = BB, JP Z is D0 + 6 =
    // D6. JP accepts its target with or without parentheses and gives the same bytes, and a
    // conditional RET needs no operand but still has the prefix B0.
    check({
        {"LD (XBC),0x5A", A0, {0xB1, 0x00, 0x5A}},
        {"LD (XBC),0x1234", A0, {0xB1, 0x02, 0x34, 0x12}},
        {"POP.b (XWA)", A0, {0xB0, 0x04}},
        {"POP.w (XWA)", A0, {0xB0, 0x05}},
        {"LD.b (XWA),(0x1234)", A0, {0xB0, 0x14, 0x34, 0x12}},
        {"LD.w (XIX +4660),(0x5678)", 0x200010, {0xF3, 0xF1, 0x34, 0x12, 0x16, 0x78, 0x56}},
        {"LD.w (XIX -2),(0x5678)", A0, {0xBC, 0xFE, 0x16, 0x78, 0x56}},
        {"LD.w (0x1234),(0x5678)", A0, {0xF1, 0x34, 0x12, 0x16, 0x78, 0x56}}, // not the suffixed [SRC] 0x19
        {"LDA HL,0x1234", A0, {0xF1, 0x34, 0x12, 0x23}},
        {"LDA XHL,0x1234", A0, {0xF1, 0x34, 0x12, 0x33}},
        {"LDA XIX,XIY +4", A0, {0xBD, 0x04, 0x34}},
        {"ANDCF A,(XWA)", A0, {0xB0, 0x28}},
        {"STCF A,(XWA)", A0, {0xB0, 0x2C}},
        {"STCF 3,(XWA)", A0, {0xB0, 0xA3}},
        {"TSET 7,(0x20)", A0, {0xF0, 0x20, 0xAF}},
        {"SET 3,(0x20)", A0, {0xF0, 0x20, 0xBB}},
        {"BIT 0,(XHL)", A0, {0xB3, 0xC8}},
        {"JP Z,XHL", A0, {0xB3, 0xD6}},
        {"JP Z,(XHL)", A0, {0xB3, 0xD6}},
        {"LDA XWA,(XIX +4)", A0, {0xBC, 0x04, 0x30}},
        {"JP T,XIX +4", A0, {0xBC, 0x04, 0xD8}},
        {"CALL T,0x123456", A0, {0xF2, 0x56, 0x34, 0x12, 0xE8}},
        {"RET Z", A0, {0xB0, 0xF6}},
        {"RET T", A0, {0xB0, 0xF8}},
    });
}

TEST(AssemblerEncoding, RegisterTable)
{
    // Current-bank registers have one-byte prefixes from C8, D8 or E8 by size; others, such as QA
    // or RA0, need C7, D7 or E7 and a register code. The prefix names the source in ADD XWA,XBC
    // (E9 80), but the destination in LD RB0,A. That extra code byte also moves relative targets:
    // DJNZ B is three bytes long with displacement FD, DJNZ RB0 four with FC. MINC and MDEC store
    // the modulus less the step, so MINC4 65539 holds 65535, the largest word. RLC 16 stores its
    // count as 0.
    check({
        {"LD A,0x12", A0, {0x21, 0x12}}, // the one-byte [SGL] form wins over C9 03 12
        {"LD QA,0x12", A0, {0xC7, 0xE2, 0x03, 0x12}},
        {"PUSH W", A0, {0xC8, 0x04}},
        {"PUSH QIXH", A0, {0xC7, 0xF3, 0x04}},
        {"PUSH QSPH", A0, {0xC7, 0xFF, 0x04}},
        {"PUSH WA", A0, {0x28}},
        {"PUSH QWA", A0, {0xD7, 0xE2, 0x04}},
        {"PUSH XHL3", A0, {0xE7, 0x3C, 0x04}},
        {"POP RA0", A0, {0xC7, 0x00, 0x05}},
        {"CPL A'", A0, {0xC7, 0xD0, 0x06}},
        {"NEG HL'", A0, {0xD7, 0xDC, 0x07}},
        {"MUL WA,0x05", A0, {0xC9, 0x08, 0x05}},
        {"MUL IX,0x05", A0, {0xC7, 0xF0, 0x08, 0x05}},
        {"MUL XBC,0x1234", A0, {0xD9, 0x08, 0x34, 0x12}},
        {"DIVS XWA0,0x1234", A0, {0xD7, 0x00, 0x0B, 0x34, 0x12}},
        {"LINK XIZ,16", A0, {0xEE, 0x0C, 0x10, 0x00}},
        {"UNLK XIZ", A0, {0xEE, 0x0D}},
        {"BS1F A,WA", A0, {0xD8, 0x0E}},
        {"DAA A", A0, {0xC9, 0x10}},
        {"EXTZ WA", A0, {0xD8, 0x12}},
        {"MIRR BC", A0, {0xD9, 0x16}},
        {"DJNZ B,0x200000", A0, {0xCA, 0x1C, 0xFD}},
        {"DJNZ RB0,0x200000", A0, {0xC7, 0x05, 0x1C, 0xFC}},
        {"LDCF 3,A", A0, {0xC9, 0x23, 0x03}},
        {"XORCF A,WA", A0, {0xD8, 0x2A}},
        {"LDC DMAS1,XWA", A0, {0xE8, 0x2E, 0x04}},
        {"LDC DMAD3,XWA", A0, {0xE8, 0x2E, 0x1C}},
        {"LDC WA,DMAC1", A0, {0xD8, 0x2F, 0x24}},
        {"LDC A,DMAM0", A0, {0xC9, 0x2F, 0x22}},
        {"BIT 9,A", A0, {0xC9, 0x33, 0x09}},
        {"TSET 15,WA", A0, {0xD8, 0x34, 0x0F}},
        {"MINC1 1,WA", A0, {0xD8, 0x38, 0x00, 0x00}},
        {"MINC4 65539,WA", A0, {0xD8, 0x3A, 0xFF, 0xFF}},
        {"MDEC2 256,IX", A0, {0xDC, 0x3D, 0xFE, 0x00}},
        {"MUL WA,B", A0, {0xCA, 0x41}},
        {"DIV XBC,IX", A0, {0xDC, 0x51}},
        {"INC 1,A", A0, {0xC9, 0x61}},
        {"INC 8,A", A0, {0xC9, 0x60}},
        {"DEC 0,XBC", A0, {0xE9, 0x68}},
        {"SCC NZ,RA3", A0, {0xC7, 0x30, 0x7E}},
        {"ADD XWA,XBC", A0, {0xE9, 0x80}},
        {"LD A,B", A0, {0xCA, 0x89}},
        {"LD RB0,A", A0, {0xC7, 0x05, 0x99}},
        {"LD A,3", A0, {0xC9, 0xAB}},
        {"EX A,B", A0, {0xCA, 0xB9}},
        {"AND WA,HL", A0, {0xDB, 0xC0}},
        {"OR XIX,0xFFFF0000", A0, {0xEC, 0xCE, 0x00, 0x00, 0xFF, 0xFF}},
        {"CP WA,0x1234", A0, {0xD8, 0xCF, 0x34, 0x12}},
        {"CP B,5", A0, {0xCA, 0xDD}},
        {"SLA 4,XWA", A0, {0xE8, 0xEC, 0x04}},
        {"RLC 16,WA", A0, {0xD8, 0xE8, 0x00}},
        {"RLC A,XBC", A0, {0xE9, 0xF8}},
        {"SRL A,B", A0, {0xCA, 0xFF}},
    });
}

// One text, several encodings: the shortest, unless the way a number is
// written names a different form (so a disassembly line assembles back to
// bytes that disassemble to the same line).
TEST(AssemblerEncoding, ShortestFormAndWrittenWidths)
{
    // The digits written after 0x set the width, leading zeros included: 0x0012 asks for a 16-bit
    // field and 0x000012 for 24 bits. A decimal number has no such width and takes the smallest
    // form that holds it: 4660 needs 16 bits as a jump target, and 300 makes a word push of 2C 01.
    // For registers, a plain 3 uses the short form with the value inside the opcode, while 0x03
    // keeps a separate immediate byte.
    check({
        {"LD XWA,0x00001234", A0, {0x40, 0x34, 0x12, 0x00, 0x00}},      // not E8 03 ...
        {"LD (0x12),0x34", A0, {0x08, 0x12, 0x34}},                     // not F0 12 00 34
        {"LD A,(XIX +5)", A0, {0x8C, 0x05, 0x21}},                      // not C3 F1 05 00 21
        {"LD A,(XIX)", A0, {0x84, 0x21}},                               // not C3 F0 21
        {"PUSH XWA", A0, {0x38}},                                       // not E8 04
        {"JP 0x12", A0, {0x1A, 0x12, 0x00}},
        {"JP 0x001234", A0, {0x1B, 0x34, 0x12, 0x00}},
        {"JP 4660", A0, {0x1A, 0x34, 0x12}},
        {"JP 0x10000", A0, {0x1B, 0x00, 0x00, 0x01}},
        {"LD A,(0x0012)", A0, {0xC1, 0x12, 0x00, 0x21}},
        {"LD A,(0x000012)", A0, {0xC2, 0x12, 0x00, 0x00, 0x21}},
        {"LD A,(18)", A0, {0xC0, 0x12, 0x21}},
        {"LD (0x0012),0x34", A0, {0xF1, 0x12, 0x00, 0x00, 0x34}},
        {"LD (0x12),0x0034", A0, {0xF0, 0x12, 0x02, 0x34, 0x00}},
        {"LD (0x12),0x1234", A0, {0xF0, 0x12, 0x02, 0x34, 0x12}},
        {"LD WA,3", A0, {0xD8, 0xAB}},
        {"LD WA,0x0003", A0, {0x30, 0x03, 0x00}},
        {"LD A,0x03", A0, {0x21, 0x03}},
        {"CP A,3", A0, {0xC9, 0xDB}},
        {"CP A,0x03", A0, {0xC9, 0xCF, 0x03}},
        {"PUSH 0x0012", A0, {0x0B, 0x12, 0x00}},
        {"PUSH 300", A0, {0x0B, 0x2C, 0x01}},
        {"ADD (XWA), 0x05", A0, {0x80, 0x38, 0x05}},
        {"ADD (XWA), 0x0005", A0, {0x90, 0x38, 0x05, 0x00}},
        {"ADD (XWA), 300", A0, {0x90, 0x38, 0x2C, 0x01}},
        // A size suffix picks the size where the text shows none.
        {"ADD.w (XWA), 5", A0, {0x90, 0x38, 0x05, 0x00}},
        {"PUSH.w (XWA)", A0, {0x90, 0x04}},
        {"INC.w 1,(XWA)", A0, {0x90, 0x61}},
        {"LD.w (XWA),0x05", A0, {0xB0, 0x02, 0x05, 0x00}},
        {"PUSH.b 0x12", A0, {0x09, 0x12}},
    });
}

TEST(AssemblerEncoding, ExpressionsWhereValuesGo)
{
    // Operators follow C precedence: 0x1234 >> 4 & 0xFF shifts first, giving 0x123, then masks to
    // 0x23, and 100 % 7 - 10 / 3 is 2 - 3 = -1, stored as FF. The symbol $ is the start of the
    // current instruction, not its end, so JR T,$+2 has displacement 0, and DJNZ B,$ - 0x10 has
    // -0x10 - 3 = -0x13, the byte ED.
    check({
        {"LD A,1+2*3", A0, {0x21, 0x07}},
        {"LD A,(1+2)*3", A0, {0x21, 0x09}},                // not wholly parenthesized: a value
        {"LD A,(1+2)", A0, {0xC0, 0x03, 0x21}},            // wholly parenthesized: memory
        {"LD WA,0x1234 >> 4 & 0xFF", A0, {0x30, 0x23, 0x00}},
        {"LD A,~0 & 0x7F", A0, {0x21, 0x7F}},
        {"LD A,-1", A0, {0x21, 0xFF}},
        {"LD A,'A' | 0x20", A0, {0x21, 0x61}},
        {"LD A,0b1010 ^ 3", A0, {0x21, 0x09}},
        {"LD A,100 % 7 - 10 / 3", A0, {0x21, 0xFF}},
        {"LD A,(XIX + 2*3)", A0, {0x8C, 0x06, 0x21}},
        {"LD A,(XIX - (1 << 3))", A0, {0x8C, 0xF8, 0x21}},
        {"BIT 1+2,(XWA)", A0, {0xB0, 0xCB}},
        {"JR T,$", 0x200010, {0x68, 0xFE}},
        {"JR T,$+2", 0x200010, {0x68, 0x00}},
        {"DJNZ B,$ - 0x10", A0 + 0x20, {0xCA, 0x1C, 0xED}},
        {"SWI 2-1", A0, {0xF9}},
    });
}

// Checks both ends of the 8-bit and 16-bit displacement ranges. From address 0, JR to 0xFFFFFFF2
// is -14 - 2 = -16, or F0, and JRL to 0xFFFF8003 is exactly -32768; without the wrap, both would
// look like huge forward jumps. JR to 0x81 is the farthest forward, at 127.
TEST(AssemblerEncoding, RelativeTargetsUse32BitArithmetic)
{
    // Near address 0 a backward target wraps to a 32-bit value, as printed.
    check({
        {"JR T,0xFFFFFFF2", 0x000000, {0x68, 0xF0}},
        {"JRL T,0xFFFF8003", 0x000000, {0x78, 0x00, 0x80}},
        {"JR T,0x000081", 0x000000, {0x68, 0x7F}},
    });
    // Shared by the four calls below, so the last one also shows that an assembly succeeds with
    // arguments already used by failed ones.
    std::vector<uint8_t> out;
    std::string error;
    // One past the limit: 0x82 - 2 = 128.
    EXPECT_FALSE(assemble_line("JR T,0x000082", 0, out, error));
    EXPECT_NE(error.find("out of reach"), std::string::npos) << error;
    // The end of the instruction is 0x200003, so this target is 32768 ahead, one more than a
    // signed word holds.
    EXPECT_FALSE(assemble_line("JRL T,0x208003", A0, out, error));
    // The backward limit from both sides: 0x1F8002 is -32769 from 0x200003 and must fail, while
    // 0x1F8003 on the next line is -32768 and must pass.
    EXPECT_FALSE(assemble_line("CALR 0x1F8002", A0, out, error));
    EXPECT_TRUE(assemble_line("CALR 0x1F8003", A0, out, error)) << error;
}

// Lines with placeholders in place of a mnemonic or operand have no bytes to return to. They must
// be refused with their own message, and not reported as an unknown mnemonic or an undefined
// symbol.
TEST(AssemblerEncoding, RefusesUndecodableTexts)
{
    const char* const texts[] = {
        "unknown", "UNKNOWN", "unknown src instr. 04", "unknown dst instr. 01", "unknown reg instr. 00",
        "PUSH (null)", "LD (null),A", "LDC (null),XWA", "MUL ???,A", "MUL ???,(XWA)", "LD A,(unknown)",
        "ADD (unknown), 0x05",
    };
    for (const char* text : texts) {
        // Starts with a byte in it, so the empty check below proves that a refused line clears the
        // output; with an empty vector it would pass even if the call left the output alone.
        std::vector<uint8_t> out{0xAA};
        std::string error;
        EXPECT_FALSE(assemble_line(text, A0, out, error)) << text;
        EXPECT_TRUE(out.empty()) << text;
        EXPECT_NE(error.find("cannot decode"), std::string::npos) << text << ": " << error;
    }
}

// Ties each kind of mistake to its message, so that a line refused for the wrong reason fails the
// test too.
TEST(AssemblerEncoding, ReportsWhyALineDoesNotAssemble)
{
    struct Bad {
        const char* text;
        // A fragment that the error must contain, not the full text; wording around it can change
        // freely.
        const char* message;
    };
    // Several rows sit just past a limit: 0x100 for a byte, 8 for SWI, 9 for INC, 16 for BIT and
    // 0x1000000 for a 24-bit address. A displacement of 40000 is above the signed 16-bit maximum
    // of 32767. The mnemonic appears in upper case in the message, so LD.w is reported as LD.W. A
    // post-increment step of 3 is refused because no step code stands for it.
    const Bad cases[] = {
        {"FOO A", "unknown mnemonic 'FOO'"},
        {"LD A,XWA", "bad operands for LD: 'A,XWA'"},
        {"LD.w A,0x12", "bad operands for LD.W"},
        {"MUL A,0x05", "bad operands for MUL"},   // byte MUL names the pair (WA)
        {"MUL W,0x05", "bad operands for MUL"},   // an even byte field has no pair: the CPU reads no immediate
        {"MUL A,(XBC)", "bad operands for MUL"},   // likewise with a memory operand
        {"LDA A,XIX", "bad operands for LDA"},
        {"LD A,(XIX ++3)", "bad operands for LD"},
        {"LDC DMAS0,WA", "bad operands for LDC"},   // DMAS registers are long
        {"LD A,0x100", "value 256 does not fit in 8 bits"},
        {"LD A,(XIX +40000)", "displacement 40000 out of range"},
        {"LD A,(0x1000000)", "out of range"},
        {"INC 9,A", "out of range 0..8"},
        {"SWI 8", "out of range 0..7"},
        {"BIT 16,A", "out of range 0..15"},
        {"LD A,label", "undefined symbol 'label'"},
        {"LD A,1/0", "division by zero"},
        {"LD A,0x1G", "bad number"},
        {"NOP 1", "bad operands for NOP"},
    };
    for (const Bad& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(assemble_line(c.text, A0, out, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": got \"" << error << "\"";
    }
}

} // namespace

namespace {

// Random token soup: every line either encodes to 1-16 bytes or fails with a
// message; nothing crashes (the sanitizer build runs this too).
TEST(AssemblerEncoding, ArbitraryTextNeverCrashes)
{
    // The first ten entries must stay the mnemonics, because the start of a line is drawn from
    // those alone; put new operand tokens after them. Some entries are broken on purpose, such as
    // a bare 0x, a lone quote and a number wider than 32 bits.
    const char* const tokens[] = {"LD", "ADD", "JR", "MUL", "LDC", "PUSH", "EX", "LDI.w", "CPIR", "RET", "A", "WA", "XWA",
                                  "XIX", "QIXH", "XWA'", "F'", "(", ")", ",", "+", "-", "--", "++", "1", "0x", "0xFFFFFFFFFFFF",
                                  "'", "'a'", "\"", "$", "<<", "/", "0", "%", "~", "Z", "T", "DMAS0", " ", ";", "unknown", "?"};
    // A fixed seed gives the same lines in each run, so a failure can be repeated.
    uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned wrap at 32 bits. Its low bits repeat
    // after short periods, so the picks below use the upper 16.
    auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 20000; ++i) {
        std::string line = std::string(tokens[(next() >> 16) % 10]) + " ";
        // The remainder binds before the addition, so n is 1 to 8. The shifted value is at most
        // 65535, so the conversion to int cannot make it negative.
        const int n = 1 + int(next() >> 16) % 8;
        // Tokens are joined without separators, so neighbours can fuse into new ones, such as 0x
        // and 1 into 0x1; a space comes only from the space token.
        for (int k = 0; k < n; ++k) line += tokens[(next() >> 16) % std::size(tokens)];
        std::vector<uint8_t> out;
        std::string error;
        // The address is random over all 32 bits, which also puts relative operands near both ends
        // of the address space.
        if (assemble_line(line, next(), out, error)) {
            EXPECT_GE(out.size(), 1u) << line;
            EXPECT_LE(out.size(), 16u) << line;
        } else {
            // A refusal without a message would leave the user no reason, so it counts as a
            // failure here.
            EXPECT_FALSE(error.empty()) << line;
        }
    }
}

} // namespace
