#include "core/timers.h"

#include "core/hooks.h"
#include "core/interrupts.h"
#include "core/micro_dma.h"
#include "core/time_base.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "sound/z80_slice.h"
#include "video/renderer.h"

uint32_t line_cycles = 0;
uint32_t timer_prescale[4] = {};
uint8_t timer_count[4] = {};
uint64_t vblank_frames = 0;
uint32_t timer_clocks_pending = 0;
uint32_t timer_clocks_quiet = 0;
TimerWatch timer_watch = {};
bool timers_step_by_step = false;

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

// Timer 0's line clock counts display lines: it fires on 515 clocks during
// lines 0-150 and 199 only (one clock before the one-clock-per-state model's
// line end; with the hardware model together with it).
constexpr uint32_t LINE_CLOCK_CYCLES = LINE_CLOCKS;
// The one-clock-per-state model ends a line after more than 515 clocks.
constexpr uint32_t SIMPLE_LINE_END = LINE_CLOCKS + 1;

// The fastest clock select's tick.
constexpr uint32_t SHORTEST_TICK = 128;

constexpr int LINES_DRAWN = 152;
constexpr int LAST_LINE = 199;

// Where the timers read their registers: the live ones in internal RAM, or the
// copy of the last catch-up for the steps gathered since (timer_watch).
struct TimerInputs {
    const uint8_t* io;   // 0x20-0x28
    const uint8_t* line; // the raster line
};
inline TimerInputs live_inputs()
{
    return {&internal_ram[TIMER_RUN_REGISTER], &internal_ram[RASTER_LINE_REGISTER]};
}

// How the clocks given to the timers were gathered: one step (the step-by-step
// order: a step ticks a timer at most once), or several steps in which no
// timer reaches its compare value (each shorter than a tick, see catch_up).
enum class Span { STEP, STEPS };

// Clocks per tick of timer t now; 0 when it does not tick on its own (select
// 0 of timers 1-3, and timer 0's line clock outside its lines).
template <int t>
inline uint32_t tick_period(TimerInputs in)
{
    const int select = (in.io[select_register[t] - TIMER_RUN_REGISTER] >> ((t & 1) * 2)) & 3;
    if (select != 0) return tick_cycles[t][select];
    if constexpr (t != 0) {
        return 0;
    } else {
        const uint8_t line = *in.line;
        return (line <= 150 || line == LAST_LINE) ? LINE_CLOCK_CYCLES : 0;
    }
}

// The interrupt of timer t on a compare match. A micro-DMA channel that waits
// for it takes it instead of the CPU. Timer 3's match also drives the Z80's
// interrupt line through its flip-flop, whatever the main CPU's mask.
template <int t>
inline void timer_matched()
{
    if (t == 3) z80_timer3_pulse();
    if (micro_dma_takes(7 + t)) return;
    if (interrupt_level() > (internal_ram[priority_register[t]] & 7)) return;
    request_interrupt(7 + t);
}

// Advances timer t's accumulator and, while the timer runs, ticks and compares
// it. t is a template argument so that the registers and thresholds fold into
// constants.
template <int t, Span span>
inline void step_timer(TimerInputs in, uint8_t run, uint32_t cycles)
{
    const uint32_t before = timer_prescale[t];
    const uint32_t prescale = before + cycles;
    timer_prescale[t] = prescale;
    if (!(run & (1 << t))) return;
    const uint32_t period = tick_period<t>(in);
    if (period != 0 && prescale >= period) {
        // The hardware model keeps the prescaler's phase (it runs on while a
        // timer is stopped, and timer 0's line clock stays on the line ends),
        // so the rates are exact; the one-clock-per-state model drops the rest.
        // A step ticks once, also on the clocks a stopped timer gathered;
        // steps gathered from a phase below the period tick on each period.
        if (!hardware_timing()) {
            ++timer_count[t];
            timer_prescale[t] = 0;
        } else {
            const uint32_t ticks = (span == Span::STEPS && before < period && prescale >= 2 * period) ? prescale / period : 1;
            timer_count[t] = uint8_t(timer_count[t] + ticks);
            timer_prescale[t] = prescale % period;
        }
    }
    // The compare runs every step, not only on a tick, so a compare value
    // lowered below the count already reached fires at once.
    const uint8_t compare = in.io[compare_register[t] - TIMER_RUN_REGISTER];
    if (compare == 0 || timer_count[t] < compare) return;
    timer_count[t] = 0;
    timer_matched<t>();
}

