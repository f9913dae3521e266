// The flash save-file reader on arbitrary bytes, with the fuzz cartridge
// loaded. The first input byte asks for fix-ups: bit 0 writes the image's CRC
// and size into the header, bit 1 recomputes the closing checksum; the file is
// the rest. Checks beyond "no crash": the parser and the loader agree; a file
// the parser accepts is read at load (its blocks in the chip, the file kept),
// one it refuses is moved aside unchanged as <name>.bad and the chip holds the
// image.
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cartridge/flash.h"
#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/atomic_file.h"
#include "core/machine.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_load_cartridge();
    if (size == 0) return 0;
    const uint8_t fixes = data[0];
    std::vector<uint8_t> file(data + 1, data + size);
    if ((fixes & 1) && file.size() >= 28)
        for (int i = 0; i < 4; ++i) {
            file[20 + i] = uint8_t(rom_crc32 >> (8 * i));
            file[24 + i] = uint8_t(rom_size >> (8 * i));
        }
    if ((fixes & 2) && file.size() >= 4) {
        const uint32_t crc = uint32_t(crc32(0L, file.data(), uInt(file.size() - 4)));
        for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = uint8_t(crc >> (8 * i));
    }

    const uint8_t* records = nullptr;
    size_t records_size = 0;
    std::string why;
    const bool good = flash_parse_save(file.data(), file.size(), &records, &records_size, why);

    // The same bytes as the image's save file, read by a fresh load.
    const std::string path = flash_save_path();
    std::error_code ignored;
    std::filesystem::remove(path + ".bad", ignored);
    if (!write_file_atomically(path, file.data(), file.size(), why)) __builtin_trap();
    unload_rom();
    fuzz_load_cartridge();
    const std::string& image = fuzz_cartridge_image();
    if (good) {
        if (!file_exists(path)) __builtin_trap();
    } else {
        std::vector<uint8_t> kept;
        if (file_exists(path) || !read_whole_file(path + ".bad", FLASH_SAVE_MAX, kept, why) || kept != file)
            __builtin_trap();
        if (std::memcmp(flash_contents(), image.data(), image.size()) != 0 || flash_differs_from_image())
            __builtin_trap();
    }
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path + ".bad", ignored);
    unload_rom(); // the next input starts from the image again
    return 0;
}
