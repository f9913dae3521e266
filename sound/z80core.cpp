#include "sound/z80core.h"

// Built with the Z80 work.
void z80core_reset() {}
int z80core_run(int budget) { return budget; }
void z80core_nmi() {}
void z80core_irq(uint8_t) {}
void z80core_irq_release() {}
