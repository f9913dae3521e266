/*
 * Stores the flash blocks that differ from the loaded image in a per-game file and puts them back
 * when that file is read. Changes are tracked by comparing flash.write_count with its value when
 * file and flash last matched, so contents are not compared while the counts agree. Reading sets
 * that value first. Later saves go through one write routine, which moves the value forward only
 * after success, so a failed save stays pending.
 */
#include "cartridge/flash_save.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cartridge/flash.h"
#include "cartridge/rom.h"
#include "core/atomic_file.h"
#include "debugger/message_log.h"

std::string save_dir;
bool flash_save_files = true;
std::string state_dir;

namespace {

// 16 magic bytes and three u32 fields: 28. The checksum at the end is not counted.
constexpr size_t HEADER_SIZE = sizeof FLASH_SAVE_MAGIC + 12;

uint32_t saved_write_count = 0; // flash.write_count when the file last matched the flash
uint32_t idle_seen_count = 0;   // flash.write_count the idle timer last saw
uint32_t idle_since_ms = 0;
uint32_t failed_write_count = ~0u; // flash.write_count of the last failed write

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A chosen folder is returned as it stands, without leaf: save_dir "/x" gives "/x", not
// "/x/saves".
std::string data_folder(const std::string& chosen, const char* leaf)
{
    if (!chosen.empty()) return chosen;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
    if (xdg && *xdg == '/') return std::string(xdg) + "/Varnel/" + leaf;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/Varnel/" + leaf;
}

// The damaged file goes aside under the first free name; nothing is deleted.
std::string keep_aside(const std::string& path)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + (n == 1 ? ".bad" : ".bad" + std::to_string(n));
        // rename() would silently replace an existing target, so taken names are skipped to keep
        // earlier files.
        if (file_exists(aside)) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        break;
    }
    return "";
}

} // namespace

std::string saves_folder() { return data_folder(save_dir, "saves"); }
std::string states_folder() { return data_folder(state_dir, "states"); }

std::string game_file_stem()
{
    std::string title;
    // Padding turns into underscores that are trimmed below: "MY GAME     " becomes
    // "MY_GAME_____", then "MY_GAME".
    for (const char* c = rom_header.title; *c; ++c) title += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    while (!title.empty() && title.back() == '_') title.pop_back();
    while (!title.empty() && title.front() == '_') title.erase(0, 1);
    if (title.empty()) title = "untitled";
    char crc[12];
    std::snprintf(crc, sizeof crc, "%08X", rom_crc32);
    return title + "-" + crc;
}

std::string flash_save_path() { return saves_folder() + "/" + game_file_stem() + ".flash"; }

// On success *records points into data, so it lasts only as long as the caller's buffer.
bool flash_parse_save(const uint8_t* data, size_t size, const uint8_t** records, size_t* records_size, std::string& why)
{
    // Below 32 bytes header and checksum do not fit, and the fixed offsets below would read past
    // the data.
    if (size < HEADER_SIZE + 4 || std::memcmp(data, FLASH_SAVE_MAGIC, sizeof FLASH_SAVE_MAGIC) != 0) {
        why = "it is not a Varnel flash save";
        return false;
    }
    const uint32_t version = get32(data + 16);
    // Tested before the checksum, so a file of another version is reported as that and not as
    // damaged.
    if (version != FLASH_SAVE_VERSION) {
        why = "it has format version " + std::to_string(version) + "; this Varnel reads version " +
              std::to_string(FLASH_SAVE_VERSION);
        return false;
    }
    if (get32(data + size - 4) != uint32_t(crc32(0L, data, uInt(size - 4)))) {
        why = "it is damaged (its checksum does not match)";
        return false;
    }
    if (get32(data + 20) != rom_crc32 || get32(data + 24) != rom_size) {
        why = "it belongs to another image";
        return false;
    }
    *records = data + HEADER_SIZE;
    *records_size = size - HEADER_SIZE - 4;
    return flash_check_blocks(*records, *records_size, why);
}

void flash_read_save()
{
    // Set before the early returns: without a save file, the freshly loaded image counts as
    // already saved.
    saved_write_count = idle_seen_count = flash.write_count;
    if (!flash_save_files) return;
    const std::string path = flash_save_path();
    if (!file_exists(path)) return;
    std::vector<uint8_t> bytes;
    std::string why;
    const uint8_t* records = nullptr;
    size_t records_size = 0;
    if (read_whole_file(path, FLASH_SAVE_MAX, bytes, why) &&
        flash_parse_save(bytes.data(), bytes.size(), &records, &records_size, why)) {
        flash_apply_blocks(records, records_size);
        debug_log("Flash save read from %s", path.c_str());
        return;
    }
    // Moved away because the next save goes to this same path and would replace it.
    const std::string aside = keep_aside(path);
    debug_log("Flash save %s not used: %s. The game starts from its image; the file is kept as %s.", path.c_str(),
              why.c_str(), aside.empty() ? "it was" : aside.c_str());
}

bool flash_write_save_if_changed()
{
    if (!rom_image || !flash_save_files || flash.write_count == saved_write_count) return true;
    const std::string path = flash_save_path();
    // Nothing differs from the image and nothing was saved before: no file at all.
    if (!flash_differs_from_image() && !file_exists(path)) {
        saved_write_count = flash.write_count;
        return true;
    }
    // If the flash is back at the image's content but a file exists, a file without records
    // replaces the old one.
    std::vector<uint8_t> out(FLASH_SAVE_MAGIC, FLASH_SAVE_MAGIC + sizeof FLASH_SAVE_MAGIC);
    put32(out, FLASH_SAVE_VERSION);
    put32(out, rom_crc32);
    put32(out, rom_size);
    flash_encode_blocks(out);
    // Computed before put32 appends it, so it covers all bytes but itself, matching size - 4 in
    // flash_parse_save.
    put32(out, uint32_t(crc32(0L, out.data(), uInt(out.size()))));
    std::string why;
    if (!write_file_atomically(path, out.data(), out.size(), why)) {
        debug_log("Flash save not written: %s", why.c_str());
        return false;
    }
    saved_write_count = flash.write_count;
    return true;
}

// One less than the current count is unequal to it even at 0, where the subtraction wraps.
void flash_save_needed() { saved_write_count = flash.write_count - 1; }

// The unsigned time difference survives a clock wrap: from 0xFFFFFF00 to 0x00000300 is 0x400, or
// 1024 ms.
void flash_save_when_idle(uint32_t now_ms)
{
    if (flash.write_count != idle_seen_count) {
        idle_seen_count = flash.write_count;
        idle_since_ms = now_ms;
        return;
    }
    // A failed write is logged once; the next flash write, the unload or the exit tries again.
    if (flash.write_count != saved_write_count && flash.write_count != failed_write_count &&
        now_ms - idle_since_ms >= 1000 && !flash_write_save_if_changed())
        failed_write_count = flash.write_count;
}
