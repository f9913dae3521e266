/*
 * Lays the Z80's address space over the main CPU's internal RAM and turns its sound-chip writes
 * into log lines. Shared RAM is mapped directly unless it is watched, while the link byte and the
 * chip ports go through handlers here. A chip write goes to the chip first and is decoded for the
 * log only under the filter, with the tone select held between calls until its data byte arrives.
 */
#include "sound/z80_link.h"

#include "core/hooks.h"
#include "core/log.h"
#include "sound/sound_output.h"
#include "sound/z80_map.h"

uint8_t pending_tone = 0;
uint8_t pending_tone_low = 0;
bool z80_shared_ram_watched = false;

namespace {


void watched_shared_ram_write(uint16_t address, uint8_t value)
{
    // Reported before the store, so internal_ram still holds the old byte during the call.
    if (watch_armed) machine_hooks.memory_watch(SOUND_RAM + address, 1, value, WATCHED_Z80_WRITE);
    internal_ram[SOUND_RAM + address] = value;
}

uint8_t z80_comm_read(uint16_t)
{
    if (filter_sound) debug_log("z80 <- TLCS900h: Read ... %02X", internal_ram[Z80_COMM]);
    return internal_ram[Z80_COMM];
}

// With the sound filter on, every read is a log line.
bool z80_comm_peek(uint16_t, uint8_t& value)
{
    value = internal_ram[Z80_COMM];
    // False makes the loop skipper's dry run refuse, so a loop polling this byte is interpreted
    // and each read gets its line.
    return !filter_sound;
}

void z80_comm_write(uint16_t, uint8_t value)
{
    if (filter_sound) debug_log("z80 -> TLCS900h: Write ... %02X", value);
    internal_ram[Z80_COMM] = value;
}

void tone_data(uint8_t value)
{
    if (pending_tone == 0) {
        debug_log("sound: Write Unknown... %d", value);
        return;
    }
    // Writes of 0x8E then 0x0F give 0x0F << 4 | 0xE = 0x0FE for tone 1.
    const unsigned frequency = (value & 0x3Fu) << 4 | pending_tone_low;
    switch (pending_tone) {
    case 1: debug_log("sound: TONE1_FREQ %03x", frequency); break;
    case 2: debug_log("sound: TONE2_FREQ %03x", frequency); break;
    default: debug_log("sound: TONE3_FREQ %03x", frequency); break;
    }
    // One select serves one data byte; a second in a row is logged as unknown.
    pending_tone = 0;
}

// Bit 7 set: bits 6-4 select a register, bits 3-0 are its data. A tone select waits for
// the data byte with the frequency's upper six bits; volume and noise writes in between
// leave it waiting.
void register_select(uint8_t value)
{
    const unsigned data = value & 0x0F;
    switch ((value >> 4) & 7) {
    case 0: pending_tone = 1; pending_tone_low = uint8_t(data); break;
    case 1: debug_log("sound: TONE1_VOL %d", data); break;
    case 2: pending_tone = 2; pending_tone_low = uint8_t(data); break;
    case 3: debug_log("sound: TONE2_VOL %d", data); break;
    case 4: pending_tone = 3; pending_tone_low = uint8_t(data); break;
    case 5: debug_log("sound: TONE3_VOL %d", data); break;
    case 6: debug_log("sound: NOISE_CTRL %d", data); break;
    default: debug_log("sound: NOISE_VOL %d", data); break;
    }
}

} // namespace

void setup_z80_map()
{
    uint8_t* sound_ram = internal_ram + SOUND_RAM;
    z80core_map_begin();
    z80core_map_fetch(0x0000, 0x0FFF, sound_ram);
    z80core_map_read(0x0000, 0x0FFF, sound_ram);
    if (z80_shared_ram_watched) z80core_map_write(0x0000, 0x0FFF, watched_shared_ram_write);
    else z80core_map_write(0x0000, 0x0FFF, sound_ram);
    z80core_map_read(0x8000, 0x8000, z80_comm_read, z80_comm_peek);
    z80core_map_write(0x8000, 0x8000, z80_comm_write);
    z80core_map_write(0x4000, 0x4001, sound_chip_write);
    z80core_map_end();
}

void watch_z80_shared_ram(bool watched)
{
    if (watched == z80_shared_ram_watched) return;
    // Set before the rebuild, because setup_z80_map reads it to choose the write path.
    z80_shared_ram_watched = watched;
    setup_z80_map();
}

void sound_chip_write(uint16_t address, uint8_t value)
{
    // Ahead of the filter test, so the sound does not depend on logging.
    if (address == 0x4000 || address == 0x4001) sound_chip_port_write(address, value);
    // With the filter off nothing is decoded, so a tone select is not remembered either.
    if (!filter_sound) return;
    if (address == 0x4000) {
        debug_log("sound: Noise (Op = %d), (FB = %d), (N = %d)", (value >> 4) & 7, (value >> 2) & 1, value & 3);
    } else if (address == 0x4001) {
        if (value & 0x80) register_select(value);
        else tone_data(value);
    }
}
