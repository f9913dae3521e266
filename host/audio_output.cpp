#include "host/audio_output.h"

#include <algorithm>

#include "debugger/message_log.h"
#include "host/host_loop.h"
#include "host/main_window.h"
#include "platform/platform.h"
#include "resources/menus.h"
#include "sound/sound_output.h"

int mute = 0;
int sound_rate = 44100;

namespace {

bool device_open = false;
bool no_device_said = false;
bool fast_forward = false;
int device_rate = 0;
int queue_target = 0;       // frames
double queue_average = 0;   // frames, smoothed over a few updates
double rate_trim = 0;        // the device's own rate found so far, as a fraction

// The quick correction: half a percent is far below what an ear notices as a change of
// pitch. The slow one learns how far the device's clock is from its nominal rate (a
// sound card is within a fraction of a percent; SDL's disk writer, used for checking,
// is 2 % slow).
constexpr double MAX_RATE_NUDGE = 0.005;
constexpr double MAX_RATE_TRIM = 0.04;
constexpr double TRIM_PER_UPDATE = 0.0002;
// The queue's distance from its target at which the nudge is at its largest.
constexpr double AUDIO_CONTROL_SPAN_MS = 10.0;

void queue_frames(const int16_t* frames, int count) { platform::queue_audio(frames, count); }

void open_device()
{
    int obtained = 0, device_frames = 0;
    device_open = platform::open_audio(sound_rate, obtained, device_frames);
    rate_trim = 0;
    device_rate = device_open ? obtained : 0;
    // The device takes its frames in pieces: the queue must hold a piece and a frame
    // of the game's more than that.
    const int margin = device_rate * AUDIO_QUEUE_MARGIN_MS / 1000;
    queue_target = std::max(device_rate * AUDIO_QUEUE_TARGET_MS / 1000, device_frames + margin);
    if (!device_open && !no_device_said) {
        log_notice("No sound device: the game runs silently.");
        no_device_said = true;
    }
}

void close_device()
{
    sound_stop();
    if (device_open) platform::close_audio();
    device_open = false;
}

bool should_play()
{
    return device_open && !mute && !fast_forward && throttle && host_can_step();
}

} // namespace

void init_audio()
{
    no_device_said = false;
    fast_forward = false;
    open_device();
}

void shutdown_audio() { close_device(); }

void audio_update()
{
    if (!should_play()) {
        sound_stop();
        return;
    }
    const int target = queue_target;
    if (!sound_running()) {
        // A cushion of silence, so the first frames of the stream are not late.
        static int16_t silence[2 * 4096];
        const int cushion = target < 4096 ? target : 4096;
        if (platform::audio_queued_frames() < cushion)
            platform::queue_audio(silence, cushion - platform::audio_queued_frames());
        sound_start(device_rate * (1.0 + rate_trim), queue_frames);
        queue_average = target;
        return;
    }
    sound_update();
    // Short of the target: a little faster synthesis makes more frames for the same
    // emulated time; above it, a little slower makes fewer. The queue moves by a frame's
    // worth between updates; its average decides, so the rate does not wobble with it.
    queue_average += (platform::audio_queued_frames() - queue_average) * 0.1;
    double error = (target - queue_average) / (device_rate * AUDIO_CONTROL_SPAN_MS / 1000.0);
    if (error > 1) error = 1;
    if (error < -1) error = -1;
    rate_trim = std::clamp(rate_trim + TRIM_PER_UPDATE * error, -MAX_RATE_TRIM, MAX_RATE_TRIM);
    sound_set_rate(device_rate * (1.0 + rate_trim + MAX_RATE_NUDGE * error));
}

void sound_menu_command(int command_id)
{
    switch (command_id) {
    case CMD_MUTE: mute = !mute; break;
    case CMD_SOUND_11KHZ: sound_rate = 11025; break;
    case CMD_SOUND_22KHZ: sound_rate = 22050; break;
    case CMD_SOUND_44KHZ: sound_rate = 44100; break;
    default: return;
    }
    if (command_id != CMD_MUTE) {
        close_device();
        open_device();
    }
    update_sound_menu();
    audio_update();
}

void update_sound_menu()
{
    platform::check_menu_item(main_window, CMD_MUTE, mute != 0);
    platform::check_menu_item(main_window, CMD_SOUND_11KHZ, sound_rate == 11025);
    platform::check_menu_item(main_window, CMD_SOUND_22KHZ, sound_rate == 22050);
    platform::check_menu_item(main_window, CMD_SOUND_44KHZ, sound_rate == 44100);
}

void sound_set_muted_for_fast_forward(bool muted)
{
    fast_forward = muted;
    audio_update();
}
