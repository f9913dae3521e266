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

uint8_t execute_instruction();

// A repeating block transfer (LDIR, LDDR and their word forms) that has left PC on
// itself sets this to its direction (1 or -1); block_transfer_next_element clears it.
extern int8_t block_transfer_repeating;
// The next element of that block transfer without decoding the instruction again,
// when it only reads and writes storage without side effects (false: nothing done);
// `states` gets its cost. As the next execute_instruction would do it; for
// emulate_step's runs of elements (core/machine.h step_batching).
bool block_transfer_next_element(uint32_t& states);
// Runs at once as many of that block transfer's following elements as fit in
// `clocks_free` clocks, each exactly as block_transfer_next_element would, with
// the same bytes copied in element order, registers, flags and decoder state,
// when they all cost the same (over one storage region each side, without side
// effects, away from the registers the timers watch) and none is the last.
// Returns their count (0: none run) and sets `element_clocks` to the clocks of
// one and bus_extra_states to its bus extras; the caller adds their time.
uint32_t block_transfer_elements(uint64_t clocks_free, uint32_t& element_clocks);
