// Varnel as a libretro core: the machine library behind the libretro API.
//
// One retro_run is one frame: the joypad is polled into the controller
// register, the machine runs until its scanline clock reaches line 152 once
// more, and the frame buffer (0x00RRGGBB, already the front end's XRGB8888)
// goes to the video callback. The cartridge is loaded from its path through
// the same loader as the desktop program, so zip archives work the same way.
//
// The machine runs headless, as varnel-cli does, with the debugger window of the
// in-memory platform backend open so the machine's log store takes every line;
// the core hands new lines to the front end's log callback after each frame.
#include <libretro.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "cartridge/flash.h"
#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/save_state.h"
#include "core/time_base.h"
#include "core/log.h"
#include "core/machine.h"
#include "core/timers.h"
#include "debugger/debugger_control.h"
#include "host/input.h"
#include "memory/memory.h"
#include "sound/sound_output.h"
#include "sound/z80_link.h"
#include "video/renderer.h"

#define VARNEL_CORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

retro_environment_t environment_cb = nullptr;
retro_video_refresh_t video_cb = nullptr;
retro_audio_sample_t audio_sample_cb = nullptr;
retro_audio_sample_batch_t audio_batch_cb = nullptr;
retro_input_poll_t input_poll_cb = nullptr;
retro_input_state_t input_state_cb = nullptr;
retro_log_printf_t log_cb = nullptr;

bool game_loaded = false;
size_t serialized_size_fixed = 0;


bool use_rgb565 = false;
uint16_t frame_rgb565[SCREEN_WIDTH * SCREEN_HEIGHT];
int32_t log_lines_seen = 0;

// A frame is 200 lines of 515 clocks of the 6.144 MHz master clock; at one
// clock per state a line ends only after more than 515.
constexpr double MASTER_CLOCK_HZ = 6144000.0;
double frame_rate() { return MASTER_CLOCK_HZ / (200.0 * (hardware_timing() ? LINE_CLOCKS : LINE_CLOCKS + 1)); }
constexpr double AUDIO_RATE_HZ = 48000.0;
// The frames the sound output rendered during this retro_run, interleaved
// left/right, handed to the front end at its end. A frame of the machine is
// about 805 of them; the room reserved at load is enough for several.
std::vector<int16_t> audio_frames;
constexpr size_t AUDIO_RESERVE_FRAMES = 8192;

void collect_audio(const int16_t* frames, int count)
{
    audio_frames.insert(audio_frames.end(), frames, frames + 2 * size_t(count));
}

void send_audio()
{
    sound_update();
    const int16_t* next = audio_frames.data();
    size_t left = audio_frames.size() / 2;
    if (audio_batch_cb) {
        // The front end may take fewer than offered; a front end that takes none
        // (a full queue it will not wait on) loses the rest of this frame's sound.
        while (left > 0) {
            const size_t taken = audio_batch_cb(next, left);
            if (taken == 0 || taken > left) break;
            next += 2 * taken;
            left -= taken;
        }
    } else if (audio_sample_cb) {
        for (; left > 0; --left, next += 2) audio_sample_cb(next[0], next[1]);
    }
    audio_frames.clear();
}

// A machine that never reaches line 152 (a program that masks the clock off)
// still hands the front end a frame after this many steps.
constexpr unsigned long FRAME_STEP_LIMIT = 2'000'000;

void log_message(retro_log_level level, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (log_cb) log_cb(level, "[Varnel] %s\n", text);
    else std::fprintf(stderr, "[Varnel] %s\n", text);
}

// The message-log lines the machine added since the last call, forwarded to
// the front end's log (read from the machine's own log store).
uint32_t log_clears_seen = 0;

void forward_machine_log(retro_log_level level)
{
    if (log_clear_count != log_clears_seen || log_line_count < log_lines_seen) {
        log_clears_seen = log_clear_count; // the log was emptied: what is there now is new
        log_lines_seen = 0;
    }
    if (log_lines_seen < log_first_kept()) {
        log_message(level, "%s", log_dropped_line().c_str());
        log_lines_seen = log_first_kept();
    }
    for (; log_lines_seen < log_line_count; ++log_lines_seen) {
        const std::string_view line = log_line(log_lines_seen);
        if (!line.empty()) log_message(level, "%.*s", int(line.size()), line.data());
    }
}

