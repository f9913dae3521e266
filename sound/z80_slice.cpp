#include "sound/z80_slice.h"

#include "core/machine.h"
#include "sound/z80_link.h"
#include "sound/z80_loop_skip.h"
#include "sound/z80core.h"

uint64_t z80_clock = 0;
uint64_t z80_slice_due = Z80_SLICE_CLOCKS;
bool z80_running = false;

void z80_slice_reset()
{
    z80_clock = total_cycles / 2;
    z80_slice_due = total_cycles + Z80_SLICE_CLOCKS;
    z80_running = z80_enable() == 0x5555;
}

void z80_run_to_now()
{
    const uint64_t target = total_cycles / 2;
    z80_slice_due = total_cycles + Z80_SLICE_CLOCKS;
    if (!z80_running) {
        if (z80_clock < target) z80_clock = target;
    } else {
        // A budget too large for one run (never in practice) is run in parts.
        while (z80_clock < target) {
            const uint64_t left = target - z80_clock;
            z80_clock += uint64_t(z80_run_skipping(uint32_t(left < 0x1000000 ? left : 0x1000000)));
        }
    }
    // 0xB8 may also have changed without a write through the address map.
    z80_running = z80_enable() == 0x5555;
}

void z80_timer3_pulse()
{
    z80_run_to_now();
    z80core_irq(0xFF);
    z80core_irq_release();
}

void z80_nmi_now()
{
    z80_run_to_now();
    z80core_nmi();
}

void z80_enable_written()
{
    if ((z80_enable() == 0x5555) == z80_running) return;
    // The time up to this instruction passes as it was; the new state holds
    // from here on. z80_run_to_now reads the new value of 0xB8 itself.
    z80_run_to_now();
}

uint64_t z80_clock_now()
{
    if (z80_in_run) return z80_clock + uint32_t(z80_run_started - z80_run_remaining);
    const uint64_t main_now = total_cycles / 2;
    return main_now > z80_clock ? main_now : z80_clock;
}
