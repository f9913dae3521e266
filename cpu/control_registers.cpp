#include "cpu/control_registers.h"

#include "debugger/message_log.h"

namespace {

// One row of 64 slots per size, indexed by the code shifted right by the size.
struct ControlRegisterNames {
    const char* slot[3][64];
};

constexpr ControlRegisterNames build_names()
{
    ControlRegisterNames n{};
    const char* const mode[4] = {"DMAM0", "DMAM1", "DMAM2", "DMAM3"};
    const char* const count[4] = {"DMAC0", "DMAC1", "DMAC2", "DMAC3"};
    const char* const source[4] = {"DMAS0", "DMAS1", "DMAS2", "DMAS3"};
    const char* const destination[4] = {"DMAD0", "DMAD1", "DMAD2", "DMAD3"};
    for (int ch = 0; ch < 4; ++ch) {
        n.slot[0][0x22 + 4 * ch] = mode[ch];           // codes 0x22, 0x26, 0x2A, 0x2E
        n.slot[1][(0x20 + 4 * ch) >> 1] = count[ch];   // codes 0x20, 0x24, 0x28, 0x2C
        n.slot[2][(0x00 + 4 * ch) >> 2] = source[ch];  // codes 0x00-0x0C
        n.slot[2][(0x10 + 4 * ch) >> 2] = destination[ch]; // codes 0x10-0x1C
    }
    return n;
}

constexpr ControlRegisterNames names = build_names();

const char* shown_name(uint8_t code, int size)
{
    const char* n = control_register_name(code, size);
    return n ? n : UNNAMED_CONTROL_REGISTER;
}

} // namespace

const char* control_register_name(uint8_t code, int size)
{
    if (size < 0 || size > 2) return nullptr;
    const unsigned slot = unsigned(code) >> size;
    return slot < 64 ? names.slot[size][slot] : nullptr;
}

void control_register_store(uint8_t code, int size, uint32_t value)
{
    if (!filter_dma) return;
    const char* n = shown_name(code, size);
    if (size == 0) debug_log("dma: Store: %s = %02X", n, value);
    else if (size == 1) debug_log("dma: Store: %s = %04X", n, value);
    else debug_log("dma: Store: %s = %08X", n, value);
}

uint32_t control_register_load(uint8_t code, int size)
{
    if (filter_dma) {
        const char* n = shown_name(code, size);
        if (size == 0) debug_log("dma: Load: %s (%02X)", n, 0u);
        else if (size == 1) debug_log("dma: Load: %s (%04X)", n, 0u);
        else debug_log("dma: Load: %s (%08X)", n, 0u);
    }
    return 0;
}
