/*
 * Records the emulator's sound to one WAV file at a time. cmd_audio opens the file and passes
 * record_frames to sound_start; the sound output then delivers its frames through that callback
 * until the recording is finished or a write fails. The file-wide recording object links the two
 * sides.
 */
#include "app/console_audio.h"

#include "debugger/message_log.h"
#include "host/wav_writer.h"
#include "sound/sound_output.h"

namespace {

constexpr int RECORDING_RATE = 48000;

WavWriter recording;

void record_frames(const int16_t* frames, int count)
{
    if (recording.write(frames, count)) return;
    // Called from inside the emulation: the file is gone, the machine goes on silently.
    debug_log("Sound recording stopped: cannot write '%s'", recording.path().c_str());
    sound_stop();
}

} // namespace

void finish_audio_recording()
{
    // Sound stops before the file is closed, so that the callback is not given frames for a closed
    // file.
    sound_stop();
    if (recording.is_open() && !recording.close())
        debug_log("Sound recording: cannot complete '%s'", recording.path().c_str());
}

ConsoleResult cmd_audio(Console& console, const std::vector<std::string>& args, std::string_view rest)
{
    if (args.size() < 2) return console.error("usage: audio FILE.wav|off");
    const std::string path(rest);
    if (path == "off") {
        const std::string was = recording.path();
        const bool was_open = recording.is_open();
        finish_audio_recording();
        if (was_open && recording.is_open()) return console.error("cannot complete '" + was + "'");
        return ConsoleResult::Ok;
    }
    // A recording still in progress is completed before the new file is opened.
    finish_audio_recording();
    if (!recording.open(path, RECORDING_RATE)) return console.error("cannot write '" + path + "'");
    sound_start(RECORDING_RATE, record_frames);
    return ConsoleResult::Ok;
}
