#include "tests/host/desktop_fixture.h"

#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "host/host_loop.h"
#include "host/main_window.h"
#include "resources/menus.h"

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

} // namespace
