// The TLCS-900/H instruction set, written down once. Every slot of the four decode tables
// ([SGL] by the first byte; [SRC], [DST], [REG] by the second byte) has its rows in
// cpu/instructions.inc: the code range, the operand sizes and first bytes the row stands
// for, the cost in states its handler sets, the handler, and the text with typed operands.
// Three readers expand that one list:
//   - the interpreter fills its four dispatch tables from the handler column, at compile
//     time (cpu/single_ops.cpp, register_ops.cpp, source_ops.cpp, destination_ops.cpp);
//   - the disassembler renders the text of the row that matches the bytes;
//   - the assembler parses the same texts back into bytes.
// So a code exists for all three or for none, and an instruction has one length.
//
//   for (const InstructionRow& row : instruction_forms(InstructionTable::Reg, 0x88))
//       if (row_handles(row, size, first_byte)) ...;      // "LD %s,%s" {RegR, Regr}
//   FirstByteGroup g = first_byte_group(0xD9);             // {Group::Reg, SIZE_WORD}
//
// Operands are listed in text order: each conversion of the format takes the next shown
// operand; Skip8 operands are fetched but take no conversion. Operands that fetch do so in
// list order, after the second byte, which is their byte order in the instruction. The
// digit count of a hex conversion is part of the syntax: "0x%02X" and "0x%04X" are
// different instructions (DST 0x00 and 0x02, for instance). Some texts have several
// encodings (REG 0x88 "LD R,r" and 0x98 "LD r,R"; a register by field or by code byte; a
// memory operand by field or by mode byte); the assembler picks the shortest.
#pragma once
#include <cstdint>
#include <span>

// Operand sizes, as the [SRC] and [REG] groups take them from the first byte. The CPU's
// operand_size, the disassembler and the assembler all count this way.
enum OperandSize : uint8_t { SIZE_BYTE = 0, SIZE_WORD = 1, SIZE_LONG = 2 };
// Sizes a row handles: one bit per OperandSize.
enum SizeMask : uint8_t { SIZES_B = 1, SIZES_W = 2, SIZES_L = 4, SIZES_BW = 3, SIZES_ALL = 7 };

// Which first bytes of its group a row stands for, by their low bits.
enum class FirstByteRule : uint8_t {
    Any,
    Not5, // low nibble other than 5: block transfers through (XDE) and (XHL)
    Is5,  // low nibble 5: block transfers through (XIX) and (XIY)
    Odd,  // odd first byte: the byte-size multiply and divide by an immediate, whose
          // destination is WA, BC, DE, HL (fields 1, 3, 5, 7) or the code after 0xC7
};

enum class Operand : uint8_t {
    None,
    // Decoded state (nothing fetched):
    Mem,        // the operand text: memory operand of the first byte, or the extended register
    RegR,       // register of the second byte's low three bits, at the instruction's size
    Reg8R,      // the same at a fixed size (the [DST] rows state their own size)
    Reg16R,
    Reg32R,
    Regr,       // [REG] operand register r: the first byte's field, or the extended register
    Reg8First,  // register of the first byte's low three bits at a fixed size
    Reg16First,
    Reg32First,
    DoubleR,    // double-width register of R (MUL, MULS, DIV, DIVS), "???" where invalid
    Doubler,    // double-width register of r (the immediate forms)
    CondFirst,  // condition of the first byte's low four bits
    CondSecond, // condition of the second byte's low four bits
    First3,     // the first byte's low three bits as a number (SWI)
    Second3,    // the second byte's low three bits as a number (bit number, small value)
    Count3,     // the same as an INC/DEC amount, shown as it is; the CPU takes 0 as 8
    // Fetched, in this order, after the second byte:
    Bit4,       // a byte, shown as its low four bits: a bit number
    Count4,     // a byte, shown as its low four bits: a shift count; the CPU takes 0 as 16
    Imm8,       // a byte
    Imm16,      // a word
    Imm32,      // a long word
    Addr8,      // an absolute address of 8, 16 or 24 bits
    Addr16,
    Addr24,
    Rel8,       // a signed byte; shown as the target: next instruction + displacement, 32-bit
    Rel16,      // a signed word, the same
    Control,    // a control-register code byte, shown as its name at the instruction's size
    Minc1,      // a word, shown plus 1 (MINC1, MDEC1)
    Minc2,      // a word, shown plus 2
    Minc4,      // a word, shown plus 4
    Skip8,      // a byte that is fetched and not shown (LDX)
};

constexpr int ROW_OPERANDS = 5;

// What an instruction's handler sets in cycle_count, in states.
struct InstructionCost {
    uint8_t states;         // 0: none (the instruction costs 8 and writes a timing notice)
    uint8_t element_states; // a repeating block instruction: the states of an element after
                            // which it stays on its own address (states: the last element)
};

