#include "tests/host/desktop_fixture.h"

#include <map>
#include <utility>
#include <vector>

#include "core/hooks.h"
#include "core/machine.h"
#include "core/timers.h"
#include "debugger/debugger_control.h"
#include "debugger/video_viewer.h"
#include "host/display.h"
#include "host/fast_forward.h"
#include "host/host_loop.h"
#include "host/main_window.h"
#include "host/rom_commands.h"
#include "host/state_slots.h"
#include "resources/menus.h"
#include "video/renderer.h"

namespace {

using HostLoop = DesktopTest;

void exit_program() { headless::send_command(main_window, CMD_EXIT); }

TEST_F(HostLoop, WaitsWithoutSteppingWhileTheDebuggerIsStopped)
{
    headless::queue_event(exit_program);
    EXPECT_EQ(run_host_loop(), 0);
    EXPECT_EQ(total_cycles, 0u);
    EXPECT_EQ(headless::wait_count(), 1);
}

TEST_F(HostLoop, RunsWhenTheDebuggerRunsAndStopsWhenItStops)
{
    debugger_running = true;
    uint64_t after_stop = 0;
    headless::queue_event([] { debugger_running = false; });
    headless::queue_event([&] { after_stop = total_cycles; });
    headless::queue_event(exit_program);
    EXPECT_EQ(run_host_loop(), 0);
    EXPECT_GT(after_stop, 0u);
    EXPECT_EQ(total_cycles, after_stop);
}

TEST_F(HostLoop, PauseHoldsTheMachineButEventsAreHandled)
{
    close_debugger();
    uint64_t first = 0, second = 0;
    headless::queue_event([] { headless::choose_menu(main_window, CMD_PAUSE); });
    headless::queue_event([&] { first = total_cycles; headless::choose_menu(main_window, CMD_ZOOM_2); });
    headless::queue_event([&] { second = total_cycles; });
    headless::queue_event(exit_program);
    EXPECT_EQ(run_host_loop(), 0);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(zoom, 2);
}

TEST_F(HostLoop, ThrottleHoldsTheConsolesSpeed)
{
    close_debugger();
    throttle = 1;
    // Events come in over half a second of the (virtual) pacing clock.
    for (uint64_t t = 10000; t < 500000; t += 10000) headless::queue_event_at(t, [] {});
    headless::queue_event_at(500000, exit_program);
    EXPECT_EQ(run_host_loop(), 0);
    EXPECT_EQ(platform::time_us(), 500000u);
    // Half a second of the console's cycles, to within a frame and a slice.
    EXPECT_NEAR(double(total_cycles), CONSOLE_CPU_HZ / 2.0, 200 * 516 + SLICE_STEPS * 8);
}

TEST_F(HostLoop, WithoutThrottleItRunsFlatOut)
{
    close_debugger();
    throttle = 0;
    for (int i = 0; i < 20; ++i) headless::queue_event([] {});
    headless::queue_event(exit_program);
    EXPECT_EQ(run_host_loop(), 0);
    EXPECT_GT(total_cycles, 0u);
    EXPECT_EQ(platform::time_us(), 0u);
}

// ---- which frames are drawn ----

using Picture = std::vector<uint32_t>;

// The 160 x 152 picture inside the last copy to the main window (rgb32 desktop).
Picture copied_picture()
{
    const headless::CopiedPicture& c = headless::last_copy();
    Picture p;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) p.push_back(c.pixel(x + 2, y + 2));
    return p;
}

// What the window got at each frame end that sent it a picture, by frame since the
// recording began.
std::map<uint64_t, Picture> shown_at_frame_end;
uint64_t first_frame = 0, frame_ends_seen = 0;
void record_presentation()
{
    const int copies = headless::copy_count();
    const bool frame_end = vblank_frames != frame_ends_seen;
    frame_ends_seen = vblank_frames;
    host_present_frame();
    if (frame_end && headless::copy_count() != copies) shown_at_frame_end[vblank_frames - first_frame] = copied_picture();
}

void run_frames(uint64_t n)
{
    for (uint64_t f = 0; f < n; ++f) {
        const uint64_t target = vblank_frames + 1;
        while (vblank_frames < target) emulate_step();
    }
}

// The demo cartridge (it animates every frame) loaded, the debugger closed, and the
// presentations recorded from frame 20 on (the demo starts with the vertical-blank
// interrupt masked: those frames are not shown).
class FrameDrawing : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        start_demo();
    }
    void TearDown() override
    {
        machine_hooks.present_frame = host_present_frame;
        set_fast_forward(false);
        throttle = 1;
        DesktopTest::TearDown();
    }
    void start_demo()
    {
        close_debugger();
        ASSERT_TRUE(load_rom_command(VARNEL_DEMO_IMAGE));
        run_frames(20);
        shown_at_frame_end.clear();
        first_frame = frame_ends_seen = vblank_frames;
        machine_hooks.present_frame = record_presentation;
    }
    // Runs the host loop over `events` events, each moving the wall clock on by `step_us`.
    static void run_loop(int events, uint64_t step_us)
    {
        for (int i = 0; i < events; ++i)
            headless::queue_event([step_us] { headless::set_time_us(platform::time_us() + step_us); });
        headless::queue_event(exit_program);
        run_host_loop();
    }
};

