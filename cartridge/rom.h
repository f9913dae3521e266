// The cartridge: loading an image from a plain file or a zip archive, its
// header and the header report, and releasing it.
//
//   if (load_rom("games/Pocket.zip")) machine_reset();  // logs the header report
//   uint32_t pc = rom_header.start_address;
//   unload_rom();
//
// Public: load_rom, unload_rom, show_rom_header, rom_image, rom_size, rom_header;
// load_rom_file and LoadRomZip are the two loaders load_rom chooses between.
//
// rom_image always points at a zero-filled buffer of ROM_BUFFER_SIZE bytes (or is
// null): the image occupies its first rom_size bytes and everything past them reads 0,
// which is how the cartridge windows serve offsets beyond the image and why an image
// shorter than its header reads 0 in the missing fields. Images larger than 4 MiB are
// refused. Every change of rom_image is followed by memory_map_cartridge().
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t ROM_MAX_SIZE = 0x400000;         // 4 MiB: both cartridge windows
constexpr uint32_t ROM_BUFFER_SIZE = ROM_MAX_SIZE + 4; // zero padding for multi-byte reads

extern uint8_t* rom_image;
extern uint32_t rom_size;
// CRC-32 of the image's rom_size bytes, set by a successful load (0 without one);
// saves and states name the image by it.
extern uint32_t rom_crc32;

struct RomHeader {
    uint32_t start_address; // LE32 at 0x1C
    uint16_t catalogue;     // LE16 at 0x20
    uint8_t sub_number;     // 0x22
    uint8_t color_mode;     // 0x23: 0x10 colour, 0x00 mono
    char title[13];         // 0x24, 12 bytes, bytes outside 0x20-0x7F shown as spaces
};
// Set by a successful load, cleared by unload_rom.
extern RomHeader rom_header;

// Header fields read straight from the image (the reset uses them).
uint32_t rom_header_start_address();
uint8_t rom_header_color_byte();

// Clears the log, stops a debugger run, drops the current image and loads the
// new one: a path holding ".zip" (any case) is read as an archive, any other
// path as a raw image. On success the header report follows. A failure is one
// log line and leaves no image loaded.
bool load_rom(const char* path);
bool load_rom_file(const char* path);
bool LoadRomZip(const char* path);
void unload_rom();
// The "Rom Header" block in the log, and the game's title in the main window.
void show_rom_header();

// The allocator of the image buffer (std::calloc); tests swap it to see the
// out-of-memory path.
extern void* (*rom_buffer_allocator)(size_t count, size_t size);
