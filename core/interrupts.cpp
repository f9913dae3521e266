#include "core/interrupts.h"

#include "cpu/registers.h"
#include "memory/memory.h"

void request_interrupt(int number)
{
    // The vector is read straight from the array: the table is plain RAM, and
    // looking it up is not a CPU access (no side effects, no memory exception).
    const uint32_t vector = load32(&internal_ram[INTERRUPT_VECTOR_TABLE + 4 * uint32_t(number)]);
    if (vector == 0) return;

    // The frame RETI pops: SR on top, the return PC above it. The pushes are CPU
    // accesses and go through the address map.
    set_XSP(XSP() - 4);
    write_long(XSP(), regs.PC);
    set_XSP(XSP() - 2);
    write_word(XSP(), regs.SR);

    // IFF itself, not interrupt_level(), is raised: a request taken at IFF 7
    // leaves IFF 0.
    set_IFF(IFF() + 1);
    regs.PC = vector;
    regs.halted = false;
}
