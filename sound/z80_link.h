// The main CPU's side of the Z80: the control word at 0xB8 and the sound-chip ports.
#pragma once
#include <cstdint>

#include "memory/memory.h"

// The 16-bit word at 0xB8: 0x5555 runs the Z80, 0xAA55 routes 0xA0/0xA1 to the sound chip.
inline uint16_t z80_enable() { return uint16_t(internal_ram[0xB8] | internal_ram[0xB9] << 8); }

void setup_z80_map();
void sound_chip_write(uint16_t address, uint8_t value);
