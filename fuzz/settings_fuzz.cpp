// load_settings on arbitrary stored values: any of the settings' names (and a
// few names that are not settings), each stored as a number or as a text of any
// size, any subset missing, on screens of any plausible size.
//
// Input: the screen width and height (2 bytes each, taken as 320-16383 and
// 200-16383: the unclamped defaults, up to 40, then fit on the screen), then
// entries until the input ends: a name (1 byte, an index into the names below),
// a type (1 byte: odd a text; otherwise bit 1 clear a 32-bit number, set a
// 64-bit one, as a settings file can hold) and the value (a number is 4 or 8
// bytes; a text is a 2-byte length and that many bytes, embedded zeros and all).
//
// Checked: every loaded value is inside its rule's range, and saving then
// loading again gives back exactly what was saved (the rules are idempotent and
// the save writes every value).
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/settings.h"
#include "platform/headless/headless.h"

namespace {

const char* const names[] = {
    "zoom", "button_a", "button_b", "button_o", "key_a", "key_b", "key_o", "key_u", "key_d", "key_l", "key_r",
    "mainview_x", "mainview_y", "debugview_x", "debugview_y", "codeview_x", "codeview_y", "regview_x",
    "regview_y", "memview_x", "memview_y", "videoview_x", "videoview_y", "filter_sound", "filter_flags", "filter_cycle", "filter_instr",
    "filter_dma", "filter_eeprom", "filter_bios", "filter_mem", "throttle", "dir",
    // Not settings: left alone.
    "Zoom", "dir ", "", "filter", "key_a\n", "window_x",
};
constexpr size_t NAME_COUNT = sizeof names / sizeof names[0];

struct Saved {
    std::map<std::string, uint32_t> numbers;
    std::map<std::string, std::string> texts;
    bool operator==(const Saved&) const = default;
};

Saved save_and_read_back()
{
    headless::clear_store();
    save_settings();
    Saved s;
    for (const std::string& name : headless::written_names()) {
        uint32_t v;
        std::string t;
        if (headless::stored_number(name, v)) s.numbers[name] = v;
        else if (headless::stored_text(name, t)) s.texts[name] = t;
        else __builtin_trap(); // written but not stored
    }
    return s;
}

void check_ranges(const Saved& s, int width, int height)
{
    auto in = [&](const std::string& name, int64_t low, int64_t high) {
        auto it = s.numbers.find(name);
        if (it == s.numbers.end()) __builtin_trap(); // every number is saved
        const int64_t v = name.find("view_") != std::string::npos ? int64_t(int32_t(it->second)) : int64_t(it->second);
        if (v < low || v > high) __builtin_trap();
    };
    in("zoom", 1, 4);
    for (const char* n : {"button_a", "button_b", "button_o"}) in(n, 0, 31);
    for (const char* n : {"key_a", "key_b", "key_o", "key_u", "key_d", "key_l", "key_r"}) in(n, 0, 255);
    in("mainview_x", 0, width - 20);
    in("mainview_y", 0, height - 10);
    for (const char* n : {"debugview_x", "codeview_x", "regview_x", "memview_x", "videoview_x"}) in(n, 0, width - 40);
    for (const char* n : {"debugview_y", "codeview_y", "regview_y", "memview_y", "videoview_y"}) in(n, 0, height - 10);
    for (const char* n : {"filter_sound", "filter_flags", "filter_cycle", "filter_instr", "filter_dma",
                          "filter_eeprom", "filter_bios", "filter_mem", "throttle"})
        in(n, 0, 1);
    auto dir = s.texts.find("dir");
    if (dir == s.texts.end() || dir->second.size() > size_t(DIR_MAX_LENGTH)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start_machine();
    FuzzInput in(data, size);
    const int width = 320 + in.u16() % 16064;
    const int height = 200 + in.u16() % 16184;
    headless::set_screen_size(width, height);
    headless::fail_settings_write(false);
    headless::clear_store();
    while (in.remaining() > 0) {
        const std::string name = names[in.u8() % NAME_COUNT];
        const uint8_t type = in.u8();
        if (type & 1) {
            const size_t length = in.u16();
            std::string text(length < in.remaining() ? length : in.remaining(), '\0');
            in.bytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
            headless::store_text(name, text);
        } else if (type & 2) {
            const uint64_t low = in.u32();
            headless::store_number(name, int64_t(low | uint64_t(in.u32()) << 32));
        } else {
            headless::store_number(name, in.u32());
        }
    }
    load_settings();
    const Saved first = save_and_read_back();
    check_ranges(first, width, height);
    // What was saved loads back as itself.
    load_settings();
    if (!(save_and_read_back() == first)) __builtin_trap();
    headless::clear_store();
    return 0;
}
