/*
 * Emulates up to two flash chips whose cells are the loaded cartridge image itself, so programs
 * and erases change rom_image in place. flash_write splits an access into bytes and write_chip
 * follows each chip's command sequence; a finished command alters the array and sets a mode that
 * decides whether read_chip returns data, IDs or status. A mode change remaps the cartridge pages.
 * flash_attach keeps an untouched copy of the image, and the later functions compare against it to
 * find and store just the changed blocks. flash_detach must run while the image is still loaded.
 */
#include "cartridge/flash.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/message_log.h"
#include "memory/memory.h"

FlashState flash{};

namespace {

constexpr uint32_t CART_LO = 0x200000, CART_HI = 0x800000;
// Address range of one chip. It stays 2 MB even for a smaller chip, so an address can belong to a
// chip and still lie past its end.
constexpr uint32_t WINDOW = 0x200000;
// Typical times of the chips' data sheets at the console's 6.144 MHz.
constexpr uint64_t PROGRAM_CYCLES = 43;        // 7 us per byte
constexpr uint64_t BLOCK_ERASE_CYCLES = 6144000; // about 1 s per block
// A poller sees the operation finish after two status reads (DQ6 toggled
// once), so code that waits on DQ7 or DQ6 never needs the real delay.
constexpr uint8_t STATUS_READS = 2;

// Progress through a command, one write at a time: a block erase is AA 55 80 AA 55 30. SEQ_ERASE_3
// must stay last, because flash_check_state uses it as the upper limit.
enum Sequence : uint8_t {
    SEQ_IDLE,
    SEQ_UNLOCKED_1,   // AA seen
    SEQ_UNLOCKED_2,   // AA 55 seen
    SEQ_PROGRAM,      // AA 55 A0: the next write is the data
    SEQ_ERASE_1,      // AA 55 80
    SEQ_ERASE_2,      // ... AA
    SEQ_ERASE_3,      // ... AA 55: 10 (chip) or 30 (block)
};

// Copy of the image's first rom_size bytes, to tell changed blocks apart.
uint8_t* pristine = nullptr;
// Zero whenever there is no copy, which keeps pristine_byte from touching a null pointer.
uint32_t pristine_size = 0;

int chip_of(uint32_t address)
{
    if (address >= CART_LO && address < CART_LO + WINDOW) return 0;
    if (address >= CART_HI && address < CART_HI + WINDOW) return 1;
    return -1;
}
uint32_t chip_base(int chip) { return chip == 0 ? CART_LO : CART_HI; }
uint8_t* chip_array(int chip) { return rom_image + uint32_t(chip) * FLASH_CHIP_SPACING; }

// The unlock addresses 0x5555 and 0x2AAA: the chips decode only the low 11 bits there.
bool is_5555(uint32_t offset) { return (offset & 0x7FF) == 0x555; }
// For example 0x2AAA & 0x7FF = 0x2AA, and 0x0AAA gives the same, so both are accepted.
bool is_2AAA(uint32_t offset) { return (offset & 0x7FF) == 0x2AA; }

// The byte as first loaded. Past the end of the image it is FF, matching the fill in flash_attach,
// so untouched padding does not count as a change.
uint8_t pristine_byte(int chip, uint32_t offset)
{
    const uint32_t at = uint32_t(chip) * FLASH_CHIP_SPACING + offset;
    return at < pristine_size ? pristine[at] : 0xFF;
}

void set_mode(FlashChip& c, uint8_t mode)
{
    // Staying in the same mode leaves the page table valid, so the remap is skipped.
    if (c.mode == mode) return;
    c.mode = mode;
    memory_map_cartridge(); // read-array pages are read directly, others come here
}

void log_command(const char* what, int chip, uint32_t offset)
{
    if (filter_eeprom) debug_log("eeprom: %s (chip %d, %06X)", what, chip, offset);
}

// Starts a timed operation whose array change has already been made; only the visible status is
// delayed. Programming 41 gives status 80 (bit 7 inverted), so reads return 80, then C0, then the
// array's 41.
void start_busy(FlashChip& c, uint8_t status, uint64_t cycles)
{
    c.status = status;
    c.status_reads = 0;
    c.toggle = 0;
    c.busy_until = total_cycles + cycles;
    set_mode(c, FLASH_BUSY);
}

void erase_block(int chip, uint32_t offset)
{
    FlashChip& c = flash.chip[chip];
    const int block = flash_block_at(c.size, offset);
    std::memset(chip_array(chip) + flash_block_offset(c.size, block), 0xFF, flash_block_size(c.size, block));
    ++flash.write_count;
    log_command("block erase", chip, flash_block_offset(c.size, block));
}

// Programming can only clear bits, hence the AND with the old cell. Writing 3C over F0 leaves 30,
// which differs from 3C, so the chip fails with status A0 and reads alternate A0 and E0 until a
// reset.
void program_byte(int chip, uint32_t offset, uint8_t value)
{
    FlashChip& c = flash.chip[chip];
    uint8_t& cell = chip_array(chip)[offset];
    const uint8_t result = uint8_t(cell & value);
    cell = result;
    ++flash.write_count;
    if (filter_eeprom) debug_log("eeprom: Program: chip %d %06X = %02X", chip, offset, value);
    if (result != value) {
        // A 1 over a 0 never verifies: the chip gives up with DQ5 and waits for a reset.
        c.status = uint8_t((~value & 0x80) | 0x20);
        c.toggle = 0;
        c.status_reads = 0;
        set_mode(c, FLASH_FAILED);
        if (filter_eeprom) debug_log("eeprom: Program failed: a 1 over a 0 at chip %d %06X", chip, offset);
        return;
    }
    start_busy(c, uint8_t(~value & 0x80), PROGRAM_CYCLES);
}

// Handles one command byte. The order of the tests matters: the data byte comes first because F0
// is also valid data, and the reset comes before the sequence so it can break off a command at any
// other point.
void write_chip(int chip, uint32_t offset, uint8_t value)
{
    FlashChip& c = flash.chip[chip];
    if (c.sequence == SEQ_PROGRAM) { // the data byte, whatever its value
        c.sequence = SEQ_IDLE;
        if (offset < c.size) program_byte(chip, offset, value);
        return;
    }
    if (value == 0xF0) { // reset, at any address
        c.sequence = SEQ_IDLE;
        c.erase_open = 0;
        set_mode(c, FLASH_READ_ARRAY);
        return;
    }
    // Further blocks may be added while the erase is still busy. The idle check leaves the 30 that
    // ends a full six-write command to SEQ_ERASE_3 below.
    if (c.mode == FLASH_BUSY && c.erase_open && value == 0x30 && c.sequence == SEQ_IDLE) { // one more block
        erase_block(chip, offset);
        c.busy_until += BLOCK_ERASE_CYCLES;
        return;
    }
    if (value == 0xB0 || (value == 0x30 && c.sequence == SEQ_IDLE)) return; // suspend / resume: erases finish at once
    switch (c.sequence) {
    case SEQ_IDLE:
    // The first unlock and the second one inside an erase use the same AA and 55 writes, so the
    // paired cases differ only in the state they move to.
    case SEQ_ERASE_1:
        if (value == 0xAA && is_5555(offset)) {
            c.sequence = c.sequence == SEQ_IDLE ? SEQ_UNLOCKED_1 : SEQ_ERASE_2;
            return;
        }
        break;
    case SEQ_UNLOCKED_1:
    case SEQ_ERASE_2:
        if (value == 0x55 && is_2AAA(offset)) {
            c.sequence = c.sequence == SEQ_UNLOCKED_1 ? SEQ_UNLOCKED_2 : SEQ_ERASE_3;
            return;
        }
        break;
    case SEQ_UNLOCKED_2:
        if (is_5555(offset)) {
            // A new unlocked command ends the chance to add blocks with a lone 30.
            c.erase_open = 0;
            if (value == 0x90) { c.sequence = SEQ_IDLE; set_mode(c, FLASH_AUTOSELECT); return; }
            if (value == 0xA0) { c.sequence = SEQ_PROGRAM; return; }
            if (value == 0x80) { c.sequence = SEQ_ERASE_1; return; }
        }
        break;
    case SEQ_ERASE_3:
        // The command ends here whether or not the last byte is valid.
        c.sequence = SEQ_IDLE;
        if (value == 0x10 && is_5555(offset)) {
            std::memset(chip_array(chip), 0xFF, c.size);
            ++flash.write_count;
            log_command("chip erase", chip, 0);
            // The time grows with the block count: a 2 MB chip has 35 blocks, so 35 x 6,144,000 =
            // 215,040,000 cycles, unless status reads end it sooner.
            start_busy(c, 0, BLOCK_ERASE_CYCLES * uint64_t(flash_block_count(c.size)));
            return;
        }
        if (value == 0x30 && offset < c.size) {
            erase_block(chip, offset);
            start_busy(c, 0, BLOCK_ERASE_CYCLES);
            c.erase_open = 1;
            return;
        }
        break;
    default:
        break;
    }
    // Anything out of order drops the command (the chip's array is unchanged).
    c.sequence = SEQ_IDLE;
}

uint8_t read_chip(int chip, uint32_t offset)
{
    FlashChip& c = flash.chip[chip];
    switch (c.mode) {
    case FLASH_AUTOSELECT:
        switch (offset & 3) {
        case 0: return FLASH_MANUFACTURER_ID;
        case 1: return c.device_id;
        case 2: return 0; // block protection: none
        default: return 0x80;
        }
    case FLASH_BUSY:
        // Busy ends at whichever comes first, the elapsed time or the second status read. The next
        // read then returns the chip to array mode and gets real data.
        if (total_cycles < c.busy_until && c.status_reads < STATUS_READS) {
            ++c.status_reads;
            const uint8_t s = uint8_t(c.status | c.toggle);
            c.toggle ^= 0x40;
            return s;
        }
        c.erase_open = 0;
        set_mode(c, FLASH_READ_ARRAY);
        break;
    case FLASH_FAILED: {
        const uint8_t s = uint8_t(c.status | c.toggle);
        c.toggle ^= 0x40;
        return s;
    }
    default:
        break;
    }
    return chip_array(chip)[offset];
}

} // namespace

