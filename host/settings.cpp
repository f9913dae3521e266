#include "host/settings.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/time_base.h"
#include "debugger/debugger_control.h"
#include "debugger/message_log.h"
#include "debugger/session.h"
#include "debugger/video_viewer.h"
#include "host/audio_output.h"
#include "host/host_loop.h"
#include "host/input.h"
#include "host/fast_forward.h"
#include "host/main_window.h"
#include "host/paths.h"
#include "host/player_commands.h"
#include "host/recent_games.h"
#include "host/window_layout.h"
#include "platform/platform.h"

namespace {

enum class Rule {
    Zoom,         // 0 becomes 1, 4 and above become 4
    Button,       // capped at 31
    Key,          // capped at 255
    MainX,        // signed, 0 .. screen width - 20
    MainY,        // signed, 0 .. screen height - 10
    ViewX,        // signed, 0 .. screen width - 40
    ViewY,        // signed, 0 .. screen height - 10
    Flag,         // 0 stays 0, anything else becomes 1
    SoundRate,    // the nearest of 11025, 22050 and 44100
};

// Where a window's default position comes from on a first start.
enum class Place { None, MainX, MainY, DebugX, DebugY, CodeX, CodeY, RegX, RegY, MemX, MemY, VideoX, VideoY };

struct NumberSetting {
    const char* name;
    int* variable;
    Rule rule;
    int fallback;             // the default, unless it is a window position
    Place place = Place::None; // a window position: the first-start layout's
};

// In load order. The main window's default position is computed from the screen.
const NumberSetting number_settings[] = {
    {"zoom", &zoom, Rule::Zoom, 1},
    {"button_a", &button_a, Rule::Button, 0},
    {"button_b", &button_b, Rule::Button, 1},
    {"button_o", &button_o, Rule::Button, 5},
    {"key_a", &key_a, Rule::Key, 44},
    {"key_b", &key_b, Rule::Key, 45},
    {"key_o", &key_o, Rule::Key, 15},
    {"key_u", &key_u, Rule::Key, 200},
    {"key_d", &key_d, Rule::Key, 208},
    {"key_l", &key_l, Rule::Key, 203},
    {"key_r", &key_r, Rule::Key, 205},
    {"mainview_x", &mainview_x, Rule::MainX, 0, Place::MainX},
    {"mainview_y", &mainview_y, Rule::MainY, 0, Place::MainY},
    {"debugview_x", &debugview_x, Rule::ViewX, 0, Place::DebugX},
    {"debugview_y", &debugview_y, Rule::ViewY, 0, Place::DebugY},
    {"codeview_x", &codeview_x, Rule::ViewX, 0, Place::CodeX},
    {"codeview_y", &codeview_y, Rule::ViewY, 0, Place::CodeY},
    {"regview_x", &regview_x, Rule::ViewX, 0, Place::RegX},
    {"regview_y", &regview_y, Rule::ViewY, 0, Place::RegY},
    {"memview_x", &memview_x, Rule::ViewX, 0, Place::MemX},
    {"memview_y", &memview_y, Rule::ViewY, 0, Place::MemY},
    {"videoview_x", &videoview_x, Rule::ViewX, 0, Place::VideoX},
    {"videoview_y", &videoview_y, Rule::ViewY, 0, Place::VideoY},
    {"filter_sound", &filter_sound, Rule::Flag, 0},
    {"filter_flags", &filter_flags, Rule::Flag, 0},
    {"filter_cycle", &filter_cycle, Rule::Flag, 0},
    {"filter_instr", &filter_instr, Rule::Flag, 0},
    {"filter_dma", &filter_dma, Rule::Flag, 0},
    {"filter_eeprom", &filter_eeprom, Rule::Flag, 0},
    {"filter_bios", &filter_bios, Rule::Flag, 0},
    {"filter_mem", &filter_mem, Rule::Flag, 0},
    {"throttle", &throttle, Rule::Flag, 1},
    {"autorun", &autorun, Rule::Flag, 0},
    {"pause_unfocused", &pause_unfocused, Rule::Flag, 0},
    {"key_fast", &key_fast, Rule::Key, 57},
    {"timing", &timing_model, Rule::Flag, TIMING_HARDWARE},
    {"mute", &mute, Rule::Flag, 0},
    {"sound_rate", &sound_rate, Rule::SoundRate, 44100},
};

// Texts after `dir`, each taken as stored when it is not longer than this.
constexpr size_t TEXT_MAX_LENGTH = 4096;
struct TextSetting {
    const char* name;
    std::string* variable;
};
const TextSetting text_settings[] = {
    {"recent1", &recent_games[0]}, {"recent2", &recent_games[1]}, {"recent3", &recent_games[2]},
    {"recent4", &recent_games[3]}, {"recent5", &recent_games[4]}, {"recent6", &recent_games[5]},
    {"recent7", &recent_games[6]}, {"recent8", &recent_games[7]}, {"save_dir", &save_dir},
    {"state_dir", &state_dir},     {"screenshot_dir", &screenshot_dir},
};

constexpr const char* DIR_DEFAULT = ".\\ROMS\\";

// Save order: zoom, then dir, then the rest in load order.
const char* const save_order[] = {
    "zoom", "dir", "button_a", "button_b", "button_o", "key_a", "key_b", "key_o", "key_u", "key_d", "key_l", "key_r",
    "mainview_x", "mainview_y", "debugview_x", "debugview_y", "codeview_x", "codeview_y", "regview_x", "regview_y",
    "memview_x", "memview_y", "videoview_x", "videoview_y", "filter_sound", "filter_flags", "filter_cycle",
    "filter_instr", "filter_dma", "filter_eeprom", "filter_bios", "filter_mem", "throttle", "autorun",
    "pause_unfocused", "key_fast", "timing", "mute", "sound_rate",
};

int layout_position(const WindowLayout& l, Place place)
{
    switch (place) {
    case Place::MainX: return l.main.x;
    case Place::MainY: return l.main.y;
    case Place::DebugX: return l.debugger.x;
    case Place::DebugY: return l.debugger.y;
    case Place::CodeX: return l.code.x;
    case Place::CodeY: return l.code.y;
    case Place::RegX: return l.registers.x;
    case Place::RegY: return l.registers.y;
    case Place::MemX: return l.memory.x;
    case Place::MemY: return l.memory.y;
    case Place::VideoX: return l.video.x;
    case Place::VideoY: return l.video.y;
    case Place::None: break;
    }
    return 0;
}

bool is_signed(Rule rule) { return rule == Rule::MainX || rule == Rule::MainY || rule == Rule::ViewX || rule == Rule::ViewY; }

// The 32-bit value a rule works on. A number that fits 32 bits, signed or
// unsigned, is taken as its 32-bit pattern (a position of -5 is stored as
// 0xFFFFFFFB). Anything beyond is out of range and stands for the far end: the
// largest or smallest signed value for a position, the largest unsigned value
// otherwise (a negative number is a huge one to an unsigned setting, as -1 is
// 0xFFFFFFFF), so every rule clamps it as it clamps other values out of range.
uint32_t to_32_bits(int64_t stored, Rule rule)
{
    if (stored >= INT32_MIN && stored <= int64_t(UINT32_MAX)) return uint32_t(stored);
    if (!is_signed(rule)) return UINT32_MAX;
    return stored > 0 ? uint32_t(INT32_MAX) : uint32_t(INT32_MIN);
}

int clamp_position(uint32_t stored, int limit)
{
    int v = int(int32_t(stored));
    if (v < 0) v = 0;
    if (v >= limit) v = limit;
    return v;
}

int apply_rule(Rule rule, uint32_t stored, int screen_width, int screen_height)
{
    switch (rule) {
    case Rule::Zoom: return stored < 1 ? 1 : stored >= 4 ? 4 : int(stored);
    case Rule::Button: return stored < 31 ? int(stored) : 31;
    case Rule::Key: return stored < 255 ? int(stored) : 255;
    case Rule::MainX: return clamp_position(stored, screen_width - 20);
    case Rule::MainY: return clamp_position(stored, screen_height - 10);
    case Rule::ViewX: return clamp_position(stored, screen_width - 40);
    case Rule::ViewY: return clamp_position(stored, screen_height - 10);
    case Rule::Flag: return stored != 0;
    case Rule::SoundRate: return stored < 16538 ? 11025 : stored < 33075 ? 22050 : 44100;
    }
    return 0;
}

} // namespace

