// A minimal libretro front end for the tests: loads a core with dlopen, keeps
// the last frame, the audio it was given and the options it asked for.
#pragma once
#include <libretro.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LibretroHost {
public:
    // Opens a private copy of the core so every host has fresh core globals.
    explicit LibretroHost(const std::string& core_path);
    ~LibretroHost();
    LibretroHost(const LibretroHost&) = delete;
    LibretroHost& operator=(const LibretroHost&) = delete;

    bool opened() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    bool load_game(const std::string& path);
    void unload_game();
    void run_frames(int count);

    // The last frame as 0x00RRGGBB pixels, row by row.
    std::vector<uint32_t> frame;
    unsigned frame_width = 0, frame_height = 0;
    // Every stereo sample pair the core sent, interleaved left/right.
    std::vector<int16_t> audio;
    std::vector<std::string> log_lines;
    // Joypad buttons held (RETRO_DEVICE_ID_JOYPAD_* bits).
    uint32_t buttons = 0;
    // Values the core's options read; unset options take the core's default.
    std::map<std::string, std::string> variables;
    std::vector<std::string> declared_options;
    retro_pixel_format pixel_format = RETRO_PIXEL_FORMAT_0RGB1555;
    // What RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE answers (bit 0 video, bit 1
    // audio); below 0 the call is refused, as by a front end without it.
    int audio_video_enable = -1;

    // The core's entry points.
    template <typename F> F entry(const char* name) const { return reinterpret_cast<F>(symbol(name)); }

private:
    void* symbol(const char* name) const;
    void* handle_ = nullptr;
    std::string copy_path_;
    std::string error_;
};
