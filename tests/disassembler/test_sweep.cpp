// Sweeps over the whole instruction space and checks of the text tables themselves.
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/machine.h"
#include "cpu/fetch.h"
#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "cpu/instructions.h"
#include "memory/memory.h"
#include "tests/disassembler/disassembler_fixture.h"

namespace {

// Every mnemonic the tables may produce.
const std::set<std::string> mnemonics = {
    "NOP",   "NORMAL", "PUSH",  "POP",   "MAX",    "HALT",   "EI",     "RETI",  "LD",    "LD.b",  "LD.w",  "LDA",
    "LDX",   "LDF",    "LDC",   "LDCF",  "INCF",   "DECF",   "RET",    "RETD",  "RCF",   "SCF",   "CCF",   "ZCF",
    "EX",    "JP",     "CALL",  "CALR",  "JR",     "JRL",    "DJNZ",   "SWI",   "POP.b", "POP.w", "LDI",   "LDI.w",
    "LDIR",  "LDIR.w", "LDD",   "LDD.w", "LDDR",   "LDDR.w", "CPI",    "CPIR",  "CPIR.w", "CPD",  "CPD.w", "CPDR",
    "CPDR.w", "RLD",   "RRD",   "ADD",   "ADC",    "SUB",    "SBC",    "AND",   "XOR",   "OR",    "CP",    "MUL",
    "MULS",  "DIV",    "DIVS",  "MULA",  "INC",    "DEC",    "RLC",    "RRC",   "RL",    "RR",    "SLA",   "SRA",
    "SLL",   "SRL",    "ANDCF", "ORCF",  "XORCF",  "STCF",   "TSET",   "RES",   "SET",   "CHG",   "BIT",   "CPL",
    "NEG",   "LINK",   "UNLK",  "BS1F",  "BS1B",   "DAA",    "EXTZ",   "EXTS",  "PAA",   "MIRR",  "MINC1", "MINC2",
    "MINC4", "MDEC1",  "MDEC2", "MDEC4", "SCC",
};

// Without a space, find gives npos and the whole text is the mnemonic, as for "NOP". A size suffix
// stays: "LDI.w" and "LDI" are two entries of the list.
std::string mnemonic_of(const std::string& text) { return text.substr(0, text.find(' ')); }

// True for the operands that the listing prints as a string (%s). The others are printed as
// numbers, so a new Operand that is shown by name has to be added here or the format check below
// fails.
bool is_text_operand(Operand op)
{
    switch (op) {
    case Operand::Mem: case Operand::RegR: case Operand::Reg8R: case Operand::Reg16R: case Operand::Reg32R:
    case Operand::Regr: case Operand::Reg8First: case Operand::Reg16First: case Operand::Reg32First:
    case Operand::DoubleR: case Operand::Doubler: case Operand::CondFirst: case Operand::CondSecond:
    case Operand::Control:
        return true;
    default:
        return false;
    }
}

// Codes of a table without an entry, as the hardware description lists them.
struct Gaps {
    InstructionTable table;
    // Both ends of a range belong to it: {0x1F, 0x1F} is one code, {0x50, 0x57} is eight.
    std::vector<std::pair<int, int>> ranges;
};
// The check runs in both directions: a code inside these ranges must have no entry, and a code
// outside them must have one. Giving a code an instruction therefore means taking it out of its
// range here.
const Gaps gaps[] = {
    {InstructionTable::Sgl, {{0x1F, 0x1F}, {0x50, 0x57}, {0xC6, 0xC6}, {0xD6, 0xD6}, {0xE6, 0xE6}, {0xF6, 0xF6}}},
    {InstructionTable::Src, {{0x00, 0x03}, {0x05, 0x05}, {0x08, 0x0F}, {0x18, 0x18}, {0x1A, 0x1F}, {0x28, 0x2F}, {0x70, 0x77}}},
    {InstructionTable::Dst, {{0x01, 0x01}, {0x03, 0x03}, {0x06, 0x13}, {0x15, 0x15}, {0x17, 0x1F}, {0x2D, 0x2F},
                      {0x38, 0x3F}, {0x48, 0x4F}, {0x58, 0x5F}, {0x68, 0x7F}}},
    {InstructionTable::Reg, {{0x00, 0x02}, {0x11, 0x11}, {0x15, 0x15}, {0x17, 0x18}, {0x1A, 0x1B}, {0x1D, 0x1F},
                      {0x25, 0x27}, {0x2D, 0x2D}, {0x35, 0x37}, {0x3B, 0x3B}, {0x3F, 0x3F}}},
};

// A first byte that opens a group counts as known in the Sgl table without a look at its rows,
// because its instructions are found by the second byte in another table.
bool knows(InstructionTable table, uint8_t code)
{
    if (table == InstructionTable::Sgl && first_byte_group(code).group != Group::None) return true;
    return !instruction_forms(table, code).empty();
}

constexpr uint32_t SWEEP_ADDRESS = 0x4000;

// Checks one line against the bytes at the sweep address; returns its text.
std::string check_line(const std::string& line, const std::string& context)
{
    SCOPED_TRACE(context + ": " + line);
    // Six address digits, a colon and a space fill columns 0 to 7, so the instruction text starts
    // at column 8.
    EXPECT_EQ(line.rfind("004000: ", 0), 0u);
    const size_t quote = line.find('"');
    EXPECT_NE(quote, std::string::npos);
    // The shortest dump is a quote, two hex digits and a quote, four characters in all. EXPECT
    // does not stop the function, so the return keeps the substr calls below away from a line that
    // is too short.
    if (quote == std::string::npos || line.size() < quote + 4) return "";
    // The text has a field of 24 characters (8 + 24 = 32). A shorter text is padded to it, and a
    // longer one pushes the quote to the right.
    EXPECT_GE(quote, 32u);
    std::string text = line.substr(8, quote - 8);
    if (quote > 32) {
        EXPECT_NE(text.back(), ' ') << "a long text is not padded";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.front(), ' ');
    EXPECT_EQ(text.find('%'), std::string::npos);
    EXPECT_EQ(text.find('"'), std::string::npos);
    EXPECT_TRUE(text.rfind("unknown", 0) == 0 || mnemonics.count(mnemonic_of(text))) << text;

    // The dump: every fetched byte, as in memory, separated by single spaces.
    EXPECT_EQ(line.back(), '"');
    const std::string dump = line.substr(quote + 1, line.size() - quote - 2);
    // Disassembling moves PC past the instruction, so PC must still be as the disassembler left it
    // when this runs. The fetch counter has to give the same length.
    const uint32_t length = regs.PC - SWEEP_ADDRESS;
    EXPECT_EQ(length, instruction_byte_count);
    // Each byte takes two digits and a space, except that the last has no space: three bytes give
    // 3 * 3 - 1 = 8 characters.
    EXPECT_EQ(dump.size(), length * 3 - 1);
    // The second condition keeps substr inside the dump when the size check above has already
    // failed.
    for (uint32_t i = 0; i < length && i * 3 + 2 <= dump.size(); ++i) {
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", internal_ram[SWEEP_ADDRESS + i]);
        EXPECT_EQ(dump.substr(i * 3, 2), expected) << "byte " << i;
        if (i + 1 < length) {
            EXPECT_EQ(dump[i * 3 + 2], ' ');
        }
    }
    return text;
}

} // namespace

