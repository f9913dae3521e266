// The TLCS-900/H interpreter: one instruction per call.
//
//   uint8_t states = execute_instruction();   // 1-255; 1 while halted, 8 when unset
//
// The result is the instruction's cost in CPU states, which its handler sets
// through cycle_count (0 there means 8). States are not clocks: the time base
// (core/time_base.h) turns them into clocks of the 6.144 MHz system clock (two
// per state on the console, plus the extra bus cycles of 8-bit buses). A
// repeating block instruction (LDIR, LDDR, CPIR, CPDR) moves one element per
// call and leaves PC on itself until the count runs out, so interrupts and
// devices act between its elements.
//
// The decoder, its state and the handler tables are in cpu/decoder.h.
#pragma once
#include <cstdint>

#include "cpu/registers.h"
#include "memory/memory.h"

uint8_t execute_instruction();

// A repeating block transfer (LDIR, LDDR and their word forms) that has left PC on
// itself sets this to its direction (1 or -1); block_transfer_next_element clears it.
extern int8_t block_transfer_repeating;
// The next element of that block transfer without decoding the instruction again,
// when it only reads and writes storage without side effects (false: nothing done);
// `states` gets its cost. As the next execute_instruction would do it; for
// emulate_step's runs of elements (core/machine.h step_batching).
bool block_transfer_next_element(uint32_t& states);
// Runs of that block transfer's following elements at once, for emulate_step
// between two events: the elements of a plan all cost the same (over one
// storage region each side without side effects, away from the registers the
// timers watch), and the transfer's last element is in none.
struct BlockTransferPlan {
    uint32_t elements;       // elements still to run under this plan
    uint32_t bus_extra;      // bus extra states of each
    int step;                // address step of each: +-1 or +-2
    const uint8_t* page;     // the source's read page, or null for fast RAM
    // The bank registers the elements move (no element changes the bank
    // pointer) and the one the decoder takes its operand address from.
    uint8_t* source;
    uint8_t* destination;
    uint8_t* count;
    const uint8_t* address;
};
// A plan for the next elements (false: the next goes on its own).
bool block_transfer_plan(BlockTransferPlan& plan);
// Whether the source's read page is still the plan's (a step's events may remap
// the pages: a micro-DMA write can be a flash command).
inline bool block_transfer_plan_holds(const BlockTransferPlan& plan)
{
    if (plan.page == nullptr) return true;
    const uint32_t from = load32(plan.source);
    return from < 0x1000000 && read_pages[from >> 16] == plan.page;
}
// The plan's next k elements (1 <= k <= plan.elements) exactly as k of
// block_transfer_next_element: bytes copied in element order, registers, flags,
// decoder state, and bus_extra_states as the last one leaves it. Their time
// is the caller's.
void block_transfer_run(BlockTransferPlan& plan, uint32_t k);
