// What the TLCS-900/H operations compute and which flags they leave, written
// once per operand size (0 byte, 1 word, 2 long) and used by every handler.
//
//   uint32_t r = alu_add<0>(a, b, 0);   // add8: S Z H V N C
//   uint32_t s = alu_shift<SHIFT_SRA, 1>(a, 3);
//   uint8_t x = add8(0x7F, 0x01);       // 0x80, S=1 V=1 H=1
//
// Results come back masked to the width; a flag not named by a rule keeps its value.
#pragma once
#include <bit>
#include <cstdint>

#include "cpu/instructions.h" // OperandSize

#include "cpu/registers.h"

template<int Size> struct Width {
    static constexpr int bits = 8 << Size;
    static constexpr uint32_t mask = Size == SIZE_LONG ? 0xFFFFFFFFu : (1u << bits) - 1;
    static constexpr uint32_t top = 1u << (bits - 1);
};

// Replaces the flag bits in `affected` with those of `value`.
inline void set_flags(uint8_t affected, uint8_t value)
{
    uint8_t& f = flag_byte();
    f = uint8_t((f & ~affected) | (value & affected));
}

template<int Size> inline uint8_t sign_zero(uint32_t r)
{
    return uint8_t(((r & Width<Size>::top) ? FLAG_S : 0) | (r == 0 ? FLAG_Z : 0));
}
// V set when the value has an even number of one bits (none counts as even).
template<int Size> inline uint8_t parity_flag(uint32_t r)
{
    return (std::popcount(r & Width<Size>::mask) & 1) ? 0 : FLAG_V;
}
template<int Size> inline int32_t sign_extend(uint32_t v)
{
    if constexpr (Size == SIZE_BYTE) return int8_t(v);
    else if constexpr (Size == SIZE_WORD) return int16_t(v);
    else return int32_t(v);
}

// ---- addition and subtraction (ADD/ADC with c = 0/carry-in; SUB/SBC likewise) ----
// The long forms leave H alone; their carry is the true carry out of bit 31.
template<int Size> inline uint32_t alu_add(uint32_t a, uint32_t b, uint32_t c)
{
    using W = Width<Size>;
    const uint64_t full = uint64_t(a) + b + c;
    const uint32_t r = uint32_t(full) & W::mask;
    uint8_t f = sign_zero<Size>(r);
    if ((a ^ r) & (b ^ r) & W::top) f |= FLAG_V;
    if (full > W::mask) f |= FLAG_C;
    uint8_t affected = FLAG_S | FLAG_Z | FLAG_V | FLAG_N | FLAG_C;
    if constexpr (Size < 2) {
        affected |= FLAG_H;
        if ((a & 0xF) + (b & 0xF) + c > 0xF) f |= FLAG_H;
    }
    set_flags(affected, f);
    return r;
}
template<int Size> inline uint32_t alu_sub(uint32_t a, uint32_t b, uint32_t c)
{
    using W = Width<Size>;
    const uint32_t r = uint32_t(uint64_t(a) - b - c) & W::mask;
    uint8_t f = uint8_t(sign_zero<Size>(r) | FLAG_N);
    if ((a ^ b) & (a ^ r) & W::top) f |= FLAG_V;
    if (uint64_t(a) < uint64_t(b) + c) f |= FLAG_C;
    uint8_t affected = FLAG_S | FLAG_Z | FLAG_V | FLAG_N | FLAG_C;
    if constexpr (Size < 2) {
        affected |= FLAG_H;
        if ((a & 0xF) < (b & 0xF) + c) f |= FLAG_H;
    }
    set_flags(affected, f);
    return r;
}

inline uint8_t add8(uint8_t a, uint8_t b) { return uint8_t(alu_add<0>(a, b, 0)); }
inline uint16_t add16(uint16_t a, uint16_t b) { return uint16_t(alu_add<1>(a, b, 0)); }
inline uint32_t add32(uint32_t a, uint32_t b) { return alu_add<2>(a, b, 0); }
inline uint8_t adc8(uint8_t a, uint8_t b) { return uint8_t(alu_add<0>(a, b, C())); }
inline uint16_t adc16(uint16_t a, uint16_t b) { return uint16_t(alu_add<1>(a, b, C())); }
inline uint32_t adc32(uint32_t a, uint32_t b) { return alu_add<2>(a, b, C()); }
inline uint8_t sub8(uint8_t a, uint8_t b) { return uint8_t(alu_sub<0>(a, b, 0)); }
inline uint16_t sub16(uint16_t a, uint16_t b) { return uint16_t(alu_sub<1>(a, b, 0)); }
inline uint32_t sub32(uint32_t a, uint32_t b) { return alu_sub<2>(a, b, 0); }
inline uint8_t sbc8(uint8_t a, uint8_t b) { return uint8_t(alu_sub<0>(a, b, C())); }
inline uint16_t sbc16(uint16_t a, uint16_t b) { return uint16_t(alu_sub<1>(a, b, C())); }
inline uint32_t sbc32(uint32_t a, uint32_t b) { return alu_sub<2>(a, b, C()); }

