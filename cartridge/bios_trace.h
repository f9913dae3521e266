// The trace of BIOS calls (SWI 1) in the message log: one line naming the
// service, with the address of the SWI.
//
//   regs.PC -= 1;             // the SWI's own address
//   if (filter_bios) bios_trace(read_code_byte(0x31));   // W of bank 3
//   regs.PC += 1;
#pragma once
#include <cstdint>

// Writes the trace line for function number n at the current PC. The caller
// tests filter_bios.
void bios_trace(uint8_t n);