using DisassemblerTables = DisassemblerTest;

TEST_F(DisassemblerTables, EveryRowFormatMatchesItsOperands)
{
    std::set<std::string> used;
    for (InstructionTable table : {InstructionTable::Sgl, InstructionTable::Src, InstructionTable::Dst, InstructionTable::Reg}) {
        const auto rows = instruction_rows(table);
        // Starting at -1 lets the first row begin at slot 0. Equal first slots are accepted as
        // well, since several rows may share a slot.
        int previous_first = -1;
        for (const InstructionRow& row : rows) {
            SCOPED_TRACE(row.format);
            EXPECT_LE(row.first, row.last);
            EXPECT_GE(int(row.first), previous_first) << "rows in slot order";
            previous_first = row.first;
            std::vector<Operand> shown;
            // Skip8 stands in a row's operand list but has no place in its text, so it must not
            // use up a conversion. None is an empty place in the list.
            for (Operand op : row.operands)
                if (op != Operand::None && op != Operand::Skip8) shown.push_back(op);
            size_t n = 0;
            for (const char* p = row.format; (p = std::strchr(p, '%')); ++p) {
                // The search jumps over flags and width to the conversion letter: in "%02X" it
                // passes "%02" and stops at X. The outer loop goes on from the character after
                // that letter.
                const char* conversion = p + std::strcspn(p, "sdX");
                ASSERT_NE(*conversion, 0);
                // This has to be an ASSERT, because shown[n] on the next line would otherwise be
                // read past its end.
                ASSERT_LT(n, shown.size()) << "more conversions than operands";
                EXPECT_EQ(*conversion == 's', is_text_operand(shown[n])) << "conversion " << n;
                ++n;
                p = conversion;
            }
            EXPECT_EQ(n, shown.size()) << "every shown operand has a conversion";
            used.insert(mnemonic_of(row.format));
        }
        // Each slot's rows are exactly the rows whose range holds it.
        for (int slot = 0; slot < 256; ++slot) {
            size_t holding = 0;
            // Rows may overlap, so a slot can be held by more than one. The count from the plain
            // row list is compared with what the lookup by slot returns, and the loop after it
            // rules out rows of other slots.
            for (const InstructionRow& row : rows) holding += row.first <= slot && slot <= row.last;
            const auto forms = instruction_forms(table, uint8_t(slot));
            EXPECT_EQ(forms.size(), holding) << "slot " << slot;
            for (const InstructionRow& row : forms) EXPECT_TRUE(row.first <= slot && slot <= row.last);
        }
    }
    // Equality works both ways: a row with a mnemonic missing from the list fails, and so does a
    // listed mnemonic that no row uses.
    EXPECT_EQ(used, mnemonics);
}