// All 64 KB pieces but the last are one block each, and the last is split into four. 2 MB gives 32
// - 1 + 4 = 35; an absent chip has none.
int flash_block_count(uint32_t chip_size) { return chip_size ? int(chip_size / 0x10000) - 1 + 4 : 0; }

// The first piece of the split top starts on a 64 KB boundary, so it still fits the plain
// multiplication. In a 2 MB chip, block 31 is at 1F0000 and block 34 at 1FC000.
uint32_t flash_block_offset(uint32_t chip_size, int block)
{
    const int big = int(chip_size / 0x10000) - 1;
    if (block <= big) return uint32_t(block) * 0x10000;
    static constexpr uint32_t top[3] = {0x8000, 0xA000, 0xC000};
    return chip_size - 0x10000 + top[block - big - 1];
}

uint32_t flash_block_size(uint32_t chip_size, int block)
{
    const int big = int(chip_size / 0x10000) - 1;
    if (block < big) return 0x10000;
    static constexpr uint32_t top[4] = {0x8000, 0x2000, 0x2000, 0x4000};
    return top[block - big];
}

// Searches from the top, since the first block starting at or below the offset is the one holding
// it. In a 2 MB chip 1F9000 passes 1FC000 and 1FA000 and stops at 1F8000, block 32. An offset past
// the end yields the last block, so callers that care must check the range first.
int flash_block_at(uint32_t chip_size, uint32_t offset)
{
    const int count = flash_block_count(chip_size);
    for (int b = count - 1; b > 0; --b)
        if (offset >= flash_block_offset(chip_size, b)) return b;
    return 0;
}

