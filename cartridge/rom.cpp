#include "cartridge/rom.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unzip.h>
#include <zlib.h>

#include "cartridge/flash.h"
#include "core/hooks.h"
#include "core/log.h"
#include "memory/memory.h"

uint8_t* rom_image = nullptr;
uint32_t rom_size = 0;
uint32_t rom_crc32 = 0;
RomHeader rom_header{};
void* (*rom_buffer_allocator)(size_t count, size_t size) = std::calloc;

namespace {

constexpr int ZIP_NAME_BUFFER = 260;
constexpr unsigned long ZIP_FLAG_ENCRYPTED = 1; // general purpose flag bit 0

// ASCII only: names are bytes, and bytes 0x80-0xFF pass unchanged.
std::string ascii_lower(const char* text)
{
    std::string s = text;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string ascii_upper(const char* text)
{
    std::string s = text;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool is_regular_file(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The image buffer is always ROM_BUFFER_SIZE zero-filled bytes, whatever the
// image's size, so the address map never reads past it.
uint8_t* allocate_image_buffer() { return static_cast<uint8_t*>(rom_buffer_allocator(ROM_BUFFER_SIZE, 1)); }

bool is_rom_member_name(const std::string& lower_name)
{
    return lower_name.find(".ngp") != std::string::npos || lower_name.find(".ngc") != std::string::npos ||
           lower_name.find(".npc") != std::string::npos;
}

void read_header()
{
    const uint8_t* h = rom_image;
    rom_header.start_address = le32(h + 0x1C);
    rom_header.catalogue = uint16_t(h[0x20] | h[0x21] << 8);
    rom_header.sub_number = h[0x22];
    rom_header.color_mode = h[0x23];
    for (int i = 0; i < 12; ++i) {
        const uint8_t c = h[0x24 + i];
        rom_header.title[i] = (c >= 0x20 && c <= 0x7F) ? char(c) : ' ';
    }
    rom_header.title[12] = '\0';
}

} // namespace

// Reads up to size bytes of the archive's current member; the count read, or a
// negative minizip error.
static int extractFromZip(unzFile zip, uint8_t* buffer, uint32_t size)
{
    return unzReadCurrentFile(zip, buffer, size);
}

uint32_t rom_header_start_address() { return rom_image ? le32(rom_image + 0x1C) : 0; }

uint8_t rom_header_color_byte() { return rom_image ? rom_image[0x23] : 0x10; }

bool load_rom_file(const char* path)
{
    // Error lines show the path lower-cased and the size line upper-cased, as
    // the log has always shown them; the file itself is opened as named.
    const std::string shown = ascii_lower(path);
    struct stat st;
    if (stat(path, &st) != 0) {
        debug_log("ERROR: Cannot get file size for \"%s\" - file exists?", shown.c_str());
        return false;
    }
    // Only regular files: a directory cannot be read, and opening a pipe or a
    // device could wait forever.
    if (!S_ISREG(st.st_mode)) {
        debug_log("ERROR: Cannot open rom file \"%s\"", shown.c_str());
        return false;
    }
    if (st.st_size > off_t(ROM_MAX_SIZE)) {
        debug_log("ERROR: Rom image \"%s\" is larger than 4 MiB", shown.c_str());
        return false;
    }
    rom_size = uint32_t(st.st_size);

    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        debug_log("ERROR: Cannot open rom file \"%s\"", shown.c_str());
        return false;
    }
    const std::string upper = ascii_upper(path);
    debug_log("%s\n(%d bytes)\n", upper.c_str(), int(rom_size));

    rom_image = allocate_image_buffer();
    if (!rom_image) {
        debug_log("ERROR: Out of memory loading \"%s\"", upper.c_str());
        std::fclose(file);
        return false;
    }
    // A short read leaves the rest of the buffer zero.
    (void)std::fread(rom_image, 1, rom_size, file);
    std::fclose(file);
    return true;
}

bool LoadRomZip(const char* path)
{
    const std::string shown = ascii_lower(path);
    // unzOpen64 would wait forever on a pipe; anything but a regular file fails here.
    unzFile zip = is_regular_file(path) ? unzOpen64(path) : nullptr;
    if (!zip) {
        debug_log("LoadRomZip: Could not open zip file \"%s\"", shown.c_str());
        return false;
    }
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        unzClose(zip);
        debug_log("LoadRomZip: Corrupted zip \"%s\"", shown.c_str());
        return false;
    }

    // The first member whose name holds .ngp, .ngc or .npc, and only that one.
    unz_file_info64 info;
    char name[ZIP_NAME_BUFFER];
    std::string member;
    for (;;) {
        // minizip leaves a name that fills the buffer unterminated.
        name[ZIP_NAME_BUFFER - 1] = '\0';
        if (unzGetCurrentFileInfo64(zip, &info, name, ZIP_NAME_BUFFER - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            debug_log("LoadRomZip: No rom files in this archive.");
            unzClose(zip);
            return false;
        }
        member = ascii_lower(name);
        if (is_rom_member_name(member)) break;
        if (unzGoToNextFile(zip) == UNZ_END_OF_LIST_OF_FILE) {
            unzClose(zip);
            return false;
        }
    }

    // Checked before anything is allocated, so an archive claiming an absurd
    // size costs nothing.
    if (info.uncompressed_size > ROM_MAX_SIZE) {
        debug_log("ERROR: Rom image \"%s\" is larger than 4 MiB", member.c_str());
        unzClose(zip);
        return false;
    }
    rom_size = uint32_t(info.uncompressed_size);
    // minizip opens a member of any method and hands back its bytes as stored
    // (bzip2, for one, would load as compressed data), and an encrypted member
    // without its password reads as cipher text: only stored and deflated
    // members without encryption hold an image.
    const bool readable_member = (info.compression_method == 0 || info.compression_method == Z_DEFLATED) &&
                                 (info.flag & ZIP_FLAG_ENCRYPTED) == 0;
    if (!readable_member || unzOpenCurrentFile(zip) != UNZ_OK) {
        debug_log("LoadRomZip: \"%s\" could not be opened", member.c_str());
        unzClose(zip);
        return false;
    }

    rom_image = allocate_image_buffer();
    if (!rom_image) {
        debug_log("ERROR: Out of memory loading \"%s\"", member.c_str());
        unzCloseCurrentFile(zip);
        unzClose(zip);
        return false;
    }
    // Fewer bytes than the member claims, without an error, are accepted.
    // minizip checks the CRC only when the member is closed after its last
    // byte was read, so a mismatch shows as a failed close.
    const bool read_ok = extractFromZip(zip, rom_image, rom_size) >= 0;
    const bool closed_ok = unzCloseCurrentFile(zip) == UNZ_OK;
    if (!read_ok || !closed_ok) {
        debug_log("LoadRomZip: extractFromZip: \"%s\" could not be read from zip", member.c_str());
        unload_rom();
        unzClose(zip);
        return false;
    }

    const std::string upper = ascii_upper(name);
    debug_log("%s\n(%d bytes)\n", upper.c_str(), int(rom_size));
    unzClose(zip);
    return true;
}

bool load_rom(const char* path)
{
    if (!path) path = "";
    clear_debug_log();
    stop_debugger_run();
    unload_rom();

    // ".zip" is found in any case, and the path is opened exactly as given (on a
    // case-sensitive file system a lower-cased copy would name another file).
    const bool is_zip = ascii_lower(path).find(".zip") != std::string::npos;
    const bool loaded = is_zip ? LoadRomZip(path) : load_rom_file(path);
    if (!loaded) {
        unload_rom();
        return false;
    }
    rom_crc32 = uint32_t(crc32(0L, rom_image, uInt(rom_size)));
    memory_map_cartridge();
    read_header();
    show_rom_header();
    flash_attach();
    return true;
}

void show_rom_header()
{
    char line[64];
    debug_log("Rom Header =========================");
    debug_log("%s", rom_header.title);
    std::snprintf(line, sizeof line, "Varnel (Debug) - %s", rom_header.title);
    set_main_window_title(line);
    switch (rom_header.color_mode) {
    case 0x00: debug_log("Presented in Black & White"); break;
    case 0x10: debug_log("Presented in Colour"); break;
    default: debug_log("Presented in Unknown mode %x", rom_header.color_mode); break;
    }
    debug_log("Catalogue %d (sub %d)", rom_header.catalogue, rom_header.sub_number);
    debug_log("Starting PC = %06X", rom_header.start_address);
    debug_log("====================================");
}

void unload_rom()
{
    flash_detach(); // writes the game's save first
    std::free(rom_image);
    rom_image = nullptr;
    rom_size = 0;
    rom_crc32 = 0;
    rom_header = RomHeader{};
    memory_map_cartridge();
}
