// The save-state reader on arbitrary bytes, with the fuzz cartridge loaded.
// The first input byte asks for fix-ups a fuzzer cannot make by mutation:
// bit 0 writes the loaded image's CRC into the header, bit 1 recomputes the
// closing checksum; the state is the rest. Checks beyond "no crash": a refused
// state changes nothing (the machine saves the same bytes before and after)
// and says why; an accepted one runs 2,000 steps, and its own save then loads.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "core/save_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_load_cartridge();
    if (size == 0) return 0;
    const uint8_t fixes = data[0];
    std::vector<uint8_t> state(data + 1, data + size);
    if ((fixes & 1) && state.size() >= 24)
        for (int i = 0; i < 4; ++i) state[20 + i] = uint8_t(rom_crc32 >> (8 * i));
    if ((fixes & 2) && state.size() >= 4) {
        const uint32_t crc = uint32_t(crc32(0L, state.data(), uInt(state.size() - 4)));
        for (int i = 0; i < 4; ++i) state[state.size() - 4 + i] = uint8_t(crc >> (8 * i));
    }

    std::vector<uint8_t> before, after;
    save_state(before);
    std::string why;
    if (!load_state(state.data(), state.size(), why)) {
        save_state(after);
        if (after != before || why.empty()) __builtin_trap();
        return 0;
    }
    for (int i = 0; i < 2000; ++i) emulate_step();
    save_state(after);
    if (!load_state(after.data(), after.size(), why)) __builtin_trap();
    machine_reset();
    return 0;
}
