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
// One slot per value of the 8-bit count, so that a store at the count is always
// in bounds without a check on every fetched byte (no instruction is longer than
// INSTRUCTION_RECORD_SIZE bytes; readers use that many).
constexpr int INSTRUCTION_BYTE_SLOTS = 256;
extern uint8_t instruction_bytes[INSTRUCTION_BYTE_SLOTS];
extern uint8_t instruction_byte_count;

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

[[gnu::always_inline]] inline uint8_t fetch_byte()
{
    const uint32_t pc = regs.PC;
    const uint8_t b = code_byte(pc);
    regs.PC = pc + 1;
    record_instruction_byte(b);
    return b;
}

// Instruction fetch costs no extra bus states (memory/bus_timing.h): the
// counter is kept as it was.
inline uint16_t fetch_word()
{
    const uint32_t pc = regs.PC;
    uint16_t w;
    // As read_word reads a read page (its storage runs on past the page's end).
    const uint8_t* page = pc < 0x1000000 ? read_pages[pc >> 16] : nullptr;
    if (page != nullptr) [[likely]] {
        std::memcpy(&w, page + (pc & 0xFFFF), 2);
    } else {
        const uint32_t extra = bus_extra_states;
        w = read_word(pc);
        bus_extra_states = extra;
    }
    regs.PC = pc + 2;
    record_instruction_byte(uint8_t(w));
    record_instruction_byte(uint8_t(w >> 8));
    return w;
}

// A word at PC, then a byte at PC + 2.
inline uint32_t fetch_24()
{
    const uint32_t low = fetch_word();
    const uint32_t high = fetch_byte();
    return high << 16 | low;
}

inline uint32_t fetch_long()
{
    const uint32_t pc = regs.PC;
    uint32_t v;
    const uint8_t* page = pc < 0x1000000 ? read_pages[pc >> 16] : nullptr;
    if (page != nullptr) [[likely]] {
        std::memcpy(&v, page + (pc & 0xFFFF), 4);
    } else {
        const uint32_t extra = bus_extra_states;
        v = read_long(pc);
        bus_extra_states = extra;
    }
    regs.PC = pc + 4;
    for (int i = 0; i < 4; ++i) record_instruction_byte(uint8_t(v >> (8 * i)));
    return v;
}
