#include "core/machine.h"

#include <algorithm>
#include <iterator>

#include "core/hooks.h"
#include "core/micro_dma.h"
#include "core/time_base.h"
#include "core/timers.h"
#include "cartridge/flash.h"
#include "cartridge/rom.h"
#include "cartridge/system_rom.h"
#include "cpu/decoder.h"
#include "cpu/execute.h"
#include "cpu/registers.h"
#include "core/log.h"
#include "memory/memory.h"
#include "sound/sound_output.h"
#include "sound/z80_link.h"
#include "sound/z80_slice.h"
#include "sound/z80core.h"

bool instruction_alert = false;
bool memory_exception_raised = false;
bool memory_exceptions_muted = false;
uint64_t total_cycles = 0;
bool step_batching = false;

void machine_reset()
{
    debug_log("Resetting...\n");
    sound_reset(); // first: it reads the clocks the rest of the reset clears
    memory_reset();
    flash_reset();
    cpu_reset();
    timers_reset();
    micro_dma_reset();
    z80core_reset();
    clear_history();

    if (rom_image != nullptr) {
        regs.PC = rom_header_start_address();
        // The stack the console's firmware hands to a game: it grows down from
        // the top of the game's RAM (0x4000-0x6BFF), below the system area.
        // Games never load XSP themselves and push at once; the reset value
        // 0x100 would grow their stack down through the I/O registers.
        set_XSP(CARTRIDGE_STACK_TOP);
    } else {
        regs.PC = 0xFFFFFE;
        // The firmware's own start-up is not run without a cartridge: the CPU
        // spins on a JR to itself while the timers and interrupts keep going.
        system_rom[0xFFFE] = 0x68;
        system_rom[0xFFFF] = 0xFE;
    }

    for (unsigned i = 0; i < sizeof io_defaults; ++i)
        internal_ram[i] = io_defaults[i];

    instruction_alert = false;
    memory_exception_raised = false;
    total_cycles = 0;
    z80_slice_reset();

    clear_display();
    stop_debugger_run();
    update_debugger_status();
}

