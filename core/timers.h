// The four 8-bit timers and the scanline clock, driven by the clocks of the
// time base (core/time_base.h).
//
// timers_advance adds each step's clocks to the line accumulator and the four
// timer accumulators, ticks the running timers by their clock select (0x24,
// 0x28), compares them (0x22, 0x23, 0x26, 0x27) and requests interrupts 7-10,
// unless a micro-DMA channel takes the request (core/micro_dma.h); timer 3's
// match also interrupts the Z80. scanline_advance then ends a line once 515
// clocks have gathered (more than 515 under the one-clock-per-state model):
// lines 0-151 are rendered, line 152 starts vertical blanking (status 0x8010 =
// 0x40, frame presented and interrupt 5 when the mask allows priority 5), line
// 199 wraps to 0. The current line is the raster line register 0x8009.
//
//   timers_step(clocks);     // after each instruction (emulate_step)
//   timers_advance(clocks);  // the timers at once (tests, benchmarks)
//   scanline_advance();      // then the line clock, with the same clocks
//   timers_reset();          // part of machine_reset
//
// timers_step only gathers the clocks until something outside the timers can
// see a difference: a line end, or a compare match of a running timer (its
// interrupt, a micro-DMA transfer, timer 3's pulse to the Z80), or a change of
// what the timers read: a store to 0x20-0x28 (the address map's writes call
// timers_registers_written; code that stores there directly must too) or a
// new raster line (compared each step, as the CPU's stores to video RAM take
// the path without side effects). The ticks in between are not seen by
// anything (software cannot read the up-counters), so timers_catch_up adds the
// clocks of those steps at once, ticking several times, and then the step that
// acts as the step-by-step order would. At a line end before any timer's match
// the four timers are not advanced at all: they lag on (by the clocks of steps
// that ran with the same registers) until a match, a register change or a
// reader. Readers of the counters and accumulators (save states) call
// timers_settle first. While micro-DMA work waits for the interrupt mask every
// step catches up, and the catch-up offers it (core/micro_dma.h).
#pragma once
#include <cstdint>
#include <cstring>

#include "memory/memory.h"

extern uint32_t line_cycles;        // clocks into the current line
extern uint32_t timer_prescale[4];  // clock accumulators of the four timers
extern uint8_t timer_count[4];      // the timers' up-counters
// Frames whose scanline clock has reached line 152 since start, presented or
// not (varnel-cli's frames command waits on it).
extern uint64_t vblank_frames;

constexpr uint32_t RASTER_LINE_REGISTER = 0x8009;
constexpr uint32_t VIDEO_STATUS_REGISTER = 0x8010;

// Clocks of the steps since the timers last advanced, and the count of them
// before which nothing can happen (0: the next step advances them).
extern uint32_t timer_clocks_pending;
extern uint32_t timer_clocks_quiet;
// Every step catches up (the step-by-step order the tests compare against).
extern bool timers_step_by_step;

// The registers the timers and the line clock read: 0x20-0x27, 0x21-0x28
// (two overlapping words cover the nine bytes) and the raster line, as they
// were at the last catch-up: the values the gathered steps (and the steps the
// timers lag by) ran with.
struct TimerWatch {
    uint64_t low, high;
    uint8_t line;
};
extern TimerWatch timer_watch;
inline TimerWatch timer_watch_now()
{
    TimerWatch w;
    std::memcpy(&w.low, &internal_ram[0x20], 8);
    std::memcpy(&w.high, &internal_ram[0x21], 8);
    w.line = internal_ram[RASTER_LINE_REGISTER];
    return w;
}
inline bool timer_watch_moved()
{
    const TimerWatch w = timer_watch_now();
    return ((w.low ^ timer_watch.low) | (w.high ^ timer_watch.high) | uint64_t(w.line ^ timer_watch.line)) != 0;
}

void timers_reset();
// The timers and lines after the gathered steps, the last of `clocks` (see above).
void timers_catch_up(uint32_t clocks);
inline void timers_step(uint32_t clocks)
{
    timer_clocks_pending += clocks;
    if (timer_clocks_pending >= timer_clocks_quiet || internal_ram[RASTER_LINE_REGISTER] != timer_watch.line) [[unlikely]]
        timers_catch_up(clocks);
}
// After a store to 0x20-0x28 (memory/memory.cpp): the step catches up.
inline void timers_registers_written() { timer_clocks_quiet = 0; }
// Adds the gathered clocks to line_cycles and the timers, and the clocks the
// timers lag by to them (none of them reaches a match or a line end there);
// for readers of those, e.g. a save state.
void timers_settle();
// After a write to the run register 0x20 (memory/memory.cpp): the steps before
// ran with the timers it stopped, whose counters it then clears.
void timers_run_written();
// After a save state's load replaced the accumulators.
void timers_state_loaded();
void timers_advance(uint32_t clocks);
void scanline_advance();
// Clocks until the next line end or timer tick (at least 1): how far a halted
// CPU can let time pass in one step without missing an event.
uint32_t clocks_to_next_event();