struct JoypadBit {
    unsigned id;
    uint8_t bit; // in the controller register 0x6F82
};
constexpr JoypadBit joypad_bits[] = {
    {RETRO_DEVICE_ID_JOYPAD_UP, 0x01},    {RETRO_DEVICE_ID_JOYPAD_DOWN, 0x02},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, 0x04},  {RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x08},
    {RETRO_DEVICE_ID_JOYPAD_A, 0x10},     {RETRO_DEVICE_ID_JOYPAD_B, 0x20},
    {RETRO_DEVICE_ID_JOYPAD_START, 0x40}, {RETRO_DEVICE_ID_JOYPAD_SELECT, 0x40},
};

uint8_t joypad_state()
{
    uint8_t bits = 0;
    if (!input_state_cb) return 0;
    for (const JoypadBit& b : joypad_bits)
        if (input_state_cb(0, RETRO_DEVICE_JOYPAD, 0, b.id)) bits |= b.bit;
    // Opposite directions at once cannot happen on the console's pad.
    if ((bits & 0x03) == 0x03) bits &= uint8_t(~0x03);
    if ((bits & 0x0C) == 0x0C) bits &= uint8_t(~0x0C);
    return bits;
}

// The core's options: the timing model (the desktop's Options > Accurate Timing).
constexpr const char* TIMING_OPTION = "varnel_timing";

void declare_options()
{
    static const retro_variable options[] = {
        {TIMING_OPTION, "CPU timing; hardware|one clock per state"},
        {nullptr, nullptr},
    };
    environment_cb(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(options));
}

// Reads the options; true when the timing model changed.
bool apply_options()
{
    retro_variable v{TIMING_OPTION, nullptr};
    if (!environment_cb || !environment_cb(RETRO_ENVIRONMENT_GET_VARIABLE, &v) || !v.value) return false;
    const int model = std::strcmp(v.value, "one clock per state") == 0 ? TIMING_ONE_CLOCK_PER_STATE : TIMING_HARDWARE;
    if (model == timing_model) return false;
    timing_model = model;
    return true;
}

void set_input_descriptors()
{
    static const retro_input_descriptor descriptors[] = {
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "D-Pad Left"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "D-Pad Up"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "D-Pad Down"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "D-Pad Right"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "A"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "B"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Option"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Option"},
        {0, 0, 0, 0, nullptr},
    };
    environment_cb(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(descriptors));
}

// The work RAM and the cartridge as the main CPU addresses them, for cheat
// and achievement tools.
void set_memory_maps()
{
    static retro_memory_descriptor descriptors[2];
    std::memset(descriptors, 0, sizeof descriptors);
    descriptors[0].flags = RETRO_MEMDESC_SYSTEM_RAM;
    descriptors[0].ptr = internal_ram + 0x4000;
    descriptors[0].start = 0x4000;
    descriptors[0].len = 0x3000;
    descriptors[0].addrspace = "RAM";
    descriptors[1].ptr = rom_image;
    descriptors[1].start = 0x200000;
    descriptors[1].len = rom_size < 0x200000 ? rom_size : 0x200000;
    descriptors[1].addrspace = "FLASH";
    static retro_memory_map map;
    map.descriptors = descriptors;
    map.num_descriptors = rom_image && rom_size ? 2 : 1;
    environment_cb(RETRO_ENVIRONMENT_SET_MEMORY_MAPS, &map);
}

// The cartridge flash is the game's save memory: the whole array of its chips
// (chip 1, when there is one, follows chip 0 in the image buffer), which the
// front end stores as one file and writes back before the first frame.
size_t flash_bytes()
{
    if (!game_loaded || !rom_image) return 0;
    return size_t(flash.chip[0].size) + flash.chip[1].size;
}

// A state inside the fixed size the front end asks for: its length, then the
// state, then zeros. The size allows for every flash block differing from the
// image, so it never changes while a game is loaded (rewind relies on that).
constexpr size_t STATE_LENGTH_FIELD = 4;
std::vector<uint8_t> state_buffer;

size_t serialized_size()
{
    if (!game_loaded) return 0;
    save_state(state_buffer);
    return STATE_LENGTH_FIELD + state_buffer.size() + flash_bytes() + 64 * 1024;
}