// One form of the slots first..last of a table.
struct InstructionRow {
    uint8_t first, last;  // slot range (second byte, or first byte for [SGL])
    uint8_t sizes;        // SizeMask; [SGL] and [DST] rows carry SIZES_ALL
    FirstByteRule rule;
    InstructionCost cost;
    const char* format;
    Operand operands[ROW_OPERANDS];
};

enum class InstructionTable : uint8_t { Sgl, Src, Dst, Reg };

// All rows of a table, in slot order; the rows of one slot are contiguous.
std::span<const InstructionRow> instruction_rows(InstructionTable table);
// The rows of one slot; empty when the slot has no instruction (for [SGL], the group
// prefixes have no rows either: see first_byte_group).
std::span<const InstructionRow> instruction_forms(InstructionTable table, uint8_t slot);

constexpr bool first_byte_fits(FirstByteRule rule, uint8_t first_byte)
{
    switch (rule) {
    case FirstByteRule::Any: return true;
    case FirstByteRule::Not5: return (first_byte & 0xF) != 5;
    case FirstByteRule::Is5: return (first_byte & 0xF) == 5;
    case FirstByteRule::Odd: return first_byte & 1;
    }
    return false;
}

constexpr bool row_handles(const InstructionRow& row, int size, uint8_t first_byte)
{
    return (row.sizes >> size & 1) && first_byte_fits(row.rule, first_byte);
}

// What a first byte leads to: a single instruction ([SGL] rows) or a second-level group.
// The groups: 0x80-0xAF and 0xC0-0xE5 (low nibble 0-5) [SRC]; 0xB0-0xBF and 0xF0-0xF5
// [DST]; 0xC7-0xCF, 0xD7-0xDF, 0xE7-0xEF [REG]. Bits 5-4 give the size of the sized
// groups; [DST] rows have their own (reported as byte). 0xC6, 0xD6, 0xE6, 0xF6 are empty.
enum class Group : uint8_t { None, Src, Dst, Reg };
struct FirstByteGroup {
    Group group;
    uint8_t size; // OperandSize of the [SRC] and [REG] groups
};
constexpr FirstByteGroup first_byte_group(uint8_t first)
{
    if (first < 0x80 || first >= 0xF7) return {Group::None, SIZE_BYTE};
    const uint8_t size = uint8_t((first >> 4) & 3);
    if (first < 0xC0) return first < 0xB0 ? FirstByteGroup{Group::Src, size} : FirstByteGroup{Group::Dst, SIZE_BYTE};
    const int low = first & 0xF;
    if (low <= 5) return first >= 0xF0 ? FirstByteGroup{Group::Dst, SIZE_BYTE} : FirstByteGroup{Group::Src, size};
    if (low == 6) return {Group::None, SIZE_BYTE};
    return first >= 0xF0 ? FirstByteGroup{Group::None, SIZE_BYTE} : FirstByteGroup{Group::Reg, size};
}
constexpr InstructionTable table_of(Group group)
{
    return group == Group::Src ? InstructionTable::Src
         : group == Group::Dst ? InstructionTable::Dst
         : group == Group::Reg ? InstructionTable::Reg
                               : InstructionTable::Sgl;
}

// ---- fixed texts ----
inline constexpr const char UNKNOWN_TEXT[] = "unknown";
inline constexpr const char UNKNOWN_SRC_FORMAT[] = "unknown src instr. %02X";
inline constexpr const char UNKNOWN_DST_FORMAT[] = "unknown dst instr. %02X";
inline constexpr const char UNKNOWN_REG_FORMAT[] = "unknown reg instr. %02X";
inline constexpr const char UNNAMED_REGISTER_TEXT[] = "(null)"; // a code without a name
inline constexpr const char INVALID_DOUBLE_TEXT[] = "???";      // no double-width register

// ---- memory operand texts (the operand text M), by first byte ----
// 0x80-0xB7 low three bits 0-7: the long field name; 0x88-0xBF: field name and "%+d" of d8.
inline constexpr const char MEM_DISPLACEMENT_FORMAT[] = "%s %+d";           // also mode byte 01, d16
inline constexpr const char* const MEM_ABSOLUTE_FORMATS[3] = {"0x%02X", "0x%04X", "0x%06X"}; // xx0-xx2
inline constexpr const char MEM_INDEXED_FORMAT[] = "%s + %s";               // mode byte 11
inline constexpr const char* const MEM_PREDECREMENT_FORMATS[3] = {"1--%s", "2--%s", "4--%s"};
inline constexpr const char* const MEM_POSTINCREMENT_FORMATS[3] = {"%s++1", "%s++2", "%s++4"};

// Double-width names of a byte-size field k: odd k only ("WA", "BC", "DE", "HL" for 1, 3, 5, 7).
extern const char* const byte_double_names[8];
