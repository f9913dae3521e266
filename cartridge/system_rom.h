// The 64 KiB system ROM at 0xFF0000-0xFFFFFF, embedded at build time (firmware/).
//
//   uint32_t vector = read_long(0xFFFE00 + 4 * n);   // a BIOS routine's address
//   system_rom[0xFFFE] = 0x68;                       // reset's idle-loop patch
//   system_rom[0xFFFF] = 0xFE;
//
// The CPU reads it through the address map; its writes there are memory
// exceptions. Only reset changes it (the last two bytes, without a cartridge).
#pragma once
#include <cstdint>

constexpr uint32_t SYSTEM_ROM_SIZE = 0x10000;
// Writable copy of the embedded image (reset patches its last two bytes), with
// four zero bytes past the end for multi-byte reads at 0xFFFFFD-0xFFFFFF.
extern uint8_t system_rom[SYSTEM_ROM_SIZE + 4];
