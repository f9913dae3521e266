// [DST]: stores, pops into memory, load-address, bit operations on memory and
// the conditional JP/CALL/RET through the decoded address (EA). The prefixes
// carry no operand size: every handler has its own.
#include "cpu/decoder.h"

namespace {

inline int field() { return second_opcode & 7; }
inline int bit_from_A() { return read_reg_byte(1) & 0xF; }

inline void not_emulated(const char* name)
{
    unimplemented(name, DST);
    flags_wrong(name, DST, "SZHVNC");
    timing(name, DST);
}

void dst_ld_byte_imm() { write_byte(effective_address, fetch_byte()); timing("LDBi", DST); }
void dst_ld_word_imm() { write_word(effective_address, fetch_word()); timing("LDWi", DST); }
void dst_pop_byte() { write_byte(effective_address, pop_byte()); cycle_count = 6; }
void dst_pop_word() { write_word(effective_address, pop_word()); cycle_count = 6; }

void dst_ld_byte_abs16()
{
    const uint16_t a = fetch_word();
    write_byte(effective_address, read_byte(a));
    timing("LDBm16", DST);
}
void dst_ld_word_abs16()
{
    const uint16_t a = fetch_word();
    write_word(effective_address, read_word(a));
    timing("LDWm16", DST);
}

void dst_lda_word() { write_reg_word(field(), uint16_t(effective_address)); timing("LDAW", DST); }
void dst_lda_long() { write_reg_long(field(), effective_address); timing("LDAL", DST); }
void dst_ld_byte_R() { write_byte(effective_address, read_reg_byte(field())); timing("LDBR", DST); }
void dst_ld_word_R() { write_word(effective_address, read_reg_word(field())); timing("LDWR", DST); }
void dst_ld_long_R() { write_long(effective_address, read_reg_long(field())); timing("LDLR", DST); }

void dst_andcf_a() { not_emulated("ANDCFA"); }
void dst_orcf_a() { not_emulated("ORCFA"); }
void dst_xorcf_a() { not_emulated("XORCFA"); }
void dst_andcf() { not_emulated("ANDCF"); }
void dst_orcf() { not_emulated("ORCF"); }
void dst_xorcf() { not_emulated("XORCF"); }
void dst_tset() { not_emulated("TSET"); }

// The A forms work on the word at EA (every [DST] first byte has bit 4 set,
// which these take as the word size); the #3 forms on the byte.
void dst_ldcf_a()
{
    set_flags(FLAG_C, (read_word(effective_address) >> bit_from_A()) & 1 ? FLAG_C : 0);
    cycle_count = 8;
}
void dst_stcf_a()
{
    const uint16_t bit = uint16_t(1u << bit_from_A());
    const uint16_t w = read_word(effective_address);
    write_word(effective_address, C() ? uint16_t(w | bit) : uint16_t(w & ~bit));
    timing("STCFA", DST);
}
void dst_ldcf()
{
    set_flags(FLAG_C, (read_byte(effective_address) >> field()) & 1 ? FLAG_C : 0);
    cycle_count = 8;
}
void dst_stcf()
{
    const uint8_t bit = uint8_t(1u << field());
    const uint8_t b = read_byte(effective_address);
    write_byte(effective_address, C() ? uint8_t(b | bit) : uint8_t(b & ~bit));
    timing("STCF", DST);
}
void dst_res()
{
    write_byte(effective_address, uint8_t(read_byte(effective_address) & ~(1u << field())));
    timing("RES", DST);
}
void dst_set()
{
    write_byte(effective_address, uint8_t(read_byte(effective_address) | (1u << field())));
    timing("SET", DST);
}
void dst_chg()
{
    write_byte(effective_address, uint8_t(read_byte(effective_address) ^ (1u << field())));
    timing("CHG", DST);
}
void dst_bit()
{
    const bool zero = !((read_byte(effective_address) >> field()) & 1);
    set_flags(FLAG_Z | FLAG_H | FLAG_N, uint8_t((zero ? FLAG_Z : 0) | FLAG_H));
    timing("BIT", DST);
}

// Taken or not, these three write their timing notice.
void dst_jp()
{
    if (condition_true(second_opcode)) regs.PC = effective_address;
    timing("JP", DST);
}
void dst_call()
{
    if (condition_true(second_opcode)) {
        push_long(regs.PC);
        regs.PC = effective_address;
    }
    timing("CALL", DST);
}
// The prefix's operand bytes were decoded and consumed; EA is not used.
void dst_ret()
{
    if (condition_true(second_opcode)) regs.PC = pop_long();
    timing("RET", DST);
}

constexpr std::array<Handler, 256> build_dst_table()
{
    TableBuild t;
#define DST(first, last, sizes, rule, cycles, handler, ...) put_handler(t, first, last, handler, #handler);
#define SGL(...)
#define SRC(...)
#define REG(...)
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG
    return finish_table(t, &dst_unknown);
}

} // namespace

constinit const std::array<Handler, 256> dst_table = build_dst_table();