template <Span span>
void advance_timers(TimerInputs in, uint32_t cycles)
{
    line_cycles += cycles;
    // Stopped timers keep accumulating but neither tick nor compare.
    const uint8_t run = in.io[0];
    if ((run & 0x0F) == 0) {
        for (uint32_t& p : timer_prescale) p += cycles;
        return;
    }
    // Each accumulator is added to and tested in turn (a wide add of all four
    // followed by narrow reads would stall on store forwarding).
    step_timer<0, span>(in, run, cycles);
    step_timer<1, span>(in, run, cycles);
    step_timer<2, span>(in, run, cycles);
    step_timer<3, span>(in, run, cycles);
}

// Clocks until timer t next ticks, or `limit` when that is later or never.
template <int t>
inline uint32_t clocks_to_tick(uint8_t run, uint32_t limit)
{
    if (!(run & (1 << t))) return limit;
    const uint32_t period = tick_period<t>(live_inputs());
    if (period == 0) return limit;
    const uint32_t left = timer_prescale[t] >= period ? 1 : period - timer_prescale[t];
    return left < limit ? left : limit;
}

// Clocks until timer t reaches its compare value, or `limit` when that is
// later or never (the hardware model; the count is below a non-zero compare
// value after a catch-up). A phase at or past the period means the next step
// ticks once whatever its length, so it catches up alone.
template <int t>
inline uint32_t clocks_to_match(uint8_t run, uint32_t limit)
{
    if (!(run & (1 << t))) return limit;
    const uint32_t period = tick_period<t>(live_inputs());
    if (period == 0) return limit;
    const uint32_t prescale = timer_prescale[t];
    if (prescale >= period) return 1;
    const uint8_t compare = internal_ram[compare_register[t]];
    if (compare == 0) return limit;
    const uint8_t count = timer_count[t];
    if (count >= compare) return 1;
    const uint32_t left = (period - prescale) + uint32_t(compare - count - 1) * period;
    return left < limit ? left : limit;
}

uint32_t clocks_to_line_end(uint32_t line_end)
{
    return line_cycles >= line_end ? 1 : line_end - line_cycles;
}

// Clocks from the accumulators' present values to the next line end or timer
// tick, at least 1.
uint32_t clocks_to_next_change(uint32_t line_end)
{
    uint32_t next = clocks_to_line_end(line_end);
    const uint8_t run = internal_ram[TIMER_RUN_REGISTER];
    if (run & 0x0F) {
        next = clocks_to_tick<0>(run, next);
        next = clocks_to_tick<1>(run, next);
        next = clocks_to_tick<2>(run, next);
        next = clocks_to_tick<3>(run, next);
    }
    return next;
}

// Clocks to the next thing the rest of the machine sees: a line end (the
// earlier of the two timing models') or a compare match. The one-clock-per-
// state model drops the clocks past each tick, which depend on the step that
// ticks, so there every tick is caught up.
uint32_t clocks_to_next_seen()
{
    if (!hardware_timing()) return clocks_to_next_change(LINE_CLOCKS);
    uint32_t next = clocks_to_line_end(LINE_CLOCKS);
    const uint8_t run = internal_ram[TIMER_RUN_REGISTER];
    if (run & 0x0F) {
        next = clocks_to_match<0>(run, next);
        next = clocks_to_match<1>(run, next);
        next = clocks_to_match<2>(run, next);
        next = clocks_to_match<3>(run, next);
    }
    return next;
}

