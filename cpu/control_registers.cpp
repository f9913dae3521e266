/*
 * Turns a code and size into a pointer to a field of `dma_channels` and reads or writes through
 * it. `control_register` returns an untyped pointer, and store and load cast it by the same size,
 * so its size tests must match the field widths or a neighbouring field would be touched. With the
 * filter on, logging follows the access and happens even when no register matched.
 */
#include "cpu/control_registers.h"

#include "core/log.h"
#include "core/micro_dma.h"

namespace {

const char* shown_name(uint8_t code, int size)
{
    const char* n = control_register_name(code, size);
    return n ? n : UNNAMED_CONTROL_REGISTER;
}

// The micro-DMA register behind a code at a size: DMASn at 0x00 + 4n and DMADn
// at 0x10 + 4n (32 bits), DMACn at 0x20 + 4n (16 bits), DMAMn at 0x22 + 4n (8
// bits). Null for any other code or size.
void* control_register(uint8_t code, int size)
{
    // Bits 2-3 are the channel: 0x24 gives n = 1, which at size 1 is channel 1's count. The mask
    // keeps n in 0-3 even for codes rejected below.
    const int n = (code >> 2) & 3;
    DmaChannel& ch = dma_channels[n];
    if (size == 2 && code < 0x20 && (code & 3) == 0) return code < 0x10 ? &ch.source : &ch.destination;
    if (size == 1 && code >= 0x20 && code < 0x30 && (code & 3) == 0) return &ch.count;
    if (size == 0 && code >= 0x20 && code < 0x30 && (code & 3) == 2) return &ch.mode;
    return nullptr;
}

} // namespace

void control_register_store(uint8_t code, int size, uint32_t value)
{
    if (void* reg = control_register(code, size)) {
        if (size == 0) *static_cast<uint8_t*>(reg) = uint8_t(value);
        else if (size == 1) *static_cast<uint16_t*>(reg) = uint16_t(value);
        else *static_cast<uint32_t*>(reg) = value;
    }
    if (!filter_dma) return;
    const char* n = shown_name(code, size);
    if (size == 0) debug_log("dma: Store: %s = %02X", n, value);
    else if (size == 1) debug_log("dma: Store: %s = %04X", n, value);
    else debug_log("dma: Store: %s = %08X", n, value);
}

uint32_t control_register_load(uint8_t code, int size)
{
    uint32_t value = 0;
    if (const void* reg = control_register(code, size)) {
        if (size == 0) value = *static_cast<const uint8_t*>(reg);
        else if (size == 1) value = *static_cast<const uint16_t*>(reg);
        else value = *static_cast<const uint32_t*>(reg);
    }
    if (filter_dma) {
        const char* n = shown_name(code, size);
        if (size == 0) debug_log("dma: Load: %s (%02X)", n, value);
        else if (size == 1) debug_log("dma: Load: %s (%04X)", n, value);
        else debug_log("dma: Load: %s (%08X)", n, value);
    }
    return value;
}
