// Instruction fetch at PC and the record of the bytes fetched for the current
// instruction; shared by the interpreter and the disassembler.
//
//   instruction_byte_count = 0;
//   uint8_t op = fetch_byte();     // read at PC, PC += 1, byte recorded
//   uint32_t addr = fetch_24();
#pragma once
#include <cstdint>

#include "cpu/registers.h"
#include "memory/memory.h"

constexpr int INSTRUCTION_RECORD_SIZE = 16;
// One slot per value of the 8-bit count and three more, so that a store of up to
// four bytes at the count is always in bounds without a check on every fetch (no
// instruction is longer than INSTRUCTION_RECORD_SIZE bytes; readers use that many).
constexpr int INSTRUCTION_BYTE_SLOTS = 256 + 3;
extern uint8_t instruction_bytes[INSTRUCTION_BYTE_SLOTS];
extern uint8_t instruction_byte_count;

// While execute_instruction runs an instruction whose first byte lies in a read
// page at least INSTRUCTION_RECORD_SIZE bytes before the page's end: that byte
// in the page. All the instruction's bytes are then in the page, and its fetches
// read them by their place in the record (PC = instruction_address +
// instruction_byte_count while they run; nothing an instruction does before its
// last fetch maps the pages anew). Null otherwise and outside instructions (the
// disassembler): the fetches look up each byte's page.
extern const uint8_t* instruction_window;

// The window's condition on the first byte's address: its page, or null.
[[gnu::always_inline]] inline const uint8_t* window_page(uint32_t pc)
{
    if (pc >= 0x1000000 || (pc & 0xFFFF) > 0x10000 - INSTRUCTION_RECORD_SIZE) return nullptr;
    return read_pages[pc >> 16];
}

inline void record_instruction_byte(uint8_t b) { instruction_bytes[instruction_byte_count++] = b; }

// Code runs from the cartridge or the system ROM nearly always: their read
// pages are tried first, and internal RAM and the rest go the data-read way.
[[gnu::always_inline]] inline uint8_t code_byte(uint32_t a)
{
    if (a < 0x1000000) [[likely]] {
        if (const uint8_t* p = read_pages[a >> 16]) [[likely]] return p[a & 0xFFFF];
    }
    return read_byte(a);
}

// The fetches without a window (fetch.cpp): through the page of each byte.
uint8_t fetch_byte_paged();
uint16_t fetch_word_paged();
uint32_t fetch_long_paged();

// The instruction's next Size bytes from its window: PC moves past them and
// they are recorded (little-endian, as the CPU reads operands).
template<int Size> [[gnu::always_inline]] inline uint32_t take_from_window(const uint8_t* w)
{
    const uint8_t n = instruction_byte_count;
    uint32_t v = 0;
    std::memcpy(&v, w + n, Size);
    regs.PC += Size;
    std::memcpy(&instruction_bytes[n], &v, Size);
    instruction_byte_count = uint8_t(n + Size);
    return v;
}

[[gnu::always_inline]] inline uint8_t fetch_byte()
{
    const uint8_t* const w = instruction_window;
    if (w == nullptr) [[unlikely]] return fetch_byte_paged();
    return uint8_t(take_from_window<1>(w));
}

// Instruction fetch costs no extra bus states (memory/bus_timing.h): the
// counter is kept as it was.
[[gnu::always_inline]] inline uint16_t fetch_word()
{
    const uint8_t* const w = instruction_window;
    if (w == nullptr) [[unlikely]] return fetch_word_paged();
    return uint16_t(take_from_window<2>(w));
}

// A word at PC, then a byte at PC + 2.
[[gnu::always_inline]] inline uint32_t fetch_24()
{
    const uint8_t* const w = instruction_window;
    if (w == nullptr) [[unlikely]] {
        const uint32_t low = fetch_word_paged();
        const uint32_t high = fetch_byte_paged();
        return high << 16 | low;
    }
    return take_from_window<3>(w);
}

// Two bytes, each as fetch_byte reads it (unlike fetch_word's, the second byte's
// page is its own), the first in the low half.
[[gnu::always_inline]] inline uint16_t fetch_two_bytes()
{
    const uint8_t* const w = instruction_window;
    if (w == nullptr) [[unlikely]] {
        const uint16_t first = fetch_byte_paged();
        return uint16_t(fetch_byte_paged() << 8 | first);
    }
    return uint16_t(take_from_window<2>(w));
}

[[gnu::always_inline]] inline uint32_t fetch_long()
{
    const uint8_t* const w = instruction_window;
    if (w == nullptr) [[unlikely]] return fetch_long_paged();
    return take_from_window<4>(w);
}
