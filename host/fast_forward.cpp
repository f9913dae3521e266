/*
 * Switches fast-forward on or off and brings the sound, speed meter and title along.
 */
#include "host/fast_forward.h"

#include "host/audio_output.h"
#include "host/window_title.h"

int key_fast = 57;
bool fast_forwarding = false;

namespace {

// Sound output is muted while fast-forwarding.
void mute_sound_for_fast_forward(bool on) { sound_set_muted_for_fast_forward(on); }

} // namespace

void set_fast_forward(bool on)
{
    // Repeated calls stop here, so they do not restart the speed meter.
    if (fast_forwarding == on) return;
    fast_forwarding = on;
    mute_sound_for_fast_forward(on);
    restart_speed_meter();
    update_window_title();
}
