#include "cartridge/system_rom.h"

// Filled from the embedded image by the firmware build; zero until then.
uint8_t system_rom[SYSTEM_ROM_SIZE + 4];
