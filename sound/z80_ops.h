// Building blocks of the Z80 run loop: register access by name, the ALU, rotates, BIT,
// and the dispatch macros. Only sound/z80core.cpp and the sound/z80_ops_*.inc files it
// includes use these; they expect the run loop's locals:
//
//   a, f (8-bit), bc, de, hl, ix, iy, sp, pc (16-bit, always masked), xyb (the XY byte),
//   r (R counter), rem (cycles remaining), op (the byte just fetched).
//
//   m_3C: INC8(A); NEXT(4);     // INC A, then fetch and dispatch the next opcode
#pragma once
#include "sound/z80_map.h"
#include "sound/z80_tables.h"
#include "sound/z80core.h"

namespace z80ops {

[[gnu::always_inline]] inline unsigned fetch8(unsigned& pc)
{
    const unsigned v = z80_fetch(pc);
    pc = (pc + 1) & 0xFFFF;
    return v;
}
[[gnu::always_inline]] inline unsigned fetch16(unsigned& pc)
{
    const unsigned lo = fetch8(pc);
    return lo | fetch8(pc) << 8;
}
[[gnu::always_inline]] inline unsigned read16(unsigned a)
{
    const unsigned lo = z80_read(a);
    return lo | unsigned(z80_read((a + 1) & 0xFFFF)) << 8;
}
[[gnu::always_inline]] inline void write16(unsigned a, unsigned v)
{
    z80_write(a, v & 0xFF);
    z80_write((a + 1) & 0xFFFF, v >> 8);
}
// SP - 1 gets the high byte, SP - 2 the low byte.
template <typename Sp>
[[gnu::always_inline]] inline void push16(Sp& sp, unsigned v)
{
    sp = (sp - 1) & 0xFFFF;
    z80_write(sp, v >> 8);
    sp = (sp - 1) & 0xFFFF;
    z80_write(sp, v & 0xFF);
}
template <typename Sp>
[[gnu::always_inline]] inline unsigned pop16(Sp& sp)
{
    const unsigned lo = z80_read(sp);
    sp = (sp + 1) & 0xFFFF;
    const unsigned hi = z80_read(sp);
    sp = (sp + 1) & 0xFFFF;
    return lo | hi << 8;
}

} // namespace z80ops

// ---- dispatch ----
// Every handler ends with NEXT(its cycles): charge, end the run when the budget is used
// (the overshoot is returned: the caller carries it), otherwise fetch and dispatch the next opcode.
#define DISPATCH() do { ++r; op = fetch8(pc); goto *main_table[op]; } while (0)
// z80_run_remaining keeps the count at each instruction's start for z80_clock_now.
#define NEXT(cycles) do { rem -= (cycles); if (rem <= 0) goto run_end; z80_run_remaining = rem; DISPATCH(); } while (0)

// ---- 8-bit registers by name (values given to SET_ are 0-255) ----
#define GET_A a
#define GET_B (bc >> 8)
#define GET_C (bc & 0xFF)
#define GET_D (de >> 8)
#define GET_E (de & 0xFF)
#define GET_H (hl >> 8)
#define GET_L (hl & 0xFF)
#define SET_A(v) (a = (v))
#define SET_B(v) (bc = (bc & 0x00FF) | (v) << 8)
#define SET_C(v) (bc = (bc & 0xFF00) | (v))
#define SET_D(v) (de = (de & 0x00FF) | (v) << 8)
#define SET_E(v) (de = (de & 0xFF00) | (v))
#define SET_H(v) (hl = (hl & 0x00FF) | (v) << 8)
#define SET_L(v) (hl = (hl & 0xFF00) | (v))
// The indexed-CB forms that store no register copy.
#define SET_M(v) ((void)(v))

// ---- 8-bit arithmetic and logic on A; xyb gets the result (CP: the operand) ----
#define ALU_ADD(v) do { const unsigned v_ = (v), r_ = a + v_; \
    f = z80_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & Z80_H) | (((a ^ ~v_) & (a ^ r_) & 0x80) >> 5) | (r_ >> 8); \
    a = r_ & 0xFF; xyb = a; } while (0)
#define ALU_ADC(v) do { const unsigned v_ = (v), r_ = a + v_ + (f & Z80_C); \
    f = z80_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & Z80_H) | (((a ^ ~v_) & (a ^ r_) & 0x80) >> 5) | (r_ >> 8); \
    a = r_ & 0xFF; xyb = a; } while (0)
#define ALU_SUB(v) do { const unsigned v_ = (v), r_ = a - v_; \
    f = z80_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & Z80_H) | (((a ^ v_) & (a ^ r_) & 0x80) >> 5) | Z80_N | ((r_ >> 8) & Z80_C); \
    a = r_ & 0xFF; xyb = a; } while (0)
#define ALU_SBC(v) do { const unsigned v_ = (v), r_ = a - v_ - (f & Z80_C); \
    f = z80_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & Z80_H) | (((a ^ v_) & (a ^ r_) & 0x80) >> 5) | Z80_N | ((r_ >> 8) & Z80_C); \
    a = r_ & 0xFF; xyb = a; } while (0)