TEST_F(FrameDrawing, RunningFastDrawsOnlyFramesShownAtTheRefreshAndEachIsTheFrameDrawnInFull)
{
    // Every frame drawn and shown: the machine run frame by frame.
    constexpr uint64_t REFERENCE_FRAMES = 1200;
    run_frames(REFERENCE_FRAMES);
    const std::map<uint64_t, Picture> every_frame = shown_at_frame_end;
    ASSERT_EQ(every_frame.size(), REFERENCE_FRAMES);

    // Again from the start, unthrottled: the wall clock moves 3 ms between two slices.
    start_demo();
    throttle = 0;
    const uint64_t drawn_before = drawn_frames;
    run_loop(700, 3000);
    const uint64_t frames_run = vblank_frames - first_frame;
    const uint64_t drawn = drawn_frames - drawn_before;
    ASSERT_LT(frames_run, REFERENCE_FRAMES);
    ASSERT_GT(frames_run, 300u);
    // About one frame in each 16.7 ms of wall time is drawn.
    EXPECT_LT(drawn * 3, frames_run);
    EXPECT_GT(drawn * 20, frames_run);
    // Only they reach the window, and each is whole and the frame it claims to be.
    // (The loop's first frame began before it chose: it is drawn and shown too.)
    EXPECT_LE(shown_at_frame_end.size(), drawn + 1);
    EXPECT_GE(shown_at_frame_end.size(), drawn);
    uint64_t last_shown = 0;
    for (const auto& [frame, picture] : shown_at_frame_end) {
        EXPECT_TRUE(picture == every_frame.at(frame)) << "frame " << frame;
        last_shown = frame;
    }
    // Stopped in a frame left out, a repaint shows the last whole picture.
    draw_lines = false;
    run_frames(1);
    for (int i = 0; i < 2000; ++i) emulate_step();
    ASSERT_TRUE(frame_lines_missing);
    present_frame();
    EXPECT_TRUE(copied_picture() == shown_at_frame_end.at(last_shown));
    draw_lines = true;
}

TEST_F(FrameDrawing, AStateLoadedWhileFramesAreLeftOutIsShownWhole)
{
    run_frames(30);
    const Picture saved = copied_picture();
    ASSERT_TRUE(save_state_slot(1));
    run_frames(30);
    ASSERT_FALSE(copied_picture() == saved); // the window shows a later picture
    draw_lines = false;
    run_frames(30);
    for (int i = 0; i < 2000; ++i) emulate_step();
    ASSERT_TRUE(frame_lines_missing);
    ASSERT_TRUE(load_state_slot(1));
    EXPECT_TRUE(copied_picture() == saved);
    // And the frames after it, left out, do not reach the window.
    const int copies = headless::copy_count();
    run_frames(3);
    EXPECT_EQ(headless::copy_count(), copies);
    draw_lines = true;
}

TEST_F(FrameDrawing, TheRefreshIsTheScreensOr60HzWhenItIsNotKnown)
{
    const std::pair<double, uint64_t> cases[] = {{0, 16666}, {60, 16666}, {144, 6944}, {50, 20000}, {5, 16666}, {1e9, 16666}};
    for (const auto& [hz, us] : cases) {
        headless::set_refresh_rate_hz(hz);
        EXPECT_EQ(display_refresh_us(), us) << hz;
    }
}

struct LookerCase {
    const char* name;
    void (*arrange)();
    bool every_frame_drawn;
};

TEST_F(FrameDrawing, EveryFrameIsDrawnWhileSomethingCanLookAtItAndNoneWhileMinimised)
{
    const LookerCase cases[] = {
        {"the debugger open and running", [] { open_debugger(); debugger_running = true; }, true},
        {"the video viewer open", [] { open_video_viewer(); }, true},
        {"the main window minimised", [] { headless::set_minimized(main_window, true); }, false},
    };
    for (const LookerCase& c : cases) {
        // A fresh program each time (the loop ends with the quit message).
        stop();
        headless::reset_all();
        ASSERT_TRUE(restart());
        start_demo();
        c.arrange();
        // Fast-forward with a wall clock that stands still: alone, only the first frame would be drawn.
        set_fast_forward(true);
        const uint64_t drawn_before = drawn_frames;
        run_loop(200, 0);
        const uint64_t frames_run = vblank_frames - first_frame;
        EXPECT_GT(frames_run, 20u) << c.name;
        EXPECT_EQ(drawn_frames - drawn_before, c.every_frame_drawn ? frames_run : 0) << c.name;
        EXPECT_TRUE(draw_lines) << c.name; // left on for whoever runs the machine next
        set_fast_forward(false);
    }
}

TEST_F(FrameDrawing, AtRealSpeedEveryFrameIsDrawnAndShown)
{
    throttle = 1;
    const uint64_t drawn_before = drawn_frames;
    for (uint64_t t = 10000; t < 500000; t += 10000) headless::queue_event_at(t, [] {});
    headless::queue_event_at(500000, exit_program);
    run_host_loop();
    const uint64_t frames_run = vblank_frames - first_frame;
    EXPECT_GT(frames_run, 25u);
    EXPECT_EQ(drawn_frames - drawn_before, frames_run);
    EXPECT_EQ(shown_at_frame_end.size(), frames_run);
}

} // namespace
