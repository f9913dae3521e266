// The cartridge flash kept between runs: the blocks that differ from the
// image, in <save folder>/<title>-<image CRC-32>.flash.
//
//   flash_attach();                       // reads the save (called by load_rom)
//   flash_save_when_idle(now_ms);         // the host loop: one second after the last write
//   flash_detach();                       // writes it (called by unload_rom)
//
// File layout, little-endian:
//   "VARNEL-FLASH\0\0\0\0"  16-byte magic
//   u32 FLASH_SAVE_VERSION
//   u32 CRC-32 of the image
//   u32 size of the image
//   block records (u8 chip, u32 offset in the chip, u32 size, data), any number
//   u32 CRC-32 of everything before it
// A damaged or foreign file is renamed to <name>.bad (or .bad2, .bad3 ...)
// with a line in the message log, and the game starts from its image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t FLASH_SAVE_VERSION = 1;
constexpr char FLASH_SAVE_MAGIC[16] = {'V', 'A', 'R', 'N', 'E', 'L', '-', 'F', 'L', 'A', 'S', 'H', 0, 0, 0, 0};
constexpr size_t FLASH_SAVE_MAX = 5u << 20;

// The folder for saves; empty: $XDG_DATA_HOME/Varnel/saves (or
// ~/.local/share/Varnel/saves). The setting save_dir.
extern std::string save_dir;
// Whether saves go to and come from files (default true). A front end that
// keeps the flash itself (the libretro core) turns them off.
extern bool flash_save_files;
// The same for save states (the setting state_dir): .../Varnel/states.
extern std::string state_dir;
std::string saves_folder();
std::string states_folder();
// "<title>-<crc>" of the loaded image: the title's letters and digits, other
// characters as '_', and the image's CRC-32 in 8 hex digits.
std::string game_file_stem();
std::string flash_save_path();

// Checks a save file's bytes against the loaded image; on success the block
// records start at *records (records_size bytes) and have been checked too.
bool flash_parse_save(const uint8_t* data, size_t size, const uint8_t** records, size_t* records_size, std::string& why);

// Reads the save of the loaded image, if there is one (flash_attach).
void flash_read_save();
// Writes the save when the flash changed since it was read or last written;
// false with why on a failed write.
bool flash_write_save_if_changed();
// The flash no longer matches its file (a state was loaded): the next unload,
// exit or idle second writes it.
void flash_save_needed();
// The host's clock in ms: writes the save once a second has passed without a
// flash write.
void flash_save_when_idle(uint32_t now_ms);
