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

namespace {

// A word or long at PC as the data path reads it: straight from a read page (its
// storage runs on past the page's end), otherwise through the address map
// without charging its bus states (instruction fetch costs none extra).
template<typename Value, Value (*read)(uint32_t)> Value fetch_value_paged()
{
    const uint32_t pc = regs.PC;
    Value v;
    const uint8_t* page = pc < 0x1000000 ? read_pages[pc >> 16] : nullptr;
    if (page != nullptr) {
        std::memcpy(&v, page + (pc & 0xFFFF), sizeof v);
    } else {
        const uint32_t extra = bus_extra_states;
        v = read(pc);
        bus_extra_states = extra;
    }
    regs.PC = pc + sizeof v;
    for (unsigned i = 0; i < sizeof v; ++i) record_instruction_byte(uint8_t(v >> (8 * i)));
    return v;
}

} // namespace

uint16_t fetch_word_paged() { return fetch_value_paged<uint16_t, read_word>(); }
uint32_t fetch_long_paged() { return fetch_value_paged<uint32_t, read_long>(); }
