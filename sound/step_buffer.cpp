#include "sound/step_buffer.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

uint64_t step_samples_per_clock = 0;
uint64_t step_origin_clock = 0;
uint64_t step_origin_position = 0;
alignas(16) float step_kernel_pairs[64][2 * STEP_KERNEL_TAPS];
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
        for (int k = 0; k < STEP_KERNEL_TAPS; ++k)
            step_kernel_pairs[phase][2 * k] = step_kernel_pairs[phase][2 * k + 1] = float(taps[k] / sum);
    }
    return true;
}();

uint64_t fixed_rate(double rate) { return uint64_t(rate / SOUND_CHIP_HZ * 4294967296.0 + 0.5); }

// Rounds to the nearest integer, ties to even, as nearbyint does in the default rounding
// mode, without a library call per sample: for |v| < 2^22 the sum with 1.5 x 2^23 keeps no
// fraction bits, so the addition does the rounding and the subtraction is exact. Beyond
// +-65536 the value only needs to saturate, so it is clamped first; the compares are
// written as selects the compiler makes into min/max, and both sides go at once (each lane
// computes what the one-sample form computes).
using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));

#if defined(__SSE2__)
// a < b ? a : b and a > b ? a : b, lane by lane, as the instructions compute them.
Floats lesser(Floats a, Floats b) { return _mm_min_ps(a, b); }
Floats greater(Floats a, Floats b) { return _mm_max_ps(a, b); }
// Frames i (left, right) of the deltas into lanes 0 and 1, the others 0.
Floats load_frame(const float* at) { return Floats(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)))); }
// Lanes 0 and 1, inside the 16-bit range already, as two samples.
void store_frame(int16_t* at, Ints s)
{
    const int32_t both = _mm_cvtsi128_si32(_mm_packs_epi32(__m128i(s), __m128i(s)));
    std::memcpy(at, &both, sizeof both);
}
#else
Floats lesser(Floats a, Floats b) { return a < b ? a : b; }
Floats greater(Floats a, Floats b) { return a > b ? a : b; }
Floats load_frame(const float* at) { return Floats{at[0], at[1], 0, 0}; }
void store_frame(int16_t* at, Ints s)
{
    at[0] = int16_t(s[0]);
    at[1] = int16_t(s[1]);
}
#endif

Ints to_samples(Floats v)
{
    const Floats high = {65536.0f, 65536.0f, 65536.0f, 65536.0f}, low = -high;
    const Floats top = {32767.0f, 32767.0f, 32767.0f, 32767.0f}, bottom = {-32768.0f, -32768.0f, -32768.0f, -32768.0f};
    const Floats rounder = {12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f};
    v = greater(low, lesser(high, v));      // v > high ? high : v, then v < low ? low : v
    const Floats r = (v + rounder) - rounder;
    return __builtin_convertvector(greater(bottom, lesser(top, r)), Ints);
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
    const Floats pole = {high_pass_pole, high_pass_pole, 0, 0};
    // Lanes 0 and 1: left and right.
    Floats acc = {acc_left, acc_right, 0, 0}, prev = {prev_left, prev_right, 0, 0}, out = {out_left, out_right, 0, 0};
    for (int i = 0; i < count; ++i) {
        acc += load_frame(step_deltas + 2 * i);
        out = pole * (out + acc - prev);
        prev = acc;
        store_frame(frames + 2 * i, to_samples(out));
    }
    acc_left = acc[0];
    acc_right = acc[1];
    prev_left = prev[0];
    prev_right = prev[1];
    out_left = out[0];
    out_right = out[1];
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
