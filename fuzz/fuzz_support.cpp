/*
 * Gives the fuzz targets one machine per process, a small cartridge made in memory, a scratch
 * folder and a bounded cursor over the input. One-time work sits behind function statics or an
 * empty scratch_dir, and fuzz_load_cartridge starts the machine itself, so callers need no set-up
 * order. A folder, file or cartridge that cannot be set up aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/startup.h"
#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/message_log.h"
#include "platform/headless/headless.h"

namespace {

std::string scratch_dir;

void remove_scratch_dir()
{
    // The error_code form reports failure without throwing, which matters in an exit handler.
    std::error_code ignored;
    if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir, ignored);
}

} // namespace

void fuzz_start_machine()
{
    static bool started = false;
    if (started) return;
    started = true;
    headless::reset_all();
    fuzz_set_all_filters(false);
    headless_startup("");
}

const std::string& fuzz_cartridge_image()
{
    static const std::string image = [] {
        std::string bytes(0x8000, '\0');
        const char title[] = "FUZZ CART   ";
        std::memcpy(&bytes[0x24], title, 12);
        bytes[0x1C] = 0x40, bytes[0x1D] = 0x00, bytes[0x1E] = 0x20; // start at 0x200040
        bytes[0x23] = 0x10;
        // The displacement 0xFE is -2, the length of the JR, so PC stays at 0x200040.
        bytes[0x40] = char(0x68), bytes[0x41] = char(0xFE);         // JR to itself
        for (size_t i = 0x42; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 3);
        return bytes;
    }();
    return image;
}

void fuzz_load_cartridge()
{
    fuzz_start_machine();
    static const std::string path = fuzz_scratch_file("fuzz.ngc");
    static bool written = false;
    if (!written) {
        const std::string& image = fuzz_cartridge_image();
        fuzz_write_file(path, reinterpret_cast<const uint8_t*>(image.data()), image.size());
        // Set before load_rom, because a flash save is read at load.
        save_dir = fuzz_scratch_file("saves");
        state_dir = fuzz_scratch_file("states");
        written = true;
    }
    // Only the size and first 64 bytes are compared, and a match returns without a reset; a caller
    // wanting a fresh load calls unload_rom first.
    if (rom_image && rom_size == fuzz_cartridge_image().size() &&
        std::memcmp(rom_image, fuzz_cartridge_image().data(), 0x40) == 0)
        return;
    if (!load_rom(path.c_str())) std::abort();
    machine_reset();
}

void fuzz_set_all_filters(bool on)
{
    for (const MessageFilter& f : message_filters) *f.flag = on ? 1 : 0;
}

std::string fuzz_scratch_file(const std::string& name)
{
    if (scratch_dir.empty()) {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/varnel-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("varnel fuzz: mkdtemp");
            std::abort();
        }
        scratch_dir = pattern;
        std::atexit(remove_scratch_dir);
    }
    return scratch_dir + "/" + name;
}

void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

size_t FuzzInput::bytes(uint8_t* out, size_t n)
{
    // Clamping keeps pos_ at or below size_, so remaining() cannot wrap round.
    const size_t count = n < remaining() ? n : remaining();
    if (count) std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return count;
}
