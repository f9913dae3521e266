// The interrupt controller: entry into the handler an interrupt number names.
//
// There is no pending latch. Each requesting device (the scanline clock for
// interrupt 5, the four timers for 7-10) first compares interrupt_level()
// with its priority itself; an accepted request then goes through
// request_interrupt, which finds the handler in the vector table in RAM
// (0x6FB8 + 4 * n, a zero entry means none), pushes PC and SR, raises IFF by
// one and jumps.
//
//   if (interrupt_level() <= 5)
//       request_interrupt(5);   // vertical blank: handler from 0x6FCC
//   // the handler's first instruction runs in the next step
#pragma once
#include <cstdint>

constexpr uint32_t INTERRUPT_VECTOR_TABLE = 0x6FB8;

void request_interrupt(int number);
