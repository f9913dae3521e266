#include "core/timers.h"

#include "core/hooks.h"
#include "core/interrupts.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "sound/z80core.h"
#include "video/renderer.h"

uint32_t line_cycles = 0;
uint32_t timer_prescale[4] = {};
uint8_t timer_count[4] = {};
uint64_t vblank_frames = 0;

namespace {

constexpr uint32_t TIMER_RUN_REGISTER = 0x20;
constexpr uint16_t compare_register[4] = {0x22, 0x23, 0x26, 0x27};
constexpr uint16_t priority_register[4] = {0x73, 0x74, 0x79, 0x7A};
constexpr uint16_t select_register[4] = {0x24, 0x24, 0x28, 0x28};

// Cycles per tick by timer and clock select. Select 0 is timer 0's line clock
// (handled apart); timers 1-3 never tick on select 0.
constexpr uint32_t tick_cycles[4][4] = {
    {0, 128, 512, 2048},
    {0, 128, 2048, 32768},
    {0, 128, 512, 2048},
    {0, 128, 2048, 32768},
};

// Timer 0's line clock counts display lines: it fires on 515 cycles (one fewer
// than the scanline clock needs to end a line) during lines 0-150 and 199 only.
constexpr uint32_t LINE_CLOCK_CYCLES = 515;

constexpr int LINES_DRAWN = 152;
constexpr int LAST_LINE = 199;

template <int t>
inline bool timer_ticks(uint32_t prescale)
{
    const int select = (internal_ram[select_register[t]] >> ((t & 1) * 2)) & 3;
    if (select != 0) return prescale >= tick_cycles[t][select];
    if constexpr (t != 0) {
        return false;
    } else {
        const uint8_t line = internal_ram[RASTER_LINE_REGISTER];
        return prescale >= LINE_CLOCK_CYCLES && (line <= 150 || line == LAST_LINE);
    }
}

// Advances timer t's accumulator and, while the timer runs, ticks and compares
// it. t is a template argument so that the registers and thresholds fold into
// constants.
template <int t>
inline void step_timer(uint8_t run, uint32_t cycles)
{
    const uint32_t prescale = timer_prescale[t] + cycles;
    timer_prescale[t] = prescale;
    if (!(run & (1 << t))) return;
    if (timer_ticks<t>(prescale)) {
        ++timer_count[t];
        timer_prescale[t] = 0; // the cycles past the threshold are dropped
    }
    // The compare runs every step, not only on a tick, so a compare value
    // lowered below the count already reached fires at once.
    const uint8_t compare = internal_ram[compare_register[t]];
    if (compare == 0 || timer_count[t] < compare) return;
    timer_count[t] = 0;
    if (interrupt_level() > (internal_ram[priority_register[t]] & 7)) return;
    request_interrupt(7 + t);
    if (t == 3) {
        // Timer 3 also strobes the Z80's interrupt line; nothing is latched, so
        // a Z80 with interrupts disabled never sees it.
        z80core_irq(0xFF);
        z80core_irq_release();
    }
}

} // namespace

void timers_reset()
{
    line_cycles = 0;
    for (int t = 0; t < 4; ++t) {
        timer_prescale[t] = 0;
        timer_count[t] = 0;
    }
}

void timers_advance(uint8_t cycles)
{
    line_cycles += cycles;
    // Stopped timers keep accumulating but neither tick nor compare.
    const uint8_t run = internal_ram[TIMER_RUN_REGISTER];
    if ((run & 0x0F) == 0) {
        for (uint32_t& p : timer_prescale) p += cycles;
        return;
    }
    // Each accumulator is added to and tested in turn (a wide add of all four
    // followed by narrow reads would stall on store forwarding).
    step_timer<0>(run, cycles);
    step_timer<1>(run, cycles);
    step_timer<2>(run, cycles);
    step_timer<3>(run, cycles);
}

void scanline_advance()
{
    if (line_cycles <= 515) return;
    line_cycles = 0;

    const uint8_t line = internal_ram[RASTER_LINE_REGISTER];
    if (line < LINES_DRAWN) {
        render_scanline();
        internal_ram[RASTER_LINE_REGISTER] = uint8_t(line + 1);
        return;
    }
    if (line == LINES_DRAWN) {
        ++vblank_frames;
        internal_ram[VIDEO_STATUS_REGISTER] = 0x40;
        // A mask above 5 hides the whole vertical blank: no interrupt, and the
        // frame is not shown either.
        if (interrupt_level() <= 5) {
            present_frame();
            request_interrupt(5);
        }
    }
    if (line == LAST_LINE) {
        internal_ram[RASTER_LINE_REGISTER] = 0;
        internal_ram[VIDEO_STATUS_REGISTER] = 0;
    } else {
        // A line number above 199 written by the CPU counts on up to 255 and wraps.
        internal_ram[RASTER_LINE_REGISTER] = uint8_t(line + 1);
    }
}
