#include "tools/asm_names.h"

#include <array>
#include <cctype>
#include <unordered_map>

#include "cpu/register_names.h"

namespace {

// Name -> code, one map per size, built once from the names the disassembler
// prints (cpu/register_names.h), so both directions spell them alike.
struct CodeNames {
    std::array<std::unordered_map<std::string, int>, 3> by_size;
    std::unordered_map<std::string, int> control[3];

    CodeNames()
    {
        for (int code = 0; code < 256; ++code)
            if (const char* n = byte_register_name(uint8_t(code))) by_size[0][n] = code;
        for (int slot = 0; slot < 128; ++slot)
            if (const char* n = word_register_name(uint8_t(slot))) by_size[1][n] = slot << 1;
        for (int slot = 0; slot < 64; ++slot)
            if (const char* n = long_register_name(uint8_t(slot))) by_size[2][n] = slot << 2;
        // Control registers: the lowest code of each named slot (codes run upwards).
        for (int size = 0; size < 3; ++size)
            for (int code = 0; code < 256; ++code)
                if (const char* n = control_register_name(uint8_t(code), size)) control[size].emplace(n, code);
    }
};

const CodeNames& code_names()
{
    static const CodeNames names;
    return names;
}

} // namespace

std::string upper_case(std::string_view text)
{
    std::string s(text);
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int field_register(std::string_view name, int size)
{
    if (size < 0 || size > 2) return -1;
    const std::string u = upper_case(name);
    for (int k = 0; k < 8; ++k)
        if (u == field_register_names[size][k]) return k;
    return -1;
}

int code_register(std::string_view name, int size)
{
    if (size < 0 || size > 2) return -1;
    const auto& map = code_names().by_size[size];
    const auto it = map.find(upper_case(name));
    return it == map.end() ? -1 : it->second;
}

int condition_code(std::string_view name)
{
    const std::string u = upper_case(name);
    for (int cc = 0; cc < 16; ++cc)
        if (u == condition_names[cc]) return cc;
    return -1;
}

int control_register(std::string_view name, int size)
{
    if (size < 0 || size > 2) return -1;
    const auto& map = code_names().control[size];
    const auto it = map.find(upper_case(name));
    return it == map.end() ? -1 : it->second;
}

bool is_reserved_name(std::string_view name)
{
    const std::string u = upper_case(name);
    if (u == "SR" || u == "UNKNOWN" || u == "NULL") return true;
    if (condition_code(u) >= 0) return true;
    for (int size = 0; size < 3; ++size)
        if (code_register(u, size) >= 0 || field_register(u, size) >= 0) return true;
    return false;
}
