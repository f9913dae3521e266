// Save states: the whole machine as one byte string, and back.
//
//   std::vector<uint8_t> state;
//   save_state(state);                                  // into memory
//   std::string why;
//   if (!load_state(state.data(), state.size(), why)) debug_log("%s", why.c_str());
//   save_state_file("game.1.state", why);                // written atomically
//
// The machine's state is listed in one table, state_blocks (save_state.cpp):
// one named block per piece of plain global state (name, address, size), or
// a record of varying size with its own encoder (the flash's changed blocks).
// A subsystem that adds state adds its line there and bumps STATE_VERSION.
// The debugger's state (history, breakpoint, windows) is not part of it.
//
// Layout, little-endian:
//   "VARNEL-STATE\0\0\0\0"  16-byte magic
//   u32 STATE_VERSION
//   u32 CRC-32 of the cartridge image (rom_crc32; 0 without a cartridge)
//   u32 record count
//   per record: u8 name length, the name, u32 size, the data
//   u32 CRC-32 of everything before it
// A reader accepts only the exact list of records of its own table, with the
// same names in the same order and the same sizes, and changes nothing unless
// the whole state is good.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t STATE_VERSION = 3;
constexpr char STATE_MAGIC[16] = {'V', 'A', 'R', 'N', 'E', 'L', '-', 'S', 'T', 'A', 'T', 'E', 0, 0, 0, 0};

struct StateBlock {
    const char* name;
    void* data;
    uint32_t size;
    // A record whose size varies (data null): how to write it, check it and
    // apply it. check (also allowed on a fixed block) runs on every record
    // before any is applied.
    void (*encode)(std::vector<uint8_t>& out) = nullptr;
    bool (*check)(const uint8_t* data, size_t size, std::string& why) = nullptr;
    void (*apply)(const uint8_t* data, size_t size) = nullptr;
};
// Every block of plain machine state, in record order.
extern const StateBlock state_blocks[];
extern const size_t state_block_count;

// Replaces out with the current machine state.
void save_state(std::vector<uint8_t>& out);
// Restores a state made by save_state for the loaded cartridge. On any fault
// (magic, version, cartridge, record list, sizes, checksum) returns false with
// a sentence in why, and the machine is unchanged.
bool load_state(const uint8_t* data, size_t size, std::string& why);

// The same through files; the file is replaced atomically.
bool save_state_file(const std::string& path, std::string& why);
bool load_state_file(const std::string& path, std::string& why);

// A state file's size limit: a larger file is refused without being read.
constexpr size_t STATE_FILE_MAX = 16u << 20;
