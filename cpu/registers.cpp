/*
 * Holds the register storage and fills, during static initialisation, the pointer tables that turn
 * a register code and RFP into a storage address. The inline accessors of the header index those
 * tables with the current RFP, so they depend on the build having run. A reset clears the storage
 * but keeps the tables, whose pointers stay valid because regs never moves.
 */
#include "cpu/registers.h"

RegisterFile regs;
uint32_t register_sentinel = REGISTER_SENTINEL_VALUE;
RegisterMap register_map;

namespace {

// The byte a register code names for RFP = rfp, or null when the code names none.
uint8_t* resolve_code(unsigned code, int rfp)
{
    if (code < 0x40)
        return &regs.bytes[code];
    // These codes name the previous bank: with rfp 2, code 0xD4 gives byte 16 + 4 = 20, XBC of
    // bank 1. Bank 0 has none before it.
    if (code >= 0xD0 && code < 0xE0)
        return rfp == 0 ? nullptr : &regs.bytes[(rfp - 1) * 16 + (code & 0x0F)];
    if (code >= 0xE0 && code < 0xF0)
        return &regs.bytes[rfp * 16 + (code & 0x0F)];
    if (code >= 0xF0)
        return &regs.bytes[64 + (code & 0x0F)];
    return nullptr;
}

uint8_t* sentinel_bytes() { return reinterpret_cast<uint8_t*>(&register_sentinel); }

bool build_register_map()
{
    for (int rfp = 0; rfp < 4; ++rfp) {
        for (unsigned code = 0; code < 256; ++code) {
            uint8_t* b = resolve_code(code, rfp);
            register_map.byte_map[rfp][code] = b ? b : sentinel_bytes();
        }
        for (unsigned i = 0; i < 128; ++i) {
            // A word access ignores bit 0: code & 2 picks the low or high half.
            uint8_t* b = resolve_code(i * 2, rfp);
            register_map.word_map[rfp][i] = b ? b : sentinel_bytes();
        }
        for (unsigned i = 0; i < 64; ++i) {
            uint8_t* b = resolve_code(i * 4, rfp);
            register_map.long_map[rfp][i] = b ? b : sentinel_bytes();
        }
    }
    return true;
}

const bool register_map_built = build_register_map();

} // namespace

void cpu_reset()
{
    (void)register_map_built;
    std::memset(regs.bytes, 0, sizeof regs.bytes);
    regs.halted = false;
    regs.SR = 0xF800;
    regs.F_alt = 0;
    register_sentinel = REGISTER_SENTINEL_VALUE;
    set_XSP(0x00000100);
}
