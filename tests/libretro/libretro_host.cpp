/*
 * Runs a libretro core inside the test process. The constructor copies the core's library, opens
 * the copy, hands over the callbacks below and calls retro_init; the other methods then drive the
 * core through its exported functions. While it runs, the core calls back, and the callbacks store
 * frames, sound, log lines and option names in the host that current points to. So each method
 * here sets current before it calls the core. If opening fails, error_ says why and handle_ stays
 * null, and no game may be loaded.
 */
#include "libretro_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// libretro's callbacks carry no context: one host is current at a time.
LibretroHost* current = nullptr;

// Drops the level and keeps the text; anything beyond 2047 characters is cut off.
void log_line(retro_log_level, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    current->log_lines.emplace_back(text);
}

// Answers the core's requests. Returning false tells the core that this front end does not support
// the request or has no value for it.
bool environment(unsigned command, void* data)
{
    switch (command) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        current->pixel_format = *static_cast<const retro_pixel_format*>(data);
        return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = log_line;
        return true;
    case RETRO_ENVIRONMENT_SET_VARIABLES:
        // The list has no count; an entry with a null key ends it.
        for (auto* v = static_cast<const retro_variable*>(data); v->key; ++v) current->declared_options.emplace_back(v->key);
        return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* v = static_cast<retro_variable*>(data);
        const auto it = current->variables.find(v->key);
        if (it == current->variables.end()) return false;
        // Points into the map's own string, so the entry must not be changed or removed while the
        // core may still use the value.
        v->value = it->second.c_str();
        return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = false;
        return true;
    case RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE:
        if (current->audio_video_enable < 0) return false;
        *static_cast<int*>(data) = current->audio_video_enable;
        return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS:
        return true;
    default:
        return false;
    }
}

void video_refresh(const void* data, unsigned width, unsigned height, size_t pitch)
{
    if (!data) return; // a duplicated frame
    current->frame_width = width;
    current->frame_height = height;
    current->frame.assign(size_t(width) * height, 0);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            uint32_t p;
            if (current->pixel_format == RETRO_PIXEL_FORMAT_XRGB8888) {
                // Rows start pitch bytes apart, which can be more than the pixels take up. The
                // mask clears the unused top byte.
                std::memcpy(&p, bytes + y * pitch + 4 * x, 4);
                p &= 0xFFFFFF;
            } else {
                uint16_t q;
                std::memcpy(&q, bytes + y * pitch + 2 * x, 2);
                // Moves the 5, 6 and 5 bits to the top of their bytes and leaves the low bits 0,
                // so white 0xFFFF becomes 0xF8FCF8 and not 0xFFFFFF.
                p = uint32_t((q >> 11) << 19 | ((q >> 5) & 0x3F) << 10 | (q & 0x1F) << 3);
            }
            current->frame[size_t(y) * width + x] = p;
        }
    }
}

void audio_sample(int16_t left, int16_t right)
{
    current->audio.push_back(left);
    current->audio.push_back(right);
}

size_t audio_batch(const int16_t* data, size_t frames)
{
    // A frame is one left and one right sample, so twice as many numbers are copied as there are
    // frames.
    current->audio.insert(current->audio.end(), data, data + 2 * frames);
    return frames;
}

void input_poll() {}

int16_t input_state(unsigned port, unsigned device, unsigned, unsigned id)
{
    // Only a joypad in the first port is answered. The limit on id also keeps the shift below
    // within the 32 bits of buttons.
    if (port != 0 || device != RETRO_DEVICE_JOYPAD || id >= 32) return 0;
    return (current->buttons >> id) & 1;
}

} // namespace

LibretroHost::LibretroHost(const std::string& core_path)
{
    // The process id and this counter give each host its own file name. Opening the same file
    // twice would return the library already loaded, with its globals shared.
    static int copies = 0;
    copy_path_ = (std::filesystem::temp_directory_path() /
                  ("varnel_libretro_test_" + std::to_string(getpid()) + "_" + std::to_string(copies++) + ".so"))
                     .string();
    std::error_code ec;
    std::filesystem::copy_file(core_path, copy_path_, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error_ = "cannot copy the core: " + ec.message();
        return;
    }
    // RTLD_NOW makes an unresolved function fail here, where dlerror can report it, and not in the
    // middle of a test.
    handle_ = dlopen(copy_path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error_ = dlerror();
        return;
    }
    // Has to come before the first entry point, since the core may already call environment from
    // inside retro_set_environment.
    current = this;
    entry<void (*)(retro_environment_t)>("retro_set_environment")(environment);
    entry<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(video_refresh);
    entry<void (*)(retro_audio_sample_t)>("retro_set_audio_sample")(audio_sample);
    entry<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(audio_batch);
    entry<void (*)(retro_input_poll_t)>("retro_set_input_poll")(input_poll);
    entry<void (*)(retro_input_state_t)>("retro_set_input_state")(input_state);
    entry<void (*)()>("retro_init")();
}

LibretroHost::~LibretroHost()
{
    if (handle_) {
        // Another host may have been current since, and the core can still log while it shuts
        // down.
        current = this;
        entry<void (*)()>("retro_deinit")();
        dlclose(handle_);
    }
    std::error_code ec;
    // With an error code a missing copy, as after a failed copy_file, does not throw out of the
    // destructor.
    std::filesystem::remove(copy_path_, ec);
    if (current == this) current = nullptr;
}

void* LibretroHost::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

bool LibretroHost::load_game(const std::string& path)
{
    current = this;
    // Only the path is filled in; data stays null and size 0, so the core has to read the file
    // itself.
    retro_game_info info{};
    info.path = path.c_str();
    return entry<bool (*)(const retro_game_info*)>("retro_load_game")(&info);
}

void LibretroHost::unload_game()
{
    current = this;
    entry<void (*)()>("retro_unload_game")();
}

void LibretroHost::run_frames(int count)
{
    current = this;
    const auto run = entry<void (*)()>("retro_run");
    for (int i = 0; i < count; ++i) run();
}
