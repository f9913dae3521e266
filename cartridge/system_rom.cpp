#include "cartridge/system_rom.h"

#include <cstring>

#include "firmware/system_rom_image.h"

static_assert(sizeof embedded_system_rom == SYSTEM_ROM_SIZE);

uint8_t system_rom[SYSTEM_ROM_SIZE + 4];

namespace {

// The embedded image is constant data; the machine maps a writable copy because
// reset patches its last two bytes. The copy is made once, before main.
[[maybe_unused]] const bool system_rom_copied = (std::memcpy(system_rom, embedded_system_rom, SYSTEM_ROM_SIZE), true);

} // namespace