TEST_F(DisassemblerTables, KnowExactlyTheCodesWithEntries)
{
    for (const Gaps& g : gaps) {
        for (int code = 0; code < 256; ++code) {
            bool gap = false;
            for (auto [lo, hi] : g.ranges) gap |= code >= lo && code <= hi;
            EXPECT_EQ(knows(g.table, uint8_t(code)), !gap) << "table " << int(g.table) << " code " << code;
        }
    }
}

// Every first byte, and for the groups every second byte with several addressing forms:
// never a crash, always a well-formed line whose dump is the bytes consumed.
TEST_F(DisassemblerTables, SweepOfEveryFirstAndSecondByteGivesWellFormedLines)
{
    std::set<std::string> texts;
    std::set<std::string> seen_mnemonics;
    for (int first = 0; first < 256; ++first) {
        const FirstByteGroup group = first_byte_group(uint8_t(first));
        const std::vector<std::vector<uint8_t>> variants =
            group.group == Group::None ? std::vector<std::vector<uint8_t>>{{}} : operand_variants(uint8_t(first));
        for (const std::vector<uint8_t>& operands : variants) {
            for (int second = 0; second < (group.group == Group::None ? 1 : 256); ++second) {
                std::vector<uint8_t> bytes{uint8_t(first)};
                bytes.insert(bytes.end(), operands.begin(), operands.end());
                if (group.group != Group::None) bytes.push_back(uint8_t(second));
                bytes.insert(bytes.end(), tail.begin(), tail.end());
                place(SWEEP_ADDRESS, bytes);
                // disassemble() reads from PC and advances it, so PC is put back to the start
                // before every case. check_line then takes the length from where PC ended.
                regs.PC = SWEEP_ADDRESS;
                const std::string text = check_line(disassemble(), hex_bytes(bytes));
                texts.insert(text);
                seen_mnemonics.insert(mnemonic_of(text));

                // "Has an entry" on both levels agrees with what the text says.
                if (group.group == Group::None) {
                    // An unknown first byte gives the bare word "unknown". An unknown second byte
                    // gives "unknown " with more text after it, which is why the group check below
                    // looks for the trailing space.
                    EXPECT_EQ(text == "unknown", !knows(InstructionTable::Sgl, uint8_t(first))) << first;
                    continue;
                }
                const InstructionTable table = table_of(group.group);
                const bool listed_unknown = text.rfind("unknown ", 0) == 0;
                EXPECT_EQ(listed_unknown, !knows(table, uint8_t(second))) << hex_bytes(bytes);
            }
        }
    }
    // "unknown" is not a mnemonic of the list. With it removed, the two sets must be equal, so
    // every mnemonic must be reachable from real bytes and not just present in a row.
    seen_mnemonics.erase("unknown");
    EXPECT_EQ(seen_mnemonics, mnemonics);
    std::cout << "distinct instruction texts: " << texts.size() << '\n';
    RecordProperty("distinct_texts", int(texts.size()));
}

// Instructions running off the end of internal RAM into unmapped space, and code at the
// top of the 32-bit address space: lines are still produced, the reads flagged.
TEST_F(DisassemblerTables, SweepAcrossTheEndOfMappedMemory)
{
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            // Only these two bytes lie in internal RAM. An instruction of three bytes or more
            // takes the rest from beyond 0xBFFF.
            internal_ram[0xBFFE] = uint8_t(first);
            internal_ram[0xBFFF] = uint8_t(second);
            const std::string line = line_at(0xBFFE);
            ASSERT_EQ(line.rfind("00BFFE: ", 0), 0u);
            ASSERT_EQ(line.back(), '"');
        }
    }
    // The address prints with eight digits here and with six in the lines above, so the text
    // begins two columns later.
    const std::string top = line_at(0xFFFFFFFF);
    EXPECT_EQ(top.rfind("FFFFFFFF: NOP", 0), 0u) << top;
    EXPECT_TRUE(memory_exception_raised);
}
