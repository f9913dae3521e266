/*
 * Turns cheat lists into text and back, writes the enabled cheats into internal RAM, and keeps one
 * list file for the loaded game's title. Loading replaces the global `cheats` with what the reader
 * accepts; apply_cheats works from that vector, and saving writes it out through a temporary file.
 * Reader and writer share the same name clean-up, so a name survives the round trip. Without a
 * loaded game or a data folder, loading leaves the list empty and saving succeeds without writing.
 */
#include "host/cheats.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "cartridge/rom.h"
#include "debugger/message_log.h"
#include "host/main_window.h"
#include "memory/memory.h"
#include "platform/platform.h"

std::vector<Cheat> cheats;

namespace {

// Takes one to eight digits after an optional 0x, so the number fits 32 bits before the limit is
// tested. On failure `value` is left alone. A bare "0x" keeps its x and is refused as a non-digit.
bool parse_hex(std::string_view text, uint32_t limit, uint32_t& value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * 16 + uint32_t(digit);
    }
    if (v > limit) return false;
    value = v;
    return true;
}

// The next word of `line` (blanks are spaces and tabs), taken off its front.
std::string_view next_word(std::string_view& line)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    // The last word has no blank after it; the search then gives npos, which is cut to the line's
    // length.
    const size_t end = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

std::string trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// Control characters would break the one-line-per-cheat file.
std::string printable(std::string_view name)
{
    std::string out;
    for (char c : name) {
        // Leading blanks never count towards the length, so a name read back is the name written.
        if (out.empty() && c == ' ') continue;
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would
        // otherwise be negative and be dropped.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && out.size() < CHEAT_NAME_MAX) out += c;
    }
    // Trimmed after the length cut, because the last character kept may be a blank.
    return trim(out);
}

std::string hex(uint32_t v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

// Dots and path separators are dropped, so the result is a single file name. A run of spaces
// becomes one underscore, and leading and trailing spaces vanish: " A  B. " gives "A_B".
std::string title_for_file(const std::string& title)
{
    std::string name;
    for (char c : title) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') name += c;
        else if (c == ' ' && !name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? std::string("untitled") : name;
}

} // namespace

bool cheat_valid(const Cheat& c)
{
    if (c.size != 1 && c.size != 2) return false;
    // The end is exclusive: a byte at BFFF ends at C000 and fits, a word there does not.
    if (c.address < CHEAT_RAM_START || c.address + uint32_t(c.size) > CHEAT_RAM_END) return false;
    return c.size == 2 || c.value <= 0xFF;
}

std::vector<Cheat> read_cheat_list(std::string_view text, std::vector<std::string>& errors)
{
    std::vector<Cheat> list;
    int number = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end < text.size() ? end + 1 : end);
        ++number;
        // A file with CRLF line ends leaves a carriage return here, which would otherwise stick to
        // the last word and turn "on" into an unknown state.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) { errors.push_back("line " + std::to_string(number) + ": " + why); };
        // Tested after blank and comment lines are skipped, so these may follow a full list
        // without causing a message.
        if (list.size() >= CHEAT_LIST_MAX) {
            fail("more than " + std::to_string(CHEAT_LIST_MAX) + " cheats; the rest is skipped");
            break;
        }
        Cheat c;
        // The declarators are evaluated in turn, so the words come off in this order and `line` is
        // left holding the name. A missing word comes back empty and fails its own test below.
        const std::string_view address = next_word(line), value = next_word(line), size = next_word(line),
                               state = next_word(line);
        uint32_t v = 0;
        if (!parse_hex(address, 0xFFFFFF, c.address)) { fail("bad address '" + std::string(address) + "'"); continue; }
        if (!parse_hex(value, 0xFFFF, v)) { fail("bad value '" + std::string(value) + "'"); continue; }
        c.value = uint16_t(v);
        if (size == "byte") c.size = 1;
        else if (size == "word") c.size = 2;
        else { fail("size must be byte or word, not '" + std::string(size) + "'"); continue; }
        if (state == "on") c.enabled = true;
        else if (state == "off") c.enabled = false;
        else { fail("state must be on or off, not '" + std::string(state) + "'"); continue; }
        c.name = printable(line);
        // The value was parsed against FFFF whatever the size, so a line such as "006C40 1FF byte
        // on" is caught here.
        if (!cheat_valid(c)) {
            fail("address " + hex(c.address, 6) + " or value " + hex(c.value, 2) + " outside what a " +
                 std::string(size) + " cheat can patch (RAM 004000-00BFFF)");
            continue;
        }
        list.push_back(c);
    }
    return list;
}

