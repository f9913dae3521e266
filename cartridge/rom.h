// The cartridge image and its header.
//
//   if (load_rom("game.ngc")) machine_reset();
//   unload_rom();
//
// rom_image always points at a zero-filled buffer of ROM_BUFFER_SIZE bytes (or is
// null): the image occupies its first rom_size bytes and everything past them reads 0,
// which is how the cartridge windows serve offsets beyond the image.
#pragma once
#include <cstdint>

constexpr uint32_t ROM_MAX_SIZE = 0x400000;         // 4 MiB: both cartridge windows
constexpr uint32_t ROM_BUFFER_SIZE = ROM_MAX_SIZE + 4; // zero padding for multi-byte reads

extern uint8_t* rom_image;
extern uint32_t rom_size;

struct RomHeader {
    uint32_t start_address; // LE32 at 0x1C
    uint16_t catalogue;     // LE16 at 0x20
    uint8_t sub_number;     // 0x22
    uint8_t color_mode;     // 0x23: 0x10 colour, 0x00 mono
    char title[13];         // 0x24, 12 bytes, bytes outside 0x20-0x7F shown as spaces
};
extern RomHeader rom_header;

// Header fields read straight from the image (the reset uses them).
uint32_t rom_header_start_address();
uint8_t rom_header_color_byte();

bool load_rom(const char* path);
void unload_rom();
