// The TLCS-900/H decoder: per-instruction state, the four handler tables and
// the operations every handler uses (operand access by size, stack, conditions,
// notices).
//
//   uint8_t states = execute_instruction();        // one instruction, 1-255 states
//   if (!has_reg_handler(0x11)) ...                 // empty [REG] slot
//   if (condition_true(second_opcode & 0xF)) ...
//
// Tables: [SGL] by the first byte; [SRC], [DST], [REG] by the second byte. Each
// entry is a plain `void()` handler; empty slots hold the table's unknown
// handler, which writes the unknown-instruction message. Each table is built at
// compile time from the handler column of cpu/instructions.inc, in the file of
// its handlers.
#pragma once
#include <array>
#include <cstdint>

#include "cpu/alu.h"
#include "cpu/fetch.h"
#include "cpu/instructions.h"
#include "cpu/registers.h"
#include "core/log.h"
#include "memory/memory.h"

uint8_t execute_instruction();

// ---- decoder state of the current instruction (set as it is decoded; the
// byte record and cycle_count are reset at its start) ----
extern uint8_t first_opcode;
extern uint8_t second_opcode;       // [SRC], [DST], [REG]: set by their dispatch
extern uint32_t effective_address;  // [SRC], [DST]: set by the memory prefix
extern uint8_t register_code;       // operand register of a [REG] instruction
extern uint8_t operand_size;        // OperandSize: SIZE_BYTE, SIZE_WORD, SIZE_LONG
extern uint8_t R_field;             // second_opcode & 7 in [REG]
extern uint8_t cycle_count;         // states; 0: not set, the instruction costs 8
extern uint32_t instruction_address; // PC of the instruction's first byte

// ---- handler tables ----
using Handler = void (*)();
extern const std::array<Handler, 256> sgl_table;
extern const std::array<Handler, 256> src_table;
extern const std::array<Handler, 256> dst_table;
extern const std::array<Handler, 256> reg_table;

// The handlers that fill empty slots (they write the unknown-instruction message).
void sgl_unknown();
void src_unknown();
void dst_unknown();
void reg_unknown();

