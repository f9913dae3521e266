// The Z80 sound CPU: a threaded interpreter over a paged memory map (sound/z80_map.h).
//
//   z80core_reset();              // registers only; the map is kept
//   z80core_run(cycles);          // at least one instruction, then until the budget is used
//   z80core_irq(0xFF); z80core_irq_release();   // a maskable pulse (timer 3)
//
// Public: z80core_reset, z80core_run, z80core_irq, z80core_irq_release, z80core_nmi,
// z80_clock_now and the register context `z80`. During a run the busiest registers live in
// the run loop's locals; the context is exact between runs.
//
// Time: the machine runs the Z80 in slices (sound/z80_slice.h): every 128 clocks of the
// 6.144 MHz system clock, it gets the Z80 clocks (3.072 MHz) that passed since it last
// stopped, less the few it ran past the end of the previous slice; interrupts and the NMI
// first bring it up to the present. z80_clock_now() gives the Z80 clocks since reset:
// - inside the Z80's memory and port write handlers: up to the start of the instruction
//   now executing (exact on the Z80's own time line);
// - elsewhere, e.g. during a main-CPU write to 0xA0-0xA3 or a micro-DMA transfer there:
//   the main CPU's time at the start of its current instruction, halved, or the Z80's
//   clock if the Z80 has run ahead of it.
// The two time lines differ by the slice's carried debt or credit: a Z80 write may come
// up to one slice (64 Z80 clocks) before or after a main-CPU write of the same moment.
#pragma once
#include <cstdint>

struct Z80Registers {
    uint16_t AF, BC, DE, HL;
    uint16_t IX, IY;
    uint16_t PC, SP;
    uint16_t AF2, BC2, DE2, HL2;  // AF', BC', DE', HL'
    uint8_t IFF1, IFF2;           // 0 disabled, 4 enabled (F's P/V bit); any non-zero counts
    uint32_t R;                   // opcode fetch counter: bits 6-0 are R's
    uint32_t R7;                  // the value last loaded by LD R,A: bit 7 is R's
    uint8_t I;
    uint8_t XY;                   // bits 5 and 3 are F's undocumented bits (a run starts from F's)
    uint8_t IM;                   // 0, 1 or 2
    uint8_t irq_data;             // byte supplied with the last maskable request
    uint8_t irq_line;             // 1 while a maskable interrupt is requested
    uint8_t halted;
    uint32_t pending_cycles;      // cycles of interrupts taken, added to the next run
};

extern Z80Registers z80;

constexpr uint8_t Z80_IFF_ENABLED = 4;

void z80core_reset();
// Runs for a budget of cycles (plus any pending interrupt cycles); returns the cycles
// used, which may exceed the budget by the last instruction's overshoot.
int z80core_run(uint32_t budget);
void z80core_nmi();
void z80core_irq(uint8_t data);
void z80core_irq_release();

// Z80 clocks since reset up to the instruction now executing (see Time above).
uint64_t z80_clock_now();
// Run state for z80_clock_now: set while z80core_run runs; the budget it started with and
// the cycles that remained when the current instruction began.
extern bool z80_in_run;
extern int z80_run_started;
extern int z80_run_remaining;
