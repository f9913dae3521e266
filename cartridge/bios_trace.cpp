#include "cartridge/bios_trace.h"

#include "cpu/registers.h"
#include "core/log.h"

namespace {

// Names of the services the firmware's vector table offers; the gaps (3, 10,
// 12) and everything from 15 on are traced as unknown.
const char* const bios_vector_names[15] = {
    "VECT_SHUTDOWN",  "VECT_CLOCKGEARSET", "VECT_RTCGET",     nullptr,
    "VECT_INTLVSET",  "VECT_SYSFONTSET",   "VECT_FLASHWRITE", "VECT_FLASHALLERS",
    "VECT_FLASHERS",  "VECT_ALARMSET",     nullptr,           "VECT_ALARMDOWNSET",
    nullptr,          "VECT_FLASHPROTECT", "VECT_GEMODESET",
};

} // namespace

void bios_trace(uint8_t n)
{
    const char* name = n < 15 ? bios_vector_names[n] : nullptr;
    if (name)
        debug_log("bios: %s (Called from %06X)", name, regs.PC);
    else
        debug_log("bios: Unknown function call %d (Called from %06X)", n, regs.PC);
}
