/*
 * Serves the main-CPU accesses that the inline accessors in memory.h pass on, and builds the page
 * table those accessors read from. A read first offers the address to the flash chip, then lets
 * the Z80 catch up, translates the address and copies the bytes out. A write reports to the
 * watchpoint hook, lets the Z80 catch up, stores into RAM or hands the value to the flash chip,
 * and runs register side effects last, so that handlers find the new bytes in internal_ram. Reset
 * fills RAM first and then rebuilds the page table from the current rom_image.
 */
#include "memory/memory.h"

#include <ctime>

#include "cartridge/flash.h"
#include "cartridge/rom.h"
#include "cartridge/system_rom.h"
#include "core/hooks.h"
#include "core/machine.h"
#include "core/timers.h"
#include "core/log.h"
#include "sound/sound_output.h"
#include "sound/z80_link.h"
#include "sound/z80_slice.h"

uint8_t internal_ram[INTERNAL_RAM_SIZE + 4];
const uint8_t* read_pages[256];
uint32_t ram_fast_closed = 0;
bool watch_armed = false;
uint32_t bus_extra_states = 0;

// clang-format off
const uint8_t io_defaults[128] = {
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0xFF, 0xFF,
    0x34, 0x3C, 0xFF, 0xFF, 0xFF, 0x3F, 0x00, 0x00, 0x3F, 0xFF, 0x2D, 0x01, 0xFF, 0xFF, 0x03, 0xB2,
    0x80, 0x00, 0x01, 0x90, 0x03, 0xB0, 0x90, 0x62, 0x05, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x4C, 0x4C,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x20, 0xFF, 0x80, 0x7F,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x20, 0x69, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17, 0x17, 0x03, 0x03, 0x02, 0x00, 0x00, 0x00,
    0x02, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
// clang-format on

namespace {

constexpr uint32_t CART_LO = 0x200000, CART_HI = 0x800000, CART_WINDOW = 0x200000;
constexpr uint32_t SYSTEM_ROM_BASE = 0xFF0000;

// Holds one of three outcomes: storage to copy into, a cartridge sink for the flash chip, or
// neither, in which case the memory exception has already been raised.
struct Location {
    uint8_t* bytes;     // first byte, or null
    uint32_t available; // bytes of storage from there on (at least 1 when bytes is set)
    bool cartridge_sink;
};

bool in_cart_window(uint32_t a)
{
    return (a >= CART_LO && a < CART_LO + CART_WINDOW) || (a >= CART_HI && a < CART_HI + CART_WINDOW);
}

// Runs before the bytes are fetched, so the same read returns the refreshed clock, the polled pad
// or the incremented counter. Only the first address of an access is compared.
void read_side_effects(uint32_t a)
{
    if (a >= 0x91 && a <= 0x97)
        rtc_refresh();
    else if (a == 0x6F82)
        poll_input();
    else if (a == 0x70C3 || a == 0x70DE)
        ++internal_ram[a];
}

// Storage behind a read address. Cartridge and system ROM buffers carry zero
// padding past their ends, so multi-byte reads may run on there.
const uint8_t* translate_read(uint32_t a)
{
    read_side_effects(a);
    if (a < INTERNAL_RAM_SIZE)
        return &internal_ram[a];
    if (rom_image != nullptr) {
        if (a >= CART_LO && a < CART_LO + CART_WINDOW) return &rom_image[a - CART_LO];
        // The high window continues the image where the low one ends: 0x800000 - 0x600000 gives
        // image offset 0x200000.
        if (a >= CART_HI && a < CART_HI + CART_WINDOW) return &rom_image[a - 0x600000];
    }
    if (a >= SYSTEM_ROM_BASE && a <= 0xFFFFFF)
        return &system_rom[a - SYSTEM_ROM_BASE];
    memory_exception(a, true);
    return nullptr;
}

// Cartridge windows are a sink even without an image loaded; system ROM and unmapped addresses
// raise the exception and drop the write.
Location translate_write(uint32_t a)
{
    if (a < INTERNAL_RAM_SIZE)
        return {&internal_ram[a], INTERNAL_RAM_SIZE - a, false};
    if (in_cart_window(a))
        return {nullptr, 0, true};
    memory_exception(a, false);
    return {nullptr, 0, false};
}

void log_cartridge_store(uint32_t a, uint32_t value, int digits)
{
    if (!filter_eeprom) return;
    const bool lo = a < CART_HI;
    const uint32_t offset = a - (lo ? CART_LO : CART_HI);
    const char* window = lo ? "LO" : "HI";
    switch (digits) {
    case 2: debug_log("eeprom: Store: %06X(%s) = %02X", offset, window, value); break;
    case 4: debug_log("eeprom: Store: %06X(%s) = %04X", offset, window, value); break;
    default: debug_log("eeprom: Store: %06X(%s) = %08X", offset, window, value); break;
    }
}

void write_side_effects(uint32_t a)
{
    switch (a) {
    case 0xA0:
    case 0xA1:
        if (z80_enable() == 0xAA55)
            sound_chip_write(a == 0xA0 ? 0x4000 : 0x4001, internal_ram[a]);
        break;
    // Handlers see the complete value: a word written at 0xB8 stores both bytes before
    // z80_enable_written() runs once.
    case 0x20:
        timers_run_written();
        break;
    case 0xB8:
    case 0xB9:
        z80_enable_written();
        break;
    case 0xBA:
        z80_nmi_now();
        break;
    default:
        break;
    }
}

// Whether an access of `bytes` bytes at a meets what the Z80 shares: its RAM or 0xBC.
bool meets_z80(uint32_t a, uint32_t bytes)
{
    // A long at 0xBA covers 0xBA to 0xBD and so meets 0xBC, although it starts below it.
    return !clear_of_sound_ram(a, bytes) || (a <= Z80_COMM && a + bytes > Z80_COMM);
}

void write_value(uint32_t a, uint32_t value, uint32_t bytes)
{
    if (watch_armed) machine_hooks.memory_watch(a, int(bytes), value, WATCHED_WRITE);
    // Must come before the store, or the Z80 would run its owed time with a value that had not
    // been written yet.
    if (meets_z80(a, bytes)) z80_catch_up();
    const Location loc = translate_write(a);
    if (loc.cartridge_sink) {
        log_cartridge_store(a, value, bytes * 2);
        flash_write(a, value, bytes);
        return;
    }
    if (loc.bytes == nullptr) return;
    // A long at 0xBFFE has 2 bytes available, so only 2 are stored and the guard bytes stay 0.
    const uint32_t n = bytes < loc.available ? bytes : loc.available;
    std::memcpy(loc.bytes, &value, n);
    // An overlap test, not a start test: a word at 0x1F also touches 0x20 and counts as a timer
    // register write.
    if (a < 0x29 && a + n > 0x20) timers_registers_written();
    write_side_effects(a);
    // The DACs take every byte a write covers (micro-DMA sends words to 0xA2).
    if (a <= 0xA3 && a + n > 0xA2)
        for (uint32_t d = a < 0xA2 ? 0xA2 : a; d < a + n && d <= 0xA3; ++d) sound_dac_write(d, internal_ram[d]);
}

template <typename T>
T read_value(uint32_t a)
{
    // A flash chip in a command mode answers its reads itself.
    if (!flash_reads_array(a)) return T(flash_read(a, sizeof(T)));
    if (meets_z80(a, sizeof(T))) z80_catch_up();
    const uint8_t* p = translate_read(a);
    T v = 0;
    if (p) std::memcpy(&v, p, sizeof v);
    if (watch_armed) machine_hooks.memory_watch(a, int(sizeof v), v, WATCHED_READ);
    return v;
}

// Packs two decimal digits into one byte, for values 0 to 99: 59 becomes 5 * 16 + 9 = 0x59.
uint8_t bcd(int v)
{
    const uint8_t u = static_cast<uint8_t>(v);
    return static_cast<uint8_t>((u / 10) * 16 + (u % 10));
}

} // namespace

// Load rom_image before calling this, because the color byte and the page table are both taken
// from it.
void memory_reset()
{
    std::memset(internal_ram, 0, sizeof internal_ram);
    internal_ram[0xB8] = 0xAA;
    internal_ram[0xB9] = 0xAA;
    internal_ram[0x6F87] = 0x01;
    internal_ram[0x6F91] = rom_image ? rom_header_color_byte() : 0x10;
    internal_ram[0x8006] = 0xC6;
    memory_exception_raised = false;
    memory_map_cartridge();
}

void memory_map_cartridge()
{
    for (auto& page : read_pages) page = nullptr;
    if (rom_image != nullptr) {
        // Each window has 32 pages of 64 KB. Both windows are mapped in full, so the image buffer
        // must span 4 MB whatever the cartridge's size.
        for (uint32_t page = 0; page < 0x20; ++page) {
            read_pages[0x20 + page] = rom_image + page * 0x10000;
            read_pages[0x80 + page] = rom_image + CART_WINDOW + page * 0x10000;
        }
    }
    read_pages[0xFF] = system_rom;
    // Goes last, since it works on the finished table.
    flash_adjust_read_pages(read_pages);
}

uint8_t read_byte_slow(uint32_t a) { return read_value<uint8_t>(a); }
uint16_t read_word_slow(uint32_t a) { return read_value<uint16_t>(a); }
uint32_t read_long_slow(uint32_t a) { return read_value<uint32_t>(a); }
void write_byte_slow(uint32_t a, uint8_t v) { write_value(a, v, 1); }
void write_word_slow(uint32_t a, uint16_t v) { write_value(a, v, 2); }
void write_long_slow(uint32_t a, uint32_t v) { write_value(a, v, 4); }

void set_ram_fast_path(bool open)
{
    // The top bit makes any offset larger than the RAM size, so both range tests in memory.h fail.
    ram_fast_closed = open ? 0 : 0x80000000u;
}

void memory_exception(uint32_t address, bool is_read)
{
    // The flag is raised even when the log line is muted or filtered out.
    memory_exception_raised = true;
    if (memory_exceptions_muted || !filter_mem) return;
    if (is_read)
        debug_log("Memory Exception: Read from %06X", address);
    else
        debug_log("Memory Exception: Write to %06X", address);
}

void rtc_refresh()
{
    struct tm t {};
    // Without a host time the registers keep their last values.
    if (!host_local_time(t)) return;
    internal_ram[0x91] = bcd(t.tm_year + 1900 - 2000);
    internal_ram[0x92] = bcd(t.tm_mon + 1);
    internal_ram[0x93] = bcd(t.tm_mday);
    internal_ram[0x94] = bcd(t.tm_hour);
    internal_ram[0x95] = bcd(t.tm_min);
    // A leap second, 60, is shown as 0.
    internal_ram[0x96] = bcd(t.tm_sec % 60);
    // Needs 0x91 written first. Year 0x23 and Wednesday (3) give (3 << 4) | 3 = 0x33.
    internal_ram[0x97] = static_cast<uint8_t>(((internal_ram[0x91] & 3) << 4) | (t.tm_wday & 0x0F));
}
