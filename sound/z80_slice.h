// The Z80 at its own clock: half the system clock (3.072 MHz), run in slices.
//
//   total_cycles += clocks;
//   if (total_cycles >= z80_slice_due) z80_run_to_now();   // each step
//   z80_timer3_pulse();                                     // timer 3's match
//
// The main CPU's step adds its clocks to total_cycles (core/machine.h); once
// Z80_SLICE_CLOCKS of them have gathered, the Z80 runs for the Z80 clocks that
// have passed since it last stopped. It stops after the instruction that used
// them up, so it may have run a few clocks ahead; that debt (or, between
// slices, the credit of clocks not yet run) is carried into the next slice, so
// over any stretch it runs exactly 3.072 MHz x the emulated time, to within a
// slice. While 0xB8 does not hold 0x5555 the Z80's time passes without it
// running. Interrupts and the NMI bring the Z80 up to the present first, so
// they arrive at the instruction they would meet in a run clock by clock, and
// a write to 0xB8/0xB9 settles the time before it starts or stops the Z80.
#pragma once
#include <cstdint>

// Clocks of the system clock per slice (64 Z80 clocks, about 21 us).
constexpr uint64_t Z80_SLICE_CLOCKS = 128;

// Z80 clocks since reset that the Z80 has run or, while stopped, idled.
extern uint64_t z80_clock;
// The value of total_cycles at which the next slice runs.
extern uint64_t z80_slice_due;
// Whether the Z80 ran during the time settled last (0xB8 = 0x5555).
extern bool z80_running;

void z80_slice_reset();
// Runs (or idles) the Z80 up to total_cycles / 2 and schedules the next slice.
void z80_run_to_now();
// Timer 3's flip-flop strobes the Z80's interrupt line (nothing is latched).
void z80_timer3_pulse();
// A main-CPU write to 0xBA: the Z80's NMI.
void z80_nmi_now();
// A main-CPU write to 0xB8 or 0xB9.
void z80_enable_written();
