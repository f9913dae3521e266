// The arithmetic and flag helpers against hand-worked values.
#include <gtest/gtest.h>

#include "cpu/alu.h"

namespace {

// The mask is 0xD7, the six arithmetic flags. Bits 0x20 and 0x08 fall outside it, so comparisons
// through flag_byte() ignore whatever a helper leaves there.
constexpr uint8_t SZHVNC = FLAG_S | FLAG_Z | FLAG_H | FLAG_V | FLAG_N | FLAG_C;

uint8_t flag_byte() { return uint8_t(regs.SR) & SZHVNC; }
// Overwrites the whole of SR, with 0xF8 in the upper byte, so no flag left by an earlier case can
// leak into the next one.
void set_flag_byte(uint8_t f) { regs.SR = uint16_t(0xF800 | f); }

// Unscoped, so a value streams as a plain number in the failure messages: "helper 4" is ADD16.
enum Helper { ADD8, ADC8, SUB8, SBC8, ADD16, ADC16, SUB16, SBC16, ADD32, ADC32, SUB32, SBC32 };

// Cuts the operands to the helper's width and widens its result back to 32 bits, so one table can
// hold every width. The carry-in is not an argument: the helpers take it from regs.SR, which the
// caller must set first.
uint32_t call(Helper h, uint32_t a, uint32_t b)
{
    switch (h) {
    case ADD8: return add8(uint8_t(a), uint8_t(b));
    case ADC8: return adc8(uint8_t(a), uint8_t(b));
    case SUB8: return sub8(uint8_t(a), uint8_t(b));
    case SBC8: return sbc8(uint8_t(a), uint8_t(b));
    case ADD16: return add16(uint16_t(a), uint16_t(b));
    case ADC16: return adc16(uint16_t(a), uint16_t(b));
    case SUB16: return sub16(uint16_t(a), uint16_t(b));
    case SBC16: return sbc16(uint16_t(a), uint16_t(b));
    case ADD32: return add32(a, b);
    case ADC32: return adc32(a, b);
    case SUB32: return sub32(a, b);
    default: return sbc32(a, b);
    }
}

// One hand-worked row. flags_after is the complete expected flag byte rather than only the flags
// that change, so a flag the helper has to preserve must be written there too, as H is in the
// 32-bit rows.
struct ArithmeticCase {
    Helper helper;
    uint32_t a, b;
    uint8_t flags_before; // the carry-in, and H for the long helpers that keep it
    uint32_t result;
    uint8_t flags_after;
};

// Flags as S Z - H - V N C: 0x80 S, 0x40 Z, 0x10 H, 0x04 V, 0x02 N, 0x01 C.
const ArithmeticCase arithmetic_cases[] = {
    {ADD8, 0x7F, 0x01, 0x00, 0x80, 0x94},       // S H V
    {ADD8, 0xFF, 0x01, 0x00, 0x00, 0x51},       // Z H C
    {ADD8, 0x80, 0x80, 0x00, 0x00, 0x45},       // Z V C, no half carry
    {ADD8, 0x0F, 0x01, 0x01, 0x10, 0x10},       // carry-in ignored by ADD
    {ADC8, 0xFE, 0x01, 0x01, 0x00, 0x51},
    {ADC8, 0x0E, 0x01, 0x01, 0x10, 0x10},
    {ADC8, 0x7F, 0x00, 0x01, 0x80, 0x94},
    {SUB8, 0x00, 0x01, 0x00, 0xFF, 0x93},       // S H N C
    {SUB8, 0x80, 0x01, 0x00, 0x7F, 0x16},       // H V N
    {SUB8, 0x05, 0x05, 0x01, 0x00, 0x42},       // Z N
    {SBC8, 0x10, 0x0F, 0x01, 0x00, 0x52},       // Z H N
    {SBC8, 0x00, 0x00, 0x01, 0xFF, 0x93},
    {ADD16, 0x7FFF, 0x0001, 0x00, 0x8000, 0x94},
    {ADD16, 0xFFFF, 0x0001, 0x00, 0x0000, 0x51},
    {ADD16, 0x0FFF, 0x0001, 0x00, 0x1000, 0x10}, // half carry out of bit 3
    {ADD16, 0x0800, 0x0800, 0x00, 0x1000, 0x00}, // not out of bit 11
    {ADC16, 0xFFFE, 0x0001, 0x01, 0x0000, 0x51},
    {SUB16, 0x8000, 0x0001, 0x00, 0x7FFF, 0x16},
    {SBC16, 0x0000, 0x0000, 0x01, 0xFFFF, 0x93},
    {SBC16, 0x1234, 0x1233, 0x01, 0x0000, 0x42},
    {ADD32, 0xFFFFFFFF, 1, 0x00, 0, 0x41},       // Z C, H kept clear
    {ADD32, 0xFFFFFFFF, 1, 0x10, 0, 0x51},       // H kept set
    {ADD32, 0x7FFFFFFF, 1, 0x00, 0x80000000, 0x84},
    {ADD32, 0x80000000, 0x80000000, 0x00, 0, 0x45},
    {ADC32, 0xFFFFFFFF, 0, 0x01, 0, 0x41},
    {ADC32, 0xFFFFFFFF, 0xFFFFFFFF, 0x01, 0xFFFFFFFF, 0x81},
    {SUB32, 0, 1, 0x00, 0xFFFFFFFF, 0x83},       // S N C, H kept
    {SUB32, 0x80000000, 1, 0x10, 0x7FFFFFFF, 0x16},
    {SBC32, 5, 5, 0x01, 0xFFFFFFFF, 0x83},
    {SBC32, 0, 0xFFFFFFFF, 0x01, 0, 0x43},       // borrow of the full 33-bit subtrahend
};

TEST(ArithmeticHelpers, ResultAndFlagsAtEveryWidth)
{
    for (const ArithmeticCase& c : arithmetic_cases) {
        // Must come before the call, since both the carry-in and a preserved H are read from SR.
        // ADC8 0xFE + 0x01 with C set gives 0x100, so the result is 0x00 with Z, H and C: 0x51.
        set_flag_byte(c.flags_before);
        const uint32_t r = call(c.helper, c.a, c.b);
        EXPECT_EQ(r, c.result) << "helper " << c.helper << " a=" << std::hex << c.a << " b=" << c.b;
        EXPECT_EQ(flag_byte(), c.flags_after) << "helper " << c.helper << " a=" << std::hex << c.a << " b=" << c.b;
    }
}

TEST(ArithmeticHelpers, LeaveTheBankAndMaskBitsAlone)
{
    // Written directly because set_flag_byte would force the upper byte to 0xF8 and hide a change
    // there. The low byte starts as all ones, so bits 0x20 and 0x08 must survive the addition as
    // ones, next to the upper byte 0xB3.
    regs.SR = 0xB3FF;
    add8(1, 1);
    EXPECT_EQ(regs.SR & 0xFF28, 0xB328);
}

TEST(ParityHelpers, SetVForAnEvenNumberOfOnes)
{
    // The value is cut to the width under test before counting: 0x1FF at 8 bits becomes 0xFF,
    // eight ones, hence even. 0x0100 at 16 bits has its single one in the upper byte, so a helper
    // that counted only the low byte would fail.
    struct { int width; uint32_t value; bool even; } cases[] = {
        {8, 0x00, true}, {8, 0x03, true}, {8, 0x07, false}, {8, 0x1FF, true /* bit 8 ignored */},
        {16, 0x0100, false}, {16, 0x8001, true}, {32, 0x80000001, true}, {32, 0x80000000, false},
    };
    for (const auto& c : cases) {
        // V starts at the opposite of the expected value, so a helper that never writes V fails in
        // both directions.
        set_flag_byte(c.even ? 0 : FLAG_V);
        if (c.width == 8) parity8(uint8_t(c.value));
        else if (c.width == 16) parity16(uint16_t(c.value));
        else parity32(c.value);
        EXPECT_EQ(V(), c.even ? 1 : 0) << c.width << " " << std::hex << c.value;
    }
}

TEST(IncrementDecrement, FlagRules)
{
    // The flags column leaves out C, which the loop sets beforehand and adds to the expectation.
    // 0xFF + 1 wraps to 0x00 and expects 0x50 | 0x01.
    struct { bool inc; uint32_t a, n, result; uint8_t flags; } cases[] = {
        {true, 0x7F, 1, 0x80, 0x94},  // S H V
        {true, 0xFF, 1, 0x00, 0x50},  // Z H, C untouched
        {true, 0x08, 8, 0x10, 0x10},
        {false, 0x00, 1, 0xFF, 0x96}, // S H V N: non-negative to negative
        {false, 0x80, 1, 0x7F, 0x12}, // H N, no V
        {false, 0x10, 8, 0x08, 0x12},
    };
    for (const auto& c : cases) {
        set_flag_byte(FLAG_C);
        const uint32_t r = c.inc ? alu_inc<0>(c.a, c.n) : alu_dec<0>(c.a, c.n);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(flag_byte(), c.flags | FLAG_C) << std::hex << c.a;
    }
}

TEST(ShiftsAndRotates, CountsAndCarries)
{
    // Sizes 0, 1 and 2 are 8, 16 and 32 bits, and carry is the last bit shifted out. SLA of the
    // word 0x4000 by 2 passes through 0x8000 with carry 0, then reaches 0x0000 with carry 1.
    struct { int op, size; uint32_t a; int k; uint32_t result; bool carry; } cases[] = {
        {SHIFT_RLC, 0, 0x81, 16, 0x81, true},  // count 0 = 16 steps: back where it started
        {SHIFT_RLC, 0, 0x81, 1, 0x03, true},
        {SHIFT_RRC, 0, 0x01, 1, 0x80, true},
        {SHIFT_RRC, 1, 0x0002, 2, 0x8000, true},
        {SHIFT_RLC, 2, 0x80000000, 1, 0x00000001, true},
        {SHIFT_RLC, 2, 0x12345678, 16, 0x56781234, false},
        {SHIFT_SLA, 0, 0x81, 1, 0x02, true},
        {SHIFT_SLL, 0, 0xFF, 16, 0x00, false}, // everything shifted out
        {SHIFT_SLA, 1, 0x4000, 2, 0x0000, true},
        {SHIFT_SRA, 0, 0x81, 1, 0xC0, true},
        {SHIFT_SRA, 1, 0x8000, 16, 0xFFFF, true}, // copies of the sign bit
        {SHIFT_SRA, 2, 0x80000000, 4, 0xF8000000, false},
        {SHIFT_SRL, 0, 0x81, 1, 0x40, true},
        {SHIFT_SRL, 2, 0x00010000, 16, 0x00000001, false},
    };
    for (const auto& c : cases) {
        // H and N start set so that the later check for zero proves the shift clears them.
        set_flag_byte(FLAG_H | FLAG_N);
        uint32_t r = 0;
        auto go = [&](auto fn) { r = fn(c.a, c.k); };
        // Operation and size are template arguments of alu_shift, so the table's run-time values
        // need a switch over the instantiations. op * 3 + size is unique for each pair because
        // size stays below 3.
        switch (c.op * 3 + c.size) {
#define CASE(op, size) case op * 3 + size: go(alu_shift<op, size>); break;
            CASE(SHIFT_RLC, 0) CASE(SHIFT_RLC, 1) CASE(SHIFT_RLC, 2) CASE(SHIFT_RRC, 0) CASE(SHIFT_RRC, 1)
            CASE(SHIFT_RRC, 2) CASE(SHIFT_SLA, 0) CASE(SHIFT_SLA, 1) CASE(SHIFT_SLA, 2) CASE(SHIFT_SRA, 0)
            CASE(SHIFT_SRA, 1) CASE(SHIFT_SRA, 2) CASE(SHIFT_SLL, 0) CASE(SHIFT_SLL, 1) CASE(SHIFT_SLL, 2)
            CASE(SHIFT_SRL, 0) CASE(SHIFT_SRL, 1) CASE(SHIFT_SRL, 2)
#undef CASE
        default: FAIL();
        }
        EXPECT_EQ(r, c.result) << "op " << c.op << " size " << c.size << " a " << std::hex << c.a;
        EXPECT_EQ(C(), c.carry ? 1 : 0) << "op " << c.op << " a " << std::hex << c.a;
        EXPECT_EQ(H() | N(), 0);
        EXPECT_EQ(Z(), r == 0 ? 1 : 0);
        // V is the parity of the result: 0x81 rotated left once gives 0x03, two ones, so V is 1.
        // Counting all 32 bits works for narrow sizes because their expected results have zero
        // upper bits.
        EXPECT_EQ(V(), (std::popcount(r) % 2 == 0) ? 1 : 0);
    }
}

TEST(MultiplyDivide, ResultsLayoutAndOverflow)
{
    EXPECT_EQ(alu_mul<0>(0x12FF, 0xFF), 0xFE01u);          // low byte of the destination only
    EXPECT_EQ(alu_muls<0>(0x00FF, 0xFF), 0x0001u);         // -1 x -1
    EXPECT_EQ(alu_muls<0>(0x0080, 0x7F), 0xC080u);         // -128 x 127
    EXPECT_EQ(alu_mul<1>(0xFFFF, 0xFFFF), 0xFFFE0001u);
    EXPECT_EQ(alu_muls<1>(0x8000, 0x8000), 0x40000000u);

    // The result packs the remainder in the upper half and the quotient in the lower: 0x12345 /
    // 0x10 is 0x1234 remainder 5, so 0x00051234. Signed quotients round towards zero and the
    // remainder takes the dividend's sign. A zero divisor returns the dividend unchanged with V
    // set.
    struct { bool is_signed; int size; uint32_t rr, divisor, result; bool v; } cases[] = {
        {false, 0, 0x0107, 0x02, 0x0183, false},          // quotient 0x83, remainder 1
        {true, 0, 0xFFF9, 0x02, 0xFFFD, false},           // -7 / 2 = -3 rem -1
        {false, 0, 0xFFFF, 0x01, 0x00FF, false},          // quotient truncated, V stays 0
        {false, 0, 0x1234, 0x00, 0x1234, true},           // divide by zero
        {false, 1, 0x00012345, 0x0010, 0x00051234, false},
        {true, 1, 0x80000000, 0xFFFF, 0x00000000, false}, // most negative / -1, defined
        {true, 1, 0xFFFFFFF9, 0x0002, 0xFFFFFFFD, false},
        {true, 1, 0x00000007, 0xFFFE, 0x0001FFFD, false}, // 7 / -2 = -3 rem 1
        {true, 1, 0x5555, 0x0000, 0x5555, true},
    };
    for (const auto& c : cases) {
        // V starts inverted here as well, so both setting it on a zero divisor and clearing it
        // otherwise are proved.
        set_flag_byte(c.v ? 0 : FLAG_V);
        uint32_t r;
        if (c.size == 0) r = c.is_signed ? alu_div<0, true>(c.rr, c.divisor) : alu_div<0, false>(c.rr, c.divisor);
        else r = c.is_signed ? alu_div<1, true>(c.rr, c.divisor) : alu_div<1, false>(c.rr, c.divisor);
        EXPECT_EQ(r, c.result) << std::hex << c.rr << " / " << c.divisor;
        EXPECT_EQ(V(), c.v ? 1 : 0) << std::hex << c.rr << " / " << c.divisor;
    }
}

TEST(DecimalAdjust, FollowsTheTable)
{
    // Without N the adjustment adds: 0x9A + 0x66 is 0x100, leaving 0x00 with carry. With N it
    // subtracts: 0x70 with C loses 0x60 and gives 0x10. The 0x0F + 0xFA row overflows a byte yet
    // expects C clear, so C is not simply the carry of that addition.
    struct { uint8_t a, flags_before, result; bool carry; } cases[] = {
        {0x0F, 0x00, 0x15, false},
        {0x9A, 0x00, 0x00, true},
        {0x45, 0x00, 0x45, false},
        {0xA0, 0x00, 0x00, true},
        {0x13, FLAG_H, 0x19, false},
        {0x25, FLAG_C, 0x85, true},
        {0x0F, FLAG_N | FLAG_H, 0x09, false},  // 0x0F + 0xFA
        {0x7A, FLAG_N | FLAG_C, 0x7A, true},   // no row matches: unchanged, C kept
        {0x70, FLAG_N | FLAG_C, 0x10, true},
        {0x66, FLAG_N | FLAG_C | FLAG_H, 0x00, true},
    };
    for (const auto& c : cases) {
        set_flag_byte(c.flags_before);
        const uint8_t r = alu_daa(c.a);
        EXPECT_EQ(r, c.result) << std::hex << int(c.a) << " flags " << int(c.flags_before);
        EXPECT_EQ(C(), c.carry ? 1 : 0) << std::hex << int(c.a);
        EXPECT_EQ(Z(), r == 0 ? 1 : 0);
        EXPECT_EQ(H(), (c.flags_before & FLAG_H) ? 1 : 0); // H and N keep their values
        EXPECT_EQ(N(), (c.flags_before & FLAG_N) ? 1 : 0);
    }
}

TEST(ModuloIncrement, WrapsAtTheModulus)
{
    // The second argument is the modulus less one. With 3 the low two bits cycle and the upper
    // bits stay: 3 returns to 0, and 7, which is 4 + 3, returns to 4.
    EXPECT_EQ(alu_minc1(3, 3), 0);
    EXPECT_EQ(alu_minc1(2, 3), 3);
    EXPECT_EQ(alu_minc1(7, 3), 4);      // 7 mod 4 = 3: back by m
    EXPECT_EQ(alu_minc1(0xFFFF, 0xFFFF), 0);
    EXPECT_EQ(alu_minc1(5, 0xFFFF), 6);
    EXPECT_EQ(alu_minc1(0, 0), 0);      // modulus 1
}

} // namespace
