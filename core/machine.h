// The machine spine: step flags, reset and the emulation step.
//
//   machine_reset();                 // power-on state (cartridge, if loaded, stays)
//   for (;;) emulate_step();         // one CPU instruction plus timers, lines and Z80
//   if (memory_exception_raised) ... // step flags tell the debugger why to stop
//
// Everything the machine owns is plain global state; one thread uses it.
#pragma once
#include <cstdint>

// Set by instruction diagnostics under an enabled filter; cleared at each step.
extern bool instruction_alert;
// Set by every memory exception, logged or not; cleared at each step.
extern bool memory_exception_raised;
// While set, memory exceptions raise the flag but write nothing to the log.
extern bool memory_exceptions_muted;

// Clocks of the 6.144 MHz system clock since the last reset (core/time_base.h).
extern uint64_t total_cycles;

// While set, one emulate_step runs on through the following steps while they
// are further elements of the same repeating block transfer (LDIR, LDDR) over
// storage without side effects, each a whole step (history record, Z80 slice,
// timers and lines, micro-DMA), so the machine ends up exactly as step by step;
// only the count of calls differs, and a run ends after the step that reaches
// line 152. For callers that run freely (varnel-cli's frames, the benchmarks),
// never where steps are counted or single-stepped. Off by default.
extern bool step_batching;

// XSP after a reset with a cartridge loaded (without one it stays 0x100).
constexpr uint32_t CARTRIDGE_STACK_TOP = 0x00006C00;

void machine_reset();
void emulate_step();