// Builds a dispatch table at compile time: a row's handler into each of its codes
// (cpu/instructions.inc), then the table's unknown handler into the codes without rows.
// All rows of a code must name the same handler (compared by its name: not every
// compiler treats function addresses as constants); two different ones stop the
// compilation.
struct TableBuild {
    std::array<Handler, 256> handlers{};
    std::array<const char*, 256> names{};
    std::array<bool, 256> used{};
};
constexpr bool same_name(const char* a, const char* b)
{
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr void put_handler(TableBuild& t, int first, int last, Handler h, const char* name)
{
    for (int op = first; op <= last; ++op) {
        const size_t i = size_t(op);
        if (t.used[i] && !same_name(t.names[i], name)) throw "two handlers for one code";
        t.handlers[i] = h;
        t.names[i] = name;
        t.used[i] = true;
    }
}
constexpr std::array<Handler, 256> finish_table(TableBuild& t, Handler unknown)
{
    for (size_t i = 0; i < 256; ++i)
        if (!t.used[i]) t.handlers[i] = unknown;
    return t.handlers;
}

// Whether a slot has an instruction.
inline bool has_sgl_handler(uint8_t op) { return sgl_table[op] != &sgl_unknown; }
inline bool has_src_handler(uint8_t op) { return src_table[op] != &src_unknown; }
inline bool has_dst_handler(uint8_t op) { return dst_table[op] != &dst_unknown; }
inline bool has_reg_handler(uint8_t op) { return reg_table[op] != &reg_unknown; }

// The [SGL] entries of the prefix bytes 0x80-0xF5: operand decoding and the
// second-level dispatch (defined in decoder.cpp).
enum MemoryMode { MODE_R32, MODE_R32_D8, MODE_ABS8, MODE_ABS16, MODE_ABS24, MODE_EXTENDED, MODE_PRE_DEC, MODE_POST_INC };
constexpr int GROUP_DST = 3; // groups 0-2 are [SRC] at that operand size
template<int Group, int Mode> void memory_prefix();
template<int Size> void reg_prefix_code();    // 0xC7, 0xD7, 0xE7
template<int Size> void reg_prefix_default(); // 0xC8-0xCF, 0xD8-0xDF, 0xE8-0xEF
extern template void reg_prefix_code<SIZE_BYTE>();
extern template void reg_prefix_code<SIZE_WORD>();
extern template void reg_prefix_code<SIZE_LONG>();
extern template void reg_prefix_default<SIZE_BYTE>();
extern template void reg_prefix_default<SIZE_WORD>();
extern template void reg_prefix_default<SIZE_LONG>();
#define VARNEL_MEMORY_PREFIX_EXTERN(group)                                                                            \
    extern template void memory_prefix<group, MODE_R32>();                                                            \
    extern template void memory_prefix<group, MODE_R32_D8>();                                                         \
    extern template void memory_prefix<group, MODE_ABS8>();                                                           \
    extern template void memory_prefix<group, MODE_ABS16>();                                                          \
    extern template void memory_prefix<group, MODE_ABS24>();                                                          \
    extern template void memory_prefix<group, MODE_EXTENDED>();                                                       \
    extern template void memory_prefix<group, MODE_PRE_DEC>();                                                        \
    extern template void memory_prefix<group, MODE_POST_INC>();
VARNEL_MEMORY_PREFIX_EXTERN(0)
VARNEL_MEMORY_PREFIX_EXTERN(1)
VARNEL_MEMORY_PREFIX_EXTERN(2)
VARNEL_MEMORY_PREFIX_EXTERN(3)
#undef VARNEL_MEMORY_PREFIX_EXTERN

// ---- table names as the notices print them ----
inline constexpr const char* SGL = "SGL";
inline constexpr const char* SRC = "SRC";
inline constexpr const char* DST = "DST";
inline constexpr const char* REG = "REG";

// ---- notices; the filter test is inline so the hot path pays one load ----
inline void timing(const char* handler, const char* table)
{
    if (filter_cycle) [[unlikely]] timing_notice(handler, table);
}
inline void flags_wrong(const char* handler, const char* table, const char* flags)
{
    if (filter_flags) [[unlikely]] flag_notice(handler, table, flags);
}
inline void unimplemented(const char* handler, const char* table)
{
    if (filter_instr) [[unlikely]] unimplemented_notice(handler, table);
}

// ---- operand access by size (0 byte, 1 word, 2 long); values travel as uint32_t ----
template<int Size> inline uint32_t read_mem(uint32_t a)
{
    if constexpr (Size == SIZE_BYTE) return read_byte(a);
    else if constexpr (Size == SIZE_WORD) return read_word(a);
    else return read_long(a);
}
template<int Size> inline void write_mem(uint32_t a, uint32_t v)
{
    if constexpr (Size == SIZE_BYTE) write_byte(a, uint8_t(v));
    else if constexpr (Size == SIZE_WORD) write_word(a, uint16_t(v));
    else write_long(a, v);
}
template<int Size> inline uint32_t fetch_imm()
{
    if constexpr (Size == SIZE_BYTE) return fetch_byte();
    else if constexpr (Size == SIZE_WORD) return fetch_word();
    else return fetch_long();
}
// Bank register of a 3-bit field.
template<int Size> inline uint32_t read_R(int r)
{
    if constexpr (Size == SIZE_BYTE) return read_reg_byte(r);
    else if constexpr (Size == SIZE_WORD) return read_reg_word(r);
    else return read_reg_long(r);
}
template<int Size> inline void write_R(int r, uint32_t v)
{
    if constexpr (Size == SIZE_BYTE) write_reg_byte(r, uint8_t(v));
    else if constexpr (Size == SIZE_WORD) write_reg_word(r, uint16_t(v));
    else write_reg_long(r, v);
}
// Register named by an 8-bit register code.
template<int Size> inline uint32_t read_code(uint8_t code)
{
    if constexpr (Size == SIZE_BYTE) return read_code_byte(code);
    else if constexpr (Size == SIZE_WORD) return read_code_word(code);
    else return read_code_long(code);
}
template<int Size> inline void write_code(uint8_t code, uint32_t v)
{
    if constexpr (Size == SIZE_BYTE) write_code_byte(code, uint8_t(v));
    else if constexpr (Size == SIZE_WORD) write_code_word(code, uint16_t(v));
    else write_code_long(code, v);
}

// ---- stack: XSP is shared by all banks ----
inline void push_byte(uint8_t v) { const uint32_t sp = XSP() - 1; set_XSP(sp); write_byte(sp, v); }
inline void push_word(uint16_t v) { const uint32_t sp = XSP() - 2; set_XSP(sp); write_word(sp, v); }
inline void push_long(uint32_t v) { const uint32_t sp = XSP() - 4; set_XSP(sp); write_long(sp, v); }
inline uint8_t pop_byte() { const uint32_t sp = XSP(); const uint8_t v = read_byte(sp); set_XSP(sp + 1); return v; }
inline uint16_t pop_word() { const uint32_t sp = XSP(); const uint16_t v = read_word(sp); set_XSP(sp + 2); return v; }
inline uint32_t pop_long() { const uint32_t sp = XSP(); const uint32_t v = read_long(sp); set_XSP(sp + 4); return v; }
template<int Size> inline void push_sized(uint32_t v)
{
    if constexpr (Size == SIZE_BYTE) push_byte(uint8_t(v));
    else if constexpr (Size == SIZE_WORD) push_word(uint16_t(v));
    else push_long(v);
}
template<int Size> inline uint32_t pop_sized()
{
    if constexpr (Size == SIZE_BYTE) return pop_byte();
    else if constexpr (Size == SIZE_WORD) return pop_word();
    else return pop_long();
}

// ---- condition codes: bit cc of the entry for the flag byte is condition cc ----
extern const std::array<uint16_t, 256> condition_masks;
inline bool condition_true(int cc) { return (condition_masks[flag_byte()] >> (cc & 15)) & 1; }

// ---- size dispatch for handlers shared by the three operand sizes ----
template<int N> struct SizeTag { static constexpr int value = N; };
// Runs f at operand_size; sizes not listed run nothing.
template<bool Byte, bool Word, bool Long, typename F> inline void at_sizes(F&& f)
{
    switch (operand_size) {
    case SIZE_BYTE: if constexpr (Byte) f(SizeTag<SIZE_BYTE>{}); break;
    case SIZE_WORD: if constexpr (Word) f(SizeTag<SIZE_WORD>{}); break;
    default: if constexpr (Long) f(SizeTag<SIZE_LONG>{}); break;
    }
}
template<typename F> inline void at_bwl(F&& f) { at_sizes<true, true, true>(f); }
template<typename F> inline void at_bw(F&& f) { at_sizes<true, true, false>(f); }
#define SIZE_OF(tag) decltype(tag)::value

// ---- multiply and divide into a double-width register named by a code ----
enum MulDivOp { MULDIV_MUL, MULDIV_MULS, MULDIV_DIV, MULDIV_DIVS };

// The double-width destination of the forms with a register field (R of the
// second byte in [REG] and [SRC]): byte size R = 1, 3, 5, 7 give WA, BC, DE, HL,
// word size R = 0-7 give XWA ... XSP; -1 when there is none.
inline int double_width_code_of_field(int r, int size)
{
    if (size == SIZE_BYTE) return (r & 1) ? 0xE0 + 4 * (r >> 1) : -1;
    if (size == SIZE_WORD) return r < 4 ? 0xE0 + 4 * r : 0xF0 + 4 * (r - 4);
    return -1;
}

// MUL/MULS take the first factor from the low half, DIV/DIVS divide the whole
// double-width register; the result goes back double width. The byte MUL by an
// immediate reads the byte register of the code itself, which differs from the
// low byte of its word only for an odd code after 0xC7.
template<MulDivOp Op, int Size> inline void mul_div_into_code(uint8_t rr, uint32_t operand)
{
    if constexpr (Op == MULDIV_MUL) {
        const uint32_t factor = Size == SIZE_BYTE ? read_code_byte(rr) : read_code_word(rr);
        write_code<Size + 1>(rr, alu_mul<Size>(factor, operand));
    } else if constexpr (Op == MULDIV_MULS) {
        write_code<Size + 1>(rr, alu_muls<Size>(read_code_word(rr), operand));
    } else {
        const uint32_t dividend = read_code<Size + 1>(rr);
        write_code<Size + 1>(rr, alu_div<Size, Op == MULDIV_DIVS>(dividend, operand));
    }
}
