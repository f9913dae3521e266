// The interrupt controller: vector table at 0x6FB8, one long vector per number.
//
//   if (interrupt_level() < 5) request_interrupt(5);   // caller tests the priority
#pragma once
#include <cstdint>

void request_interrupt(int number);
