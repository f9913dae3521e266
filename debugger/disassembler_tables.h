// The text of TLCS-900/H instructions: for every slot of the four decode tables (first byte
// [SGL]; second byte [SRC], [DST], [REG]) the forms its text takes, as printf-style formats
// with typed operands, plus the register, condition and control-register names. The
// disassembler renders these rows; the assembler parses the same rows, so both directions
// agree on every text and on which codes exist.
//
//   for (const TextRow& row : text_forms(TextTable::Reg, 0x88))   // "LD %s,%s" {RegR, Regr}
//       if (row_handles(row, size, first_byte)) ...;
//   const char* name = byte_register_name(0x31);                  // "RW3" (nullptr: unnamed)
//
// Operands are listed in text order: each conversion of the format takes the next shown
// operand; Skip8 operands are fetched but take no conversion. Operands that fetch do so in
// list order, after the second byte, which is their byte order in the instruction.
// The digit count of a hex conversion is part of the syntax: "0x%02X" and "0x%04X" are
// different instructions (DST 0x00 and 0x02, for instance). Some texts have several
// encodings (REG 0x88 "LD R,r" and 0x98 "LD r,R"; a register by field or by code byte; a
// memory operand by field or by mode byte); an assembler picks the shortest.
#pragma once
#include "cpu/control_registers.h" // control_register_name, shared with the interpreter
#include <cstdint>
#include <span>

// Operand sizes, as the [SRC] and [REG] groups take them from the first byte.
enum OperandSize : uint8_t { SIZE_BYTE = 0, SIZE_WORD = 1, SIZE_LONG = 2 };
// Sizes a row handles: one bit per OperandSize.
enum SizeMask : uint8_t { SIZES_B = 1, SIZES_W = 2, SIZES_L = 4, SIZES_BW = 3, SIZES_ALL = 7 };
constexpr int8_t ANY_FIRST_NIBBLE = -1;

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
    Second3,    // the second byte's low three bits as a number (bit, count, small value)
    // Fetched, in this order, after the second byte:
    Next4,      // a byte, shown as its low four bits (bit number, shift count)
    Imm8,       // a byte
    Imm16,      // a word
    Imm24,      // three bytes
    Imm32,      // a long word
    Rel8,       // a signed byte; shown as the target: next instruction + displacement, 32-bit
    Rel16,      // a signed word, the same
    Control,    // a control-register code byte, shown as its name at the instruction's size
    Minc1,      // a word, shown plus 1 (MINC1, MDEC1)
    Minc2,      // a word, shown plus 2
    Minc4,      // a word, shown plus 4
    Skip8,      // a byte that is fetched and not shown (LDX)
};

constexpr int TEXT_ROW_OPERANDS = 5;

// One form of the text of the slots first..last of a table.
struct TextRow {
    uint8_t first, last; // slot range (second byte, or first byte for [SGL])
    uint8_t sizes;       // SizeMask; [SGL] and [DST] rows carry SIZES_ALL
    int8_t first_nibble; // ANY_FIRST_NIBBLE, or the low nibble the first byte must have
    const char* format;
    Operand operands[TEXT_ROW_OPERANDS];
};

enum class TextTable : uint8_t { Sgl, Src, Dst, Reg };

// All rows of a table, in slot order; the rows of one slot are contiguous.
std::span<const TextRow> text_rows(TextTable table);
// The rows of one slot; empty when the slot has no entry (for [SGL], the group prefixes
// have no rows either: see first_byte_group).
std::span<const TextRow> text_forms(TextTable table, uint8_t slot);

inline bool row_handles(const TextRow& row, int size, uint8_t first_byte)
{
    return (row.sizes >> size & 1) && (row.first_nibble < 0 || (first_byte & 0xF) == row.first_nibble);
}

// What a first byte leads to: a single instruction ([SGL] rows) or a second-level group.
enum class Group : uint8_t { None, Src, Dst, Reg };
struct FirstByteGroup {
    Group group;
    uint8_t size; // OperandSize of the [SRC] and [REG] groups
};
FirstByteGroup first_byte_group(uint8_t first);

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

// ---- name tables ----
// Register of a 3-bit field, by size (byte W A B C D E H L; word WA..SP; long XWA..XSP).
extern const char* const field_register_names[3][8];
extern const char* const condition_names[16];
// Double-width names of a byte-size field k: odd k only ("WA", "BC", "DE", "HL" for 1, 3, 5, 7).
extern const char* const byte_double_names[8];
// Register codes: nullptr where a code has no name.
const char* byte_register_name(uint8_t code);     // 256 codes
const char* word_register_name(uint8_t slot);     // code >> 1, 128 slots
const char* long_register_name(uint8_t slot);     // code >> 2, 64 slots
// Control registers: control_register_name() from cpu/control_registers.h.