// Sizes the chips from rom_size and prepares their arrays. The buffer at rom_image must reach to
// the end of the last chip, not just of the image, because the rest is filled with FF here.
void flash_attach()
{
    flash = FlashState{};
    if (!rom_image) return;
    // Any size other than exactly 512 KB or 1 MB gets a 2 MB first chip; the second chip exists
    // only for images above 2 MB.
    uint32_t sizes[2] = {0x200000, 0};
    if (rom_size == 0x80000) sizes[0] = 0x80000;
    else if (rom_size == 0x100000) sizes[0] = 0x100000;
    else if (rom_size > 0x200000) sizes[1] = 0x200000;
    for (int chip = 0; chip < 2; ++chip) {
        FlashChip& c = flash.chip[chip];
        c.size = sizes[chip];
        c.device_id = c.size == 0x80000 ? FLASH_ID_4MBIT : c.size == 0x100000 ? FLASH_ID_8MBIT : FLASH_ID_16MBIT;
        if (!c.size) continue;
        // The chip's erased bytes past the end of the image.
        const uint32_t start = uint32_t(chip) * FLASH_CHIP_SPACING;
        const uint32_t image_end = rom_size > start ? rom_size - start : 0;
        if (image_end < c.size) std::memset(chip_array(chip) + image_end, 0xFF, c.size - image_end);
    }
    std::free(pristine);
    // malloc(0) may return null, which would look like a failed allocation, so at least one byte
    // is requested. The copy is taken before flash_read_save so that whatever that call puts in
    // the array counts as a change.
    pristine = static_cast<uint8_t*>(std::malloc(rom_size ? rom_size : 1));
    pristine_size = pristine ? rom_size : 0;
    if (pristine) std::memcpy(pristine, rom_image, rom_size);
    flash_read_save();
    memory_map_cartridge();
}

