// The Z80's memory map: 256 pages of 256 bytes for instruction fetch, data reads and data
// writes, plus ordered region lists that serve pages only partly covered by a region.
//
//   z80core_map_begin();                            // reads 0xFF, writes ignored
//   z80core_map_fetch(0x0000, 0x0FFF, sound_ram);   // and z80core_map_read/write alike
//   z80core_map_read(0x8000, 0x8000, link_read);    // a handler for one address
//   z80core_map_end();                              // appends the catch-all region
//
// Public: the map builder above, z80core_map_ports, and the inline accessors z80_fetch,
// z80_read and z80_write the core uses. A page is either a direct base (the byte at a is
// base + a) or, for reads and writes, a handler. Handlers are called in the middle of an
// instruction while the core keeps its registers in locals, so they must not call the core.
// A read handler may come with a peek: the byte a read would give, without the read's
// effects (sound/z80_loop_skip.h replays loops whose reads can all be peeked).
#pragma once
#include <cstdint>

using Z80ReadHandler = uint8_t (*)(uint16_t address);
// Sets value to what a read of address would give and returns true when that read has no
// effect beyond its value (now: the answer may change, e.g. with a log filter).
using Z80PeekHandler = bool (*)(uint16_t address, uint8_t& value);
using Z80WriteHandler = void (*)(uint16_t address, uint8_t value);
using Z80PortIn = uint8_t (*)(uint16_t port);
using Z80PortOut = void (*)(uint16_t port, uint8_t value);

enum : uint8_t { Z80_REGION_DIRECT = 0, Z80_REGION_HANDLER = 1 };
constexpr uint32_t Z80_REGION_FREE = 0xFFFFFFFF;
constexpr int Z80_REGION_ENTRIES = 64;  // the last one is kept for the catch-all

struct Z80Region {
    uint32_t first, last;  // first == Z80_REGION_FREE: unused entry
    uint8_t kind;
    uint8_t* block;        // direct: address a is block[a - first]
    Z80ReadHandler read;   // handler regions of the read list
    Z80WriteHandler write; // handler regions of the write list
    Z80PeekHandler peek;   // handler regions of the read list; null: reads have effects
};

// Bases are kept as integers: base + a is only formed for addresses inside the region.
extern uintptr_t z80_fetch_page[256];
extern uintptr_t z80_read_page[256];  // 0: the page's handler decides
extern Z80ReadHandler z80_read_handler[256];
extern Z80PeekHandler z80_read_peek[256];   // the handler's peek, or null
extern uintptr_t z80_write_page[256]; // 0: the page's handler decides
extern Z80WriteHandler z80_write_handler[256];
extern Z80Region z80_read_regions[Z80_REGION_ENTRIES];
extern Z80Region z80_write_regions[Z80_REGION_ENTRIES];
extern Z80PortIn z80_port_in;
extern Z80PortOut z80_port_out;
// The handlers of addresses nothing is mapped at (reads give 0xFF, writes are dropped).
extern const Z80ReadHandler z80_unmapped_read;
extern const Z80WriteHandler z80_unmapped_write;
// Counts every change of the map, so that what was learnt about it can be checked as current.
extern uint32_t z80_map_generation;

void z80core_map_begin();
// Fetch pages are mapped whole: block must be readable for every page the region touches.
// A null block unmaps the pages again (fetches there read 0xFF).
void z80core_map_fetch(uint32_t first, uint32_t last, const uint8_t* block);
void z80core_map_read(uint32_t first, uint32_t last, const uint8_t* block);
void z80core_map_read(uint32_t first, uint32_t last, Z80ReadHandler handler, Z80PeekHandler peek = nullptr);
void z80core_map_write(uint32_t first, uint32_t last, uint8_t* block);
void z80core_map_write(uint32_t first, uint32_t last, Z80WriteHandler handler);
void z80core_map_end();
// Replaces the port handlers (z80core_map_begin restores the defaults: 0xFF in, no output).
void z80core_map_ports(Z80PortIn in, Z80PortOut out);

// A data read without effects: false when the address's read has effects.
inline bool z80_peek(unsigned a, uint8_t& value)
{
    const uintptr_t base = z80_read_page[a >> 8];
    if (base) {
        value = *reinterpret_cast<const uint8_t*>(base + a);
        return true;
    }
    const Z80PeekHandler peek = z80_read_peek[a >> 8];
    return peek && peek(uint16_t(a), value);
}

// Inlined into every handler of the core, which is too large for the compiler to inline
// them on its own; a call per memory access costs more than the access.
[[gnu::always_inline]] inline uint8_t z80_fetch(unsigned a)
{
    return *reinterpret_cast<const uint8_t*>(z80_fetch_page[a >> 8] + a);
}
[[gnu::always_inline]] inline uint8_t z80_read(unsigned a)
{
    const uintptr_t base = z80_read_page[a >> 8];
    if (base) return *reinterpret_cast<const uint8_t*>(base + a);
    return z80_read_handler[a >> 8](uint16_t(a));
}
[[gnu::always_inline]] inline void z80_write(unsigned a, unsigned v)
{
    const uintptr_t base = z80_write_page[a >> 8];
    if (base) *reinterpret_cast<uint8_t*>(base + a) = uint8_t(v);
    else z80_write_handler[a >> 8](uint16_t(a), uint8_t(v));
}
