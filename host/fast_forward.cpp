#include "host/fast_forward.h"

#include "host/audio_output.h"
#include "host/window_title.h"

int key_fast = 57;
bool fast_forwarding = false;

namespace {

uint64_t last_picture_us = 0;
bool picture_drawn = false;

// Sound output is muted while fast-forwarding.
void mute_sound_for_fast_forward(bool on) { sound_set_muted_for_fast_forward(on); }

} // namespace

void set_fast_forward(bool on)
{
    if (fast_forwarding == on) return;
    fast_forwarding = on;
    picture_drawn = false;
    mute_sound_for_fast_forward(on);
    restart_speed_meter();
    update_window_title();
}

bool fast_forward_skips_picture(uint64_t now_us)
{
    if (!fast_forwarding) return false;
    if (picture_drawn && now_us - last_picture_us < FAST_FORWARD_PICTURE_US) return true;
    picture_drawn = true;
    last_picture_us = now_us;
    return false;
}
