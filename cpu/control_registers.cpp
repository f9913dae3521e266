#include "cpu/control_registers.h"

#include "core/log.h"

namespace {

const char* shown_name(uint8_t code, int size)
{
    const char* n = control_register_name(code, size);
    return n ? n : UNNAMED_CONTROL_REGISTER;
}

} // namespace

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
