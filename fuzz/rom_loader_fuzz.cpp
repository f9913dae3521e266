// The cartridge loader on arbitrary bytes: each input is written to a scratch
// file and loaded through load_rom twice, once under a raw image's name and
// once under a zip archive's, so both loaders see it exactly as a user's file.
// A load that succeeds is followed by a reset, as the Load Rom command does.
#include <cstring>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "fuzz/fuzz_support.h"

namespace {

void load_and_check(const std::string& path)
{
    if (load_rom(path.c_str())) {
        // The image is never larger than 4 MiB and always sits in a full buffer.
        if (!rom_image || rom_size > ROM_MAX_SIZE) __builtin_trap();
        machine_reset();
    } else if (rom_image || rom_size) {
        __builtin_trap(); // a failed load leaves no image behind
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start_machine();
    static const std::string image_path = fuzz_scratch_file("cart.ngc");
    static const std::string zip_path = fuzz_scratch_file("cart.zip");
    fuzz_write_file(image_path, data, size);
    load_and_check(image_path);
    if (rom_image && (rom_size != size || (size && std::memcmp(rom_image, data, size) != 0)))
        __builtin_trap(); // a raw image is the file, byte for byte
    fuzz_write_file(zip_path, data, size);
    load_and_check(zip_path);
    unload_rom();
    return 0;
}
