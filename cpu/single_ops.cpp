// [SGL]: the instructions whose opcode is the first byte (control transfer,
// stack, status register and flags, short loads, SWI), and the prefix entries
// 0x80-0xF5 that lead to [SRC], [DST] and [REG].
#include "cartridge/bios_trace.h"
#include "cpu/alu.h"
#include "cpu/decoder.h"

namespace {

inline int low3() { return first_opcode & 7; }
inline uint32_t displacement8() { return uint32_t(int32_t(int8_t(fetch_byte()))); }
inline uint32_t displacement16() { return uint32_t(int32_t(int16_t(fetch_word()))); }

void op_nop() { cycle_count = 2; }
void op_normal() { cycle_count = 4; }
void op_max() { cycle_count = 4; }
void op_push_sr() { push_word(regs.SR); cycle_count = 4; }
// The whole SR, IFF and RFP (bit 10 included, which RFP never reads) as well.
void op_pop_sr() { regs.SR = pop_word(); cycle_count = 6; }

void op_halt()
{
    // From the next call on the CPU idles at 1 cycle per call until an
    // interrupt is accepted or the CPU is reset; PC stays after HALT.
    regs.halted = true;
    cycle_count = 8;
}

void op_ei() { set_IFF(fetch_byte()); cycle_count = 5; }

void op_reti()
{
    regs.SR = pop_word();
    regs.PC = pop_long();
    cycle_count = 12;
}

void op_ld8_8()
{
    const uint8_t a = fetch_byte();
    const uint8_t v = fetch_byte();
    write_byte(a, v);
    timing("LD8_8", SGL);
}

void op_push_n() { push_byte(fetch_byte()); cycle_count = 4; }

void op_ld8_16()
{
    const uint8_t a = fetch_byte();
    const uint16_t v = fetch_word();
    write_word(a, v);
    timing("LD8_16", SGL);
}

void op_push_nn() { push_word(fetch_word()); cycle_count = 5; }
void op_incf() { set_RFP(RFP() + 1); timing("INCF", SGL); }
void op_decf() { set_RFP(RFP() - 1); timing("DECF", SGL); }
void op_ret() { regs.PC = pop_long(); cycle_count = 9; }

void op_retd()
{
    // The displacement is read while PC still points into the instruction.
    const uint32_t d = displacement16();
    regs.PC = pop_long();
    set_XSP(XSP() + d);
    cycle_count = 9;
}

void op_rcf() { set_flags(FLAG_H | FLAG_N | FLAG_C, 0); cycle_count = 2; }
void op_scf() { set_flags(FLAG_H | FLAG_N | FLAG_C, FLAG_C); cycle_count = 2; }
void op_ccf() { set_flags(FLAG_N | FLAG_C, C() ? 0 : FLAG_C); cycle_count = 2; }
void op_zcf() { set_flags(FLAG_N | FLAG_C, Z() ? 0 : FLAG_C); cycle_count = 2; }
void op_push_a() { push_byte(read_reg_byte(1)); cycle_count = 3; }
void op_pop_a() { write_reg_byte(1, pop_byte()); cycle_count = 4; }

void op_ex_f_f()
{
    const uint8_t f = uint8_t(regs.SR);
    regs.SR = uint16_t((regs.SR & 0xFF00) | regs.F_alt);
    regs.F_alt = f;
    cycle_count = 2;
}

void op_ldf() { set_RFP(fetch_byte() & 3); timing("LDF", SGL); }
void op_push_f() { push_byte(uint8_t(regs.SR)); cycle_count = 3; }
void op_pop_f() { regs.SR = uint16_t((regs.SR & 0xFF00) | pop_byte()); cycle_count = 4; }
void op_jp16() { regs.PC = fetch_word(); timing("JP16", SGL); }
void op_jp24() { regs.PC = fetch_24(); timing("JP24", SGL); }

void op_call16()
{
    const uint32_t target = fetch_word();
    push_long(regs.PC);
    regs.PC = target;
    cycle_count = 12;
}

void op_call24()
{
    const uint32_t target = fetch_24();
    push_long(regs.PC);
    regs.PC = target;
    cycle_count = 12;
}

void op_calr()
{
    const uint32_t d = displacement16();
    push_long(regs.PC);
    regs.PC += d;
    cycle_count = 12;
}

void op_ld_byte() { write_reg_byte(low3(), fetch_byte()); timing("LDB", SGL); }
void op_push_word() { push_word(read_reg_word(low3())); cycle_count = 3; }
void op_ld_word() { write_reg_word(low3(), fetch_word()); timing("LDW", SGL); }
void op_push_long() { push_long(read_reg_long(low3())); cycle_count = 5; }
void op_ld_long() { write_reg_long(low3(), fetch_long()); timing("LDL", SGL); }
void op_pop_word() { write_reg_word(low3(), pop_word()); cycle_count = 4; }
void op_pop_long() { write_reg_long(low3(), pop_long()); cycle_count = 6; }

// The displacement is always fetched, so a false condition falls through.
void op_jr()
{
    const uint32_t d = displacement8();
    if (condition_true(first_opcode)) regs.PC += d;
    timing("JR", SGL);
}

void op_jrl()
{
    const uint32_t d = displacement16();
    if (condition_true(first_opcode)) regs.PC += d;
    timing("JRL", SGL);
}

void op_ldx()
{
    uint8_t b[5];
    for (uint8_t& x : b) x = fetch_byte();
    write_byte(b[1], b[3]);
    timing("LDX", SGL);
}

// SWI 1 is the BIOS call: the function number is W of bank 3 (code 0x31) and
// the routine's address comes from the system ROM's vector table at 0xFFFE00.
// It runs as a plain subroutine (only PC is pushed) with bank 3 selected.
void op_swi()
{
    cycle_count = 16;
    const int n = first_opcode & 7;
    if (n != 1) {
        if (filter_bios) log_unimplemented("\nUnknown SWI: %d", n);
        return;
    }
    const uint8_t f = read_code_byte(0x31);
    if (filter_bios) {
        regs.PC -= 1; // the trace names the address of the SWI byte
        bios_trace(f);
        regs.PC += 1;
    }
    set_RFP(3);
    push_long(regs.PC);
    regs.PC = read_long(0xFFFE00 + 4u * f);
}

constexpr std::array<Handler, 256> build_sgl_table()
{
    TableBuild t;
#define SGL(first, last, sizes, rule, cycles, handler, ...) put_handler(t, first, last, handler, #handler);
#define SRC(...)
#define DST(...)
#define REG(...)
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG

    // The prefixes 0x80-0xF5 of the [SRC], [DST] and [REG] groups: operand decoding by
    // addressing mode or register code, then the second-level dispatch.
    const Handler by_mode[4][8] = {
#define VARNEL_PREFIX_ROW(g)                                                                                          \
    {memory_prefix<g, MODE_R32>,   memory_prefix<g, MODE_R32_D8>,   memory_prefix<g, MODE_ABS8>,                      \
     memory_prefix<g, MODE_ABS16>, memory_prefix<g, MODE_ABS24>,    memory_prefix<g, MODE_EXTENDED>,                  \
     memory_prefix<g, MODE_PRE_DEC>, memory_prefix<g, MODE_POST_INC>}
        VARNEL_PREFIX_ROW(SIZE_BYTE), VARNEL_PREFIX_ROW(SIZE_WORD), VARNEL_PREFIX_ROW(SIZE_LONG),
        VARNEL_PREFIX_ROW(GROUP_DST),
#undef VARNEL_PREFIX_ROW
    };
    const Handler with_code[3] = {reg_prefix_code<SIZE_BYTE>, reg_prefix_code<SIZE_WORD>, reg_prefix_code<SIZE_LONG>};
    const Handler by_default[3] = {reg_prefix_default<SIZE_BYTE>, reg_prefix_default<SIZE_WORD>,
                                   reg_prefix_default<SIZE_LONG>};
    for (int first = 0x80; first < 0x100; ++first) {
        const FirstByteGroup g = first_byte_group(uint8_t(first));
        if (g.group == Group::None) continue;
        if (g.group == Group::Reg) {
            put_handler(t, first, first, (first & 0xF) == 7 ? with_code[g.size] : by_default[g.size], "prefix");
            continue;
        }
        // 0x80-0xBF: (r32) and (r32+d8) by bit 3; 0xC0-0xF5: the mode in the low nibble.
        const int mode = first < 0xC0 ? ((first & 8) ? MODE_R32_D8 : MODE_R32) : MODE_ABS8 + (first & 0xF);
        put_handler(t, first, first, by_mode[g.group == Group::Dst ? GROUP_DST : g.size][mode], "prefix");
    }
    return finish_table(t, &sgl_unknown);
}

} // namespace

constinit const std::array<Handler, 256> sgl_table = build_sgl_table();