namespace {

// The events of a step whose clocks are known: its time passes, then what
// happens in it (finish_step without micro-DMA states to charge).
[[gnu::always_inline]] inline void step_events(uint32_t clocks)
{
    total_cycles += clocks;
    // The Z80's slice comes before this step's events, as it would running clock by clock.
    if (total_cycles >= z80_slice_due) z80_slice_reached();
    timers_step(clocks); // also offers the micro-DMA work that waits for the mask

    if (register_sentinel != REGISTER_SENTINEL_VALUE)
        log_unimplemented("Invalid register code used.");
}

// The end of every step: its time passes, then what happens in it.
[[gnu::always_inline]] inline void finish_step(uint32_t states)
{
    // Transfers of micro-DMA channels took the bus during the last step's events.
    states += dma_states;
    dma_states = 0;
    step_events(states_to_clocks(states));
}

// k history records of the current PC, as k steps on it would leave the ring.
// `in_a_row`: the ring's latest records that are already this PC; once the
// whole ring is, more records of it only count.
inline void record_history_repeated(uint32_t k, uint32_t& in_a_row)
{
    if (in_a_row < HISTORY_RING) [[unlikely]] {
        const uint32_t n = std::min(k, HISTORY_RING - in_a_row);
        for (uint32_t i = 0; i < n; ++i) history_ring[(history_recorded + i) % HISTORY_RING] = regs.PC;
        in_a_row += n;
    }
    history_recorded += k;
}

// Whether the next step's finish_step has only the Z80's slice and the timers'
// catch-up to look at, neither of them due yet: no micro-DMA work waits, its
// states are charged, the raster line is the timers' (stores to the timers'
// registers end the quiet time themselves) and the sentinel is not hit.
inline bool events_clear()
{
    return (dma_states | uint32_t(micro_dma_waiting()) | uint32_t(internal_ram[RASTER_LINE_REGISTER] ^ timer_watch.line) |
            (register_sentinel ^ REGISTER_SENTINEL_VALUE)) == 0 &&
           z80_slice_due > total_cycles && timer_clocks_quiet > timer_clocks_pending;
}

// Whether a run of a block transfer's elements goes on: PC still on it, the
// frame not ended, and nothing that needs a step of its own.
inline bool block_transfer_goes_on(uint64_t frames)
{
    return block_transfer_repeating && regs.PC == instruction_address && vblank_frames == frames &&
           !memory_exception_raised && !instruction_alert && !instruction_tracer && !regs.halted;
}

// Under step_batching: the steps that follow a repeating block transfer's element
// run here while they are elements of the same transfer (PC still on it, its code
// in ROM so that it cannot change) over plain storage. The elements up to the
// first that can meet an event run at once (block_transfer_run: copies,
// registers, history records and the time of all but that one), and that one
// ends as a step, so the event happens in the same element as step by step.
// The run ends after the step that reaches line 152, as callers wait for that.
// Kept out of emulate_step, whose ordinary steps then save fewer registers.
[[gnu::noinline]] void run_block_transfer()
{
    if (instruction_address >= 0x1000000 || read_pages[instruction_address >> 16] == nullptr) {
        block_transfer_repeating = 0;
        return;
    }
    const uint64_t frames = vblank_frames;
    uint32_t in_a_row = 1; // emulate_step's record of the element before
    while (block_transfer_goes_on(frames)) {
        BlockTransferPlan plan;
        if (!block_transfer_plan(plan)) {
            // An element at a region's edge, the last one, or one over other
            // storage (block_transfer_next_element declines that: the next
            // emulate_step runs it, and records it).
            const uint32_t pc = regs.PC;
            bus_extra_states = 0;
            uint32_t states;
            if (!block_transfer_next_element(states)) break;
            history_ring[history_recorded++ % HISTORY_RING] = pc;
            in_a_row = std::min(in_a_row + 1, HISTORY_RING);
            finish_step(states);
            continue;
        }
        bus_extra_states = plan.bus_extra;
        const uint32_t element_clocks = states_to_clocks(7);
        // free / element_clocks as a multiplication, exact for free < 2^16.
        const uint64_t reciprocal = ((uint64_t(1) << 32) + element_clocks - 1) / element_clocks;
        do {
            if (!events_clear()) {
                record_history_repeated(1, in_a_row);
                block_transfer_run(plan, 1);
                finish_step(7);
                continue;
            }
            // The elements up to the timers' next event (the last of them meets
            // it), with the Z80's slices at the elements that reach them. A slice
            // changes nothing the timers, micro-DMA or the sentinel watch (the Z80
            // writes its RAM, 0xBC and the sound chip), so between slices only the
            // run's own conditions are checked again.
            const uint32_t timers = timer_clocks_quiet - timer_clocks_pending - 1;
            const uint32_t timers_elements = timers < 0x10000 ? uint32_t((timers * reciprocal) >> 32) : timers / element_clocks;
            uint32_t window = timers_elements < plan.elements ? timers_elements + 1 : plan.elements;
            for (;;) {
                const uint64_t z80 = z80_slice_due - total_cycles - 1;
                const uint64_t z80_elements = z80 < 0x10000 ? (z80 * reciprocal) >> 32 : z80 / element_clocks;
                const uint32_t k = z80_elements < window ? uint32_t(z80_elements) + 1 : window;
                record_history_repeated(k, in_a_row);
                block_transfer_run(plan, k);
                const uint32_t quiet_clocks = (k - 1) * element_clocks;
                timer_clocks_pending += quiet_clocks;
                total_cycles += quiet_clocks;
                window -= k;
                if (window == 0) {
                    // No micro-DMA states to charge: the k-th element's clocks are the others'.
                    step_events(element_clocks);
                    break;
                }
                // The k-th element reaches the Z80's slice, not the timers' event.
                total_cycles += element_clocks;
                z80_slice_reached();
                timer_clocks_pending += element_clocks;
                if (!block_transfer_goes_on(frames)) break;
            }
        } while (plan.elements != 0 && block_transfer_plan_holds(plan) && block_transfer_goes_on(frames));
    }
    block_transfer_repeating = 0;
}

} // namespace

void emulate_step()
{
    if (instruction_tracer) instruction_tracer();
    record_history();
    memory_exception_raised = false;
    instruction_alert = false;
    bus_extra_states = 0;

    const bool was_halted = regs.halted;
    uint32_t states = execute_instruction();
    if (was_halted) states = halted_states();
    finish_step(states);

    if (block_transfer_repeating) [[unlikely]] {
        if (step_batching) run_block_transfer();
        else block_transfer_repeating = 0;
    }
}
