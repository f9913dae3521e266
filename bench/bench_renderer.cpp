// The scanline renderer on real cartridges' pictures: each benchmark runs one
// cartridge (not timed) and keeps the video registers and video memory
// (0x8000-0xBFFF) as they stand at the end of frames 100, 200, ... 1200; the timed
// loop then draws each of those 12 scenes as a whole frame (lines 0-151).
// "us_per_frame" is the time of one frame drawn; the console shows a frame every
// 16,764 us (200 lines of 515 clocks), so 168 us is 1 % of one core at real
// speed. The label "frame_crc" is the CRC-32 of the 12 pictures, for checking
// that a change to the renderer keeps them exact.
//
//   build/bench/bench_renderer --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// The third-party cartridges are read from VARNEL_TESTDATA/roms and skipped with a
// message when absent; the demo cartridge is the one this build assembles.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/machine.h"
#include "core/timers.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "video/renderer.h"

namespace {

constexpr uint32_t VIDEO_START = 0x8000, VIDEO_END = 0xC000;
constexpr int SCENES = 12;
constexpr int FRAMES_APART = 100;
constexpr uint64_t FRAME_STEP_LIMIT = 256ull * 1030 + 1;

using Scene = std::vector<uint8_t>;

bool file_exists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// The scenes of a cartridge, or none when a frame never reaches line 152.
std::vector<Scene> capture_scenes(const std::string& path)
{
    std::vector<Scene> scenes;
    headless::reset_all();
    headless_startup(path);
    draw_lines = false;
    for (int s = 0; s < SCENES; ++s) {
        for (int f = 0; f < FRAMES_APART; ++f) {
            const uint64_t target = vblank_frames + 1;
            uint64_t steps = 0;
            while (vblank_frames < target) {
                if (++steps > FRAME_STEP_LIMIT) {
                    scenes.clear();
                    draw_lines = true;
                    headless_shutdown();
                    return scenes;
                }
                emulate_step();
            }
        }
        scenes.emplace_back(internal_ram + VIDEO_START, internal_ram + VIDEO_END);
    }
    draw_lines = true;
    headless_shutdown();
    return scenes;
}

void draw_frame()
{
    for (int line = 0; line < SCREEN_HEIGHT; ++line) {
        internal_ram[video::RASTER_LINE] = uint8_t(line);
        render_scanline();
    }
}

void draw_cartridge(benchmark::State& state, const std::string& path)
{
    if (!file_exists(path)) {
        state.SkipWithError(("cartridge not found: " + path).c_str());
        return;
    }
    const std::vector<Scene> scenes = capture_scenes(path);
    if (scenes.empty()) {
        state.SkipWithError("a frame did not reach line 152");
        return;
    }
    uLong crc = crc32(0, nullptr, 0);
    for (const Scene& scene : scenes) {
        std::memcpy(internal_ram + VIDEO_START, scene.data(), scene.size());
        draw_frame();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(frame_buffer), sizeof frame_buffer);
    }
    double wall_seconds = 0;
    for (auto _ : state) {
        const auto wall_start = std::chrono::steady_clock::now();
        for (const Scene& scene : scenes) {
            std::memcpy(internal_ram + VIDEO_START, scene.data(), scene.size());
            draw_frame();
            benchmark::DoNotOptimize(frame_buffer[SCREEN_WIDTH * SCREEN_HEIGHT / 2]);
        }
        wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    }
    const double frames = double(state.iterations()) * double(scenes.size());
    state.counters["us_per_frame"] = wall_seconds * 1e6 / frames;
    char label[32];
    std::snprintf(label, sizeof label, "frame_crc=%08lX", crc);
    state.SetLabel(label);
}

void register_cartridges()
{
    const std::string roms = std::string(VARNEL_TESTDATA) + "/roms/";
    for (const char* name : {"bomberman", "mix", "pdroms3", "sodchess"}) {
        const std::string path = roms + name + ".ngp";
        benchmark::RegisterBenchmark((std::string("BM_draw_frames/") + name).c_str(),
            [path](benchmark::State& state) { draw_cartridge(state, path); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_draw_frames/demo",
        [](benchmark::State& state) { draw_cartridge(state, VARNEL_DEMO_IMAGE); })
        ->Unit(benchmark::kMicrosecond);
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
