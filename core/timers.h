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
//   timers_advance(clocks);  // after each instruction
//   scanline_advance();      // then the line clock, with the same clocks
//   timers_reset();          // part of machine_reset
#pragma once
#include <cstdint>

extern uint32_t line_cycles;        // clocks into the current line
extern uint32_t timer_prescale[4];  // clock accumulators of the four timers
extern uint8_t timer_count[4];      // the timers' up-counters
// Frames whose scanline clock has reached line 152 since start, presented or
// not (varnel-cli's frames command waits on it).
extern uint64_t vblank_frames;

constexpr uint32_t RASTER_LINE_REGISTER = 0x8009;
constexpr uint32_t VIDEO_STATUS_REGISTER = 0x8010;

void timers_reset();
void timers_advance(uint32_t clocks);
void scanline_advance();
// Clocks until the next line end or timer tick (at least 1): how far a halted
// CPU can let time pass in one step without missing an event.
uint32_t clocks_to_next_event();
