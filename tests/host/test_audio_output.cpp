// The desktop's sound: the device, the Sound menu and its settings, when the stream plays,
// and the rate control that keeps the device's queue steady.
#include <algorithm>
#include <cstdio>
#include <string>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "debugger/message_log.h"
#include "host/audio_output.h"
#include "host/host_loop.h"
#include "host/main_window.h"
#include "resources/debugger_dialog.h"
#include "resources/menus.h"
#include "sound/sound_output.h"
#include "tests/host/desktop_fixture.h"

namespace {

using DesktopSound = DesktopTest;

void exit_program() { headless::send_command(main_window, CMD_EXIT); }

int log_count(const std::string& line)
{
    int n = 0;
    for (int i = 0; i < platform::list_count(debugger_window, IDC_MESSAGE_LOG); ++i)
        n += platform::list_line(debugger_window, IDC_MESSAGE_LOG, i) == line;
    return n;
}

} // namespace

TEST_F(DesktopSound, WithoutADeviceTheProgramRunsSilentlyAndSaysSoOnce)
{
    EXPECT_EQ(log_count("No sound device: the game runs silently."), 1);
    headless::choose_menu(main_window, CMD_SOUND_22KHZ); // a second try to open
    EXPECT_EQ(log_count("No sound device: the game runs silently."), 1);
    close_debugger();
    headless::queue_event_at(100000, exit_program);
    EXPECT_EQ(run_host_loop(), 0);
    EXPECT_GT(total_cycles, 0u);
    EXPECT_FALSE(sound_running());
}

// The line outlives the start-up's ROM load (which empties the log) and, with the
// debugger closed at start, waits in the log for the window.
TEST_F(DesktopSound, TheNoDeviceLineIsInTheLogWhenTheDebuggerOpens)
{
    const std::string cart = write_test_cartridge("varnel_no_device_line.ngc");
    for (const bool run_at_once : {false, true}) {
        SCOPED_TRACE(run_at_once ? "debugger closed at start" : "debugger open at start");
        StartOptions options;
        options.run = run_at_once;
        ASSERT_TRUE(restart(cart, options));
        ASSERT_NE(rom_image, nullptr);
        EXPECT_EQ(debugger_open, !run_at_once);
        open_debugger();
        EXPECT_EQ(log_count("No sound device: the game runs silently."), 1);
        // Closing discards the log; the next opening starts empty.
        close_debugger();
        open_debugger();
        EXPECT_EQ(log_count("No sound device: the game runs silently."), 0);
    }
    std::remove(cart.c_str());
}

TEST_F(DesktopSound, SoundMenuSetsMuteAndTheRate)
{
    headless::set_audio_device(true);
    ASSERT_TRUE(restart());
    EXPECT_EQ(log_count("No sound device: the game runs silently."), 0);
    EXPECT_EQ(headless::audio_open_rate(), 44100);
    EXPECT_TRUE(platform::menu_item_enabled(main_window, CMD_MUTE));
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_MUTE));
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_SOUND_44KHZ));

    struct Step { int command; int rate; int mute; };
    for (const Step s : {Step{CMD_SOUND_11KHZ, 11025, 0}, Step{CMD_MUTE, 11025, 1}, Step{CMD_SOUND_22KHZ, 22050, 1},
                         Step{CMD_MUTE, 22050, 0}}) {
        headless::choose_menu(main_window, s.command);
        EXPECT_EQ(sound_rate, s.rate);
        EXPECT_EQ(mute, s.mute);
        EXPECT_EQ(headless::audio_open_rate(), s.rate);
        EXPECT_TRUE(headless::audio_open());
        EXPECT_EQ(platform::menu_item_checked(main_window, CMD_MUTE), s.mute != 0);
        EXPECT_EQ(platform::menu_item_checked(main_window, CMD_SOUND_11KHZ), s.rate == 11025);
        EXPECT_EQ(platform::menu_item_checked(main_window, CMD_SOUND_22KHZ), s.rate == 22050);
        EXPECT_EQ(platform::menu_item_checked(main_window, CMD_SOUND_44KHZ), s.rate == 44100);
    }
    headless::choose_menu(main_window, CMD_MUTE);
    stop();
    uint32_t v = 0;
    ASSERT_TRUE(headless::stored_number("mute", v));
    EXPECT_EQ(v, 1u);
    ASSERT_TRUE(headless::stored_number("sound_rate", v));
    EXPECT_EQ(v, 22050u);
    // The next start opens the device at the saved rate, with the marks to match.
    ASSERT_TRUE(restart());
    EXPECT_EQ(headless::audio_open_rate(), 22050);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_MUTE));
}

// The stream plays only while the game runs at real speed, unmuted.
TEST_F(DesktopSound, PlaysOnlyWhileRunningAtRealSpeed)
{
    headless::set_audio_device(true);
    ASSERT_TRUE(restart());
    struct Case { const char* what; bool debugger_stopped, paused, muted, fast_forward, flat_out, plays; };
    const Case cases[] = {
        {"running", false, false, false, false, false, true},
        {"debugger stopped", true, false, false, false, false, false},
        {"paused", false, true, false, false, false, false},
        {"muted", false, false, true, false, false, false},
        {"fast-forward", false, false, false, true, false, false},
        {"not limited to real speed", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        if (c.debugger_stopped) open_debugger();
        else close_debugger();
        paused = c.paused;
        mute = c.muted;
        throttle = !c.flat_out;
        sound_set_muted_for_fast_forward(c.fast_forward);
        audio_update();
        EXPECT_EQ(sound_running(), c.plays) << c.what;
    }
    paused = 0;
    mute = 0;
    throttle = 1;
    sound_set_muted_for_fast_forward(false);
}

// The device plays a little faster or slower than the host's clock says (a sound card by
// a fraction of a percent, SDL's disk writer by 2 %); the queue stays between 20 and 60 ms
// all the same, without a gap.
TEST_F(DesktopSound, RateControlKeepsTheQueueSteady)
{
    headless::set_audio_device(true);
    for (const double drift : {0.003, -0.003, 0.02, -0.02}) {
        ASSERT_TRUE(restart());
        close_debugger();
        throttle = 1;
        int low = 1 << 30, high = 0, underruns = 0;
        double owed = 0;
        const uint64_t start = platform::time_us();
        constexpr uint64_t TICK_US = 5000, RUN_US = 12000000;
        for (uint64_t t = start + TICK_US; t < start + RUN_US; t += TICK_US) {
            headless::queue_event_at(t, [&, t] {
                owed += 44100.0 * TICK_US / 1e6 * (1.0 + drift);
                const int due = int(owed);
                owed -= due;
                if (platform::audio_queued_frames() < due) ++underruns;
                headless::play_audio(due);
                if (t > start + 6000000) {
                    low = std::min(low, platform::audio_queued_frames());
                    high = std::max(high, platform::audio_queued_frames());
                }
            });
        }
        headless::queue_event_at(start + RUN_US, exit_program);
        EXPECT_EQ(run_host_loop(), 0);
        EXPECT_EQ(underruns, 0) << drift;
        EXPECT_GE(low, 44100 * 20 / 1000) << drift;
        EXPECT_LE(high, 44100 * 60 / 1000) << drift;
        EXPECT_GT(headless::audio_played().size(), size_t(44100 * 11 * 2)) << drift;
    }
}