void load_settings()
{
    int screen_width = 0, screen_height = 0;
    platform::screen_size(screen_width, screen_height);
    WindowLayout layout;
    bool layout_known = false;
    for (const NumberSetting& s : number_settings) {
        int64_t stored = 0;
        if (platform::settings_read_number(s.name, stored)) {
            *s.variable = apply_rule(s.rule, to_32_bits(stored, s.rule), screen_width, screen_height);
        } else if (s.place != Place::None) {
            // Laid out for the zoom just loaded (zoom comes first).
            if (!layout_known) layout = layout_windows(screen_width, screen_height, current_window_sizes(zoom));
            layout_known = true;
            *s.variable = layout_position(layout, s.place);
        } else {
            *s.variable = s.fallback;
        }
    }
    std::string stored_dir;
    if (platform::settings_read_text("dir", stored_dir) && stored_dir.size() <= size_t(DIR_MAX_LENGTH))
        dir = stored_dir;
    else
        dir = DIR_DEFAULT;
    // The debugger's breakpoints, per cartridge title.
    if (!platform::settings_read_text("breakpoints", breakpoint_settings)) breakpoint_settings.clear();
    for (const TextSetting& t : text_settings) {
        std::string stored;
        if (platform::settings_read_text(t.name, stored) && stored.size() <= TEXT_MAX_LENGTH) *t.variable = stored;
        else t.variable->clear();
    }
}

namespace {

// The log is gone by the time the desktop saves (the debugger window closes
// first), so the line goes to the standard error stream as well.
void report_not_saved()
{
    std::string problem = platform::settings_write_problem();
    if (problem.empty()) problem = "the settings store could not be written";
    debug_log("The settings were not saved: %s.", problem.c_str());
    if (!debugger_open) std::fprintf(stderr, "varnel: the settings were not saved: %s.\n", problem.c_str());
}

} // namespace

void warn_if_settings_cannot_be_saved()
{
    const std::string problem = platform::settings_write_problem();
    if (!problem.empty()) log_notice("The settings will not be saved: %s.", problem.c_str());
}

void save_settings()
{
    if (!platform::settings_begin_write()) {
        report_not_saved();
        return;
    }
    for (const char* name : save_order) {
        if (std::string(name) == "dir") {
            platform::settings_write_text("dir", dir);
            continue;
        }
        for (const NumberSetting& s : number_settings)
            if (std::string(s.name) == name) platform::settings_write_number(s.name, uint32_t(int32_t(*s.variable)));
    }
    if (!breakpoint_settings.empty()) platform::settings_write_text("breakpoints", breakpoint_settings);
    for (const TextSetting& t : text_settings) platform::settings_write_text(t.name, *t.variable);
    if (!platform::settings_commit()) report_not_saved();
}
