/*
 * Checks the debugger's disassembler by writing encoded instructions into emulated memory and
 * comparing what it prints with exact strings. The format tables go through text_of(), which
 * compares the text column only. Tests that care about the program counter or the instruction
 * length call disassemble() directly, because line_at() puts the PC back. The last tests cover
 * relative targets, reads from unmapped addresses and the command line's dis command.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "core/machine.h"
#include "cpu/fetch.h"
#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "debugger/message_log.h"
#include "tests/disassembler/disassembler_fixture.h"

using Disassembler = DisassemblerTest;

// The whole line: address, text padded to a 24-character column, bytes in quotes.
TEST_F(Disassembler, LinesHaveAddressPaddedTextAndQuotedBytes)
{
    struct LineCase {
        uint32_t address;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    // LD XWA,0x00001234 is 17 characters, so seven spaces follow before the quote. Immediates are
    // stored low byte first, which is why 34 12 00 00 prints as 0x00001234, while the quoted dump
    // keeps memory order.
    const LineCase cases[] = {
        {0x200040, {0x40, 0x34, 0x12, 0x00, 0x00}, "200040: LD XWA,0x00001234       \"40 34 12 00 00\""},
        {0xFF1800, {0x66, 0x8E}, "FF1800: JR Z,0xFF1790           \"66 8E\""},
        {0x200020, {0x9C, 0xFE, 0x81}, "200020: ADD BC,(XIX -2)         \"9C FE 81\""},
        {0x200000, {0x1F}, "200000: unknown                 \"1F\""},
        // 25 characters: kept whole, the quote follows directly.
        {0x200010, {0xF3, 0xF1, 0x34, 0x12, 0x16, 0x78, 0x56}, "200010: LD.w (XIX +4660),(0x5678)\"F3 F1 34 12 16 78 56\""},
        // 24 characters fill the column exactly; 23 leave one space.
        {0x004000, {0xF3, 0xF1, 0xD2, 0x01, 0x16, 0x78, 0x56}, "004000: LD.w (XIX +466),(0x5678)\"F3 F1 D2 01 16 78 56\""},
        {0x004000, {0xF3, 0xF1, 0x2E, 0x00, 0x16, 0x78, 0x56}, "004000: LD.w (XIX +46),(0x5678) \"F3 F1 2E 00 16 78 56\""},
        {0x000100, {0x00}, "000100: NOP                     \"00\""},
    };
    for (const LineCase& c : cases) {
        // The bytes go in without the zero padding of text_of(). Both seven-byte cases at 0x4000
        // have the same length, so the second replaces the first completely.
        place(c.address, c.bytes);
        EXPECT_EQ(line_at(c.address), c.line);
    }
}

TEST_F(Disassembler, LeavesPcAfterTheInstructionAndContinuesFromThere)
{
    // Three instructions of 5, 3 and 1 bytes lie back to back, so the PC goes from 0x200040
    // through 0x200045 and 0x200048 to 0x200049. A wrong length in one would make the next decode
    // start in the middle of an instruction.
    place(0x200040, {0x40, 0x34, 0x12, 0x00, 0x00, 0x9C, 0xFE, 0x81, 0x1F});
    regs.PC = 0x200040;
    EXPECT_EQ(text_column(disassemble()), "LD XWA,0x00001234");
    EXPECT_EQ(regs.PC, 0x200045u);
    EXPECT_EQ(instruction_byte_count, 5);
    EXPECT_EQ(text_column(disassemble()), "ADD BC,(XIX -2)");
    EXPECT_EQ(text_column(disassemble()), "unknown");
    EXPECT_EQ(regs.PC, 0x200049u);
    // The count belongs to the latest instruction and does not add up over calls: it is 1 here,
    // not 9.
    EXPECT_EQ(instruction_byte_count, 1);
}

// For 0xC4 and 0xC5 the operand byte holds a register code with the step in its low two bits: 0, 1
// and 2 mean 1, 2 and 4 bytes, and 3 is unknown. So 0xD1 is register code 0xD0 with step 2,
// printed as (XWA'++2). A 16-bit displacement is signed and low byte first: FE FF is 0xFFFE, or
// -2.
TEST_F(Disassembler, DecodesEveryMemoryOperandMode)
{
    // Each mode under [SRC] 0x21, "LD A,(%s)".
    expect_texts({
        {{0x81, 0x21}, "LD A,(XBC)"},
        {{0x87, 0x21}, "LD A,(XSP)"},
        {{0x8C, 0x05, 0x21}, "LD A,(XIX +5)"},
        {{0x8F, 0xFE, 0x21}, "LD A,(XSP -2)"},
        {{0x88, 0x00, 0x21}, "LD A,(XWA +0)"},
        {{0x8A, 0x80, 0x21}, "LD A,(XDE -128)"},
        {{0xC0, 0x12, 0x21}, "LD A,(0x12)"},
        {{0xC1, 0x34, 0x12, 0x21}, "LD A,(0x1234)"},
        {{0xC2, 0x56, 0x34, 0x12, 0x21}, "LD A,(0x123456)"},
        {{0xC3, 0xE8, 0x21}, "LD A,(XDE)"},           // mode byte 00: register of slot m >> 2
        {{0xC3, 0x08, 0x21}, "LD A,(XDE0)"},          // any bank
        {{0xC3, 0xF1, 0xFE, 0xFF, 0x21}, "LD A,(XIX -2)"}, // 01: 16-bit displacement
        {{0xC3, 0xF1, 0x00, 0x80, 0x21}, "LD A,(XIX -32768)"},
        {{0xC3, 0x03, 0xF0, 0xE0, 0x21}, "LD A,(XIX + A)"},    // 11, bit 2 clear: byte index
        {{0xC3, 0x07, 0xF4, 0xEC, 0x21}, "LD A,(XIY + HL)"},   // 11, bit 2 set: word index
        {{0xC3, 0x07, 0x30, 0x14, 0x21}, "LD A,(XWA3 + RBC1)"},
        {{0xC3, 0x03, 0x40, 0x40, 0x21}, "LD A,((null) + (null))"},
        {{0xC3, 0x02, 0x21}, "LD A,(unknown)"},       // 10 selects nothing, fetches nothing more
        {{0xC4, 0xF0, 0x21}, "LD A,(1--XIX)"},
        {{0xC4, 0xF1, 0x21}, "LD A,(2--XIX)"},
        {{0xC4, 0xF2, 0x21}, "LD A,(4--XIX)"},
        {{0xC4, 0xF3, 0x21}, "LD A,(unknown)"},
        {{0xC5, 0xF4, 0x21}, "LD A,(XIY++1)"},
        {{0xC5, 0xD1, 0x21}, "LD A,(XWA'++2)"},
        {{0xC5, 0x06, 0x21}, "LD A,(XBC0++4)"},
        {{0xC5, 0xF7, 0x21}, "LD A,(unknown)"},
    });
}

TEST_F(Disassembler, NamesExtendedRegistersByCode)
{
    // The first byte sets the size and the code byte the register: 0xC7 is byte, 0xD7 word and
    // 0xE7 long. Codes 0x3C to 0x3F lie in one 32-bit register, so 0x3C as a long is XHL3, 0x3E as
    // a word is QHL3 and 0x3F as a byte is QH3. Codes 0x40 and 0xCF are the two ends of a gap
    // without registers and print as (null), while their neighbours 0x3F and 0xD0 have names.
    expect_texts({
        {{0xC7, 0xF3, 0x04}, "PUSH QIXH"},
        {{0xC7, 0xFF, 0x04}, "PUSH QSPH"},
        {{0xC7, 0x40, 0x04}, "PUSH (null)"},
        {{0xC7, 0xCF, 0x04}, "PUSH (null)"},
        {{0xC7, 0x31, 0x04}, "PUSH RW3"},
        {{0xC7, 0x00, 0x04}, "PUSH RA0"},
        {{0xC7, 0x3F, 0x04}, "PUSH QH3"},
        {{0xC7, 0xD0, 0x04}, "PUSH A'"},
        {{0xC7, 0xDF, 0x04}, "PUSH QH'"},
        {{0xC7, 0xE1, 0x04}, "PUSH W"},
        {{0xD7, 0xE0, 0x04}, "PUSH WA"},
        {{0xD7, 0x00, 0x04}, "PUSH RWA0"},
        {{0xD7, 0x3E, 0x04}, "PUSH QHL3"},
        {{0xD7, 0xD2, 0x04}, "PUSH QWA'"},
        {{0xD7, 0xC0, 0x04}, "PUSH (null)"},
        {{0xD7, 0xFE, 0x04}, "PUSH QSP"},
        {{0xE7, 0x3C, 0x04}, "PUSH XHL3"},
        {{0xE7, 0xD0, 0x04}, "PUSH XWA'"},
        {{0xE7, 0xFC, 0x04}, "PUSH XSP"},
        {{0xE7, 0x40, 0x04}, "PUSH (null)"},
        // Without a code byte, r is the first byte's field at the group's size.
        {{0xC9, 0x04}, "PUSH A"},
        {{0xDE, 0x04}, "PUSH IZ"},
        {{0xEF, 0x04}, "PUSH XSP"},
    });
}

TEST_F(Disassembler, NamesControlRegistersBySizeAndCode)
{
    // Second byte 0x2E writes the control register and 0x2F reads it, which swaps the operands in
    // the text. The same code means different things at different sizes: 0x22 is DMAM0 as a byte
    // but has no name as a word. Channels are four codes apart, so 0x22, 0x26 and 0x2E are DMAM0,
    // DMAM1 and DMAM3.
    expect_texts({
        {{0xC8, 0x2E, 0x22}, "LDC DMAM0,W"},
        {{0xC8, 0x2E, 0x2E}, "LDC DMAM3,W"},
        {{0xC8, 0x2E, 0x23}, "LDC (null),W"},
        {{0xC8, 0x2E, 0x80}, "LDC (null),W"}, // slot 64 or more
        {{0xD8, 0x2E, 0x20}, "LDC DMAC0,WA"},
        {{0xD8, 0x2E, 0x2C}, "LDC DMAC3,WA"},
        {{0xD8, 0x2E, 0x22}, "LDC (null),WA"},
        {{0xE8, 0x2E, 0x00}, "LDC DMAS0,XWA"},
        {{0xE8, 0x2E, 0x1C}, "LDC DMAD3,XWA"},
        {{0xE8, 0x2E, 0x20}, "LDC (null),XWA"},
        {{0xE9, 0x2F, 0x10}, "LDC XBC,DMAD0"},
        {{0xC7, 0x31, 0x2F, 0x26}, "LDC RW3,DMAM1"},
    });
}

TEST_F(Disassembler, NamesDoubleWidthRegistersOfMultiplyAndDivide)
{
    expect_texts({
        {{0xC9, 0x08, 0x05}, "MUL WA,0x05"},
        {{0xCF, 0x0B, 0x05}, "DIVS HL,0x05"},
        {{0xC9, 0x40}, "MUL ???,A"},       // R = W, even
        {{0xC8, 0x57}, "DIV HL,W"},
        {{0xC7, 0xF0, 0x08, 0x05}, "MUL IX,0x05"},
        {{0xC7, 0x31, 0x09, 0x05}, "MULS RWA3,0x05"},
        {{0xC7, 0x40, 0x08, 0x05}, "MUL (null),0x05"},
        {{0xD7, 0xE4, 0x08, 0x34, 0x12}, "MUL XBC,0x1234"},
        {{0xD7, 0x10, 0x0A, 0x34, 0x12}, "DIV XWA1,0x1234"},
        {{0xDD, 0x0A, 0x34, 0x12}, "DIV XIY,0x1234"},
        {{0xD9, 0x48}, "MULS XWA,BC"},
        {{0xE8, 0x08}, "unknown"},         // no long immediate form, nothing more fetched
        {{0xE8, 0x41}, "unknown"},
        {{0x80, 0x41}, "MUL WA,(XWA)"},    // [SRC]
        {{0x80, 0x40}, "MUL ???,(XWA)"},
        {{0x90, 0x5F}, "DIVS XSP,(XWA)"},
        {{0xA0, 0x41}, "MUL ???,(XWA)"},   // long size
    });
}

TEST_F(Disassembler, SingleByteTableFormats)
{
    // In the register forms the low three bits of the opcode choose the register, so 0x24 loads D
    // and 0x2D pushes IY. Multi-byte operands are low byte first: 0A 12 34 56 stores 0x5634 at
    // 0x12. LDX takes five operand bytes but prints just the second and the fourth.
    expect_texts({
        {{0x06, 0x07}, "EI 7"},
        {{0x06, 0xFF}, "EI 255"},
        {{0x08, 0x12, 0x34}, "LD (0x12),0x34"},
        {{0x09, 0x05}, "PUSH 0x05"},
        {{0x0A, 0x12, 0x34, 0x56}, "LD.w (0x12),0x5634"},
        {{0x0B, 0x34, 0x12}, "PUSH 0x1234"},
        {{0x0F, 0xFF, 0xFF}, "RETD 65535"},
        {{0x16}, "EX F,F'"},
        {{0x17, 0x03}, "LDF 0x03"},
        {{0x1A, 0x34, 0x12}, "JP 0x1234"},
        {{0x1B, 0x56, 0x34, 0x12}, "JP 0x123456"},
        {{0x1D, 0x56, 0x34, 0x12}, "CALL 0x123456"},
        {{0x24, 0x12}, "LD D,0x12"},
        {{0x2D}, "PUSH IY"},
        {{0x35, 0x34, 0x12}, "LD IY,0x1234"},
        {{0x3F}, "PUSH XSP"},
        {{0x47, 0x78, 0x56, 0x34, 0x12}, "LD XSP,0x12345678"},
        {{0x4B}, "POP HL"},
        {{0x5C}, "POP XIX"},
        {{0x50}, "unknown"},
        {{0xC6}, "unknown"},
        {{0xF6}, "unknown"},
        {{0xF7, 0x01, 0x02, 0x03, 0x04, 0x05}, "LDX (0x02),0x04"},
        {{0xF9}, "SWI 1"},
        {{0xFF}, "SWI 7"},
    });
}

TEST_F(Disassembler, UnknownCodesConsumeOnlyWhatWasFetched)
{
    // The length is stored apart from the bytes because several cases carry extra bytes that must
    // stay unread. C8 08 05 has length 2, so the 0x05 is left for the next instruction.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
        int length;
    };
    const Case cases[] = {
        {{0x1F}, "unknown", 1},
        {{0x80, 0x00}, "unknown src instr. 00", 2},
        {{0xC1, 0x34, 0x12, 0x2F}, "unknown src instr. 2F", 4},
        {{0xB0, 0x01}, "unknown dst instr. 01", 2},
        {{0xB0, 0x06}, "unknown dst instr. 06", 2},
        {{0xC8, 0x00}, "unknown reg instr. 00", 2},
        {{0xE7, 0x31, 0x3F}, "unknown reg instr. 3F", 3},
        {{0xA3, 0x10}, "unknown", 2},       // LDI has no long form
        {{0x80, 0x10}, "LDI (XDE+),(XHL+)", 2}, // every low nibble but 5 takes the XDE/XHL pair
        {{0xC8, 0x08, 0x05}, "unknown", 2}, // MUL by an immediate into W: the CPU reads no immediate
        {{0xE9, 0x33, 0x05}, "unknown", 2}, // BIT #,r at long size reads no bit number
        {{0xA0, 0x19, 0x05, 0x00}, "unknown", 2}, // LD (nn),(mem) at long size reads no address
        {{0xA1, 0x38, 0x12}, "unknown", 2}, // memory-immediate ALU: byte and word only
        {{0xE9, 0xDD}, "unknown", 2},       // CP r,#3: byte and word only
    };
    for (const Case& c : cases) {
        place(0x4000, c.bytes);
        // The PC is set by hand, as line_at() would restore it and hide how far the decode went.
        regs.PC = 0x4000;
        EXPECT_EQ(text_column(disassemble()), c.text) << hex_bytes(c.bytes);
        EXPECT_EQ(regs.PC, 0x4000u + c.length) << hex_bytes(c.bytes);
    }
}

TEST_F(Disassembler, MemoryGroupsFormats)
{
    // High nibbles 8, 9 and A read memory as byte, word and long, and B writes to it. The block
    // copies use a fixed register pair, but the compares use the register in the first byte, so
    // 0x96 gives (XIZ-). LDA prints its address without parentheses because it loads the address
    // itself, as do JP and CALL. A count of 0 in INC is printed as encoded.
    expect_texts({
        {{0x83, 0x10}, "LDI (XDE+),(XHL+)"},
        {{0x93, 0x10}, "LDI.w (XDE+),(XHL+)"},
        {{0x85, 0x11}, "LDIR (XIX+),(XIY+)"},
        {{0x95, 0x12}, "LDD.w (XIX-),(XIY-)"},
        {{0x83, 0x13}, "LDDR (XDE-),(XHL-)"},
        {{0xA3, 0x14}, "CPI"},
        {{0x83, 0x15}, "CPIR A,(XHL+)"},
        {{0x96, 0x16}, "CPD.w WA,(XIZ-)"},
        {{0x81, 0x19, 0x34, 0x12}, "LD (0x1234),(XBC)"},
        {{0xA1, 0x24}, "LD XIX,(XBC)"},
        {{0x91, 0x33}, "EX (XBC),HL"},
        {{0x91, 0x38, 0x34, 0x12}, "ADD (XBC), 0x1234"},
        {{0x81, 0x3F, 0x12}, "CP (XBC), 0x12"},
        {{0x81, 0x60}, "INC 0,(XBC)"},
        {{0x91, 0x6F}, "DEC 7,(XBC)"},
        {{0xA1, 0x7A}, "RL (XBC)"},
        {{0x81, 0x06}, "RLD A,(XBC)"},
        {{0x81, 0x04}, "PUSH (XBC)"},
        {{0x91, 0xB9}, "SBC (XBC),BC"},
        {{0xA1, 0xF7}, "CP XSP,(XBC)"},
        // [DST]
        {{0xB1, 0x00, 0x5A}, "LD (XBC),0x5A"},
        {{0xB1, 0x02, 0x34, 0x12}, "LD (XBC),0x1234"},
        {{0xB1, 0x04}, "POP.b (XBC)"},
        {{0xB1, 0x05}, "POP.w (XBC)"},
        {{0xB1, 0x14, 0x34, 0x12}, "LD.b (XBC),(0x1234)"},
        {{0xB1, 0x16, 0x34, 0x12}, "LD.w (XBC),(0x1234)"},
        {{0xF1, 0x34, 0x12, 0x33}, "LDA XHL,0x1234"},
        {{0xF1, 0x34, 0x12, 0x23}, "LDA HL,0x1234"},
        {{0xB0, 0x2B}, "LDCF A,(XWA)"},
        {{0xB2, 0x45}, "LD (XDE),E"},
        {{0xB2, 0x55}, "LD (XDE),IY"},
        {{0xB2, 0x65}, "LD (XDE),XIY"},
        {{0xB0, 0xA3}, "STCF 3,(XWA)"},
        {{0xB0, 0xCF}, "BIT 7,(XWA)"},
        {{0xB0, 0xD6}, "JP Z,XWA"},
        {{0xF2, 0x56, 0x34, 0x12, 0xE8}, "CALL T,0x123456"},
        {{0xB0, 0xF8}, "RET T"},
    });
}

TEST_F(Disassembler, RegisterGroupFormats)
{
    // MINC and MDEC print the stored operand plus the step: 3 becomes 4 for MINC1 and 7 for MINC4.
    // For MDEC1, 0xFFFF becomes 65536, so the sum must not wrap at 16 bits. Bit numbers and shift
    // counts keep only the low four bits: 0xF3 prints as 3 and 0x1F as 15. Second bytes 0x88 and
    // 0x98 name the same two registers in opposite directions.
    expect_texts({
        {{0xC9, 0x03, 0x12}, "LD A,0x12"},
        {{0xD9, 0x03, 0x34, 0x12}, "LD BC,0x1234"},
        {{0xE9, 0x03, 0x78, 0x56, 0x34, 0x12}, "LD XBC,0x12345678"},
        {{0xC9, 0x0C, 0x34, 0x12}, "LINK A,4660"},
        {{0xE8, 0x10}, "DAA XWA"},
        {{0xD8, 0x38, 0x03, 0x00}, "MINC1 4,WA"},
        {{0xD8, 0x3A, 0x03, 0x00}, "MINC4 7,WA"},
        {{0xD8, 0x3C, 0xFF, 0xFF}, "MDEC1 65536,WA"},
        {{0xC9, 0x33, 0x09}, "BIT 9,A"},
        {{0xC9, 0x20, 0xF3}, "ANDCF 3,A"},
        {{0xC9, 0x2B}, "LDCF A,A"},
        {{0xC9, 0xE8, 0x1F}, "RLC 15,A"},
        {{0xC9, 0xE8, 0x00}, "RLC 0,A"},
        {{0xE9, 0xF8}, "RLC A,XBC"},
        {{0xD8, 0x63}, "INC 3,WA"},
        {{0xD8, 0x60}, "INC 0,WA"},
        {{0xE8, 0x6F}, "DEC 7,XWA"},
        {{0xC9, 0x76}, "SCC Z,A"},
        {{0xC9, 0x80}, "ADD W,A"},
        {{0xC9, 0x88}, "LD W,A"},
        {{0xC9, 0x98}, "LD A,W"},
        {{0xD9, 0xA9}, "LD BC,1"},
        {{0xD9, 0xBC}, "EX IX,BC"},
        {{0xD9, 0xDD}, "CP BC,5"},
        {{0xEA, 0xCA, 0x78, 0x56, 0x34, 0x12}, "SUB XDE,0x12345678"},
        {{0xC9, 0xCF, 0x12}, "CP A,0x12"},
        {{0xC9, 0xF2}, "CP B,A"},
        {{0xCF, 0xFF}, "SRL A,L"},
    });
}

TEST_F(Disassembler, RelativeTargetsCountFromTheNextInstructionIn32Bits)
{
    struct Case {
        uint32_t address;
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // The displacement is signed and added to the address after the instruction. The three-byte
    // JRL at 0x4000 with 0x1000 goes to 0x4003 + 0x1000 = 0x5003, and CALR with 0xFFFD, which is
    // -3, goes back to 0x4000. At 0x10, JR with 0x80 gives 0x12 - 0x80, which wraps to 0xFFFFFF92.
    const Case cases[] = {
        {0xFF1800, {0x66, 0x8E}, "JR Z,0xFF1790"},
        {0xFFFFFE, {0x68, 0xFE}, "JR T,0xFFFFFE"},
        {0x004000, {0x78, 0x00, 0x10}, "JRL T,0x005003"},
        {0x004000, {0x1E, 0xFD, 0xFF}, "CALR 0x004000"},
        {0x004000, {0xC9, 0x1C, 0xFE}, "DJNZ A,0x004001"},
        {0x000010, {0x68, 0x80}, "JR T,0xFFFFFF92"}, // below 0: all 32 bits
        {0x000010, {0x1E, 0x00, 0x80}, "CALR 0xFFFF8013"},
    };
    for (const Case& c : cases) {
        place(c.address, c.bytes);
        EXPECT_EQ(text_column(line_at(c.address)), c.text);
    }
}

TEST_F(Disassembler, UnmappedCodeIsFlaggedNotLoggedUnderTheCallingConvention)
{
    // Set once for the whole test, so the muted and unmuted reads run under the same setting and
    // differ only in the mute.
    filter_mem = 1;
    clear_log();
    const uint32_t pc = regs.PC;
    // The unmapped byte reads as 0, which decodes as NOP, so the text alone cannot tell this from
    // real code; the exception flag does.
    EXPECT_EQ(line_at(0x100000), "100000: NOP                     \"00\"");
    EXPECT_TRUE(memory_exception_raised);
    EXPECT_EQ(regs.PC, pc);

    // An instruction running off the end of internal RAM: the line is still whole.
    place(0xBFFF, {0x40});
    // The opcode is the last byte of internal RAM, and its four operand bytes at 0xC000 to 0xC003
    // read as zero.
    EXPECT_EQ(line_at(0xBFFF), "00BFFF: LD XWA,0x00000000       \"40 00 00 00 00\"");
    // line_at() cleared the flag first, so this result does not come from the read at 0x100000.
    EXPECT_TRUE(memory_exception_raised);
    EXPECT_TRUE(new_log_lines().empty());

    // Without the mute the same reads are logged, so the mute is what keeps the log clean.
    regs.PC = 0x100000;
    // Called directly because line_at() would mute the exception again. NOP is one byte long, so
    // exactly one message is expected.
    disassemble();
    EXPECT_EQ(new_log_lines(), std::vector<std::string>{"Memory Exception: Read from 100000"});
}

TEST_F(Disassembler, CliListsLinesAndLeavesPcAlone)
{
    std::string out, err;
    // The poke writes a five-byte and a three-byte instruction, so the second listed line must
    // start at 0x4005. Without a count, dis lists one line. The final reg PC shows that listing
    // did not leave the PC at the listed code.
    const int status = run_cli({"-e", "poke 0x4000 0x40 0x34 0x12 0x00 0x00 0xC7 0xF3 0x04", "-e", "dis 0x4000 2", "-e",
                                "dis 0x100000", "-e", "reg PC"},
                               out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, "004000: LD XWA,0x00001234       \"40 34 12 00 00\"\n"
                   "004005: PUSH QIXH               \"C7 F3 04\"\n"
                   "100000: NOP                     \"00\"\n"
                   "PC=FFFFFE\n");
    // In order: no address, an address that is not a number, a count that is not a number, and one
    // argument too many. Each must end with status 2 and a message starting with "error: ".
    for (const char* bad : {"dis", "dis zz", "dis 0x4000 x", "dis 0x4000 1 2"}) {
        EXPECT_EQ(run_cli({"-e", bad}, out, err), 2) << bad;
        EXPECT_EQ(err.rfind("error: ", 0), 0u) << bad;
    }
}
