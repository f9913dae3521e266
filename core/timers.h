// The four 8-bit timers and the scanline clock, driven by main-CPU cycles.
//
// timers_advance adds each instruction's cycles to the line accumulator and
// the four timer accumulators, ticks the running timers by their clock select
// (0x24, 0x28), compares them (0x22, 0x23, 0x26, 0x27) and requests interrupts
// 7-10 (timer 3 also interrupts the Z80). scanline_advance then ends a line
// once more than 515 cycles have gathered: lines 0-151 are rendered, line 152
// starts vertical blanking (status 0x8010 = 0x40, frame presented and
// interrupt 5 when the mask allows priority 5), line 199 wraps to 0. The
// current line is the raster line register 0x8009.
//
//   timers_advance(cycles);  // after each instruction
//   scanline_advance();      // then the line clock, with the same cycles
//   timers_reset();          // part of machine_reset
#pragma once
#include <cstdint>

extern uint32_t line_cycles;        // cycles into the current line
extern uint32_t timer_prescale[4];  // cycle accumulators of the four timers
extern uint8_t timer_count[4];      // the timers' up-counters
// Frames whose scanline clock has reached line 152 since start, presented or
// not (varnel-cli's frames command waits on it).
extern uint64_t vblank_frames;

constexpr uint32_t RASTER_LINE_REGISTER = 0x8009;
constexpr uint32_t VIDEO_STATUS_REGISTER = 0x8010;

void timers_reset();
void timers_advance(uint8_t cycles);
void scanline_advance();