void run_one_frame()
{
    // The front end looks only at whole frames: a block transfer may run several
    // elements a step (the machine ends up exactly as step by step).
    step_batching = true;
    const uint64_t target = vblank_frames + 1;
    for (unsigned long steps = 0; vblank_frames < target && steps < FRAME_STEP_LIMIT; ++steps) emulate_step();
    step_batching = false;
}

// A frame not drawn hands over the last picture as it is (the front end said it
// would not show it).
void send_video(bool drawn)
{
    if (!video_cb) return;
    if (!drawn) {
        if (use_rgb565) video_cb(frame_rgb565, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH * sizeof(uint16_t));
        else video_cb(frame_buffer, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH * sizeof(uint32_t));
        return;
    }
    if (!use_rgb565) {
        video_cb(frame_buffer, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH * sizeof(uint32_t));
        return;
    }
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        const uint32_t p = frame_buffer[i];
        frame_rgb565[i] = uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
    }
    video_cb(frame_rgb565, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH * sizeof(uint16_t));
}

} // namespace

VARNEL_CORE_EXPORT unsigned retro_api_version() { return RETRO_API_VERSION; }

VARNEL_CORE_EXPORT void retro_set_environment(retro_environment_t cb)
{
    environment_cb = cb;
    bool no_game = false;
    cb(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
    retro_log_callback logging{};
    if (cb(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging)) log_cb = logging.log;
    declare_options();
}
VARNEL_CORE_EXPORT void retro_set_video_refresh(retro_video_refresh_t cb) { video_cb = cb; }
VARNEL_CORE_EXPORT void retro_set_audio_sample(retro_audio_sample_t cb) { audio_sample_cb = cb; }
VARNEL_CORE_EXPORT void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { audio_batch_cb = cb; }
VARNEL_CORE_EXPORT void retro_set_input_poll(retro_input_poll_t cb) { input_poll_cb = cb; }
VARNEL_CORE_EXPORT void retro_set_input_state(retro_input_state_t cb) { input_state_cb = cb; }

VARNEL_CORE_EXPORT void retro_init()
{
    install_machine_hooks();
    // The front end keeps the flash (save memory) itself.
    flash_save_files = false;
    setup_z80_map();
    open_debugger();
    rom_image = nullptr;
    rom_size = 0;
    machine_reset();
    log_clears_seen = log_clear_count;
    log_lines_seen = log_line_count;
}

VARNEL_CORE_EXPORT void retro_deinit()
{
    if (game_loaded) retro_unload_game();
    close_debugger();
}

VARNEL_CORE_EXPORT void retro_get_system_info(retro_system_info* info)
{
    std::memset(info, 0, sizeof *info);
    info->library_name = "Varnel";
    info->library_version = "0.1";
    info->valid_extensions = "ngp|ngc|npc|zip";
    // The loader reads zip archives by path.
    info->need_fullpath = true;
    info->block_extract = true;
}

VARNEL_CORE_EXPORT void retro_get_system_av_info(retro_system_av_info* info)
{
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = SCREEN_WIDTH;
    info->geometry.base_height = SCREEN_HEIGHT;
    info->geometry.max_width = SCREEN_WIDTH;
    info->geometry.max_height = SCREEN_HEIGHT;
    info->geometry.aspect_ratio = float(SCREEN_WIDTH) / float(SCREEN_HEIGHT);
    info->timing.fps = frame_rate();
    info->timing.sample_rate = AUDIO_RATE_HZ;
}

VARNEL_CORE_EXPORT void retro_set_controller_port_device(unsigned, unsigned) {}

VARNEL_CORE_EXPORT void retro_reset() { machine_reset(); }

VARNEL_CORE_EXPORT void retro_run()
{
    bool updated = false;
    if (environment_cb && environment_cb(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated && apply_options()) {
        retro_system_av_info av{};
        retro_get_system_av_info(&av);
        environment_cb(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &av);
    }
    if (input_poll_cb) input_poll_cb();
    scripted_input = joypad_state();
    // A front end that will not show this frame (run-ahead's hidden frames, for one)
    // says so: its lines are not drawn. A frame runs from line 153 to line 152, so
    // the next one shown is drawn whole.
    int audio_video = 0;
    draw_lines = !environment_cb || !environment_cb(RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE, &audio_video) ||
                 (audio_video & 1);
    const bool drawn = draw_lines;
    run_one_frame();
    draw_lines = true;
    forward_machine_log(RETRO_LOG_DEBUG);
    send_video(drawn);
    send_audio();
}

VARNEL_CORE_EXPORT size_t retro_serialize_size() { return serialized_size_fixed; }

VARNEL_CORE_EXPORT bool retro_serialize(void* data, size_t size)
{
    if (!game_loaded) return false;
    save_state(state_buffer);
    if (STATE_LENGTH_FIELD + state_buffer.size() > size) {
        log_message(RETRO_LOG_ERROR, "a state of %u bytes does not fit the %u bytes given", unsigned(state_buffer.size()),
                    unsigned(size));
        return false;
    }
    auto* out = static_cast<uint8_t*>(data);
    const uint32_t length = uint32_t(state_buffer.size());
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(length >> (8 * i));
    std::memcpy(out + STATE_LENGTH_FIELD, state_buffer.data(), length);
    std::memset(out + STATE_LENGTH_FIELD + length, 0, size - STATE_LENGTH_FIELD - length);
    return true;
}

VARNEL_CORE_EXPORT bool retro_unserialize(const void* data, size_t size)
{
    if (!game_loaded || size < STATE_LENGTH_FIELD) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= uint32_t(in[i]) << (8 * i);
    if (length > size - STATE_LENGTH_FIELD) {
        log_message(RETRO_LOG_ERROR, "the state is cut short");
        return false;
    }
    std::string why;
    if (!load_state(in + STATE_LENGTH_FIELD, length, why)) {
        log_message(RETRO_LOG_ERROR, "state not loaded: %s", why.c_str());
        return false;
    }
    return true;
}

VARNEL_CORE_EXPORT void retro_cheat_reset() {}
VARNEL_CORE_EXPORT void retro_cheat_set(unsigned, bool, const char*) {}

VARNEL_CORE_EXPORT bool retro_load_game(const retro_game_info* game)
{
    if (!game || !game->path) {
        log_message(RETRO_LOG_ERROR, "no game given: the core needs a cartridge image or zip");
        return false;
    }
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    use_rgb565 = false;
    if (!environment_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        format = RETRO_PIXEL_FORMAT_RGB565;
        if (!environment_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
            log_message(RETRO_LOG_ERROR, "the front end takes neither XRGB8888 nor RGB565 pictures");
            return false;
        }
        use_rgb565 = true;
    }
    set_input_descriptors();
    apply_options();

    if (!load_rom(game->path)) {
        // The loader's reason is in the machine's log.
        forward_machine_log(RETRO_LOG_ERROR);
        log_message(RETRO_LOG_ERROR, "cannot load '%s'", game->path);
        machine_reset();
        return false;
    }
    machine_reset();
    forward_machine_log(RETRO_LOG_INFO);
    game_loaded = true;
    audio_frames.clear();
    audio_frames.reserve(2 * AUDIO_RESERVE_FRAMES);
    sound_start(AUDIO_RATE_HZ, collect_audio);
    set_memory_maps();
    serialized_size_fixed = serialized_size();
    return true;
}

VARNEL_CORE_EXPORT bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

VARNEL_CORE_EXPORT void retro_unload_game()
{
    if (!game_loaded) return;
    sound_stop();
    audio_frames.clear();
    unload_rom();
    machine_reset();
    game_loaded = false;
    serialized_size_fixed = 0;
}

VARNEL_CORE_EXPORT unsigned retro_get_region() { return RETRO_REGION_NTSC; }

VARNEL_CORE_EXPORT void* retro_get_memory_data(unsigned id)
{
    // The 12 KiB of work RAM at 0x4000-0x6FFF, for cheats and achievement tools.
    if (id == RETRO_MEMORY_SYSTEM_RAM) return internal_ram + 0x4000;
    if (id == RETRO_MEMORY_SAVE_RAM && flash_bytes()) return rom_image;
    return nullptr;
}

VARNEL_CORE_EXPORT size_t retro_get_memory_size(unsigned id)
{
    if (id == RETRO_MEMORY_SYSTEM_RAM) return 0x3000;
    if (id == RETRO_MEMORY_SAVE_RAM) return flash_bytes();
    return 0;
}
