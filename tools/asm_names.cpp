/*
 * Turns the spellings of registers, conditions and control registers into the numbers that go into
 * instructions. Lookups put the name in capitals first, so the tables hold capitals only. The
 * 3-bit fields and conditions are found by scanning small arrays whose index is the answer;
 * register codes and control registers come from hash maps filled on first use. The reserved-name
 * test asks the register and condition lookups, so a spelling added to their tables is also barred
 * as a symbol.
 */
#include "tools/asm_names.h"

#include <array>
#include <cctype>
#include <unordered_map>

namespace {

// The row is the operand size (0 byte, 1 word, 2 long) and the column is the field value, so
// reordering the names would change the encoding.
const char* const field_names[3][8] = {
    {"W", "A", "B", "C", "D", "E", "H", "L"},
    {"WA", "BC", "DE", "HL", "IX", "IY", "IZ", "SP"},
    {"XWA", "XBC", "XDE", "XHL", "XIX", "XIY", "XIZ", "XSP"},
};

const char* const condition_names[16] = {"F",  "LT", "LE",  "ULE", "OV", "MI", "Z",  "C",
                                         "T",  "GE", "GT",  "UGT", "NOV", "PL", "NZ", "NC"};

// Name -> code, one map per size, built once from the register-code tables.
struct CodeNames {
    std::array<std::unordered_map<std::string, int>, 3> by_size;
    std::unordered_map<std::string, int> control[3];

    CodeNames()
    {
        static const char* const bank_bytes[16] = {"RA", "RW", "QA", "QW", "RC", "RB", "QC", "QB",
                                                   "RE", "RD", "QE", "QD", "RL", "RH", "QL", "QH"};
        static const char* const current_bytes[16] = {"A", "W", "QA", "QW", "C", "B", "QC", "QB",
                                                      "E", "D", "QE", "QD", "L", "H", "QL", "QH"};
        static const char* const index_bytes[16] = {"IXL", "IXH", "QIXL", "QIXH", "IYL", "IYH", "QIYL", "QIYH",
                                                    "IZL", "IZH", "QIZL", "QIZH", "SPL", "SPH", "QSPL", "QSPH"};
        // The high digit of the code is the bank and the low digit the byte within it: code 0x12
        // takes entry 2 and bank 1, giving QA1.
        for (int code = 0; code < 0x40; ++code)
            by_size[0][std::string(bank_bytes[code & 15]) + char('0' + (code >> 4))] = code;
        for (int n = 0; n < 16; ++n) {
            by_size[0][std::string(current_bytes[n]) + "'"] = 0xD0 + n;
            by_size[0][current_bytes[n]] = 0xE0 + n;
            by_size[0][index_bytes[n]] = 0xF0 + n;
        }

        static const char* const bank_words[8] = {"RWA", "QWA", "RBC", "QBC", "RDE", "QDE", "RHL", "QHL"};
        static const char* const current_words[16] = {"WA", "QWA", "BC", "QBC", "DE", "QDE", "HL", "QHL",
                                                      "IX", "QIX", "IY", "QIY", "IZ", "QIZ", "SP", "QSP"};
        // A word's code is twice its slot. Slot 11 is entry 3 of bank 1, so QBC1 gets 0x16.
        for (int slot = 0; slot < 0x20; ++slot)
            by_size[1][std::string(bank_words[slot & 7]) + char('0' + (slot >> 3))] = slot << 1;
        for (int n = 0; n < 8; ++n) by_size[1][std::string(current_words[n]) + "'"] = (0x68 + n) << 1;
        for (int n = 0; n < 16; ++n) by_size[1][current_words[n]] = (0x70 + n) << 1;

        // A long's code is four times its slot: slot 5 is XBC1, code 0x14.
        for (int slot = 0; slot < 0x10; ++slot)
            by_size[2][std::string(field_names[2][slot & 3]) + char('0' + (slot >> 2))] = slot << 2;
        for (int n = 0; n < 4; ++n) by_size[2][std::string(field_names[2][n]) + "'"] = (0x34 + n) << 2;
        for (int n = 0; n < 8; ++n) by_size[2][field_names[2][n]] = (0x38 + n) << 2;

        // Control registers: slot = code >> size.
        for (int n = 0; n < 4; ++n) {
            control[0]["DMAM" + std::to_string(n)] = 0x22 + 4 * n;
            control[1]["DMAC" + std::to_string(n)] = 0x20 + 4 * n;
            control[2]["DMAS" + std::to_string(n)] = 4 * n;
            control[2]["DMAD" + std::to_string(n)] = 0x10 + 4 * n;
        }
    }
};

const CodeNames& code_names()
{
    // A local static is built once, on the first call, so the maps exist whenever a lookup needs
    // them.
    static const CodeNames names;
    return names;
}

} // namespace

std::string upper_case(std::string_view text)
{
    std::string s(text);
    // The cast matters: toupper on a negative char is undefined behaviour.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int field_register(std::string_view name, int size)
{
    if (size < 0 || size > 2) return -1;
    const std::string u = upper_case(name);
    for (int k = 0; k < 8; ++k)
        if (u == field_names[size][k]) return k;
    return -1;
}

int code_register(std::string_view name, int size)
{
    // The size indexes by_size below, so other values must be turned away first.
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
    // These three words are in none of the tables, so they are tested by hand.
    if (u == "SR" || u == "UNKNOWN" || u == "NULL") return true;
    if (condition_code(u) >= 0) return true;
    for (int size = 0; size < 3; ++size)
        if (code_register(u, size) >= 0 || field_register(u, size) >= 0) return true;
    return false;
}
