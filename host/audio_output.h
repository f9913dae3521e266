// The desktop's sound: the synthesised stream (sound/sound_output.h) played through the
// platform's audio device while the game runs at real speed. Silent while paused, stopped
// in the debugger, muted, or running at full or fast-forward speed.
//
// The device plays at its own clock, the emulation keeps to the host's: the queue between
// them is held near AUDIO_QUEUE_TARGET_MS by nudging the synthesis rate by at most half a
// percent (dynamic rate control), never by dropping or repeating samples.
//
//   init_audio();        // at start-up: opens the device at sound_rate
//   audio_update();      // after each slice of the host loop
//   shutdown_audio();
//
// Public: the settings `mute` and `sound_rate`, the functions below.
#pragma once

// Setting: 1 = no sound.
extern int mute;
// Setting: the output rate in Hz, 11025, 22050 or 44100.
extern int sound_rate;

constexpr int AUDIO_QUEUE_TARGET_MS = 45;
// Above the device's own piece, when that is larger (40 ms at 11 kHz).
constexpr int AUDIO_QUEUE_MARGIN_MS = 25;

// Opens the device; without one the program runs silently and says so once in the log.
void init_audio();
void shutdown_audio();
// Starts, feeds or stops the stream as the machine's state asks.
void audio_update();
// The Sound menu: Mute and the three rates.
void sound_menu_command(int command_id);
// Sets the Sound menu's marks from the settings (at window creation).
void update_sound_menu();
// Fast-forward silences the sound while it lasts.
void sound_set_muted_for_fast_forward(bool muted);
