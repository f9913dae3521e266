#include "cartridge/bios_trace.h"

// The trace lines come with the cartridge work.
void bios_trace(uint8_t) {}
