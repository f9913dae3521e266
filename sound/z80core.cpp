// The Z80 run loop: threaded code over labels (GCC's labels as values). Each handler ends by
// charging its cycles and dispatching the next opcode itself; the busy registers stay in
// locals for the whole run. The unprefixed handlers are here, the prefixed ones in
// sound/z80_ops_*.inc, all inside the one function z80core_run.
#include "sound/z80core.h"

#include "sound/z80_map.h"
#include "sound/z80_ops.h"
#include "sound/z80_tables.h"

Z80Registers z80;
bool z80_in_run = false;
int z80_run_started = 0;
int z80_run_remaining = 0;

using namespace z80ops;

namespace {

// The state of an EI inside a run (see m_FB and run_end), kept out of the run loop's
// locals: with fewer values to keep, the busy ones stay in registers.
int ei_saved = 0;
bool ei_pending = false;

// Pushes PC and enters a maskable interrupt by IM; the caller has checked the line and
// IFF1. Its cycles go to the next run.
template <typename Sp>
void enter_irq(unsigned& pc, Sp& sp, uint32_t& r)
{
    z80.IFF1 = z80.IFF2 = 0;
    ++r;
    z80.halted = 0;
    push16(sp, pc);
    const unsigned data = z80.irq_data;
    switch (z80.IM) {
    case 2:
        pc = read16((unsigned(z80.I) << 8 | data) & 0xFFFF);
        z80.pending_cycles += 19;
        break;
    case 1:
        pc = 0x0038;
        z80.pending_cycles += 13;
        break;
    default: // IM 0: the data byte taken as an RST instruction
        pc = (data - 0xC7) & 0xFF;
        z80.pending_cycles += 13;
        break;
    }
}

} // namespace

void z80core_reset()
{
    z80 = Z80Registers{};
    z80.IX = 0xFFFF;
    z80.IY = 0xFFFF;
    z80.AF = 0x0040;
}

void z80core_nmi()
{
    unsigned pc = z80.PC, sp = z80.SP;
    z80.IFF1 = 0;
    z80.pending_cycles += 11;
    ++z80.R;
    z80.halted = 0;
    push16(sp, pc);
    z80.PC = 0x0066;
    z80.SP = uint16_t(sp);
}

void z80core_irq(uint8_t data)
{
    z80.irq_data = data;
    z80.irq_line = 1;
    if (!z80.IFF1) return;
    unsigned pc = z80.PC, sp = z80.SP;
    enter_irq(pc, sp, z80.R);
    z80.PC = uint16_t(pc);
    z80.SP = uint16_t(sp);
}

void z80core_irq_release() { z80.irq_line = 0; }

