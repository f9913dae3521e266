// The Z80's place in the machine: its memory map, the link byte at 0xBC (the Z80's 0x8000),
// the switch word at 0xB8 and the decoder of sound-chip writes.
//
//   setup_z80_map();                  // once at start-up, before the first reset
//   if (z80_enable() == 0x5555) z80core_run(cycles);
//   sound_chip_write(0x4001, 0x9F);   // logs "sound: TONE1_VOL 15" under filter_sound
//
// Public: z80_enable, setup_z80_map, sound_chip_write. Each chip write goes to the chip
// (sound/t6w28.h, through sound/sound_output.h) and becomes a line of the message log
// under the "Sound Output" filter.
#pragma once
#include <cstdint>

#include "memory/memory.h"

// The 16-bit word at 0xB8: 0x5555 runs the Z80, 0xAA55 routes 0xA0/0xA1 to the sound chip.
inline uint16_t z80_enable() { return uint16_t(internal_ram[0xB8] | internal_ram[0xB9] << 8); }

// Z80 0x0000-0x0FFF is main-CPU 0x7000-0x7FFF of internal RAM.
constexpr uint32_t SOUND_RAM = 0x7000;
// The byte both CPUs read and write: main-CPU 0xBC, Z80 0x8000.
constexpr uint32_t Z80_COMM = 0xBC;

void setup_z80_map();
// Watchpoints on shared RAM: the Z80's writes to its 0x0000-0x0FFF then go through a
// handler that reports them (main-CPU addresses) while watch_armed is set.
void watch_z80_shared_ram(bool watched);
extern bool z80_shared_ram_watched;
// A write to Z80 0x4000 (noise) or 0x4001 (tone and volume registers).
void sound_chip_write(uint16_t address, uint8_t value);

// Decoder state, kept from start-up to exit: the tone (1-3) whose frequency data byte is
// awaited, or 0, and the low 4 bits of that frequency.
extern uint8_t pending_tone;
extern uint8_t pending_tone_low;
