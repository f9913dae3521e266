#include "sound/sound_output.h"

#include "core/machine.h"
#include "sound/step_buffer.h"
#include "sound/t6w28.h"
#include "sound/z80core.h"

uint8_t dac_value[2] = {0x80, 0x80};

namespace {

bool running = false;
SoundSink sink = nullptr;
// The sound clock never goes back: a reset restarts the Z80's count at 0, so the clocks
// counted before it are kept here.
int64_t clock_base = 0;
uint64_t rendered = 0;   // everything before this clock is in the step buffer
int16_t frames[STEP_BUFFER_FRAMES * 2];

// Z80 clocks since reset, at the instruction making the write.
uint64_t z80_clocks() { return z80_clock_now(); }

uint64_t clock_now()
{
    const int64_t now = clock_base + int64_t(z80_clocks());
    return now > int64_t(rendered) ? uint64_t(now) : rendered;
}

float dac_level(int side) { return (int(dac_value[side]) - 0x80) * DAC_STEP; }

void hand_out(uint64_t clock)
{
    const int n = step_buffer_ready(clock);
    if (n <= 0) return;
    step_buffer_read(frames, n);
    if (sink) sink(frames, n);
}

// Renders the chip up to `clock` in pieces that fit in the buffer.
void render_to(uint64_t clock)
{
    while (rendered < clock) {
        uint64_t end = step_buffer_last_clock();
        if (end <= rendered) {
            hand_out(rendered);
            end = step_buffer_last_clock();
            if (end <= rendered) return; // cannot happen with a buffer of any size
        }
        if (end > clock) end = clock;
        t6w28_render(end);
        rendered = end;
        if (end < clock) hand_out(end);
    }
}

} // namespace

void sound_reset()
{
    const uint64_t now = clock_now();
    float left_before = 0, right_before = 0;
    if (running) {
        render_to(now);
        t6w28_levels(left_before, right_before);
        left_before += dac_level(0);
        right_before += dac_level(1);
    }
    t6w28_reset();
    dac_value[0] = dac_value[1] = 0x80;
    if (running) {
        // The reset chip is silent; its counters start afresh.
        t6w28_begin(now);
        float left, right;
        t6w28_levels(left, right);
        step_buffer_delta(now, left - left_before, right - right_before);
    }
    // The Z80's count restarts at 0 with this reset.
    clock_base = int64_t(now);
}

void sound_chip_port_write(uint16_t address, uint8_t value)
{
    if (!running) t6w28_write(address == 0x4001 ? T6W28_LEFT : T6W28_RIGHT, value);
    else sound_chip_write_at(clock_now(), address, value);
}

void sound_chip_write_at(uint64_t clock, uint16_t address, uint8_t value)
{
    const int port = address == 0x4001 ? T6W28_LEFT : T6W28_RIGHT;
    if (!running) {
        t6w28_write(port, value);
        return;
    }
    const uint64_t now = clock > rendered ? clock : rendered;
    render_to(now);
    t6w28_update_level(t6w28_write(port, value), now);
}

void sound_dac_write(uint32_t address, uint8_t value)
{
    if (!running) dac_value[address == 0xA2 ? 0 : 1] = value;
    else sound_dac_write_at(clock_now(), address, value);
}

void sound_dac_write_at(uint64_t clock, uint32_t address, uint8_t value)
{
    const int side = address == 0xA2 ? 0 : 1;
    if (!running) {
        dac_value[side] = value;
        return;
    }
    const uint64_t now = clock > rendered ? clock : rendered;
    render_to(now);
    const float before = dac_level(side);
    dac_value[side] = value;
    const float change = dac_level(side) - before;
    if (change != 0.0f) step_buffer_delta(now, side == 0 ? change : 0.0f, side == 1 ? change : 0.0f);
}

void sound_start(double rate, SoundSink to)
{
    if (running) sound_stop();
    const uint64_t now = clock_now();
    t6w28_begin(now);
    float left, right;
    t6w28_levels(left, right);
    step_buffer_start(rate, now, left + dac_level(0), right + dac_level(1));
    rendered = now;
    sink = to;
    running = true;
}

void sound_stop()
{
    if (!running) return;
    sound_update();
    running = false;
    sink = nullptr;
}

bool sound_running() { return running; }

void sound_state_loaded()
{
    // The loaded Z80 count belongs to another moment: the sound clock goes on from here.
    const double rate = step_buffer_rate();
    const SoundSink to = sink;
    const bool was_running = running;
    sound_stop();
    clock_base = int64_t(rendered) - int64_t(z80_clocks());
    if (was_running) sound_start(rate, to);
}

void sound_update() { sound_update_at(clock_now()); }

void sound_update_at(uint64_t clock)
{
    if (!running) return;
    const uint64_t now = clock > rendered ? clock : rendered;
    render_to(now);
    hand_out(now);
}

uint64_t sound_clock() { return clock_now(); }

void sound_set_rate(double rate)
{
    if (!running) return;
    const uint64_t now = clock_now();
    render_to(now);
    step_buffer_set_rate(rate, now);
}
