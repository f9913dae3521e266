/*
 * Holds the symbol table as two maps, one from address to the name shown and one from name to
 * address. Loading parses a file into fresh maps and swaps them in once at least one symbol was
 * found. Several names may share an address, so the name map can be the larger, and it is the one
 * symbol_count reports. parse_address_text tries a symbol first and falls back to hexadecimal.
 */
#include "debugger/symbols.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "core/log.h"

namespace {

std::map<uint32_t, std::string> names_by_address;
std::unordered_map<std::string, uint32_t> addresses_by_name;

std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool parse_hex(const std::string& text, uint32_t& value)
{
    // The prefix is skipped when something follows it: "0x40" is parsed from index 2, while a bare
    // "0x" is parsed from 0 and fails at the 'x'.
    size_t start = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    // Eight digits fill 32 bits exactly, so the loop cannot overflow.
    if (start >= text.size() || text.size() - start > 8) return false;
    uint32_t v = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const int c = std::toupper(static_cast<unsigned char>(text[i]));
        if (c >= '0' && c <= '9') v = v * 16 + uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F') v = v * 16 + uint32_t(c - 'A' + 10);
        else return false;
    }
    value = v;
    return true;
}

bool valid_name(const std::string& name)
{
    // Refusing a leading digit keeps a plain number such as 200040 from being taken as a name.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' || c == '$';
    });
}

} // namespace

bool load_symbol_file(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    std::map<uint32_t, std::string> by_address;
    std::unordered_map<std::string, uint32_t> by_name;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string address_text, name;
        if (!(words >> address_text) || address_text[0] == ';' || address_text[0] == '#') continue;
        uint32_t address;
        // Malformed lines are passed over without an error; one valid line is enough for the load
        // to succeed.
        if (!(words >> name) || !parse_hex(address_text, address) || !valid_name(name) || address > 0xFFFFFF) continue;
        // A name given twice keeps its first address, and the later line is skipped
        // whole: an address is never shown with a name that means another one.
        if (!by_name.emplace(name, address).second) continue;
        by_address.emplace(address, name); // the first name of an address is the one shown
    }
    if (by_name.empty()) {
        error = "no symbols in '" + path + "'";
        return false;
    }
    names_by_address.swap(by_address);
    addresses_by_name.swap(by_name);
    return true;
}

void load_symbols_beside(const std::string& image_path)
{
    clear_symbols();
    const size_t slash = image_path.find_last_of('/');
    const size_t dot = image_path.find_last_of('.');
    std::string candidates[2];
    // A dot before the last slash belongs to a directory: "v1.2/game" has no extension, so the
    // first candidate stays empty and "v1.2/game.sym" is tried as the second.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        candidates[0] = image_path.substr(0, dot) + ".sym";
    candidates[1] = image_path + ".sym";
    for (const std::string& path : candidates) {
        if (path.empty() || !std::ifstream(path)) continue;
        std::string error;
        if (load_symbol_file(path, error)) debug_log("Loaded %d symbols from %s", symbol_count(), path.c_str());
        else debug_log("Symbols not loaded: %s", error.c_str());
        // The first candidate that opens ends the search, even if it held no symbols; the table
        // then stays empty from the clear above.
        return;
    }
}

void clear_symbols()
{
    names_by_address.clear();
    addresses_by_name.clear();
}

int symbol_count() { return int(addresses_by_name.size()); }

const char* symbol_at(uint32_t address)
{
    if (names_by_address.empty()) return nullptr;
    const auto it = names_by_address.find(address);
    return it == names_by_address.end() ? nullptr : it->second.c_str();
}

bool symbol_address(const std::string& name, uint32_t& address)
{
    if (addresses_by_name.empty()) return false;
    auto it = addresses_by_name.find(name);
    if (it == addresses_by_name.end()) {
        const std::string wanted = lower(name);
        // This walks the whole table. If several names differ only in case, which one is found
        // depends on the map's order.
        it = std::find_if(addresses_by_name.begin(), addresses_by_name.end(),
                          [&](const auto& entry) { return lower(entry.first) == wanted; });
        if (it == addresses_by_name.end()) return false;
    }
    address = it->second;
    return true;
}

int32_t parse_address_text(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return -1;
    const size_t end = text.find_last_not_of(" \t");
    uint32_t address;
    // A name wins over a number: with a symbol called "add", the text "add" gives that symbol's
    // address and not 0xADD.
    if (symbol_address(text.substr(begin, end - begin + 1), address)) return int32_t(address);
    // As the standard library's string-to-long conversion reads base 16.
    const std::string first = text.substr(0, 6);
    char* stop = nullptr;
    const long v = std::strtol(first.c_str(), &stop, 16);
    // No digit was converted. Text after the digits is ignored, so "12zz" reads as 0x12.
    if (stop == first.c_str()) return -1;
    // "-10" becomes 0x10. The mask keeps the result non-negative, so it cannot be mistaken for the
    // -1 of a failure.
    return int32_t(std::labs(v) & 0xFFFFFF);
}
