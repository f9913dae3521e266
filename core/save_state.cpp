/*
 * Copies the machine to a byte vector and back, driven by the state_blocks table, whose order is
 * the record order. A state is the magic, the version, the cartridge's CRC and the record count,
 * then per record a name length, name, size and bytes, and last a CRC-32 of all before it. Saving
 * first brings the timers and the Z80 up to date. Loading checks the whole state before it copies
 * any block, then rebuilds what follows from the blocks.
 */
#include "core/save_state.h"

#include <zlib.h>

#include <cstring>

#include "cartridge/flash.h"
#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/atomic_file.h"
#include "core/machine.h"
#include "core/micro_dma.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "sound/sound_output.h"
#include "sound/t6w28.h"
#include "sound/z80_link.h"
#include "sound/z80_slice.h"
#include "sound/z80core.h"
#include "video/renderer.h"

// One line per piece of machine state. Pointers inside these blocks would not
// survive a reload: keep them out (or rebuild them in after_state_load).
const StateBlock state_blocks[] = {
    {"cpu.registers", &regs, sizeof regs},
    {"memory.internal_ram", internal_ram, INTERNAL_RAM_SIZE},
    {"machine.total_cycles", &total_cycles, sizeof total_cycles},
    {"timers.line_cycles", &line_cycles, sizeof line_cycles},
    {"timers.prescale", timer_prescale, sizeof timer_prescale},
    {"timers.count", timer_count, sizeof timer_count},
    {"timers.vblank_frames", &vblank_frames, sizeof vblank_frames},
    {"video.frame_buffer", frame_buffer, sizeof frame_buffer},
    {"z80.registers", &z80, sizeof z80},
    {"z80_slice.clock", &z80_clock, sizeof z80_clock},
    {"z80_slice.due", &z80_slice_due, sizeof z80_slice_due},
    {"z80_slice.running", &z80_running, sizeof z80_running},
    {"dma.channels", dma_channels, sizeof dma_channels},
    {"dma.transfer_pending", &dma_transfer_pending, sizeof dma_transfer_pending},
    {"dma.end_pending", &dma_end_pending, sizeof dma_end_pending},
    {"dma.states", &dma_states, sizeof dma_states},
    {"z80_link.pending_tone", &pending_tone, sizeof pending_tone},
    {"z80_link.pending_tone_low", &pending_tone_low, sizeof pending_tone_low},
    {"sound.t6w28", &t6w28, sizeof t6w28},
    {"sound.dac", dac_value, sizeof dac_value},
    {"cartridge.flash", &flash, sizeof flash, nullptr, flash_check_state},
    {"cartridge.flash_blocks", nullptr, 0, flash_encode_blocks, flash_check_blocks, flash_apply_blocks},
};
// The count, names and sizes are compared on load, but plain blocks are raw memory: reordering a
// struct's members without changing its size passes those checks and needs a new STATE_VERSION.
const size_t state_block_count = sizeof state_blocks / sizeof state_blocks[0];

namespace {

constexpr size_t HEADER_SIZE = sizeof STATE_MAGIC + 12;

// Low byte first whatever the host's order: 0x01020304 becomes 04 03 02 01, which get32 reads
// back.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

uint32_t crc_of(const uint8_t* data, size_t size) { return uint32_t(crc32(0L, data, uInt(size))); }

// Derived state that follows from the blocks: rebuilt after a load.
void after_state_load()
{
    memory_map_cartridge();
    // The flash may now differ from its save file, whatever count the state carried.
    flash_save_needed();
    sound_state_loaded();
    timers_state_loaded();
    // The loaded Z80 is where its clock says; it owes nothing.
    z80_owes = false;
    // The picture loaded is shown whole, whatever lines the frame before had left out.
    frame_lines_missing = false;
}

} // namespace

void save_state(std::vector<uint8_t>& out)
{
    // The clocks the timers have gathered go into the blocks as they would have step by step.
    timers_settle();
    // after_state_load clears z80_owes, so the Z80 has to be caught up before its registers and
    // clock are copied.
    z80_catch_up();
    out.clear();
    out.insert(out.end(), STATE_MAGIC, STATE_MAGIC + sizeof STATE_MAGIC);
    put32(out, STATE_VERSION);
    // 0 stands for no cartridge, here and in load_state's comparison.
    put32(out, rom_image ? rom_crc32 : 0);
    put32(out, uint32_t(state_block_count));
    for (size_t i = 0; i < state_block_count; ++i) {
        const StateBlock& b = state_blocks[i];
        const size_t name_length = std::strlen(b.name);
        out.push_back(uint8_t(name_length));
        out.insert(out.end(), b.name, b.name + name_length);
        if (b.encode) {
            // An encoded block's size is known only afterwards, so four zero bytes hold its place.
            // With at = 100 and 50 bytes encoded, the vector ends at 154 and n is 154 - 100 - 4 =
            // 50. An index is kept because growth can move the vector's storage.
            const size_t at = out.size();
            put32(out, 0);
            b.encode(out);
            const uint32_t n = uint32_t(out.size() - at - 4);
            for (int k = 0; k < 4; ++k) out[at + k] = uint8_t(n >> (8 * k));
            continue;
        }
        put32(out, b.size);
        const uint8_t* bytes = static_cast<const uint8_t*>(b.data);
        out.insert(out.end(), bytes, bytes + b.size);
    }
    // The checksum is computed before put32 appends it, so it covers everything but itself,
    // matching size - 4 in load_state.
    put32(out, crc_of(out.data(), out.size()));
}

