#include "core/timers.h"

uint32_t line_cycles = 0;
uint32_t timer_prescale[4] = {};
uint8_t timer_count[4] = {};
uint32_t cycles_this_step = 0;

void timers_reset()
{
    line_cycles = 0;
    for (int t = 0; t < 4; ++t) {
        timer_prescale[t] = 0;
        timer_count[t] = 0;
    }
}

// The timer and scanline logic lands with the timer work; until then only the
// line accumulator runs.
void timers_advance(uint8_t cycles)
{
    cycles_this_step = cycles;
    line_cycles += cycles;
}

void scanline_advance()
{
    if (line_cycles > 515) line_cycles = 0;
}
