// The cost of the scanline renderer and of the per-step timer and line clock.
//
//   build/bench/bench_video
//
// The scene fills the window with both scroll planes (every map entry an
// opaque, varied tile) and puts all 64 sprites on screen, so every line draws
// 64 tile rows of the planes and several sprites. The console shows a frame
// every 1/60 s (16,667 us); time per frame over that is the renderer's share.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/startup.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "video/renderer.h"

namespace {

void build_scene()
{
    std::memset(internal_ram, 0, sizeof internal_ram);
    internal_ram[0x8002] = 0;
    internal_ram[0x8003] = 0;
    internal_ram[0x8004] = 160;
    internal_ram[0x8005] = 152;
    internal_ram[0x8118] = 0x80;
    internal_ram[0x8032] = 3;
    internal_ram[0x8033] = 5;
    internal_ram[0x8034] = 200;
    internal_ram[0x8035] = 17;
    for (uint32_t a = 0x8200; a < 0x8400; a += 2) store16(&internal_ram[a], uint16_t(a * 37));
    // Tile patterns with every pixel value, none empty.
    uint32_t seed = 12345;
    for (uint32_t a = 0xA000; a < 0xC000; a += 2) {
        seed = seed * 1103515245 + 12345;
        store16(&internal_ram[a], uint16_t((seed >> 8) | 0x4001));
    }
    for (int i = 0; i < 32 * 32; ++i) {
        store16(&internal_ram[0x9000 + 2 * i], uint16_t((i % 512) | ((i % 16) << 9) | ((i & 1) << 15)));
        store16(&internal_ram[0x9800 + 2 * i], uint16_t(((i * 7) % 512) | ((i % 13) << 9) | ((i & 2) << 13)));
    }
    // 64 sprites in an 8 x 8 grid over the screen, priority class 1.
    for (int i = 0; i < 64; ++i) {
        store16(&internal_ram[0x8800 + 4 * i], uint16_t(0x0800 | (i * 5)));
        internal_ram[0x8800 + 4 * i + 2] = uint8_t(8 + (i % 8) * 19);
        internal_ram[0x8800 + 4 * i + 3] = uint8_t(4 + (i / 8) * 18);
        internal_ram[0x8C00 + i] = uint8_t(i & 15);
    }
}

void BM_RenderFrame(benchmark::State& state)
{
    build_scene();
    for (auto _ : state) {
        for (int line = 0; line < SCREEN_HEIGHT; ++line) {
            internal_ram[0x8009] = uint8_t(line);
            render_scanline();
        }
        benchmark::DoNotOptimize(frame_buffer[SCREEN_WIDTH * SCREEN_HEIGHT / 2]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// One step's timer and line-clock work with the given number of timers running
// and no line ending: the cost paid after every instruction.
void BM_TimersStep(benchmark::State& state)
{
    build_scene();
    timers_reset();
    internal_ram[0x20] = uint8_t(0x80 | ((1 << state.range(0)) - 1));
    internal_ram[0x24] = 0x09; // timer 0 on 128 cycles, timer 1 on 2048
    internal_ram[0x28] = 0x05;
    internal_ram[0x22] = internal_ram[0x23] = internal_ram[0x26] = internal_ram[0x27] = 0; // no interrupts
    for (auto _ : state) {
        line_cycles = 0; // keep the line from ending, so nothing is rendered
        timers_advance(8);
        scanline_advance();
    }
    benchmark::DoNotOptimize(timer_count[0]);
}
BENCHMARK(BM_TimersStep)->Arg(0)->Arg(1)->Arg(4);

// A whole frame of 8-cycle steps (13,000): timers, line clock and the 152
// rendered lines together.
void BM_StepsOfOneFrame(benchmark::State& state)
{
    build_scene();
    timers_reset();
    internal_ram[0x20] = 0x8F;
    set_IFF(7);
    for (auto _ : state) {
        for (int step = 0; step < 13000; ++step) {
            timers_advance(8);
            scanline_advance();
        }
    }
    state.SetItemsProcessed(state.iterations() * 13000);
}
BENCHMARK(BM_StepsOfOneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The machine starts as varnel-cli starts it (headless windows, reset done).
int main(int argc, char** argv)
{
    headless::reset_all();
    headless_startup("");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    headless_shutdown();
    return 0;
}
