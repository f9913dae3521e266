// The 64 KiB system ROM at 0xFF0000-0xFFFFFF, embedded at build time.
#pragma once
#include <cstdint>

constexpr uint32_t SYSTEM_ROM_SIZE = 0x10000;
// Writable copy of the embedded image (reset patches its last two bytes), with
// four zero bytes past the end for multi-byte reads at 0xFFFFFD-0xFFFFFF.
extern uint8_t system_rom[SYSTEM_ROM_SIZE + 4];
