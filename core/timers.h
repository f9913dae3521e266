// The four 8-bit timers and the scanline clock, driven by main-CPU cycles.
//
//   timers_advance(cycles);  // after each instruction
//   scanline_advance();      // ends a line after more than 515 cycles
#pragma once
#include <cstdint>

extern uint32_t line_cycles;        // cycles into the current line
extern uint32_t timer_prescale[4];  // cycle accumulators of the four timers
extern uint8_t timer_count[4];      // the timers' up-counters
extern uint32_t cycles_this_step;   // the cycle count timers_advance last received

void timers_reset();
void timers_advance(uint8_t cycles);
void scanline_advance();
