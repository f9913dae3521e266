// Whole-machine speed on real cartridges: each benchmark loads one cartridge, resets
// the machine and runs FRAMES frames (up to line 152 each, as varnel-cli's `frames`
// does) with everything a user gets: the CPU under the hardware timing model, the
// timers and lines, the Z80, and sound synthesis at 48 kHz (the frames rendered once
// a frame and handed to a sink that sums them, as the desktop's audio output takes
// them). "x_real_time" is the emulated time (the system clocks that passed, at
// 6.144 MHz) divided by the wall time; loading and reset are not timed.
//
// BM_cartridge/NAME draws as the desktop running unthrottled does: a frame is drawn
// when 1/60 s of wall time has passed since the last one drawn (chosen at the
// frame's start; the first frame is drawn), the others run without drawing their
// lines. BM_cartridge_every_frame/NAME draws every line of every frame.
// "drawn_frames" counts the frames drawn in one run.
//
//   build/bench/bench_cartridges --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// The third-party cartridges are read from VARNEL_TESTDATA/roms and skipped with a
// message when absent; the demo cartridge is the one this build assembles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "app/startup.h"
#include "core/machine.h"
#include "core/timers.h"
#include "core/time_base.h"
#include "platform/headless/headless.h"
#include "sound/sound_output.h"
#include "video/renderer.h"

namespace {

constexpr double SYSTEM_CLOCK_HZ = 6.144e6;
constexpr int FRAMES = 600;
// The desktop's refresh: unthrottled, a frame is drawn when this much wall time has passed.
constexpr auto REFRESH = std::chrono::microseconds(1000000 / 60);
// Far more steps than any frame takes: a cartridge that holds the machine off line
// 152 ends the run with an error instead of hanging the benchmark.
constexpr uint64_t FRAME_STEP_LIMIT = 256ull * 1030 + 1;

// Sums every sample so that the synthesis cannot be left out as unused work.
int64_t sample_sum = 0;
uint64_t sample_frames = 0;
void sum_samples(const int16_t* frames, int count)
{
    for (int i = 0; i < 2 * count; ++i) sample_sum += frames[i];
    sample_frames += uint64_t(count);
}

bool file_exists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

enum class Drawing { AT_REFRESH, EVERY_FRAME };

void run_cartridge(benchmark::State& state, const std::string& path, Drawing drawing)
{
    if (!file_exists(path)) {
        state.SkipWithError(("cartridge not found: " + path).c_str());
        return;
    }
    headless::reset_all();
    uint64_t clocks = 0;
    double wall_seconds = 0;
    sample_frames = 0;
    uint64_t drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        headless_shutdown();
        headless_startup(path);
        timing_model = TIMING_HARDWARE;
        const uint64_t start = total_cycles;
        state.ResumeTiming();
        const auto wall_start = std::chrono::steady_clock::now();
        sound_start(48000.0, sum_samples);
        step_batching = true;
        auto last_drawn = wall_start;
        for (int f = 0; f < FRAMES; ++f) {
            if (drawing == Drawing::AT_REFRESH) {
                const auto now = std::chrono::steady_clock::now();
                draw_lines = f == 0 || now - last_drawn >= REFRESH;
                if (draw_lines) last_drawn = now;
            }
            drawn += draw_lines;
            const uint64_t target = vblank_frames + 1;
            uint64_t steps = 0;
            while (vblank_frames < target) {
                if (++steps > FRAME_STEP_LIMIT) {
                    step_batching = false;
                    draw_lines = true;
                    sound_stop();
                    state.SkipWithError("a frame did not reach line 152");
                    return;
                }
                emulate_step();
            }
            sound_update();
        }
        step_batching = false;
        draw_lines = true;
        sound_stop();
        wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        clocks += total_cycles - start;
    }
    headless_shutdown();
    benchmark::DoNotOptimize(sample_sum);
    state.counters["frames"] = double(FRAMES);
    state.counters["drawn_frames"] = double(drawn) / double(state.iterations());
    // About 48,000 per emulated second: the synthesis ran.
    state.counters["sound_frames"] = double(sample_frames) / double(state.iterations());
    state.counters["emulated_s"] = double(clocks) / SYSTEM_CLOCK_HZ / double(state.iterations());
    state.counters["x_real_time"] = double(clocks) / SYSTEM_CLOCK_HZ / wall_seconds;
}

void register_cartridges()
{
    const std::string roms = std::string(VARNEL_TESTDATA) + "/roms/";
    const std::pair<std::string, std::string> cartridges[] = {
        {"bomberman", roms + "bomberman.ngp"}, {"mix", roms + "mix.ngp"},       {"pdroms3", roms + "pdroms3.ngp"},
        {"sodchess", roms + "sodchess.ngp"},   {"demo", VARNEL_DEMO_IMAGE},
    };
    for (const auto& [prefix, drawing] : {std::pair{"BM_cartridge/", Drawing::AT_REFRESH},
                                          std::pair{"BM_cartridge_every_frame/", Drawing::EVERY_FRAME}})
        for (const auto& [name, path] : cartridges)
            benchmark::RegisterBenchmark((prefix + name).c_str(),
                [path, drawing](benchmark::State& state) { run_cartridge(state, path, drawing); })
                ->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    register_cartridges();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
