// The machine's time base: clocks of the console's 6.144 MHz system clock (fc).
//
//   uint32_t clocks = states_to_clocks(execute_instruction());
//   total_cycles += clocks;   // core/machine.h: clocks since reset
//
// Lines are 515 clocks, the timers' prescaler periods are 128, 512, 2048 and
// 32768 clocks, and the Z80 runs at fc / 2 (sound/z80_slice.h). Two models turn
// the CPU's instruction states into clocks (setting `timing`):
// - hardware (1, the default): the CPU book's "1 state = 2 x 1/fFPH" at full
//   clock gear, plus the states of the extra bus cycles that 8-bit buses cost
//   (memory/bus_timing.h); lines end at exactly 515 clocks and timers keep the
//   clocks past a tick, so the rates are exact.
// - one clock per state (0): the older model of a fast CPU; lines need more
//   than 515 clocks and the clocks past a tick or a line end are dropped.
#pragma once
#include <cstdint>

#include "memory/bus_timing.h" // bus_extra_states

enum : int { TIMING_ONE_CLOCK_PER_STATE = 0, TIMING_HARDWARE = 1 };
// The setting `timing`; anything but TIMING_ONE_CLOCK_PER_STATE counts as hardware.
extern int timing_model;

inline bool hardware_timing() { return timing_model != TIMING_ONE_CLOCK_PER_STATE; }


// States of the CPU, with the current instruction's bus extras, as clocks.
inline uint32_t states_to_clocks(uint32_t states)
{
    if (!hardware_timing()) return states;
    return (states + bus_extra_states) * 2;
}

constexpr uint32_t LINE_CLOCKS = 515;

// A halted CPU lets time pass up to the next event in one step instead of one
// state per step (false: one state per step, for comparing the two).
extern bool halt_skips_to_next_event;
// States a halted CPU waits in this step: up to the next line end or timer
// tick, or 1 when halt_skips_to_next_event is off.
uint32_t halted_states();