bool load_state(const uint8_t* data, size_t size, std::string& why)
{
    // The length test comes first: it guarantees the fixed header fields and the four checksum
    // bytes that are read below.
    if (size < HEADER_SIZE + 4 || std::memcmp(data, STATE_MAGIC, sizeof STATE_MAGIC) != 0) {
        why = "not a Varnel save state";
        return false;
    }
    // The fixed offsets 16, 20 and 24 rely on a 16-byte STATE_MAGIC, while HEADER_SIZE follows its
    // real size.
    const uint32_t version = get32(data + 16);
    if (version != STATE_VERSION) {
        why = "the state has format version " + std::to_string(version) + "; this Varnel reads version " +
              std::to_string(STATE_VERSION) + " only";
        return false;
    }
    if (get32(data + size - 4) != crc_of(data, size - 4)) {
        why = "the state is damaged (its checksum does not match)";
        return false;
    }
    const uint32_t image_crc = get32(data + 20);
    const uint32_t own_crc = rom_image ? rom_crc32 : 0;
    if (image_crc != own_crc) {
        char text[96];
        std::snprintf(text, sizeof text, "the state belongs to another cartridge (image CRC %08X, loaded %08X)",
                      image_crc, own_crc);
        why = text;
        return false;
    }
    if (get32(data + 24) != state_block_count) {
        why = "the state holds " + std::to_string(get32(data + 24)) + " records; this Varnel expects " +
              std::to_string(state_block_count);
        return false;
    }

    // Every record is checked before any is applied.
    const uint8_t* const end = data + size - 4;
    const uint8_t* p = data + HEADER_SIZE;
    const uint8_t* record_data[sizeof state_blocks / sizeof state_blocks[0]];
    size_t record_size[sizeof state_blocks / sizeof state_blocks[0]];
    for (size_t i = 0; i < state_block_count; ++i) {
        const StateBlock& b = state_blocks[i];
        const size_t name_length = std::strlen(b.name);
        // p >= end is tested before *p is read. A record named sound.dac needs 1 + 9 + 4 = 14
        // bytes before its data.
        if (p >= end || size_t(end - p) < 1 + size_t(*p) + 4) {
            why = "the state ends inside its records";
            return false;
        }
        const size_t given_length = *p++;
        const std::string given(reinterpret_cast<const char*>(p), given_length);
        p += given_length;
        const uint32_t given_size = get32(p);
        p += 4;
        if (given_length != name_length || given != b.name) {
            why = "the state's record " + std::to_string(i + 1) + " is '" + given + "', expected '" + b.name + "'";
            return false;
        }
        // Encoded blocks vary in size, so judging theirs is left to check.
        if (!b.encode && given_size != b.size) {
            why = "the state's record '" + given + "' holds " + std::to_string(given_size) + " bytes, expected " +
                  std::to_string(b.size);
            return false;
        }
        if (size_t(end - p) < given_size) {
            why = "the state ends inside its record '" + given + "'";
            return false;
        }
        // A check has to leave the machine alone, since a later record may still be refused. The
        // reason it puts in why becomes the end of the message.
        if (b.check && !b.check(p, given_size, why)) {
            why = "the state's record '" + given + "' is wrong: " + why;
            return false;
        }
        record_data[i] = p;
        record_size[i] = given_size;
        p += given_size;
    }
    if (p != end) {
        why = "the state has bytes after its last record";
        return false;
    }

    // Table order matters: flash_apply_blocks runs with the cartridge.flash block already copied.
    // A block with encode needs apply too, because its size was not compared with b.size, which
    // the memcpy uses.
    for (size_t i = 0; i < state_block_count; ++i) {
        const StateBlock& b = state_blocks[i];
        if (b.apply) b.apply(record_data[i], record_size[i]);
        else std::memcpy(b.data, record_data[i], b.size);
    }
    after_state_load();
    return true;
}

bool save_state_file(const std::string& path, std::string& why)
{
    std::vector<uint8_t> state;
    save_state(state);
    return write_file_atomically(path, state.data(), state.size(), why);
}

bool load_state_file(const std::string& path, std::string& why)
{
    // The file is read whole first, since load_state needs all the bytes for its checksum before
    // it changes anything.
    std::vector<uint8_t> state;
    if (!read_whole_file(path, STATE_FILE_MAX, state, why)) return false;
    return load_state(state.data(), state.size(), why);
}
