// The cost of sound synthesis: a real cartridge with its Z80 driver (bomberman's music),
// emulated headless with synthesis off and on (48 kHz, frames handed to a sink that only
// counts them). "x_real_time" is the emulated main-CPU cycles per second divided by the
// console's 6.144 MHz; the two runs' ratio is the synthesis cost. "peak" (the loudest
// sample) shows the music really plays while it is measured.
//
//   build/bench/bench_sound --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/startup.h"
#include "cartridge/rom.h"
#include "core/machine.h"
#include "platform/headless/headless.h"
#include "sound/sound_output.h"

namespace {

constexpr double REAL_CLOCK_HZ = 6.144e6;
constexpr uint64_t FRAME_CLOCKS = 199 * 515;
const char* const CARTRIDGE = VARNEL_TESTDATA "/roms/bomberman.ngp";

uint64_t frames_out = 0;
int peak = 0; // the loudest sample: shows the driver really plays during the run
void count_frames(const int16_t* frames, int count)
{
    frames_out += uint64_t(count);
    for (int i = 0; i < 2 * count; ++i) {
        const int v = frames[i] < 0 ? -frames[i] : frames[i];
        if (v > peak) peak = v;
    }
}

bool prepare(benchmark::State& state)
{
    static bool started = false;
    if (!started) {
        headless::reset_all();
        headless_startup("");
        started = true;
    }
    if (!load_rom(CARTRIDGE)) {
        state.SkipWithError("the cartridge cannot be loaded");
        return false;
    }
    machine_reset();
    // Past the title's start-up, into the music.
    while (total_cycles < 120 * FRAME_CLOCKS) emulate_step();
    return true;
}

void run(benchmark::State& state, bool synthesis)
{
    if (!prepare(state)) return;
    if (synthesis) sound_start(48000.0, count_frames);
    const uint64_t first = total_cycles;
    frames_out = 0;
    peak = 0;
    for (auto _ : state) {
        const uint64_t end = total_cycles + FRAME_CLOCKS;
        while (total_cycles < end) emulate_step();
        sound_update();
    }
    const uint64_t cycles = total_cycles - first;
    sound_stop();
    state.counters["x_real_time"] = benchmark::Counter(double(cycles) / REAL_CLOCK_HZ, benchmark::Counter::kIsRate);
    state.counters["samples"] = double(frames_out);
    state.counters["peak"] = double(peak);
}

void BM_cartridge_sound_off(benchmark::State& state) { run(state, false); }
void BM_cartridge_sound_on(benchmark::State& state) { run(state, true); }

} // namespace

BENCHMARK(BM_cartridge_sound_off)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cartridge_sound_on)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
