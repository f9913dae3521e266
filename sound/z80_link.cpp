#include "sound/z80_link.h"

// Built with the Z80 work.
void setup_z80_map() {}
void sound_chip_write(uint16_t, uint8_t) {}
