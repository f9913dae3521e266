#include "cpu/fetch.h"

uint8_t instruction_bytes[INSTRUCTION_BYTE_SLOTS];
uint8_t instruction_byte_count = 0;
const uint8_t* instruction_window = nullptr;

uint8_t fetch_byte_paged()
{
    const uint32_t pc = regs.PC;
    const uint8_t b = code_byte(pc);
    regs.PC = pc + 1;
    record_instruction_byte(b);
    return b;
}

uint16_t fetch_word_paged()
{
    const uint32_t pc = regs.PC;
    uint16_t w;
    // As read_word reads a read page (its storage runs on past the page's end).
    const uint8_t* page = pc < 0x1000000 ? read_pages[pc >> 16] : nullptr;
    if (page != nullptr) {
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

uint32_t fetch_long_paged()
{
    const uint32_t pc = regs.PC;
    uint32_t v;
    const uint8_t* page = pc < 0x1000000 ? read_pages[pc >> 16] : nullptr;
    if (page != nullptr) {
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
