// The debugger's run loop against the bare emulation step: what "Go" costs
// over running with the debugger window closed. Both loops run the same
// NOP/JR loop in RAM; a breakpoint is set where the program never goes.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/breakpoints.h"
#include "debugger/debugger_control.h"
#include "memory/memory.h"

namespace {

void load_loop()
{
    const uint8_t program[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x68, 0xF8};
    for (unsigned i = 0; i < sizeof program; ++i) internal_ram[0x4000 + i] = program[i];
    regs.PC = 0x4000;
}

void BM_emulate_step(benchmark::State& state)
{
    headless_startup("");
    load_loop();
    for (auto _ : state) emulate_step();
    headless_shutdown();
}
BENCHMARK(BM_emulate_step);

void BM_debugger_step_running(benchmark::State& state)
{
    headless_startup("");
    load_loop();
    set_first_breakpoint(0x5000);
    debugger_go();
    for (auto _ : state) debugger_step(0);
    if (!debugger_running) state.SkipWithError("the run stopped");
    stop_debugger_run();
    set_first_breakpoint(-1);
    headless_shutdown();
}
BENCHMARK(BM_debugger_step_running);

} // namespace

BENCHMARK_MAIN();
