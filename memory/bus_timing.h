// Extra states of a main-CPU data access beyond the instruction counts of the
// CPU book's Appendix B, which assume a 16-bit bus with 0 waits.
//
// From the CPU book's chapters on bus cycles and dynamic bus sizing (its Table
// 6.1): a 0-wait bus cycle takes 2 states; an 8-bit bus splits a word into 2
// bus cycles and a long into 4 (one or two more than a 16-bit bus needs); a
// 16-bit bus splits a word or a long that starts at an odd address into one
// cycle more. On the console the I/O registers (0x00-0xFF) and the cartridge
// are on 8-bit buses; internal RAM, video RAM and, as far as is known, the
// system ROM are on a 16-bit bus with 0 waits. Instruction fetch is not
// charged: the prefetch queue fills while the CPU works, and the book's counts
// include it.
#pragma once
#include <cstdint>

// Extra states of the current instruction's data accesses, added up by the
// accessors in memory/memory.h; each emulation step clears it.
extern uint32_t bus_extra_states;

// bus_extra_table[8-bit bus][size: 0 byte, 1 word, 2 long][odd address]
inline constexpr uint8_t bus_extra_table[2][3][2] = {
    {{0, 0}, {0, 2}, {0, 2}}, // 16-bit bus
    {{0, 0}, {2, 2}, {4, 4}}, // 8-bit bus
};

inline bool on_8bit_bus(uint32_t a)
{
    return a < 0x100 || (a >= 0x200000 && a < 0x400000) || (a >= 0x800000 && a < 0xA00000);
}

// Size 0 byte, 1 word, 2 long.
inline uint32_t bus_extra(uint32_t a, int size)
{
    return bus_extra_table[on_8bit_bus(a)][size][a & 1];
}
