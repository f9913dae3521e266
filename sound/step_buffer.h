// Band-limited step synthesis. The sound sources change their levels at exact chip-clock
// times; each change goes in as a windowed-sinc impulse at its fractional output-sample
// position, and reading integrates the impulses back into steps. A step therefore carries
// nothing above the output's Nyquist frequency and a square wave near the top of the range
// does not alias. Reading also removes DC with a one-pole high-pass (the console's output
// capacitors) and converts to 16-bit.
//
//   step_buffer_start(48000.0, clock, initial_left, initial_right);
//   step_buffer_delta(clock, +1200.0f, 0.0f);      // left rises at that clock
//   int n = step_buffer_ready(now);                 // complete samples up to now
//   step_buffer_read(frames, n);                    // interleaved left, right
//
// Public: the functions below. The buffer is static (no allocation); the sources must keep
// their changes within step_buffer_room() samples of the last read.
#pragma once
#include <cstdint>

// Chip clocks per second: the T6W28 and the Z80 share the 3.072 MHz clock.
constexpr uint32_t SOUND_CHIP_HZ = 3072000;
// Taps of the band-limiting kernel; every step is delayed by half of it.
constexpr int STEP_KERNEL_TAPS = 32;
// Output frames the buffer holds between two reads.
constexpr int STEP_BUFFER_FRAMES = 8192;

// Begins a stream at `rate` frames per second whose time origin is `clock` and whose
// levels start at the given values (so a stream started over a sounding tone does not
// click). Clears everything.
void step_buffer_start(double rate, uint64_t clock, float initial_left, float initial_right);
// A small change of the output rate from `clock` on (dynamic rate control); the high-pass
// keeps its nominal rate.
void step_buffer_set_rate(double rate, uint64_t clock);
double step_buffer_rate();

// The mapping from chip clocks to buffer positions, used by the inline delta below.
extern uint64_t step_samples_per_clock;   // 32.32: output samples per chip clock
extern uint64_t step_origin_clock;        // the clock at step_origin_position
extern uint64_t step_origin_position;     // 32.32 position in the buffer
// 64 phases of the kernel, each tap twice (for the left and the right delta), so that a
// delta adds to the interleaved frames four floats at a time.
extern float step_kernel_pairs[64][2 * STEP_KERNEL_TAPS];
extern float step_deltas[(STEP_BUFFER_FRAMES + STEP_KERNEL_TAPS) * 2];

inline uint64_t step_position(uint64_t clock)
{
    return step_origin_position + (clock - step_origin_clock) * step_samples_per_clock;
}

// A level change of (left, right) at `clock`, which must not be before the last read.
// Each float gets d + delta x tap, rounded as the one-at-a-time loop rounds it.
inline void step_buffer_delta(uint64_t clock, float left, float right)
{
    using Floats = float __attribute__((vector_size(16)));
    const uint64_t p = step_position(clock);
    const uint64_t index = p >> 32;
    if (index >= STEP_BUFFER_FRAMES) return; // outside the room the caller was given
    const float* k = step_kernel_pairs[uint32_t(p >> 26) & 63];
    float* d = step_deltas + index * 2;
    const Floats both = {left, right, left, right};
#pragma GCC unroll 16
    for (int i = 0; i < 2 * STEP_KERNEL_TAPS; i += 4) {
        Floats sum, tap;
        __builtin_memcpy(&sum, d + i, sizeof sum);
        __builtin_memcpy(&tap, k + i, sizeof tap);
        sum += both * tap;
        __builtin_memcpy(d + i, &sum, sizeof sum);
    }
}

// Whole samples complete at `clock` (no later change can reach them).
int step_buffer_ready(uint64_t clock);
// The latest clock whose changes still fit in the buffer before the next read.
uint64_t step_buffer_last_clock();
// Takes `count` complete frames (left, right interleaved) out of the buffer.
void step_buffer_read(int16_t* frames, int count);
