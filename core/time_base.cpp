#include "core/time_base.h"

#include "core/timers.h"

int timing_model = TIMING_HARDWARE;
bool halt_skips_to_next_event = true;

uint32_t halted_states()
{
    if (!halt_skips_to_next_event) return 1;
    const uint32_t clocks = clocks_to_next_event();
    // Two clocks a state under the hardware model: round up, so that the step
    // ends on the same clock as a run of single states would.
    return hardware_timing() ? (clocks + 1) / 2 : clocks;
}
