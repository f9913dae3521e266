// The Z80 sound CPU.
#pragma once
#include <cstdint>

void z80core_reset();
int z80core_run(int budget);
void z80core_nmi();
void z80core_irq(uint8_t data);
void z80core_irq_release();
