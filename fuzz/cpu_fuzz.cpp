// The TLCS-900/H on arbitrary register and memory contents: a few thousand
// emulate_step calls with every message filter on, so every notice path and
// every memory exception is logged as it would be in the debugger.
//
// Input: PC (4 bytes) and where it points (1 byte: 0 internal RAM at the load
// address, 1 the cartridge's start, 2 any 24-bit address, 3 any 32-bit value),
// SR (2), F' (1), halted (1), the 80 bytes of the register banks, the RAM load
// address (2); the rest is written into internal RAM there (wrapping at its end)
// and is also the cartridge image.
#include <cstdlib>
#include <cstring>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/message_log.h"
#include "fuzz/fuzz_support.h"
#include "memory/memory.h"

namespace {

constexpr int STEPS = 3000;

// The cartridge buffer is the loader's own shape: ROM_BUFFER_SIZE bytes, zero
// past the image.
uint8_t* cartridge_buffer()
{
    static uint8_t* buffer = static_cast<uint8_t*>(std::calloc(ROM_BUFFER_SIZE, 1));
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start_machine();
    FuzzInput in(data, size);
    const uint32_t pc = in.u32();
    const uint8_t pc_kind = in.u8() & 3;
    const uint16_t sr = in.u16();
    const uint8_t f_alt = in.u8();
    const bool halted = in.u8() & 1;
    uint8_t banks[sizeof regs.bytes] = {};
    in.bytes(banks, sizeof banks);
    const uint32_t load_address = in.u16() % INTERNAL_RAM_SIZE;

    // The rest as the cartridge image, mapped as a loaded one would be.
    uint8_t* cart = cartridge_buffer();
    const size_t image_size = in.remaining() < ROM_MAX_SIZE ? in.remaining() : ROM_MAX_SIZE;
    std::memset(cart, 0, ROM_BUFFER_SIZE);
    if (image_size) std::memcpy(cart, in.rest(), image_size);
    rom_image = cart;
    rom_size = uint32_t(image_size);
    memory_map_cartridge();

    fuzz_set_all_filters(false);
    clear_debug_log();
    machine_reset();
    for (size_t i = 0; i < image_size && i < INTERNAL_RAM_SIZE; ++i)
        internal_ram[(load_address + i) % INTERNAL_RAM_SIZE] = in.rest()[i];

    std::memcpy(regs.bytes, banks, sizeof banks);
    switch (pc_kind) {
    case 0: regs.PC = load_address; break;
    case 1: regs.PC = 0x200000; break;
    case 2: regs.PC = pc & 0xFFFFFF; break;
    default: regs.PC = pc; break;
    }
    regs.SR = sr;
    regs.F_alt = f_alt;
    regs.halted = halted;

    fuzz_set_all_filters(true);
    for (int i = 0; i < STEPS; ++i) {
        emulate_step();
        // Keep the log from growing without bound; it is checked, not kept.
        if (log_line_count > 4000) clear_debug_log();
    }
    fuzz_set_all_filters(false);

    rom_image = nullptr;
    rom_size = 0;
    memory_map_cartridge();
    return 0;
}
