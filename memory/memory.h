// The 24-bit address map of the main CPU and the access side effects.
//
//   uint8_t b = read_byte(0x6F82);  // polls input first
//   write_word(0xB8, 0x5555);       // starts the Z80
//   memory_map_cartridge();         // after rom_image changes
//
// Map: 0x000000-0x00BFFF internal RAM (I/O 0x00-0xFF), 0x200000-0x3FFFFF and
// 0x800000-0x9FFFFF the cartridge, 0xFF0000-0xFFFFFF the system ROM.
// Unmapped accesses raise a memory exception (read 0, write dropped).
// Multi-byte accesses translate the first address only; a value that runs past
// the end of a storage region reads 0 there, and a write stores only the bytes inside.
#pragma once
#include <cstdint>
#include <cstring>

#include "memory/bus_timing.h"

constexpr uint32_t INTERNAL_RAM_SIZE = 0xC000;
// Four guard bytes past the end are always 0, so a word or long read at the
// last addresses needs no check; writes never reach them.
extern uint8_t internal_ram[INTERNAL_RAM_SIZE + 4];

extern const uint8_t io_defaults[128];

// Read pages by address bits 23-16 for storage without side effects (cartridge
// windows and system ROM); null where the slow path decides.
extern const uint8_t* read_pages[256];

void memory_reset();
void memory_map_cartridge();

uint8_t read_byte_slow(uint32_t address);
uint16_t read_word_slow(uint32_t address);
uint32_t read_long_slow(uint32_t address);
void write_byte_slow(uint32_t address, uint8_t value);
void write_word_slow(uint32_t address, uint16_t value);
void write_long_slow(uint32_t address, uint32_t value);

void memory_exception(uint32_t address, bool is_read);
void rtc_refresh();

// Watchpoints: while any exists the debugger closes the fast RAM range by
// setting the top bit of `ram_fast_closed`, which the range tests OR into the
// offset, so every access takes the slow path, which reports it while
// `watch_armed` is set. Without watchpoints the fast path is unchanged.
extern uint32_t ram_fast_closed; // 0, or 0x80000000 while RAM is watched
extern bool watch_armed;
void set_ram_fast_path(bool open);

// The Z80's RAM, 0x7000-0x7FFF, takes the slow path: the Z80 may owe time
// (sound/z80_slice.h), and catches up before the main CPU reads or writes it.
// True when `bytes` bytes from a stay clear of it.
inline bool clear_of_sound_ram(uint32_t a, uint32_t bytes)
{
    return a - (0x7001u - bytes) > 0xFFEu + bytes;
}

// RAM addresses whose reads or writes have side effects all fall below 0x100
// except the pad register 0x6F82 and two read addresses in the Z80's RAM.
inline bool ram_fast_read(uint32_t a, uint32_t bytes = 1)
{
    return ((a - 0x100u) | ram_fast_closed) < INTERNAL_RAM_SIZE - 0x100u && clear_of_sound_ram(a, bytes) && a != 0x6F82;
}
inline bool ram_fast_write(uint32_t a, uint32_t bytes)
{
    return ((a - 0x100u) | ram_fast_closed) <= INTERNAL_RAM_SIZE - 0x100u - bytes && clear_of_sound_ram(a, bytes);
}

inline uint8_t read_byte(uint32_t a)
{
    if (ram_fast_read(a)) return internal_ram[a];
    if (a < 0x1000000) {
        if (const uint8_t* p = read_pages[a >> 16]) return p[a & 0xFFFF];
    }
    return read_byte_slow(a);
}
// Word and long accesses add their extra bus states (memory/bus_timing.h); the
// fast RAM range is all on the 16-bit bus.
inline uint16_t read_word(uint32_t a)
{
    uint16_t v;
    if (ram_fast_read(a, 2)) {
        bus_extra_states += bus_extra_table[0][1][a & 1];
        std::memcpy(&v, &internal_ram[a], 2);
        return v;
    }
    bus_extra_states += bus_extra(a, 1);
    if (a < 0x1000000) {
        if (const uint8_t* p = read_pages[a >> 16]) { std::memcpy(&v, p + (a & 0xFFFF), 2); return v; }
    }
    return read_word_slow(a);
}
inline uint32_t read_long(uint32_t a)
{
    uint32_t v;
    if (ram_fast_read(a, 4)) {
        bus_extra_states += bus_extra_table[0][2][a & 1];
        std::memcpy(&v, &internal_ram[a], 4);
        return v;
    }
    bus_extra_states += bus_extra(a, 2);
    if (a < 0x1000000) {
        if (const uint8_t* p = read_pages[a >> 16]) { std::memcpy(&v, p + (a & 0xFFFF), 4); return v; }
    }
    return read_long_slow(a);
}
inline void write_byte(uint32_t a, uint8_t v)
{
    if (ram_fast_write(a, 1)) { internal_ram[a] = v; return; }
    write_byte_slow(a, v);
}
inline void write_word(uint32_t a, uint16_t v)
{
    if (ram_fast_write(a, 2)) {
        bus_extra_states += bus_extra_table[0][1][a & 1];
        std::memcpy(&internal_ram[a], &v, 2);
        return;
    }
    bus_extra_states += bus_extra(a, 1);
    write_word_slow(a, v);
}
inline void write_long(uint32_t a, uint32_t v)
{
    if (ram_fast_write(a, 4)) {
        bus_extra_states += bus_extra_table[0][2][a & 1];
        std::memcpy(&internal_ram[a], &v, 4);
        return;
    }
    bus_extra_states += bus_extra(a, 2);
    write_long_slow(a, v);
}
