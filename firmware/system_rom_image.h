// The 64 KiB system ROM image built into the program (generated at build time
// from our own firmware, firmware/system_rom.s, or from the image named by
// VARNEL_SYSTEM_ROM).
#pragma once
#include <cstdint>

extern const uint8_t embedded_system_rom[0x10000];
