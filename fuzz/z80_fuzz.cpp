// The Z80 on arbitrary 4 KiB programs, with interrupts and NMIs arriving at
// arbitrary moments. The program is the Z80's RAM (main-CPU RAM 0x7000-0x7FFF,
// its 0x0000-0x0FFF); the events say how many cycles to run before each one.
//
// Input: an event count (1 byte, up to 64), then per event its kind (1 byte)
// and a value (1 byte); the rest is the program. Kinds (low three bits): 0
// run, 1 NMI, 2 interrupt with the value as the data byte, 3 interrupt
// released, 4 the main CPU writes the value to the link byte, 5 the main CPU
// writes 0xBA (the NMI port); the kind's high bits and the value give the
// cycles to run after it. Checked: no run goes more than a few cycles past its
// budget (and the interrupt cycles it was owed).
#include <cstring>

#include "core/machine.h"
#include "debugger/message_log.h"
#include "fuzz/fuzz_support.h"
#include "memory/memory.h"
#include "sound/z80core.h"

namespace {

constexpr uint32_t Z80_RAM = 0x7000;
constexpr uint32_t Z80_RAM_SIZE = 0x1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start_machine();
    FuzzInput in(data, size);
    struct Event { uint8_t kind, value; };
    Event events[64];
    const int count = in.u8() % 65;
    for (int i = 0; i < count; ++i) events[i] = {in.u8(), in.u8()};

    fuzz_set_all_filters(false);
    clear_debug_log();
    machine_reset();
    std::memset(&internal_ram[Z80_RAM], 0, Z80_RAM_SIZE);
    in.bytes(&internal_ram[Z80_RAM], Z80_RAM_SIZE);
    fuzz_set_all_filters(true);
    z80core_reset();

    for (int i = 0; i < count; ++i) {
        const Event& e = events[i];
        switch (e.kind & 7) {
        case 1: z80core_nmi(); break;
        case 2: z80core_irq(e.value); break;
        case 3: z80core_irq_release(); break;
        case 4: write_byte(0xBC, e.value); break;
        case 5: write_byte(0xBA, e.value); break;
        default: break;
        }
        // A run ends with the instruction that uses up its budget (plus any
        // interrupt cycles owed); it never runs far past it.
        const uint32_t budget = 1 + ((e.kind >> 3) << 8 | e.value);
        const uint32_t owed = z80.pending_cycles;
        if (uint32_t(z80core_run(budget)) > budget + owed + 64) __builtin_trap();
        if (log_line_count > 4000) clear_debug_log();
    }
    z80core_run(20000);
    fuzz_set_all_filters(false);
    return 0;
}
