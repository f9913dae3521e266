#include "host/host_loop.h"

#include "cartridge/flash_save.h"
#include "core/machine.h"
#include "core/timers.h"
#include "debugger/debugger_control.h"
#include "host/cheats.h"
#include "debugger/video_viewer.h"
#include "host/audio_output.h"
#include "host/display.h"
#include "host/fast_forward.h"
#include "host/main_window.h"
#include "host/player_commands.h"
#include "host/window_title.h"
#include "platform/platform.h"
#include "sound/z80_slice.h"
#include "video/renderer.h"

int throttle = 1;
uint64_t drawn_frames = 0;

namespace {

// A frame's worth of cycles (200 lines of 516): the pacing unit when no frame
// ends (lines held off line 152 by writes to the raster line register).
constexpr uint64_t FRAME_CYCLES = 200 * 516;
// Further behind than this, the pacer gives up catching up and starts afresh.
constexpr uint64_t MAX_LAG_US = 100000;

struct Pacer {
    uint64_t start_us = 0;
    uint64_t cycles = 0;        // emulated since start_us
    uint64_t unpaced = 0;       // since the last pacing point
    uint64_t last_total = 0;    // total_cycles when last looked at

    void restart()
    {
        start_us = platform::time_us();
        cycles = unpaced = 0;
        last_total = total_cycles;
    }

    void count()
    {
        // A reset sets total_cycles back to 0.
        const uint64_t delta = total_cycles >= last_total ? total_cycles - last_total : total_cycles;
        last_total = total_cycles;
        cycles += delta;
        unpaced += delta;
    }

    // Sleeps (handling events) until real time has caught up with the cycles run.
    void hold(int& quit_code, bool& quit)
    {
        unpaced = 0;
        const uint64_t target = start_us + cycles * 1000000 / CONSOLE_CPU_HZ;
        uint64_t now = platform::time_us();
        if (now > target + MAX_LAG_US) {
            restart();
            return;
        }
        while (now < target) {
            platform::wait_events(int64_t(target - now));
            if ((quit = platform::quit_posted(quit_code))) return;
            if (!throttle || !host_can_step()) return;
            now = platform::time_us();
        }
    }
};

void step_once()
{
    if (debugger_open) {
        debugger_step(0);
        return;
    }
    // Nobody counts or single-steps here: a block transfer may run on (core/machine.h).
    step_batching = true;
    emulate_step();
    step_batching = false;
}

// The debugger and the video viewer show the frame buffer between presentations.
bool someone_looks_at_frames() { return debugger_open || video_viewer_open; }

struct FrameChoice {
    uint64_t last_drawn_us = 0;
    bool drawn_before = false;

    // For the frame about to start, at wall time now_us.
    bool draw(uint64_t now_us)
    {
        if (someone_looks_at_frames()) return true;
        if (platform::window_minimized(main_window)) return false;
        if (throttle && !fast_forwarding) return true;
        return !drawn_before || now_us - last_drawn_us >= display_refresh_us();
    }

    void choose(uint64_t now_us)
    {
        draw_lines = draw(now_us);
        if (!draw_lines) return;
        ++drawn_frames;
        drawn_before = true;
        last_drawn_us = now_us;
    }
};

// The loop leaves every line drawn for whoever runs the machine next.
struct DrawLinesAfterwards {
    ~DrawLinesAfterwards() { draw_lines = true; }
};

} // namespace

uint64_t display_refresh_us()
{
    double hz = platform::refresh_rate_hz(main_window);
    // An answer no screen gives is taken for none.
    if (!(hz >= 20 && hz <= 1000)) hz = DEFAULT_REFRESH_HZ;
    return uint64_t(1e6 / hz);
}

bool host_can_step() { return !paused && !inactive_paused && (!debugger_open || debugger_running); }

int run_host_loop()
{
    Pacer pacer;
    pacer.restart();
    FrameChoice frames;
    const DrawLinesAfterwards draw_afterwards;
    int code = 0;
    bool quit = false;
    for (;;) {
        if (platform::quit_posted(code)) return code;
        if (!host_can_step()) {
            sample_speed(platform::time_us(), total_cycles, false);
            audio_update();
            platform::wait_events(-1);
            pacer.restart();
            continue;
        }
        // Opened in the middle of a frame left out: drawn from the next line on.
        if (someone_looks_at_frames()) draw_lines = true;
        const uint64_t frames_before = presented_frames;
        const uint64_t frame_ends_before = vblank_frames;
        for (int i = 0; i < SLICE_STEPS && host_can_step(); ++i) {
            step_once();
            if (presented_frames != frames_before || vblank_frames != frame_ends_before) break;
        }
        if (vblank_frames != frame_ends_before) frames.choose(platform::time_us());
        // What follows (cheats, viewers, the window's events) may look at or
        // change the Z80's RAM: the Z80 runs the time it owes first.
        z80_catch_up();
        // Cheats hold their values: after every slice, so at least once a frame
        // (a slice ends at each presented frame), presented or not.
        apply_cheats();
        video_viewer_tick();
        platform::process_events();
        if (debugger_open) debugger_live_refresh();
        flash_save_when_idle(platform::tick_count_ms());
        audio_update();
        pacer.count();
        sample_speed(platform::time_us(), total_cycles, host_can_step());
        if (!throttle || fast_forwarding) {
            pacer.restart();
            continue;
        }
        if (presented_frames != frames_before || vblank_frames != frame_ends_before || pacer.unpaced >= FRAME_CYCLES) {
            pacer.hold(code, quit);
            if (quit) return code;
        }
    }
}
