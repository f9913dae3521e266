// Precomputed flag tables of the Z80 core (built at compile time in z80_tables.cpp).
//
//   f = (f & Z80_C) | z80_inc_flags[old];          // INC r, by the old value
//   const uint16_t af = z80_daa[daa_index(f, a)];  // DAA: new A in the high byte, F low
//   f = z80_szp[a];                                 // S, Z and parity of a result
#pragma once
#include <array>
#include <cstdint>

enum : uint8_t {
    Z80_C = 0x01, Z80_N = 0x02, Z80_PV = 0x04, Z80_X = 0x08,
    Z80_H = 0x10, Z80_Y = 0x20, Z80_Z = 0x40, Z80_S = 0x80,
};

extern const std::array<uint8_t, 256> z80_sz;        // S, Z
extern const std::array<uint8_t, 256> z80_szp;       // S, Z, P (even parity)
extern const std::array<uint8_t, 256> z80_inc_flags; // S Z Y H X V of old + 1
extern const std::array<uint8_t, 256> z80_dec_flags; // S Z Y H X V N of old - 1
// Indexed by H, N, C and A: H << 10 | N << 9 | C << 8 | A.
extern const std::array<uint16_t, 2048> z80_daa;

inline unsigned daa_index(unsigned f, unsigned a)
{
    return (f & Z80_H) << 6 | (f & Z80_N) << 8 | (f & Z80_C) << 8 | a;
}