#define ALU_CP(v) do { const unsigned v_ = (v), r_ = a - v_; \
    f = z80_sz[r_ & 0xFF] | ((a ^ v_ ^ r_) & Z80_H) | (((a ^ v_) & (a ^ r_) & 0x80) >> 5) | Z80_N | ((r_ >> 8) & Z80_C); \
    xyb = v_; } while (0)
#define ALU_AND(v) do { a &= (v); f = z80_szp[a] | Z80_H; xyb = a; } while (0)
#define ALU_XOR(v) do { a ^= (v); f = z80_szp[a]; xyb = a; } while (0)
#define ALU_OR(v) do { a |= (v); f = z80_szp[a]; xyb = a; } while (0)

// INC and DEC take their flags from tables indexed by the old value and keep C.
#define INC8(R) do { const unsigned o_ = GET_##R, n_ = (o_ + 1) & 0xFF; SET_##R(n_); \
    f = (f & Z80_C) | z80_inc_flags[o_]; xyb = n_; } while (0)
#define DEC8(R) do { const unsigned o_ = GET_##R, n_ = (o_ - 1) & 0xFF; SET_##R(n_); \
    f = (f & Z80_C) | z80_dec_flags[o_]; xyb = n_; } while (0)

// ---- 16-bit arithmetic; xyb gets the result's high byte ----
#define ADD16(dst, src) do { const unsigned s_ = (src), r_ = dst + s_; \
    f = (f & (Z80_S | Z80_Z | Z80_PV)) | (((dst ^ s_ ^ r_) >> 8) & Z80_H) | (r_ >> 16); \
    dst = r_ & 0xFFFF; xyb = dst >> 8; } while (0)
#define ADC16(src) do { const unsigned s_ = (src), r_ = hl + s_ + (f & Z80_C); \
    f = ((r_ >> 8) & Z80_S) | ((r_ & 0xFFFF) ? 0 : Z80_Z) | (((hl ^ s_ ^ r_) >> 8) & Z80_H) | \
        (((hl ^ ~s_) & (hl ^ r_) & 0x8000) >> 13) | (r_ >> 16); \
    hl = r_ & 0xFFFF; xyb = hl >> 8; } while (0)
#define SBC16(src) do { const unsigned s_ = (src), r_ = hl - s_ - (f & Z80_C); \
    f = ((r_ >> 8) & Z80_S) | ((r_ & 0xFFFF) ? 0 : Z80_Z) | (((hl ^ s_ ^ r_) >> 8) & Z80_H) | \
        (((hl ^ s_) & (hl ^ r_) & 0x8000) >> 13) | Z80_N | ((r_ >> 16) & Z80_C); \
    hl = r_ & 0xFFFF; xyb = hl >> 8; } while (0)

// ---- CB rotates and shifts on a local v (0-255); S Z P from the result, H = N = 0 ----
#define ROT_RLC(v) do { const unsigned c_ = v >> 7; v = ((v << 1) | c_) & 0xFF; f = z80_szp[v] | c_; xyb = v; } while (0)
#define ROT_RRC(v) do { const unsigned c_ = v & 1; v = (v >> 1) | c_ << 7; f = z80_szp[v] | c_; xyb = v; } while (0)
#define ROT_RL(v) do { const unsigned c_ = v >> 7; v = ((v << 1) | (f & Z80_C)) & 0xFF; f = z80_szp[v] | c_; xyb = v; } while (0)
#define ROT_RR(v) do { const unsigned c_ = v & 1; v = (v >> 1) | (f & Z80_C) << 7; f = z80_szp[v] | c_; xyb = v; } while (0)
#define ROT_SLA(v) do { const unsigned c_ = v >> 7; v = (v << 1) & 0xFF; f = z80_szp[v] | c_; xyb = v; } while (0)
#define ROT_SRA(v) do { const unsigned c_ = v & 1; v = (v >> 1) | (v & 0x80); f = z80_szp[v] | c_; xyb = v; } while (0)
#define ROT_SLL(v) do { const unsigned c_ = v >> 7; v = ((v << 1) | 1) & 0xFF; f = z80_szp[v] | c_; xyb = v; } while (0)
#define ROT_SRL(v) do { const unsigned c_ = v & 1; v >>= 1; f = z80_szp[v] | c_; xyb = v; } while (0)

// BIT n: H = 1, N = 0, C kept; a clear bit sets Z and P/V; S only for BIT 7 of a set bit.
#define BIT_FLAGS(n, v) (f = (f & Z80_C) | Z80_H | \
    ((((v) >> (n)) & 1) ? ((n) == 7 ? Z80_S : 0) : (Z80_Z | Z80_PV)))

// Conditions of JP/JR/CALL/RET cc.
#define COND_NZ (!(f & Z80_Z))
#define COND_Z (f & Z80_Z)
#define COND_NC (!(f & Z80_C))
#define COND_C (f & Z80_C)
#define COND_PO (!(f & Z80_PV))
#define COND_PE (f & Z80_PV)
#define COND_P (!(f & Z80_S))
#define COND_M (f & Z80_S)
