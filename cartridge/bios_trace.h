// The trace of BIOS calls (SWI 1) in the message log.
#pragma once
#include <cstdint>

// Writes the trace line for function number n at the current PC. The caller
// tests filter_bios.
void bios_trace(uint8_t n);
