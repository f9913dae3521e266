/*
 * Each reader fetches a control's text and blanks the control before parsing, so an entry is
 * consumed even when it turns out invalid.
 */
#include "debugger/hex_entry.h"

#include <cstdlib>
#include <string>

#include "debugger/symbols.h"

namespace {

std::string take_entry(platform::Window window, int control_id, int max_chars)
{
    std::string text = platform::control_text(window, control_id);
    platform::set_control_text(window, control_id, "");
    if (int(text.size()) > max_chars) text.resize(max_chars);
    return text;
}

} // namespace

// The sign is dropped: "-10" reads as 16.
int32_t read_hex_entry(platform::Window window, int control_id, int max_chars)
{
    const std::string text = take_entry(window, control_id, max_chars);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 16);
    // strtol leaves end at the start when it converts nothing, which tells an empty box from a
    // typed 0.
    if (end == text.c_str()) return -1;
    // Callers read at most 8 characters, so the value fits; keep 31 bits so -1 stays "none".
    return int32_t(std::labs(value) & 0x7FFFFFFF);
}

// The text is passed on uncut, since a symbol name may be longer than an address.
int32_t read_address_box(platform::Window window, int control_id)
{
    const std::string text = platform::control_text(window, control_id);
    platform::set_control_text(window, control_id, "");
    return parse_address_text(text);
}

bool read_hex_entry_unsigned(platform::Window window, int control_id, int max_chars, uint32_t& value)
{
    const std::string text = take_entry(window, control_id, max_chars);
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (end == text.c_str()) return false;
    value = uint32_t(v);
    return true;
}