void flash_detach()
{
    // Comes before the free and the clearing below, while the array, its copy and the chip sizes
    // still exist.
    if (rom_image && pristine) flash_write_save_if_changed();
    std::free(pristine);
    pristine = nullptr;
    pristine_size = 0;
    flash = FlashState{};
}

// Returns both chips to reading their arrays and drops half-entered commands. Cell contents and
// write_count are kept.
void flash_reset()
{
    for (FlashChip& c : flash.chip) {
        c.sequence = SEQ_IDLE;
        c.erase_open = 0;
        c.mode = FLASH_READ_ARRAY;
    }
    memory_map_cartridge();
}

// Tells whether a read here sees plain memory. That includes addresses past a chip's end, even
// while the chip itself is busy.
bool flash_reads_array(uint32_t address)
{
    const int chip = chip_of(address);
    if (chip < 0 || !rom_image) return true;
    const FlashChip& c = flash.chip[chip];
    return c.mode == FLASH_READ_ARRAY || address - chip_base(chip) >= c.size;
}

// Assembles the value low byte first; addresses outside both windows read 0. Each byte is a
// separate chip read, so a two-byte read of a busy chip can use up both status reads.
uint32_t flash_read(uint32_t address, uint32_t bytes)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint32_t a = address + i;
        const int chip = chip_of(a);
        uint8_t b = 0;
        if (chip >= 0 && rom_image) {
            const uint32_t offset = a - chip_base(chip);
            b = offset < flash.chip[chip].size ? read_chip(chip, offset) : chip_array(chip)[offset];
        }
        v |= uint32_t(b) << (8 * i);
    }
    return v;
}

void flash_write(uint32_t address, uint32_t value, uint32_t bytes)
{
    if (!rom_image) return;
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint32_t a = address + i;
        const int chip = chip_of(a);
        if (chip < 0 || flash.chip[chip].size == 0) continue; // no chip there: the write is lost
        const uint32_t offset = a - chip_base(chip);
        if (offset >= flash.chip[chip].size && flash.chip[chip].sequence != SEQ_IDLE) {
            flash.chip[chip].sequence = SEQ_IDLE; // past the chip's end: its address lines wrap, we drop it
            continue;
        }
        write_chip(chip, offset, uint8_t(value >> (8 * i)));
    }
}

// Removes the direct pointers of chips not in array mode; it restores none, so the table must be
// filled beforehand. Pages are 64 KB: a 512 KB first chip covers entries 20 to 27 hex.
void flash_adjust_read_pages(const uint8_t* pages[256])
{
    if (!rom_image) return;
    for (int chip = 0; chip < 2; ++chip) {
        const FlashChip& c = flash.chip[chip];
        if (c.size == 0 || c.mode == FLASH_READ_ARRAY) continue;
        const uint32_t first = chip_base(chip) >> 16;
        for (uint32_t page = 0; page < c.size >> 16; ++page) pages[first + page] = nullptr;
    }
}

uint8_t* flash_contents() { return rom_image; }

uint32_t flash_contents_size()
{
    if (!rom_image) return 0;
    // With two chips this is the span from the start of the first to the end of the second.
    return flash.chip[1].size ? FLASH_CHIP_SPACING + flash.chip[1].size : flash.chip[0].size;
}

void flash_contents_changed() { ++flash.write_count; }

