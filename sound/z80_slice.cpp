#include "sound/z80_slice.h"

#include "core/machine.h"
#include "sound/z80_link.h"
#include "sound/z80_loop_skip.h"
#include "sound/z80core.h"

uint64_t z80_clock = 0;
uint64_t z80_slice_due = Z80_SLICE_CLOCKS;
bool z80_running = false;
bool z80_may_lag = true;
bool z80_owes = false;
uint64_t z80_owed_until = 0;

namespace {

// Runs of at most this many Z80 clocks while the Z80 catches up, so that the
// loop replay (sound/z80_loop_skip.h) meets a polling loop's start about as
// often as it did when each slice ran alone.
constexpr uint64_t CATCH_UP_RUN = 1024;

// Runs (or idles) the Z80 up to the Z80 clock `target`. Each run ends a few
// clocks past its budget and the next starts there. The last run takes all the
// time left when less than two runs' worth is, so that no other run ends on or
// past the target: a halted Z80's run (sound/z80core.cpp) then ends where one
// run over the whole time would, however the time is cut.
void run_until(uint64_t target)
{
    if (!z80_running) {
        if (z80_clock < target) z80_clock = target;
        return;
    }
    while (z80_clock < target) {
        const uint64_t left = target - z80_clock;
        const uint64_t budget = left < 2 * CATCH_UP_RUN ? left : CATCH_UP_RUN;
        z80_clock += uint64_t(z80_run_skipping(uint32_t(budget)));
    }
}

} // namespace

void z80_slice_reset()
{
    z80_clock = total_cycles / 2;
    z80_slice_due = total_cycles + Z80_SLICE_CLOCKS;
    z80_running = z80_enable() == 0x5555;
    z80_owes = false;
}

void z80_settle()
{
    z80_owes = false;
    run_until(z80_owed_until / 2);
}

void z80_run_to_now()
{
    z80_owes = false;
    run_until(total_cycles / 2);
    z80_slice_due = total_cycles + Z80_SLICE_CLOCKS;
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
    // The sound sources are rendered up to each write: the Z80's writes come first.
    z80_catch_up();
    const uint64_t main_now = total_cycles / 2;
    return main_now > z80_clock ? main_now : z80_clock;
}
