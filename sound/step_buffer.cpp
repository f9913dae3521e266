#include "sound/step_buffer.h"

#include <cmath>
#include <cstring>

uint64_t step_samples_per_clock = 0;
uint64_t step_origin_clock = 0;
uint64_t step_origin_position = 0;
float step_kernel[64][STEP_KERNEL_TAPS];
float step_deltas[(STEP_BUFFER_FRAMES + STEP_KERNEL_TAPS) * 2];

namespace {

// Cut-off of the kernel in cycles per output sample: with 32 Blackman-windowed taps the
// stop band begins just below the Nyquist frequency (0.5).
constexpr double KERNEL_CUTOFF = 0.40;
// The high-pass corner: the output capacitors take DC away over a few tens of ms.
constexpr double HIGH_PASS_HZ = 15.0;

double rate_now = 48000.0;
uint64_t ready_clock = 0;
float acc_left = 0, acc_right = 0;     // integrated level
float prev_left = 0, prev_right = 0;   // high-pass input of the previous sample
float out_left = 0, out_right = 0;     // high-pass output of the previous sample
float high_pass_pole = 0;

// 64 phases of a windowed sinc whose centre lies half the kernel after the delta's own
// position, so no tap falls before the sample the delta lands in. Each phase sums to 1,
// which keeps every integrated step exactly its size.
const bool kernel_built = [] {
    const double half = STEP_KERNEL_TAPS / 2.0;
    const double pi = 3.14159265358979323846;
    for (int phase = 0; phase < 64; ++phase) {
        const double frac = (phase + 0.5) / 64.0;
        double sum = 0;
        double taps[STEP_KERNEL_TAPS];
        for (int k = 0; k < STEP_KERNEL_TAPS; ++k) {
            const double x = k - frac - half + 1.0;
            double window = 0;
            if (std::fabs(x) < half)
                window = 0.42 + 0.5 * std::cos(pi * x / half) + 0.08 * std::cos(2 * pi * x / half);
            const double arg = 2 * KERNEL_CUTOFF * x;
            const double sinc = x == 0 ? 1.0 : std::sin(pi * arg) / (pi * arg);
            taps[k] = 2 * KERNEL_CUTOFF * sinc * window;
            sum += taps[k];
        }
        for (int k = 0; k < STEP_KERNEL_TAPS; ++k) step_kernel[phase][k] = float(taps[k] / sum);
    }
    return true;
}();

uint64_t fixed_rate(double rate) { return uint64_t(rate / SOUND_CHIP_HZ * 4294967296.0 + 0.5); }

// Rounds to the nearest integer, ties to even, as nearbyint does in the default rounding
// mode, without a library call per sample: for |v| < 2^22 the sum with 1.5 x 2^23 keeps no
// fraction bits, so the addition does the rounding and the subtraction is exact.
int16_t to_sample(float v)
{
    if (v > 65536.0f) return 32767;
    if (v < -65536.0f) return -32768;
    constexpr float ROUNDER = 12582912.0f;
    const float r = (v + ROUNDER) - ROUNDER;
    if (r > 32767.0f) return 32767;
    if (r < -32768.0f) return -32768;
    return int16_t(r);
}

} // namespace

void step_buffer_start(double rate, uint64_t clock, float initial_left, float initial_right)
{
    (void)kernel_built;
    rate_now = rate;
    step_samples_per_clock = fixed_rate(rate);
    step_origin_clock = ready_clock = clock;
    step_origin_position = 0;
    std::memset(step_deltas, 0, sizeof step_deltas);
    acc_left = prev_left = initial_left;
    acc_right = prev_right = initial_right;
    out_left = out_right = 0;
    high_pass_pole = float(std::exp(-2.0 * 3.14159265358979323846 * HIGH_PASS_HZ / rate));
}

void step_buffer_set_rate(double rate, uint64_t clock)
{
    step_origin_position = step_position(clock);
    step_origin_clock = clock;
    rate_now = rate;
    step_samples_per_clock = fixed_rate(rate);
}

double step_buffer_rate() { return rate_now; }

int step_buffer_ready(uint64_t clock)
{
    if (clock < step_origin_clock) clock = step_origin_clock;
    ready_clock = clock;
    const uint64_t whole = step_position(clock) >> 32;
    return int(whole < STEP_BUFFER_FRAMES ? whole : STEP_BUFFER_FRAMES);
}

uint64_t step_buffer_last_clock()
{
    const uint64_t limit = uint64_t(STEP_BUFFER_FRAMES - 1) << 32;
    if (step_origin_position >= limit) return step_origin_clock;
    return step_origin_clock + (limit - step_origin_position) / step_samples_per_clock;
}

void step_buffer_read(int16_t* frames, int count)
{
    const float pole = high_pass_pole;
    for (int i = 0; i < count; ++i) {
        acc_left += step_deltas[2 * i];
        acc_right += step_deltas[2 * i + 1];
        out_left = pole * (out_left + acc_left - prev_left);
        out_right = pole * (out_right + acc_right - prev_right);
        prev_left = acc_left;
        prev_right = acc_right;
        frames[2 * i] = to_sample(out_left);
        frames[2 * i + 1] = to_sample(out_right);
    }
    // Move what later samples still hold to the front: everything rendered so far lies
    // before the ready position plus the kernel.
    const uint64_t position = step_position(ready_clock);
    const int ready = int(position >> 32);
    int keep = ready - count + STEP_KERNEL_TAPS;
    if (keep > STEP_BUFFER_FRAMES + STEP_KERNEL_TAPS - count) keep = STEP_BUFFER_FRAMES + STEP_KERNEL_TAPS - count;
    std::memmove(step_deltas, step_deltas + 2 * count, sizeof(float) * 2 * size_t(keep));
    std::memset(step_deltas + 2 * keep, 0, sizeof(float) * 2 * size_t(count));
    step_origin_clock = ready_clock;
    step_origin_position = position - (uint64_t(count) << 32);
}
