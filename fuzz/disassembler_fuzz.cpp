// The disassembler on arbitrary bytes at arbitrary addresses, including the
// ends of every memory region, where an instruction runs off into the next
// region or off the map.
//
// Input: the place (1 byte: low three bits the region, bit 3 put the bytes at
// the region's end instead of at the offset, bit 4 leave memory exceptions
// logged instead of muted), an offset into the region (4 bytes), then the bytes.
// Regions: 0 internal RAM, 1 the cartridge's first window (the image ends at
// the bytes' end), 2 its second window, 3 the system ROM, 4 an unmapped
// address, 5-7 any 32-bit PC over internal RAM holding the bytes.
//
// Each line is checked: the byte dump holds exactly the bytes PC moved over,
// one to sixteen of them, and the text is printable.
#include <cstdlib>
#include <cstring>

#include "cartridge/rom.h"
#include "cartridge/system_rom.h"
#include "core/machine.h"
#include "cpu/fetch.h"
#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "debugger/message_log.h"
#include "fuzz/fuzz_support.h"
#include "memory/memory.h"

namespace {

constexpr int LINES = 24;

uint8_t* cartridge_buffer()
{
    static uint8_t* buffer = static_cast<uint8_t*>(std::calloc(ROM_BUFFER_SIZE, 1));
    return buffer;
}

// Where n bytes go in a region of the given size: at the offset, or ending at its end.
uint32_t placement(uint32_t region_size, size_t n, uint32_t offset, bool at_end)
{
    if (n > region_size) n = region_size;
    return at_end ? uint32_t(region_size - n) : offset % uint32_t(region_size - n + 1);
}

void check_line(const std::string& line, uint32_t start)
{
    const uint32_t moved = regs.PC - start;
    if (moved < 1 || moved > uint32_t(INSTRUCTION_RECORD_SIZE) || moved != instruction_byte_count) __builtin_trap();
    for (char c : line)
        if (c < 0x20 || c > 0x7E) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start_machine();
    FuzzInput in(data, size);
    const uint8_t place = in.u8();
    const uint32_t offset = in.u32();
    const uint8_t* bytes = in.rest();
    size_t n = in.remaining();
    const bool at_end = place & 8;

    fuzz_set_all_filters(false);
    clear_debug_log();
    uint8_t* cart = cartridge_buffer();
    static uint8_t saved_system_rom[SYSTEM_ROM_SIZE];
    std::memcpy(saved_system_rom, system_rom, SYSTEM_ROM_SIZE);

    uint32_t pc = 0;
    uint32_t cart_used = 0;
    switch (place & 7) {
    case 0: {
        if (n > INTERNAL_RAM_SIZE) n = INTERNAL_RAM_SIZE;
        const uint32_t at = placement(INTERNAL_RAM_SIZE, n, offset, at_end);
        std::memcpy(&internal_ram[at], bytes, n);
        pc = at;
        break;
    }
    case 1:
    case 2: {
        // The first window shows image offsets 0-0x1FFFFF, the second 0x200000-0x3FFFFF.
        const uint32_t window = (place & 7) == 1 ? 0 : 0x200000;
        if (n > 0x200000) n = 0x200000;
        const uint32_t at = window + placement(0x200000, n, offset, at_end);
        std::memcpy(cart + at, bytes, n);
        cart_used = at + uint32_t(n);
        rom_image = cart;
        rom_size = cart_used;
        memory_map_cartridge();
        pc = ((place & 7) == 1 ? 0x200000 : 0x800000) + (at - window);
        break;
    }
    case 3: {
        if (n > SYSTEM_ROM_SIZE) n = SYSTEM_ROM_SIZE;
        const uint32_t at = placement(SYSTEM_ROM_SIZE, n, offset, at_end);
        std::memcpy(&system_rom[at], bytes, n);
        pc = 0xFF0000 + at;
        break;
    }
    case 4: pc = (offset & 0x3FFFFF) | 0x400000; break; // 0x400000-0x7FFFFF is never mapped
    default: {
        if (n > INTERNAL_RAM_SIZE) n = INTERNAL_RAM_SIZE;
        std::memcpy(internal_ram, bytes, n);
        pc = offset;
        break;
    }
    }

    fuzz_set_all_filters(true);
    memory_exceptions_muted = !(place & 0x10);
    regs.PC = pc;
    for (int i = 0; i < LINES; ++i) {
        const uint32_t start = regs.PC;
        const std::string line = disassemble();
        check_line(line, start);
    }
    memory_exceptions_muted = false;
    fuzz_set_all_filters(false);

    std::memcpy(system_rom, saved_system_rom, SYSTEM_ROM_SIZE);
    if (cart_used) {
        std::memset(cart, 0, cart_used);
        rom_image = nullptr;
        rom_size = 0;
        memory_map_cartridge();
    }
    std::memset(internal_ram, 0, INTERNAL_RAM_SIZE);
    return 0;
}
