// Shared pieces of the fuzz targets: a machine started once per process on the
// headless backend, a reader that takes fields off the front of the input, and
// a scratch folder for targets that go through files.
//
//   fuzz_start_machine();               // idempotent
//   FuzzInput in(data, size);
//   uint32_t pc = in.u24(); auto rest = in.rest();
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Headless windows, the debugger window open (so the log is live), no cartridge,
// reset done. Only the first call does anything.
void fuzz_start_machine();
// The fuzz cartridge (a fixed 32 KiB image our own code makes, spinning at its
// start address) loaded and reset, with flash saves kept in the scratch folder.
// Loads it again whenever it is not the loaded image.
void fuzz_load_cartridge();
// The bytes of that image.
const std::string& fuzz_cartridge_image();
// Every message filter on or off.
void fuzz_set_all_filters(bool on);

// A folder under /tmp made on first use and removed at exit; name inside it.
std::string fuzz_scratch_file(const std::string& name);
void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size);

// Fields from the front of the input; past its end every field reads 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() { return uint16_t(u8() | u8() << 8); }
    uint32_t u24() { return uint32_t(u16()) | uint32_t(u8()) << 16; }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
    // Up to n bytes into out (the rest of out untouched); the count copied.
    size_t bytes(uint8_t* out, size_t n);
    const uint8_t* rest() const { return data_ + pos_; }
    size_t remaining() const { return size_ - pos_; }
    void skip(size_t n) { pos_ += n < remaining() ? n : remaining(); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