inline void parity8(uint8_t v) { set_flags(FLAG_V, parity_flag<0>(v)); }
inline void parity16(uint16_t v) { set_flags(FLAG_V, parity_flag<1>(v)); }
inline void parity32(uint32_t v) { set_flags(FLAG_V, parity_flag<2>(v)); }

// ---- the eight two-operand operations of the ALU groups ----
enum AluOp { ALU_ADD, ALU_ADC, ALU_SUB, ALU_SBC, ALU_AND, ALU_XOR, ALU_OR, ALU_CP };
inline constexpr bool alu_stores(AluOp op) { return op != ALU_CP; }

template<int Size> inline uint32_t alu_logic_flags(uint32_t r, bool is_and)
{
    set_flags(FLAG_S | FLAG_Z | FLAG_H | FLAG_V | FLAG_N | FLAG_C,
              uint8_t(sign_zero<Size>(r) | parity_flag<Size>(r) | (is_and ? FLAG_H : 0)));
    return r;
}
template<AluOp Op, int Size> inline uint32_t alu(uint32_t a, uint32_t b)
{
    if constexpr (Op == ALU_ADD) return alu_add<Size>(a, b, 0);
    else if constexpr (Op == ALU_ADC) return alu_add<Size>(a, b, C());
    else if constexpr (Op == ALU_SUB || Op == ALU_CP) return alu_sub<Size>(a, b, 0);
    else if constexpr (Op == ALU_SBC) return alu_sub<Size>(a, b, C());
    else if constexpr (Op == ALU_AND) return alu_logic_flags<Size>(a & b, true);
    else if constexpr (Op == ALU_XOR) return alu_logic_flags<Size>((a ^ b) & Width<Size>::mask, false);
    else return alu_logic_flags<Size>((a | b) & Width<Size>::mask, false);
}

// ---- increment and decrement by n (1-8); callers decide whether flags apply ----
// DEC reports V for a result that went from non-negative to negative, the same
// test as INC, as the reference behaviour does.
template<int Size> inline uint32_t alu_inc(uint32_t a, uint32_t n)
{
    using W = Width<Size>;
    const uint32_t r = (a + n) & W::mask;
    uint8_t f = sign_zero<Size>(r);
    if ((a & 0xF) + n > 0xF) f |= FLAG_H;
    if (!(a & W::top) && (r & W::top)) f |= FLAG_V;
    set_flags(FLAG_S | FLAG_Z | FLAG_H | FLAG_V | FLAG_N, f);
    return r;
}
template<int Size> inline uint32_t alu_dec(uint32_t a, uint32_t n)
{
    using W = Width<Size>;
    const uint32_t r = (a - n) & W::mask;
    uint8_t f = uint8_t(sign_zero<Size>(r) | FLAG_N);
    if ((a & 0xF) < n) f |= FLAG_H;
    if (!(a & W::top) && (r & W::top)) f |= FLAG_V;
    set_flags(FLAG_S | FLAG_Z | FLAG_H | FLAG_V | FLAG_N, f);
    return r;
}

// ---- complement ----
template<int Size> inline uint32_t alu_cpl(uint32_t a)
{
    set_flags(FLAG_H | FLAG_N, FLAG_H | FLAG_N);
    return ~a & Width<Size>::mask;
}

// ---- shifts and rotates by k = 1-16 ----
enum ShiftOp { SHIFT_RLC, SHIFT_RRC, SHIFT_SLA, SHIFT_SRA, SHIFT_SLL, SHIFT_SRL };
template<ShiftOp Op, int Size> inline uint32_t alu_shift(uint32_t a, int k)
{
    using W = Width<Size>;
    a &= W::mask;
    uint32_t r;
    bool carry;
    if constexpr (Op == SHIFT_RLC || Op == SHIFT_RRC) {
        // k single-bit rotations are one rotation by k mod width; the carry is the
        // last bit that went round, which ends up at bit 0 (RLC) or the top (RRC).
        const int n = k % W::bits;
        if constexpr (Op == SHIFT_RLC)
            r = n == 0 ? a : ((a << n) | (a >> (W::bits - n))) & W::mask;
        else
            r = n == 0 ? a : ((a >> n) | (a << (W::bits - n))) & W::mask;
        carry = Op == SHIFT_RLC ? (r & 1) : (r & W::top);
    } else if constexpr (Op == SHIFT_SLA || Op == SHIFT_SLL) {
        const uint64_t t = (uint64_t(a) << (k - 1)) & W::mask;
        carry = t & W::top;
        r = uint32_t(t << 1) & W::mask;
    } else if constexpr (Op == SHIFT_SRA) {
        const int64_t t = int64_t(sign_extend<Size>(a)) >> (k - 1);
        carry = t & 1;
        r = uint32_t(t >> 1) & W::mask;
    } else {
        const uint32_t t = a >> (k - 1);
        carry = t & 1;
        r = t >> 1;
    }
    set_flags(FLAG_S | FLAG_Z | FLAG_H | FLAG_V | FLAG_N | FLAG_C,
              uint8_t(sign_zero<Size>(r) | parity_flag<Size>(r) | (carry ? FLAG_C : 0)));
    return r;
}

