/*
 * Supplies do-nothing defaults for the machine's outward calls and keeps a ring of recent PC
 * values.
 */
#include "core/hooks.h"

#include "cpu/registers.h"

namespace {

void nothing() {}
bool no_clock(struct tm&) { return false; }
void no_title(const char*) {}
void no_watch(unsigned, int, unsigned, int) {}

} // namespace

MachineHooks machine_hooks = {nothing, nothing, nothing, nothing, nothing, nothing, no_clock, no_title, no_watch};

void (*instruction_tracer)() = nullptr;
unsigned history_ring[HISTORY_RING];
unsigned history_recorded = 0;

// Record 17 overwrites slot 0; 16 divides the counter's range.
void record_history() { history_ring[history_recorded++ % HISTORY_RING] = regs.PC; }