// The inputs the gathered steps ran with.
struct SeenInputs {
    uint8_t io[9];
    uint8_t line;
    TimerInputs inputs() const { return {io, &line}; }
};
SeenInputs seen_inputs()
{
    SeenInputs s;
    std::memcpy(s.io, &timer_watch.low, 8);
    s.io[8] = uint8_t(timer_watch.high >> 56);
    s.line = timer_watch.line;
    return s;
}

// Adds the gathered clocks of the steps before the current one.
void advance_gathered(uint32_t clocks)
{
    if (clocks == 0) return;
    const SeenInputs seen = seen_inputs();
    advance_timers<Span::STEPS>(seen.inputs(), clocks);
}

void end_line()
{
    if (hardware_timing()) {
        if (line_cycles < LINE_CLOCKS) return;
        line_cycles -= LINE_CLOCKS;
    } else {
        if (line_cycles < SIMPLE_LINE_END) return;
        line_cycles = 0; // the clocks past the line end are dropped
    }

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
        const bool shown = interrupt_level() <= 5;
        if (shown) present_frame();
        // A micro-DMA channel started by the vertical blank takes its request.
        if (!micro_dma_takes(5) && shown) request_interrupt(5);
    }
    if (line == LAST_LINE) {
        internal_ram[RASTER_LINE_REGISTER] = 0;
        internal_ram[VIDEO_STATUS_REGISTER] = 0;
    } else {
        // A line number above 199 written by the CPU counts on up to 255 and wraps.
        internal_ram[RASTER_LINE_REGISTER] = uint8_t(line + 1);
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
    timer_clocks_pending = 0;
    timer_clocks_quiet = 0;
}

void timers_catch_up(uint32_t clocks)
{
    // The steps before this one ran with the registers of the last catch-up
    // and reach no match and no line end; this one acts as in the step-by-step
    // order, on the registers it leaves.
    const uint32_t gathered = timer_clocks_pending;
    timer_clocks_pending = 0;
    if (clocks <= SHORTEST_TICK && !timer_watch_moved()) {
        // The same registers throughout, and this step no longer than the
        // others: all of them at once.
        advance_timers<Span::STEPS>(live_inputs(), gathered);
    } else {
        advance_gathered(gathered - clocks);
        advance_timers<Span::STEP>(live_inputs(), clocks);
    }
    end_line();
    // What the timers and lines read from now on, and how long nothing is seen.
    // Gathered steps must each be no longer than a tick (128 clocks, 64 states;
    // an instruction costs at most 16 states and a few bus extras, a halted
    // step ends at the next tick), but a micro-DMA transfer charges its states
    // to the next step, so that step catches up alone.
    timer_watch = timer_watch_now();
    timer_clocks_quiet = (timers_step_by_step || dma_states != 0) ? 0 : clocks_to_next_seen();
}

void timers_settle()
{
    const uint32_t clocks = timer_clocks_pending;
    if (clocks == 0) return;
    timer_clocks_pending = 0;
    advance_gathered(clocks);
    timer_clocks_quiet = timer_clocks_quiet > clocks ? timer_clocks_quiet - clocks : 0;
}

void timers_run_written()
{
    timers_settle();
    for (int t = 0; t < 4; ++t)
        if (!(internal_ram[TIMER_RUN_REGISTER] & (1 << t))) timer_count[t] = 0;
}

void timers_advance(uint32_t cycles)
{
    // The clocks gathered by emulate_step first; the next step compares afresh.
    timers_settle();
    advance_timers<Span::STEP>(live_inputs(), cycles);
    timer_clocks_quiet = 0;
}

void scanline_advance()
{
    timers_settle();
    end_line();
    timer_clocks_quiet = 0;
}

uint32_t clocks_to_next_event()
{
    timers_settle();
    return clocks_to_next_change(hardware_timing() ? LINE_CLOCKS : SIMPLE_LINE_END);
}

void timers_state_loaded()
{
    timer_clocks_pending = 0;
    timer_clocks_quiet = 0;
}