// ---- multiply (no flags): a byte or word factor into a double-width result ----
// rr is the double-width destination; its low half is the first factor.
template<int Size> inline uint32_t alu_mul(uint32_t rr, uint32_t b)
{
    return (rr & Width<Size>::mask) * (b & Width<Size>::mask) & Width<Size + 1>::mask;
}
template<int Size> inline uint32_t alu_muls(uint32_t rr, uint32_t b)
{
    const int64_t p = int64_t(sign_extend<Size>(rr)) * sign_extend<Size>(b);
    return uint32_t(p) & Width<Size + 1>::mask;
}

// ---- divide: a double-width dividend by a byte or word divisor ----
// Remainder in the high half, quotient in the low half, each truncated to it.
// A zero divisor sets V and leaves the dividend; V is 0 otherwise.
template<int Size, bool Signed> inline uint32_t alu_div(uint32_t rr, uint32_t b)
{
    using Half = Width<Size>;
    using Whole = Width<Size + 1>;
    if ((b & Half::mask) == 0) {
        set_flags(FLAG_V, FLAG_V);
        return rr & Whole::mask;
    }
    set_flags(FLAG_V, 0);
    int64_t q, m;
    if constexpr (Signed) {
        const int64_t dividend = sign_extend<Size + 1>(rr);
        const int64_t divisor = sign_extend<Size>(b);
        q = dividend / divisor; // 64-bit: even the most negative dividend by -1 is defined
        m = dividend - q * divisor;
    } else {
        const int64_t dividend = rr & Whole::mask;
        const int64_t divisor = b & Half::mask;
        q = dividend / divisor;
        m = dividend % divisor;
    }
    return ((uint32_t(m) & Half::mask) << Half::bits) | (uint32_t(q) & Half::mask);
}

// ---- decimal adjust of a byte: the first matching row gives the addend and the new C ----
inline uint8_t alu_daa(uint8_t a)
{
    struct Row { uint8_t n, c, h, hi_min, hi_max, lo_min, lo_max, add, new_c; };
    static constexpr Row rows[] = {
        {0, 0, 0, 0x0, 0x9, 0x0, 0x9, 0x00, 0}, {0, 0, 0, 0x0, 0x8, 0xA, 0xF, 0x06, 0},
        {0, 0, 1, 0x0, 0x9, 0x0, 0x3, 0x06, 0}, {0, 0, 0, 0xA, 0xF, 0x0, 0x9, 0x60, 1},
        {0, 0, 0, 0x9, 0xF, 0xA, 0xF, 0x66, 1}, {0, 0, 1, 0xA, 0xF, 0x0, 0x3, 0x66, 1},
        {0, 1, 0, 0x0, 0x2, 0x0, 0x9, 0x60, 1}, {0, 1, 0, 0x0, 0x2, 0xA, 0xF, 0x66, 1},
        {0, 1, 1, 0x0, 0x3, 0x0, 0x3, 0x66, 1}, {1, 0, 0, 0x0, 0x9, 0x0, 0x9, 0x00, 0},
        {1, 0, 1, 0x0, 0x8, 0x6, 0xF, 0xFA, 0}, {1, 1, 0, 0x7, 0xF, 0x0, 0x9, 0xA0, 1},
        {1, 1, 1, 0x6, 0xF, 0x6, 0xF, 0x9A, 1},
    };
    const int hi = a >> 4, lo = a & 0xF;
    uint8_t add = 0;
    int carry = C();
    for (const Row& row : rows) {
        if (row.n == N() && row.c == C() && row.h == H() && hi >= row.hi_min && hi <= row.hi_max &&
            lo >= row.lo_min && lo <= row.lo_max) {
            add = row.add;
            carry = row.new_c;
            break;
        }
    }
    const uint8_t r = uint8_t(a + add);
    set_flags(FLAG_S | FLAG_Z | FLAG_V | FLAG_C,
              uint8_t(sign_zero<0>(r) | parity_flag<0>(r) | (carry ? FLAG_C : 0)));
    return r;
}

// ---- MINC1: count up modulo m + 1 ----
// With m = 0xFFFF the modulus 0x10000 is the whole 16-bit range, so the register
// simply increments (and wraps); no division is involved.
inline uint16_t alu_minc1(uint16_t a, uint16_t m)
{
    const uint32_t p = uint32_t(m) + 1;
    return (a % p == m) ? uint16_t(a - m) : uint16_t(a + 1);
}
