// The video viewer's refresh, per view at zoom 2: what ten refreshes a second
// cost while the game runs. The "share" counter is the time those ten take in
// each second of running (10 ms would be 1%). The headless backend copies the
// picture and the table as the Qt backend does before painting; painting is Qt's.
//
//   build/bench/bench_video_viewer
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/startup.h"
#include "cpu/registers.h"
#include "debugger/video_viewer.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "resources/video_dialog.h"
#include "video/renderer.h"

namespace {

// Every tile, map entry, palette and sprite in use, as in a busy game.
void build_scene()
{
    uint32_t seed = 12345;
    for (uint32_t a = 0x8200; a < 0xC000; a += 2) {
        seed = seed * 1103515245 + 12345;
        store16(&internal_ram[a], uint16_t(seed >> 8));
    }
    for (int i = 0; i < 64; ++i) {
        store16(&internal_ram[0x8800 + 4 * i], uint16_t(0x0800 | (i * 5)));
        internal_ram[0x8800 + 4 * i + 2] = uint8_t(8 + (i % 8) * 19);
        internal_ram[0x8800 + 4 * i + 3] = uint8_t(4 + (i / 8) * 18);
    }
    internal_ram[0x8004] = 160;
    internal_ram[0x8005] = 152;
    for (int line = 0; line < SCREEN_HEIGHT; ++line) {
        internal_ram[0x8009] = uint8_t(line);
        render_scanline();
    }
}

void BM_VideoViewerRefresh(benchmark::State& state)
{
    const platform::Window w = headless::find_dialog(DIALOG_VIDEO);
    headless::choose_list_line(w, IDC_VIDEO_VIEW, int(state.range(0)));
    for (auto _ : state) {
        // A changed sprite table each time, so the table is rewritten as in a game.
        ++internal_ram[0x8802];
        refresh_video_viewer();
    }
    // seconds per refresh x 10 refreshes: iterations / 10 as an inverted rate.
    state.counters["share"] = benchmark::Counter(double(state.iterations()) / 10.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VideoViewerRefresh)
    ->ArgName("view") // 0 tiles, 1 plane 1, 2 plane 2, 3 window, 4 sprites, 5 palettes
    ->DenseRange(0, VIDEO_VIEW_COUNT - 1)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    headless::reset_all();
    headless_startup("");
    build_scene();
    open_video_viewer();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    headless_shutdown();
    return 0;
}
