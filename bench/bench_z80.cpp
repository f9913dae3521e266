// The Z80 core's speed: one full run of the zexdoc exerciser (about 48 billion cycles in
// this core's timing), reported as seconds and emulated MHz (the console's Z80: 3.072 MHz).
//
//   build/bench/bench_z80 [--benchmark_filter=Zexdoc]
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "tests/z80/zex/cpm_shim.h"

namespace {

void BM_Zexdoc(benchmark::State& state)
{
    const std::string path = std::string(VARNEL_TESTDATA) + "/z80/zexdoc.com";
    uint64_t cycles = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CpmRun run = run_cpm_program(path, 80'000'000'000ull);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!run.loaded) {
            state.SkipWithError("zexdoc.com not found");
            return;
        }
        if (!run.finished) {
            state.SkipWithError("zexdoc did not finish");
            return;
        }
        cycles += run.cycles;
    }
    const double mhz = double(cycles) / seconds / 1e6;
    state.counters["z80_cycles"] = double(cycles);
    state.counters["emulated_MHz"] = mhz;
    state.counters["x_real_z80"] = mhz / 3.072;
}
BENCHMARK(BM_Zexdoc)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
