// The message log under load: vgmtest with the "Sound Output" filter on writes
// about 4,600 lines a frame. The same run-mode loop on the headless backend (as
// varnel-cli runs it) and, in bench_log_desktop, on the Qt backend with the
// debugger window's log list showing the store and refreshed ten times a
// second, as the desktop's host loop does. Also the bare store: debug_log calls
// per second with nothing but varnel_core behind them.
#include <benchmark/benchmark.h>

#include <string>

#include "core/log.h"
#include "core/machine.h"
#include "core/timers.h"
#include "debugger/debugger_control.h"
#include "host/host_loop.h"
#include "platform/platform.h"

#ifdef VARNEL_LOG_BENCH_DESKTOP
#include "app/desktop.h"
#include "cartridge/rom.h"
#include "debugger/session.h"
#include "host/rom_commands.h"
#else
#include "app/startup.h"
#include "cartridge/rom.h"
#endif

namespace {

const std::string vgmtest = std::string(VARNEL_TESTDATA) + "/roms/vgmtest.ngp";

bool start_machine(benchmark::State& state)
{
#ifdef VARNEL_LOG_BENCH_DESKTOP
    static int argc = 1;
    static char name[] = "bench_log_desktop";
    static char* argv[] = {name, nullptr};
    static const bool started = platform::start(argc, argv);
    if (!started || !desktop_startup("")) {
        state.SkipWithError("the desktop did not start");
        return false;
    }
    if (!load_rom_command(vgmtest.c_str())) {
        state.SkipWithError("vgmtest.ngp is missing");
        return false;
    }
#else
    headless_startup(vgmtest);
    if (rom_image == nullptr) {
        state.SkipWithError("vgmtest.ngp is missing");
        return false;
    }
#endif
    filter_sound = 1;
    throttle = 0;
    debugger_go();
    return true;
}

void stop_machine()
{
    filter_sound = 0;
    stop_debugger_run();
#ifdef VARNEL_LOG_BENCH_DESKTOP
    desktop_shutdown();
#else
    headless_shutdown();
#endif
}

// One frame of the host loop's work: slices of debugger steps, the window
// events and the live refresh between slices.
void run_frame()
{
    const uint64_t target = vblank_frames + 1;
    while (vblank_frames < target && debugger_running) {
        for (int i = 0; i < SLICE_STEPS && vblank_frames < target && debugger_running; ++i) debugger_step(0);
        platform::process_events();
        debugger_live_refresh();
    }
}

void BM_vgmtest_frames_with_the_sound_filter(benchmark::State& state)
{
    if (!start_machine(state)) return;
    for (int i = 0; i < 30; ++i) run_frame(); // past the start-up
    const int32_t lines_before = log_line_count;
    for (auto _ : state) run_frame();
    if (!debugger_running) state.SkipWithError("the run stopped");
    state.counters["lines_per_frame"] =
        benchmark::Counter(double(log_line_count - lines_before) / double(state.iterations()));
    // A frame of the real console lasts about 1/59.6 s (200 lines of 516 cycles at 6.144 MHz).
    state.counters["x_real_speed"] = benchmark::Counter(double(state.iterations()) / 59.55, benchmark::Counter::kIsRate);
    stop_machine();
}
BENCHMARK(BM_vgmtest_frames_with_the_sound_filter)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

#ifndef VARNEL_LOG_BENCH_DESKTOP
void BM_debug_log_into_the_store(benchmark::State& state)
{
    log_enabled = true; // as with the debugger window open
    clear_debug_log();
    int i = 0;
    for (auto _ : state) debug_log("sound: TONE1_VOL %d", i++ & 15);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_debug_log_into_the_store);
#endif

} // namespace

BENCHMARK_MAIN();
