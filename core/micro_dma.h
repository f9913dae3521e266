// Micro-DMA: four channels that serve an interrupt request with one transfer
// instead of the CPU (the TMP91FY42F datasheet's micro-DMA chapter; the
// console's CPU has the same four channels).
//
//   if (micro_dma_takes(9)) return;    // timer 2's request went to a channel
//   request_interrupt(9);              // otherwise the CPU takes it
//
// The start-vector registers 0x7C-0x7F (DMA0V-DMA3V) name the source that
// starts each channel: 0x0B the vertical blank, 0x10-0x13 timers 0-3. A channel
// serves that source's request whatever the source's priority, but not while
// the CPU's mask is 7, and channel 0 first. A transfer moves a byte, word or
// long from DMASn to DMADn, steps the addresses by the mode register DMAMn
// and counts DMACn down; the counter mode (DMAMn = 0x14) only counts up DMASn.
// When DMACn reaches 0 the start vector is cleared and the channel's end
// interrupt (numbers 14-17, vectors 0x6FF0-0x6FFC) is requested; it waits until
// the mask accepts its priority, bits 6-4 of 0x73, 0x74, 0x79 or 0x7A for
// channels 0-3 (the high nibbles of the timers' priority registers, as the
// firmware's INTLVSET sets them). Priority 0 or 7 disables it. The control registers
// are reached by LDC (cpu/control_registers.h); transfers cost the CPU the
// datasheet's states, charged to the step they happen in.
#pragma once
#include <cstdint>

struct DmaChannel {
    uint32_t source;      // DMASn
    uint32_t destination; // DMADn
    uint16_t count;       // DMACn: 0 means 65,536
    uint8_t mode;         // DMAMn
};

extern DmaChannel dma_channels[4];
// Bit n: channel n's transfer waits for a mask below 7.
extern uint8_t dma_transfer_pending;
// Bit n: channel n's end interrupt waits for the mask to accept it.
extern uint8_t dma_end_pending;
// Transfer states not yet charged to the machine's time (the step adds them).
extern uint32_t dma_states;

constexpr uint32_t DMA_START_VECTORS = 0x7C;

void micro_dma_reset();
// Called by an interrupt source (interrupt number 5 or 7-10) before it asks
// the CPU: true when a channel served the request.
bool micro_dma_takes(int interrupt_number);
// Serves the waiting transfers and end interrupts that the mask now lets
// through; the timers' catch-up at each step's end calls it while any wait
// (a waiting request makes every step catch up).
void micro_dma_offer();
inline bool micro_dma_waiting() { return (dma_transfer_pending | dma_end_pending) != 0; }
