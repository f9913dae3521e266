#include "core/micro_dma.h"

#include "core/interrupts.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "memory/memory.h"

DmaChannel dma_channels[4];
uint8_t dma_end_pending = 0;
uint8_t dma_transfer_pending = 0;
uint32_t dma_states = 0;

namespace {

// Start-vector values of the interrupt sources that can start a channel.
uint8_t start_vector_of(int interrupt_number)
{
    if (interrupt_number == 5) return 0x0B;
    if (interrupt_number >= 7 && interrupt_number <= 10) return uint8_t(0x10 + interrupt_number - 7);
    return 0;
}

// DMAMn: bits 4-2 the kind, bits 1-0 the size (0 byte, 1 word, 2 long).
enum : int { DST_INC = 0, DST_DEC = 1, SRC_INC = 2, SRC_DEC = 3, FIXED = 4, COUNTER = 5 };

// States per transfer on a 16-bit bus at even addresses (datasheet's mode table).
constexpr uint32_t TRANSFER_STATES[3] = {8, 8, 12};
constexpr uint32_t COUNTER_STATES = 5;

uint32_t read_sized(uint32_t a, int size)
{
    if (size == 0) return read_byte(a);
    if (size == 1) return read_word(a);
    return read_long(a);
}
void write_sized(uint32_t a, int size, uint32_t v)
{
    if (size == 0) write_byte(a, uint8_t(v));
    else if (size == 1) write_word(a, uint16_t(v));
    else write_long(a, v);
}

// Priority of channel n's end interrupt: bits 6-4 of the register whose bits
// 2-0 hold timer n's priority, where the firmware's INTLVSET puts it.
constexpr uint16_t end_priority_register[4] = {0x73, 0x74, 0x79, 0x7A};
int end_priority(int n) { return (internal_ram[end_priority_register[n]] >> 4) & 7; }

void transfer(int n)
{
    // The step that pays for the transfer can be longer than a timer tick:
    // the timers take it on its own (core/timers.cpp).
    timer_clocks_quiet = 0;
    DmaChannel& ch = dma_channels[n];
    const int kind = (ch.mode >> 2) & 7;
    int size = ch.mode & 3;
    if (size == 3) size = 2;
    if (kind == COUNTER) {
        ch.source += 1;
        dma_states += COUNTER_STATES;
    } else {
        // Only the low 24 bits of the address registers reach the bus. The
        // accesses' own bus extras are the datasheet's 2 states per side on an
        // 8-bit bus or at an odd address.
        const uint32_t saved = bus_extra_states;
        bus_extra_states = 0;
        write_sized(ch.destination & 0xFFFFFF, size, read_sized(ch.source & 0xFFFFFF, size));
        dma_states += TRANSFER_STATES[size] + bus_extra_states;
        bus_extra_states = saved;
        const uint32_t step = 1u << size;
        switch (kind) {
        case DST_INC: ch.destination += step; break;
        case DST_DEC: ch.destination -= step; break;
        case SRC_INC: ch.source += step; break;
        case SRC_DEC: ch.source -= step; break;
        default: break; // fixed addresses
        }
    }
    ch.count = uint16_t(ch.count - 1);
    if (ch.count != 0) return;
    // The last transfer: the channel stops and asks for its end interrupt.
    internal_ram[DMA_START_VECTORS + n] = 0;
    const int priority = end_priority(n);
    if (priority == 0 || priority == 7) return; // the end interrupt is disabled
    dma_end_pending |= uint8_t(1 << n);
    micro_dma_offer();
}

} // namespace

void micro_dma_reset()
{
    for (DmaChannel& ch : dma_channels) ch = DmaChannel{};
    dma_end_pending = 0;
    dma_transfer_pending = 0;
    dma_states = 0;
}

bool micro_dma_takes(int interrupt_number)
{
    const uint8_t vector = start_vector_of(interrupt_number);
    for (int n = 0; n < 4; ++n) {
        if (internal_ram[DMA_START_VECTORS + n] != vector) continue;
        // The request waits while the mask is 7 (the datasheet: micro-DMA is
        // ignored at IFF = 7), then the channel serves it.
        if (interrupt_level() == 7) {
            dma_transfer_pending |= uint8_t(1 << n);
            timer_clocks_quiet = 0; // the next step's end offers it (core/timers.cpp)
        } else {
            transfer(n);
        }
        return true;
    }
    return false;
}

void micro_dma_offer()
{
    if (dma_transfer_pending && interrupt_level() < 7) {
        const uint8_t waiting = dma_transfer_pending;
        dma_transfer_pending = 0;
        for (int n = 0; n < 4; ++n)
            if (waiting & (1 << n)) transfer(n);
    }
    for (int n = 0; n < 4 && dma_end_pending; ++n) {
        if (!(dma_end_pending & (1 << n)) || interrupt_level() > end_priority(n)) continue;
        dma_end_pending &= uint8_t(~(1 << n));
        request_interrupt(14 + n);
    }
}
