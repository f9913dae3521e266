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
extern uint8_t instruction_bytes[INSTRUCTION_RECORD_SIZE];
extern uint8_t instruction_byte_count;

inline void record_instruction_byte(uint8_t b)
{
    // No instruction is longer than 16 bytes; the guard keeps a runaway decode in bounds.
    if (instruction_byte_count < INSTRUCTION_RECORD_SIZE) instruction_bytes[instruction_byte_count++] = b;
}

inline uint8_t fetch_byte()
{
    const uint8_t b = read_byte(regs.PC);
    regs.PC += 1;
    record_instruction_byte(b);
    return b;
}

// Instruction fetch costs no extra bus states (memory/bus_timing.h): the
// counter is kept as it was.
inline uint16_t fetch_word()
{
    const uint32_t extra = bus_extra_states;
    const uint16_t w = read_word(regs.PC);
    bus_extra_states = extra;
    regs.PC += 2;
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
    const uint32_t extra = bus_extra_states;
    const uint32_t v = read_long(regs.PC);
    bus_extra_states = extra;
    regs.PC += 4;
    for (int i = 0; i < 4; ++i) record_instruction_byte(uint8_t(v >> (8 * i)));
    return v;
}
