// varnel-cli's sound recording: `audio FILE.wav` records everything that runs from then on
// (16-bit stereo, 48,000 Hz) until `audio off` or the end of the program.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/console.h"

ConsoleResult cmd_audio(Console& console, const std::vector<std::string>& args, std::string_view rest);
// Completes a recording in progress (the end of the program).
void finish_audio_recording();
