// The cartridge's flash memory: one chip behind the window at 0x200000 and,
// for images above 2 MiB, a second one behind 0x800000, each speaking the
// AMD/JEDEC command set.
//
//   flash_attach();                      // after an image is read (load_rom)
//   write_byte(0x205555, 0xAA);          // unlock, command, data ...
//   write_byte(0x202AAA, 0x55);
//   write_byte(0x205555, 0xA0);
//   write_byte(0x3E0000, 0x12);          // programs one byte (bits only cleared)
//   read_byte(0x3E0000);                 // status while busy, then the data
//
// The chips' arrays are the image buffer itself (chip 0 = rom_image[0 ..],
// chip 1 = rom_image[0x200000 ..]): in read-array mode the address map reads
// them directly; in any other mode (autoselect, busy, failed) it sends that
// chip's reads here. Bytes of a chip past the image read 0xFF (erased).
//
// Chip size from the image: exactly 512 KiB gives a 4 Mbit chip, exactly
// 1 MiB an 8 Mbit chip, any other size up to 2 MiB a 16 Mbit chip (homebrew
// runs from 16 Mbit flash cartridges and saves near their top even when its
// file is small); above 2 MiB two 16 Mbit chips.
//
// Blocks: 64 KiB each, except the top 64 KiB of a chip: 32K, 8K, 8K, 16K.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t FLASH_MANUFACTURER_ID = 0x98; // Toshiba
constexpr uint8_t FLASH_ID_4MBIT = 0xAB, FLASH_ID_8MBIT = 0x2C, FLASH_ID_16MBIT = 0x2F;
constexpr uint32_t FLASH_CHIP_SPACING = 0x200000; // chip 1's array starts here in rom_image
constexpr int FLASH_MAX_BLOCKS = 35;

enum FlashMode : uint8_t {
    FLASH_READ_ARRAY = 0,
    FLASH_AUTOSELECT = 1,
    FLASH_BUSY = 2,   // a program or erase has been started: reads give status
    FLASH_FAILED = 3, // a program tried to set a bit: status with DQ5 until reset
};

// One chip's command state (its array lives in rom_image).
struct FlashChip {
    uint32_t size;        // bytes; 0 = no chip
    uint8_t device_id;
    uint8_t mode;         // FlashMode
    uint8_t sequence;     // where the chip is in a command's write cycles
    uint8_t status;       // DQ7 (and DQ5) reported while busy or failed
    uint8_t toggle;       // DQ6, flips on every status read
    uint8_t status_reads; // status reads since the operation began
    uint8_t erase_open;   // more block-erase commands (30) still accepted
    uint64_t busy_until;  // total_cycles when the operation is done
};

struct FlashState {
    FlashChip chip[2];
    uint32_t write_count; // programs and erases since the image was loaded
};
extern FlashState flash;

// Sets up the chips for the loaded image (0xFF past its end), keeps a copy of
// the image to compare saves against, and reads the game's save file.
void flash_attach();
// Writes the save file if anything changed, then forgets the chips.
void flash_detach();
// Reset of the console: every chip back to read-array mode (contents kept).
void flash_reset();

// The address map's side: is this cartridge address served from the array?
bool flash_reads_array(uint32_t address);
// A read of 1, 2 or 4 bytes at a cartridge address outside read-array mode.
uint32_t flash_read(uint32_t address, uint32_t bytes);
// A CPU write of 1, 2 or 4 bytes into a cartridge window (low byte first).
void flash_write(uint32_t address, uint32_t value, uint32_t bytes);
// Clears read_pages entries of chips that are not in read-array mode.
void flash_adjust_read_pages(const uint8_t* pages[256]);

// Block geometry of a chip of the given size: number, offsets and sizes.
int flash_block_count(uint32_t chip_size);
uint32_t flash_block_offset(uint32_t chip_size, int block);
uint32_t flash_block_size(uint32_t chip_size, int block);
int flash_block_at(uint32_t chip_size, uint32_t offset);

// The whole flash as one buffer (for front ends that keep a game's save
// memory themselves): chip 0, then chip 1 at FLASH_CHIP_SPACING. Size 0
// without a cartridge. After writing into it, call flash_contents_changed.
uint8_t* flash_contents();
uint32_t flash_contents_size();
void flash_contents_changed();

// Blocks that differ from the image, as records (u8 chip, u32 offset, u32
// size, data); the save file and the save state both carry them.
void flash_encode_blocks(std::vector<uint8_t>& out);
// Checks records against the chips' block layout; why says what is wrong.
bool flash_check_blocks(const uint8_t* data, size_t size, std::string& why);
// Every block back to the image's content, then the records over it
// (records must have passed flash_check_blocks).
void flash_apply_blocks(const uint8_t* data, size_t size);
// A saved FlashState fits the loaded image's chips (sizes, ids, modes).
bool flash_check_state(const uint8_t* data, size_t size, std::string& why);
// True when some block differs from the image.
bool flash_differs_from_image();
