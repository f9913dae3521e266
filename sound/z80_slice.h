// The Z80 at its own clock: half the system clock (3.072 MHz), run in slices.
//
//   total_cycles += clocks;
//   if (total_cycles >= z80_slice_due) z80_slice_reached(); // each step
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
//
// The Z80 may lag: while nothing reports it between slices (no sound log, no
// watch on its RAM), a slice reached only notes the time owed, and the Z80
// runs it when the machine next meets it (z80_catch_up): a main-CPU access to
// 0x7000-0x7FFF or 0xBC, a sound chip or DAC write, timer 3, the NMI, 0xB8, a
// save state, the frame's end; and before the host loop, the console or a test
// looks at it. Everything either CPU sees is the same: the Z80 reads and writes
// only its RAM, 0xBC and the chip, and it runs the same instructions at the
// same clocks whether one run or many cover a stretch of time. A run overshoots
// its end by less than the 64 Z80 clocks between two slices, so every slice
// would have run, and a repeated block instruction costs the same R and clocks
// wherever a run ends in it (sound/z80_ops_ed.inc); only a run that carries an
// interrupt's entry cycles ends elsewhere, so that slice runs on time. The two
// interpreters then take turns a few times a frame instead of every few
// instructions.
#pragma once
#include <cstdint>

#include "core/log.h"
#include "core/machine.h"
#include "sound/z80_link.h"
#include "sound/z80core.h"

// Clocks of the system clock per slice (64 Z80 clocks, about 21 us).
constexpr uint64_t Z80_SLICE_CLOCKS = 128;

// Z80 clocks since reset that the Z80 has run or, while stopped, idled.
extern uint64_t z80_clock;
// The value of total_cycles at which the next slice runs.
extern uint64_t z80_slice_due;
// Whether the Z80 ran during the time settled last (0xB8 = 0x5555).
extern bool z80_running;

// Off: every slice runs when it is reached (tests compare both ways).
extern bool z80_may_lag;
// Whether the Z80 owes time, and the total_cycles of the last slice it owes.
extern bool z80_owes;
extern uint64_t z80_owed_until;

void z80_slice_reset();
// Runs (or idles) the Z80 up to total_cycles / 2 and schedules the next slice.
void z80_run_to_now();
// Runs (or idles) the time owed.
void z80_settle();
inline void z80_catch_up()
{
    if (z80_owes) z80_settle();
}
// Whether the Z80 may lag now: nothing can see it between slices.
inline bool z80_lag_allowed() { return z80_may_lag && !filter_sound && !z80_shared_ram_watched; }

// A step reached z80_slice_due: the Z80's slice runs now or is owed. It runs
// now when 0xB8 no longer says what it said at the last slice (the time up to
// here runs as it was, the new state holds from here on), and after an
// interrupt's entry, whose cycles are added to the next run's budget: that run
// must end at this slice, as it would on time (a stopped Z80 runs nothing, and
// its time passes alike late or on time).
inline void z80_slice_reached()
{
    if ((z80_enable() == 0x5555) == z80_running && (z80.pending_cycles == 0 || !z80_running) && z80_lag_allowed()) {
        z80_owes = true;
        z80_owed_until = total_cycles;
        z80_slice_due = total_cycles + Z80_SLICE_CLOCKS;
    } else {
        z80_run_to_now();
    }
}
// Timer 3's flip-flop strobes the Z80's interrupt line (nothing is latched).
void z80_timer3_pulse();
// A main-CPU write to 0xBA: the Z80's NMI.
void z80_nmi_now();
// A main-CPU write to 0xB8 or 0xB9.
void z80_enable_written();