bool flash_differs_from_image()
{
    if (!rom_image) return false;
    for (int chip = 0; chip < 2; ++chip)
        for (uint32_t o = 0; o < flash.chip[chip].size; ++o)
            if (chip_array(chip)[o] != pristine_byte(chip, o)) return true;
    return false;
}

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool block_differs(int chip, int block)
{
    const FlashChip& c = flash.chip[chip];
    const uint32_t offset = flash_block_offset(c.size, block), size = flash_block_size(c.size, block);
    const uint8_t* array = chip_array(chip);
    for (uint32_t i = 0; i < size; ++i)
        if (array[offset + i] != pristine_byte(chip, offset + i)) return true;
    return false;
}

} // namespace

// Checks a raw copy of FlashState without applying it. Size and ID must match the current chips
// because block layout and bounds depend on them; why is set only on failure.
bool flash_check_state(const uint8_t* data, size_t size, std::string& why)
{
    FlashState given;
    if (size != sizeof given) {
        why = "it has the wrong size";
        return false;
    }
    std::memcpy(&given, data, sizeof given);
    for (int chip = 0; chip < 2; ++chip) {
        const FlashChip& g = given.chip[chip];
        const FlashChip& own = flash.chip[chip];
        if (g.size != own.size || g.device_id != own.device_id || g.mode > FLASH_FAILED || g.sequence > SEQ_ERASE_3) {
            why = "chip " + std::to_string(chip) + " does not match this cartridge's";
            return false;
        }
    }
    return true;
}

// Appends one record per changed block: chip, offset and size, a 9-byte header with low bytes
// first, then the contents. The last block of a 2 MB chip takes 9 + 16,384 bytes.
void flash_encode_blocks(std::vector<uint8_t>& out)
{
    if (!rom_image) return;
    for (int chip = 0; chip < 2; ++chip) {
        const FlashChip& c = flash.chip[chip];
        for (int b = 0; b < flash_block_count(c.size); ++b) {
            if (!block_differs(chip, b)) continue;
            const uint32_t offset = flash_block_offset(c.size, b), size = flash_block_size(c.size, b);
            out.push_back(uint8_t(chip));
            put32(out, offset);
            put32(out, size);
            out.insert(out.end(), chip_array(chip) + offset, chip_array(chip) + offset + size);
        }
    }
}

// Accepts only records that fit the attached chips exactly; empty data passes and means no
// changes. p never exceeds size, so the subtractions cannot wrap.
bool flash_check_blocks(const uint8_t* data, size_t size, std::string& why)
{
    size_t p = 0;
    while (p < size) {
        if (size - p < 9) {
            why = "a block record is cut short";
            return false;
        }
        const uint8_t chip = data[p];
        const uint32_t offset = get32(data + p + 1), length = get32(data + p + 5);
        p += 9;
        if (chip > 1 || !rom_image || flash.chip[chip].size == 0) {
            why = "a block record names chip " + std::to_string(chip) + ", which this cartridge does not have";
            return false;
        }
        const uint32_t chip_size = flash.chip[chip].size;
        const int block = offset < chip_size ? flash_block_at(chip_size, offset) : -1;
        if (block < 0 || flash_block_offset(chip_size, block) != offset || flash_block_size(chip_size, block) != length) {
            why = "a block record does not match the chip's blocks";
            return false;
        }
        if (size - p < length) {
            why = "a block record is cut short";
            return false;
        }
        p += length;
    }
    return true;
}

// Does no checking of chip, offset or length, so the data must have passed flash_check_blocks with
// the same cartridge attached. The arrays first go back to the original image, because blocks
// without a record are meant to be unchanged.
void flash_apply_blocks(const uint8_t* data, size_t size)
{
    if (!rom_image) return;
    for (int chip = 0; chip < 2; ++chip) {
        const uint32_t start = uint32_t(chip) * FLASH_CHIP_SPACING, chip_size = flash.chip[chip].size;
        const uint32_t from_image = pristine_size > start ? std::min(pristine_size - start, chip_size) : 0;
        if (from_image) std::memcpy(chip_array(chip), pristine + start, from_image);
        std::memset(chip_array(chip) + from_image, 0xFF, chip_size - from_image);
    }
    for (size_t p = 0; p + 9 <= size;) {
        const uint8_t chip = data[p];
        const uint32_t offset = get32(data + p + 1), length = get32(data + p + 5);
        std::memcpy(chip_array(chip) + offset, data + p + 9, length);
        p += 9 + length;
    }
}