std::string write_cheat_list(const std::vector<Cheat>& list)
{
    std::string text = "# Varnel cheats: ADDRESS VALUE byte|word on|off NAME\n";
    for (const Cheat& c : list) {
        text += hex(c.address, 6) + " " + hex(c.value, c.size * 2) + (c.size == 2 ? " word " : " byte ") +
                (c.enabled ? "on" : "off");
        // Cleaned here too, since a cheat need not have come from the reader; a line break in its
        // name would split the entry in two.
        const std::string name = printable(c.name);
        if (!name.empty()) text += " " + name;
        text += '\n';
    }
    return text;
}

std::string describe_cheat(const Cheat& c)
{
    return std::string(c.enabled ? "[x] " : "[ ] ") + hex(c.address, 6) + " = " + hex(c.value, c.size * 2) +
           (c.size == 2 ? " (word) " : " (byte) ") + c.name;
}

void apply_cheats()
{
    for (const Cheat& c : cheats) {
        // Code elsewhere can fill the vector directly, so the address is checked again before it
        // serves as an index.
        if (!c.enabled || !cheat_valid(c)) continue;
        internal_ram[c.address] = uint8_t(c.value);
        if (c.size == 2) internal_ram[c.address + 1] = uint8_t(c.value >> 8);
    }
}

std::string cheat_file(const std::string& title)
{
    const std::string folder = platform::data_folder();
    if (folder.empty()) return std::string();
    return (std::filesystem::path(folder) / "cheats" / (title_for_file(title) + ".txt")).string();
}

void load_game_cheats()
{
    // Cleared ahead of the early returns, so one game's cheats do not carry over to a game without
    // a list.
    cheats.clear();
    if (!rom_image) return;
    const std::string path = cheat_file(rom_header.title);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) return;
    std::ifstream file(path, std::ios::binary);
    // A list is a few kilobytes; anything past a megabyte is not one.
    std::string text(size_t(1) << 20, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets the end-of-file and fail bits but not the bad bit, so a
    // short read is normal; gcount then gives the real length.
    if (file.bad()) {
        debug_log("Cheats: cannot read %s", path.c_str());
        return;
    }
    text.resize(size_t(file.gcount()));
    std::vector<std::string> errors;
    cheats = read_cheat_list(text, errors);
    for (const std::string& e : errors) debug_log("Cheats: %s: %s", path.c_str(), e.c_str());
}

bool save_game_cheats()
{
    if (!rom_image) return true;
    const std::string path = cheat_file(rom_header.title);
    if (path.empty()) return true;
    std::error_code error;
    // An empty list is stored as no file at all, which loads as an empty list again.
    if (cheats.empty()) {
        std::filesystem::remove(path, error);
        return true;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Written beside the old file and then renamed over it, so a failed write leaves the former
    // list in place.
    const std::string partial = path + ".new";
    bool written = false;
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        const std::string text = write_cheat_list(cheats);
        file.write(text.data(), std::streamsize(text.size()));
        // Pushes the buffered text out now, so that a write error shows in the stream's state
        // before it is sampled. The block's end then closes the file ahead of the rename.
        file.flush();
        written = bool(file);
    }
    // A successful rename clears `error`, so a complaint from creating the folder does not count
    // once the file is in place.
    if (written) std::filesystem::rename(partial, path, error);
    if (!written || error) {
        std::filesystem::remove(partial, error);
        platform::message_box(main_window, "Cannot write the cheat list " + path, APP_TITLE, platform::MESSAGE_ERROR);
        return false;
    }
    return true;
}
