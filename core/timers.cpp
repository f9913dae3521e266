#include "core/timers.h"

#include <algorithm>
#include <cstdint>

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

// The four timers can lag behind the line clock over several catch-ups: only
// the line ends while no timer reaches a match. timers_behind is the clocks
// they have not had yet (steps that ran with the registers in timer_watch);
// timers_match_at the lag at which a running timer would reach a match (or
// the line end, for timer 0's line clock, whose period follows the line), 0
// when the next catch-up must advance them; and timers_step_limit the longest
// step that can be among the lagging ones (a tick, unless no timer runs).
uint32_t timers_behind = 0;
uint32_t timers_match_at = 0;
uint32_t timers_step_limit = 0;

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

// The four timers (not the line clock) after `cycles` more clocks.
template <Span span>
void advance_timers(TimerInputs in, uint32_t cycles)
{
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

// After the timers caught up (none lagging): how far they can lag from now,
// under the hardware model. The one-clock-per-state model drops the clocks
// past each tick, which depend on the step that ticks, so there every tick is
// caught up and the timers never lag; nor do they in the step-by-step order.
void plan_timers()
{
    timers_match_at = 0;
    if (timers_step_by_step || !hardware_timing()) return;
    const uint8_t run = internal_ram[TIMER_RUN_REGISTER];
    uint32_t next = UINT32_MAX;
    timers_step_limit = UINT32_MAX;
    if (run & 0x0F) {
        timers_step_limit = SHORTEST_TICK;
        next = clocks_to_match<0>(run, next);
        next = clocks_to_match<1>(run, next);
        next = clocks_to_match<2>(run, next);
        next = clocks_to_match<3>(run, next);
        // Timer 0's line clock ticks by the line it is in: it catches up at each line end.
        if ((run & 1) && (internal_ram[select_register[0]] & 3) == 0) next = std::min(next, clocks_to_line_end(LINE_CLOCKS));
    }
    timers_match_at = next;
}

// Clocks to the next thing the rest of the machine sees: a line end (the
// earlier of the two timing models') or, under the hardware model, a compare
// match of a lagging timer; under the other model every tick.
uint32_t clocks_to_next_seen()
{
    if (!hardware_timing()) return clocks_to_next_change(LINE_CLOCKS);
    const uint32_t line_end = clocks_to_line_end(LINE_CLOCKS);
    const uint32_t match = timers_match_at > timers_behind ? timers_match_at - timers_behind : 0;
    return std::min(line_end, match);
}

// Did a register the timers read (0x20-0x28) change since the last catch-up?
bool timer_registers_moved()
{
    const TimerWatch w = timer_watch_now();
    return ((w.low ^ timer_watch.low) | (w.high ^ timer_watch.high)) != 0;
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

// Adds the gathered clocks of the steps before the current one to the timers.
void advance_gathered(uint32_t clocks)
{
    if (clocks == 0) return;
    const SeenInputs seen = seen_inputs();
    advance_timers<Span::STEPS>(seen.inputs(), clocks);
}

// Lines 0-151 end by drawing (out of line: most line ends draw nothing, and
// then stay a few instructions).
[[gnu::noinline]] void draw_line() { render_scanline(); }

// The end of a line from 152 on: the vertical blank and its interrupt at 152,
// the wrap to line 0 after 199.
[[gnu::noinline]] void end_blanking_line(uint8_t line)
{
    if (line == LINES_DRAWN) {
        ++vblank_frames;
        // Whoever looks at the machine at a frame's end finds the Z80 in step.
        z80_catch_up();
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

inline void end_line()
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
        draw_line();
        internal_ram[RASTER_LINE_REGISTER] = uint8_t(line + 1);
        return;
    }
    end_blanking_line(line);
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
    timers_behind = 0;
    timers_match_at = 0;
}

void timers_catch_up(uint32_t clocks)
{
    // The line clock takes the gathered steps now. The timers take them too
    // unless they can lag on: the same registers as the steps they lag by,
    // none of those steps longer than the others, and no match yet.
    const uint32_t gathered = timer_clocks_pending;
    timer_clocks_pending = 0;
    line_cycles += gathered;
    const uint32_t behind = timers_behind + gathered;
    // (The timing model can change between steps: the timers lag only under the hardware one.)
    if (behind < timers_match_at && clocks <= timers_step_limit && hardware_timing() && !timer_watch_moved()) [[likely]] {
        timers_behind = behind;
        const uint64_t frames = vblank_frames;
        end_line();
        // The vertical blank's interrupt push or micro-DMA transfer can store
        // to the registers: the lagging steps ran with the old ones.
        if (vblank_frames != frames && timer_registers_moved()) {
            timers_behind = 0;
            advance_gathered(behind);
            timer_watch = timer_watch_now();
            plan_timers();
        } else {
            timer_watch.line = internal_ram[RASTER_LINE_REGISTER];
        }
    } else {
        // The steps before this one ran with the registers of the last
        // catch-up and reach no match; this one acts as in the step-by-step
        // order, on the registers it leaves (a match's micro-DMA transfer can
        // store to them for the timers after it).
        timers_behind = 0;
        advance_gathered(behind - clocks);
        advance_timers<Span::STEP>(live_inputs(), clocks);
        end_line();
        timer_watch = timer_watch_now();
        plan_timers();
    }
    // How long nothing is seen. Gathered steps must each be no longer than a
    // tick (128 clocks, 64 states; an instruction costs at most 16 states and
    // a few bus extras, a halted step ends at the next tick), but a micro-DMA
    // transfer charges its states to the next step, so that step catches up
    // alone. While micro-DMA work waits for the mask every step catches up
    // and offers it, after the timers and lines as the step's end orders it.
    timer_clocks_quiet = (timers_step_by_step || dma_states != 0) ? 0 : clocks_to_next_seen();
    if (micro_dma_waiting()) [[unlikely]] {
        micro_dma_offer();
        if (micro_dma_waiting()) timer_clocks_quiet = 0;
    }
}

void timers_settle()
{
    const uint32_t clocks = timer_clocks_pending;
    const uint32_t behind = timers_behind + clocks;
    if (behind == 0) return;
    timer_clocks_pending = 0;
    timers_behind = 0;
    line_cycles += clocks;
    advance_gathered(behind);
    timers_match_at = timers_match_at > behind ? timers_match_at - behind : 0;
    timer_clocks_quiet = timer_clocks_quiet > clocks ? timer_clocks_quiet - clocks : 0;
}

void timers_run_written()
{
    timers_settle();
    for (int t = 0; t < 4; ++t)
        if (!(internal_ram[TIMER_RUN_REGISTER] & (1 << t))) timer_count[t] = 0;
    timers_match_at = 0;
}

void timers_advance(uint32_t cycles)
{
    // The clocks gathered by emulate_step first; the next step compares afresh.
    timers_settle();
    line_cycles += cycles;
    advance_timers<Span::STEP>(live_inputs(), cycles);
    timer_clocks_quiet = 0;
    timers_match_at = 0;
}

void scanline_advance()
{
    timers_settle();
    end_line();
    timer_clocks_quiet = 0;
    timers_match_at = 0;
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
    timers_behind = 0;
    timers_match_at = 0;
}
