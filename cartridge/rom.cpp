#include "cartridge/rom.h"

#include <cstdlib>

#include "memory/memory.h"

uint8_t* rom_image = nullptr;
uint32_t rom_size = 0;
RomHeader rom_header{};

uint32_t rom_header_start_address()
{
    if (!rom_image) return 0;
    return uint32_t(rom_image[0x1C]) | uint32_t(rom_image[0x1D]) << 8 | uint32_t(rom_image[0x1E]) << 16 |
           uint32_t(rom_image[0x1F]) << 24;
}

uint8_t rom_header_color_byte() { return rom_image ? rom_image[0x23] : 0x10; }

// Loading from files and zip archives comes with the cartridge work; until then
// nothing loads.
bool load_rom(const char*) { return false; }

void unload_rom()
{
    std::free(rom_image);
    rom_image = nullptr;
    rom_size = 0;
    memory_map_cartridge();
}