int z80core_run(uint32_t budget)
{
#include "sound/z80_dispatch.inc"

    // Far beyond any step's budget; keeps the count and its overshoot inside an int.
    constexpr uint64_t max_budget = 0x7FFF0000;
    const uint64_t asked = uint64_t(budget) + z80.pending_cycles;
    const int started = int(asked > max_budget ? max_budget : asked);
    z80.pending_cycles = 0;
    int rem = started;
    z80_in_run = true;
    z80_run_started = started;
    z80_run_remaining = rem;
    ei_pending = false;

    unsigned a = z80.AF >> 8, f = z80.AF & 0xFF;
    unsigned bc = z80.BC, de = z80.DE, hl = z80.HL;
    unsigned pc = z80.PC;
    uint16_t& sp = z80.SP;  // in the block: one value fewer for the registers
    unsigned xyb = f;
    uint32_t r = z80.R;
    unsigned op = 0;
    unsigned xa = 0; // address of a DDCB/FDCB operation

    if (z80.halted) {
        // A halted Z80 executes nothing until an interrupt clears halted.
        rem = (rem & 3) - 4;
        goto run_done;
    }
    DISPATCH();

    // ------------------------------------------------------------------ 0x00-0x3F
m_00: NEXT(4);                                                     // NOP
m_01: bc = fetch16(pc); NEXT(10);                                  // LD BC,nn
m_02: z80_write(bc, a); NEXT(7);                                   // LD (BC),A
m_03: bc = (bc + 1) & 0xFFFF; NEXT(6);                             // INC BC
m_04: INC8(B); NEXT(4);
m_05: DEC8(B); NEXT(4);
m_06: SET_B(fetch8(pc)); NEXT(7);
m_07: a = ((a << 1) | (a >> 7)) & 0xFF;                            // RLCA
      f = (f & (Z80_S | Z80_Z | Z80_PV)) | (a & Z80_C); xyb = a; NEXT(4);
m_08: {                                                            // EX AF,AF'
          f = (f & ~unsigned(Z80_Y | Z80_X)) | (xyb & (Z80_Y | Z80_X));
          const unsigned t = a << 8 | f;
          a = z80.AF2 >> 8; f = z80.AF2 & 0xFF; z80.AF2 = uint16_t(t); xyb = f;
      }
      NEXT(4);
m_09: ADD16(hl, bc); NEXT(11);
m_0A: a = z80_read(bc); NEXT(7);
m_0B: bc = (bc - 1) & 0xFFFF; NEXT(6);
m_0C: INC8(C); NEXT(4);
m_0D: DEC8(C); NEXT(4);
m_0E: SET_C(fetch8(pc)); NEXT(7);
m_0F: {                                                            // RRCA
          const unsigned c = a & 1; a = (a >> 1) | c << 7;
          f = (f & (Z80_S | Z80_Z | Z80_PV)) | c; xyb = a;
      }
      NEXT(4);
m_10: bc = (bc - 0x100) & 0xFFFF;                                  // DJNZ e
      if (bc >> 8) { const int d = int8_t(fetch8(pc)); pc = (pc + d) & 0xFFFF; NEXT(13); }
      pc = (pc + 1) & 0xFFFF; NEXT(8);
m_11: de = fetch16(pc); NEXT(10);
m_12: z80_write(de, a); NEXT(7);
m_13: de = (de + 1) & 0xFFFF; NEXT(6);
m_14: INC8(D); NEXT(4);
m_15: DEC8(D); NEXT(4);
m_16: SET_D(fetch8(pc)); NEXT(7);
m_17: {                                                            // RLA
          const unsigned c = a >> 7; a = ((a << 1) | (f & Z80_C)) & 0xFF;
          f = (f & (Z80_S | Z80_Z | Z80_PV)) | c; xyb = a;
      }
      NEXT(4);
m_18: { const int d = int8_t(fetch8(pc)); pc = (pc + d) & 0xFFFF; } NEXT(12);   // JR e
m_19: ADD16(hl, de); NEXT(11);
m_1A: a = z80_read(de); NEXT(7);
m_1B: de = (de - 1) & 0xFFFF; NEXT(6);
m_1C: INC8(E); NEXT(4);
m_1D: DEC8(E); NEXT(4);
m_1E: SET_E(fetch8(pc)); NEXT(7);
m_1F: {                                                            // RRA
          const unsigned c = a & 1; a = (a >> 1) | (f & Z80_C) << 7;
          f = (f & (Z80_S | Z80_Z | Z80_PV)) | c; xyb = a;
      }
      NEXT(4);
#define JR_IF(cond) \
      if (cond) { const int d = int8_t(fetch8(pc)); pc = (pc + d) & 0xFFFF; NEXT(12); } \
      pc = (pc + 1) & 0xFFFF; NEXT(7)
m_20: JR_IF(COND_NZ);
m_21: hl = fetch16(pc); NEXT(10);
m_22: write16(fetch16(pc), hl); NEXT(16);
m_23: hl = (hl + 1) & 0xFFFF; NEXT(6);
m_24: INC8(H); NEXT(4);
m_25: DEC8(H); NEXT(4);
m_26: SET_H(fetch8(pc)); NEXT(7);
m_27: {                                                            // DAA
          const unsigned af = z80_daa[daa_index(f, a)];
          a = af >> 8; f = af & 0xFF; xyb = a;
      }
      NEXT(4);
m_28: JR_IF(COND_Z);
m_29: ADD16(hl, hl); NEXT(11);
m_2A: hl = read16(fetch16(pc)); NEXT(16);
m_2B: hl = (hl - 1) & 0xFFFF; NEXT(6);
m_2C: INC8(L); NEXT(4);
m_2D: DEC8(L); NEXT(4);
m_2E: SET_L(fetch8(pc)); NEXT(7);
m_2F: a ^= 0xFF; f = (f & (Z80_S | Z80_Z | Z80_PV | Z80_C)) | Z80_H | Z80_N; xyb = a; NEXT(4);   // CPL
m_30: JR_IF(COND_NC);
m_31: sp = fetch16(pc); NEXT(10);
m_32: z80_write(fetch16(pc), a); NEXT(13);
m_33: sp = (sp + 1) & 0xFFFF; NEXT(6);
m_34: {                                                            // INC (HL)
          const unsigned o = z80_read(hl), n = (o + 1) & 0xFF;
          z80_write(hl, n); f = (f & Z80_C) | z80_inc_flags[o]; xyb = n;
      }
      NEXT(11);
m_35: {                                                            // DEC (HL)
          const unsigned o = z80_read(hl), n = (o - 1) & 0xFF;
          z80_write(hl, n); f = (f & Z80_C) | z80_dec_flags[o]; xyb = n;
      }
      NEXT(11);
m_36: z80_write(hl, fetch8(pc)); NEXT(10);
m_37: f = (f & (Z80_S | Z80_Z | Z80_PV)) | Z80_C; xyb = a; NEXT(4);                           // SCF
m_38: JR_IF(COND_C);
m_39: ADD16(hl, sp); NEXT(11);
m_3A: a = z80_read(fetch16(pc)); NEXT(13);
m_3B: sp = (sp - 1) & 0xFFFF; NEXT(6);
m_3C: INC8(A); NEXT(4);
m_3D: DEC8(A); NEXT(4);
m_3E: a = fetch8(pc); NEXT(7);
m_3F: f = ((f & (Z80_S | Z80_Z | Z80_PV | Z80_C)) | (f & Z80_C) << 4) ^ Z80_C; xyb = a; NEXT(4); // CCF
#undef JR_IF

    // ------------------------------------------------------------------ 0x40-0x7F: LD r,r'
#define LD_RR(code, DST, SRC) m_##code: SET_##DST(GET_##SRC); NEXT(4);
#define LD_RM(code, DST) m_##code: SET_##DST(z80_read(hl)); NEXT(7);
#define LD_ROW(DST, c0, c1, c2, c3, c4, c5, c6, c7) \
    LD_RR(c0, DST, B) LD_RR(c1, DST, C) LD_RR(c2, DST, D) LD_RR(c3, DST, E) \
    LD_RR(c4, DST, H) LD_RR(c5, DST, L) LD_RM(c6, DST) LD_RR(c7, DST, A)
    LD_ROW(B, 40, 41, 42, 43, 44, 45, 46, 47)
    LD_ROW(C, 48, 49, 4A, 4B, 4C, 4D, 4E, 4F)
    LD_ROW(D, 50, 51, 52, 53, 54, 55, 56, 57)
    LD_ROW(E, 58, 59, 5A, 5B, 5C, 5D, 5E, 5F)
    LD_ROW(H, 60, 61, 62, 63, 64, 65, 66, 67)
    LD_ROW(L, 68, 69, 6A, 6B, 6C, 6D, 6E, 6F)
m_70: z80_write(hl, GET_B); NEXT(7);
m_71: z80_write(hl, GET_C); NEXT(7);
m_72: z80_write(hl, GET_D); NEXT(7);
m_73: z80_write(hl, GET_E); NEXT(7);
m_74: z80_write(hl, GET_H); NEXT(7);
m_75: z80_write(hl, GET_L); NEXT(7);
m_76: z80.halted = 1; rem = (rem & 3) - 4; goto run_end;           // HALT; PC stays after it
m_77: z80_write(hl, a); NEXT(7);
    LD_ROW(A, 78, 79, 7A, 7B, 7C, 7D, 7E, 7F)
#undef LD_ROW
#undef LD_RM
#undef LD_RR

    // ------------------------------------------------------------------ 0x80-0xBF: ALU A,r
#define ALU_ROW(OP, c0, c1, c2, c3, c4, c5, c6, c7) \
    m_##c0: OP(GET_B); NEXT(4); m_##c1: OP(GET_C); NEXT(4); m_##c2: OP(GET_D); NEXT(4); \
    m_##c3: OP(GET_E); NEXT(4); m_##c4: OP(GET_H); NEXT(4); m_##c5: OP(GET_L); NEXT(4); \
    m_##c6: OP(z80_read(hl)); NEXT(7); m_##c7: OP(a); NEXT(4);
    ALU_ROW(ALU_ADD, 80, 81, 82, 83, 84, 85, 86, 87)
    ALU_ROW(ALU_ADC, 88, 89, 8A, 8B, 8C, 8D, 8E, 8F)
    ALU_ROW(ALU_SUB, 90, 91, 92, 93, 94, 95, 96, 97)
    ALU_ROW(ALU_SBC, 98, 99, 9A, 9B, 9C, 9D, 9E, 9F)
    ALU_ROW(ALU_AND, A0, A1, A2, A3, A4, A5, A6, A7)
    ALU_ROW(ALU_XOR, A8, A9, AA, AB, AC, AD, AE, AF)
    ALU_ROW(ALU_OR, B0, B1, B2, B3, B4, B5, B6, B7)
    ALU_ROW(ALU_CP, B8, B9, BA, BB, BC, BD, BE, BF)
#undef ALU_ROW

    // ------------------------------------------------------------------ 0xC0-0xFF
    // This core charges RET cc 5 and CALL cc,nn 10 whether taken or not, POP 14 and
    // the ALU A,n forms 8.
#define RET_IF(cond) if (cond) pc = pop16(sp); NEXT(5)
#define JP_IF(cond) { const unsigned t = fetch16(pc); if (cond) pc = t; } NEXT(10)
#define CALL_IF(cond) { const unsigned t = fetch16(pc); if (cond) { push16(sp, pc); pc = t; } } NEXT(10)
#define RST(to) push16(sp, pc); pc = (to); NEXT(11)
m_C0: RET_IF(COND_NZ);
m_C1: bc = pop16(sp); NEXT(14);
m_C2: JP_IF(COND_NZ);
m_C3: pc = fetch16(pc); NEXT(10);
m_C4: CALL_IF(COND_NZ);
m_C5: push16(sp, bc); NEXT(11);
m_C6: ALU_ADD(fetch8(pc)); NEXT(8);
m_C7: RST(0x00);
m_C8: RET_IF(COND_Z);
m_C9: pc = pop16(sp); NEXT(10);
m_CA: JP_IF(COND_Z);
m_CB: ++r; op = fetch8(pc); goto *cb_table[op];
m_CC: CALL_IF(COND_Z);
m_CD: { const unsigned t = fetch16(pc); push16(sp, pc); pc = t; } NEXT(17);
m_CE: ALU_ADC(fetch8(pc)); NEXT(8);
m_CF: RST(0x08);
m_D0: RET_IF(COND_NC);
m_D1: de = pop16(sp); NEXT(14);
m_D2: JP_IF(COND_NC);
m_D3: { const unsigned n = fetch8(pc); z80_port_out(uint16_t(a << 8 | n), uint8_t(a)); } NEXT(11);   // OUT (n),A
m_D4: CALL_IF(COND_NC);
m_D5: push16(sp, de); NEXT(11);
m_D6: ALU_SUB(fetch8(pc)); NEXT(8);
m_D7: RST(0x10);
m_D8: RET_IF(COND_C);
m_D9: {                                                            // EXX
          unsigned t = bc; bc = z80.BC2; z80.BC2 = uint16_t(t);
          t = de; de = z80.DE2; z80.DE2 = uint16_t(t);
          t = hl; hl = z80.HL2; z80.HL2 = uint16_t(t);
      }
      NEXT(4);
m_DA: JP_IF(COND_C);
m_DB: { const unsigned n = fetch8(pc); a = z80_port_in(uint16_t(a << 8 | n)); } NEXT(11);      // IN A,(n)
m_DC: CALL_IF(COND_C);
m_DD: ++r; op = fetch8(pc); goto *dd_table[op];
m_DE: ALU_SBC(fetch8(pc)); NEXT(8);
m_DF: RST(0x18);
m_E0: RET_IF(COND_PO);
m_E1: hl = pop16(sp); NEXT(14);
m_E2: JP_IF(COND_PO);
m_E3: { const unsigned t = read16(sp); write16(sp, hl); hl = t; } NEXT(19);  // EX (SP),HL
m_E4: CALL_IF(COND_PO);
m_E5: push16(sp, hl); NEXT(11);
m_E6: ALU_AND(fetch8(pc)); NEXT(8);
m_E7: RST(0x20);
m_E8: RET_IF(COND_PE);
m_E9: pc = hl; NEXT(4);
m_EA: JP_IF(COND_PE);
m_EB: { const unsigned t = de; de = hl; hl = t; } NEXT(4);
m_EC: CALL_IF(COND_PE);
m_ED: ++r; op = fetch8(pc); goto *ed_table[op];
m_EE: ALU_XOR(fetch8(pc)); NEXT(8);
m_EF: RST(0x28);
m_F0: RET_IF(COND_P);
m_F1: {                                                            // POP AF
          const unsigned t = pop16(sp);
          a = t >> 8; f = t & 0xFF; xyb = f;
      }
      NEXT(14);
m_F2: JP_IF(COND_P);
m_F3: z80.IFF1 = z80.IFF2 = 0; NEXT(4);                            // DI
m_F4: CALL_IF(COND_P);
m_F5: f = (f & ~unsigned(Z80_Y | Z80_X)) | (xyb & (Z80_Y | Z80_X));  // PUSH AF: F made visible
      push16(sp, a << 8 | f); NEXT(11);
m_F6: ALU_OR(fetch8(pc)); NEXT(8);
m_F7: RST(0x30);
m_F8: RET_IF(COND_M);
m_F9: sp = hl; NEXT(6);
m_FA: JP_IF(COND_M);
m_FB: // EI: the next instruction runs at once with remaining = 1, so it ends the loop
      // and run_end completes the EI; no interrupt can come between the two.
      z80.IFF1 = z80.IFF2 = Z80_IFF_ENABLED;
      if (!ei_pending) {
          ei_saved = rem;
          ei_pending = true;
      }
      rem = 1;
      DISPATCH();
m_FC: CALL_IF(COND_M);
m_FD: ++r; op = fetch8(pc); goto *fd_table[op];
m_FE: ALU_CP(fetch8(pc)); NEXT(8);
m_FF: RST(0x38);
#undef RST
#undef CALL_IF
#undef JP_IF
#undef RET_IF

#include "sound/z80_ops_cb.inc"
#include "sound/z80_ops_ed.inc"

#define XY z80.IX
#define XN(code) dd_##code
#include "sound/z80_ops_index.inc"
#undef XN
#undef XY
#define XY z80.IY
#define XN(code) fd_##code
#include "sound/z80_ops_index.inc"
#undef XN
#undef XY
#include "sound/z80_ops_index_cb.inc"

run_end:
    if (ei_pending) {
        // The instruction after EI has run, free of charge: restore the count, take a
        // waiting interrupt, then charge the EI itself.
        ei_pending = false;
        rem = ei_saved;
        if (z80.irq_line && z80.IFF1) {
            enter_irq(pc, sp, r);
            // Taken inside the run: its cycles come out of this run, not the next. Left
            // for the next run, a line held high and a handler ending in EI; RETI would
            // re-enter for free and pile up more cycles than ran, so each run's budget
            // grew without bound.
            rem -= int(z80.pending_cycles);
            z80.pending_cycles = 0;
        }
        rem -= 4;
        // A HALT right after EI stops the run at once, as any HALT does: running on
        // would execute the code after the HALT that the program is waiting to reach.
        if (z80.halted) rem = (rem & 3) - 4;
        else if (rem > 0) {
            z80_run_remaining = rem;
            DISPATCH();
        }
    }

run_done:
    f = (f & ~unsigned(Z80_Y | Z80_X)) | (xyb & (Z80_Y | Z80_X));
    z80.AF = uint16_t(a << 8 | f);
    z80.BC = uint16_t(bc);
    z80.DE = uint16_t(de);
    z80.HL = uint16_t(hl);
    z80.PC = uint16_t(pc);
    // F with its bits 5 and 3 as they are now: the same whichever instruction set them,
    // so that the block does not depend on where runs began and ended.
    z80.XY = uint8_t(f);
    z80.R = r;
    z80_in_run = false;
    return z80_run_started - rem;
}
