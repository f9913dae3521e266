/*
 * Evaluates each possible index once and packs the resulting flags, and for DAA also the new A, so
 * that an instruction gets them with one load. sign_zero and parity supply the bits that several
 * tables share. The INC and DEC entries leave C clear, because those instructions keep the old
 * carry and the caller ORs it in.
 */
#include "sound/z80_tables.h"

#include <bit>

namespace {

constexpr uint8_t sign_zero(unsigned v) { return uint8_t((v & Z80_S) | (v == 0 ? Z80_Z : 0)); }
constexpr uint8_t parity(unsigned v) { return std::popcount(v & 0xFF) % 2 == 0 ? Z80_PV : 0; }

constexpr std::array<uint8_t, 256> build_sz()
{
    std::array<uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v) t[v] = sign_zero(v);
    return t;
}

constexpr std::array<uint8_t, 256> build_szp()
{
    std::array<uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v) t[v] = uint8_t(sign_zero(v) | parity(v));
    return t;
}

constexpr std::array<uint8_t, 256> build_inc()
{
    std::array<uint8_t, 256> t{};
    for (unsigned old = 0; old < 256; ++old) {
        const unsigned v = (old + 1) & 0xFF;
        // H is set when the low nibble wraps to 0, and V only on the step from 0x7F to 0x80: old
        // 0x7F gives S, H and PV, 0x94.
        t[old] = uint8_t(sign_zero(v) | (v & (Z80_Y | Z80_X)) | ((v & 0x0F) == 0 ? Z80_H : 0) |
                         (v == 0x80 ? Z80_PV : 0));
    }
    return t;
}

constexpr std::array<uint8_t, 256> build_dec()
{
    std::array<uint8_t, 256> t{};
    for (unsigned old = 0; old < 256; ++old) {
        // Unsigned wrap and the mask turn old 0 into 0xFF; its entry is S, Y, H, X and N, 0xBA.
        const unsigned v = (old - 1) & 0xFF;
        t[old] = uint8_t(sign_zero(v) | (v & (Z80_Y | Z80_X)) | ((old & 0x0F) == 0 ? Z80_H : 0) |
                         (old == 0x80 ? Z80_PV : 0) | Z80_N);
    }
    return t;
}

// The DAA rule: correct by 0x06 when H is set or the low nibble is above 9, and by 0x60
// when C is set or A is above 0x99; subtract after a subtraction (N), add otherwise.
constexpr std::array<uint16_t, 2048> build_daa()
{
    std::array<uint16_t, 2048> t{};
    for (unsigned index = 0; index < 2048; ++index) {
        const unsigned a = index & 0xFF;
        const bool c = index & 0x100, n = index & 0x200, h = index & 0x400;
        const unsigned low = a & 0x0F;
        unsigned correction = 0;
        if (h || low > 9) correction |= 0x06;
        if (c || a > 0x99) correction |= 0x60;
        const unsigned result = (n ? a - correction : a + correction) & 0xFF;
        // After an addition, adding 6 carries out of the low nibble exactly when it is above 9;
        // after a subtraction, a borrow remains only if H was set and the nibble is below 6.
        const bool new_h = n ? (h && low < 6) : (low > 9);
        const bool new_c = c || a > 0x99;
        const unsigned f = sign_zero(result) | (result & (Z80_Y | Z80_X)) | parity(result) | (new_h ? Z80_H : 0) |
                           (n ? Z80_N : 0) | (new_c ? Z80_C : 0);
        // With all flags clear, A = 0x9A is corrected by 0x66 to 0x00 with Z, H, PV and C set, so
        // the entry is 0x0055.
        t[index] = uint16_t(result << 8 | f);
    }
    return t;
}

} // namespace

constexpr std::array<uint8_t, 256> z80_sz = build_sz();
constexpr std::array<uint8_t, 256> z80_szp = build_szp();
constexpr std::array<uint8_t, 256> z80_inc_flags = build_inc();
constexpr std::array<uint8_t, 256> z80_dec_flags = build_dec();
constexpr std::array<uint16_t, 2048> z80_daa = build_daa();
