// Sound output through SDL2's audio queue: the program pushes frames, SDL's own thread
// plays them and plays silence when the queue runs dry.
#include <SDL.h>

#include "platform/platform.h"

namespace platform {

namespace {

SDL_AudioDeviceID device = 0;

} // namespace

bool open_audio(int rate, int& obtained_rate, int& device_frames)
{
    close_audio();
    // SDL must leave SIGINT and SIGTERM to the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 441 frames: 10 ms at 44.1 kHz (20 and 40 ms at the lower rates), a whole number of
    // milliseconds, which drivers that pace themselves by the millisecond (SDL's disk
    // writer) play at the true rate.
    want.samples = 441;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    obtained_rate = have.freq;
    device_frames = have.samples;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void close_audio()
{
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void queue_audio(const int16_t* frames, int count)
{
    if (device != 0 && count > 0) SDL_QueueAudio(device, frames, Uint32(count) * 4);
}

int audio_queued_frames() { return device != 0 ? int(SDL_GetQueuedAudioSize(device) / 4) : 0; }

} // namespace platform
