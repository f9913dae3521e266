// Polling loops replayed instead of interpreted. The cartridges' sound drivers wait in
// loops that read shared RAM and change nothing (LD A,(nn) / CP (HL) / JR Z ..., with
// DI/EI around a counter): every slice the Z80 ran the same few instructions again.
//
//   z80_loop_skip = true;                  // the default
//   used = z80_run_skipping(budget);       // as z80core_run(budget), the same result
//
// When the registers at a run's start repeat those at an earlier run's start, the code
// from there is run once as a dry run: one instruction at a time, with every write, port
// access and read with an effect refused (the dry run then fails) and every byte fetched
// or read noted. If it comes back to the starting registers (R aside) it is a loop: each
// instruction's registers, cycles and R count are kept. A later run that starts on one of
// those instructions, with the same registers and every noted byte unchanged, would run the
// same instructions again until its budget is used, so it is replayed: whole iterations by
// their cycles, then instruction by instruction up to the one that would end the run; the
// registers are that instruction's and R has advanced by the opcode fetches. HALT, LD R,A,
// interrupts taken or pending, and instructions with effects are never part of a loop.
//
// Public: z80_run_skipping, z80_loop_skip, z80_loop_forget, and the counters.
#pragma once
#include <cstdint>

// Off: every run interprets (the machine's state is the same either way).
extern bool z80_loop_skip;

// Runs for a budget of cycles exactly as z80core_run does, replaying a known loop when it can.
int z80_run_skipping(uint32_t budget);
// Drops what was learnt (tests; the map's changes are noticed without it).
void z80_loop_forget();

struct Z80LoopCounters {
    uint64_t recorded;        // dry runs that found a loop
    uint64_t failed;          // dry runs that did not
    uint64_t replays;         // runs replayed
    uint64_t replayed_cycles; // cycles those runs used
};
extern Z80LoopCounters z80_loop_counters;
