// The symbol-file reader (load_symbol_file) on whole arbitrary files: "ADDRESS NAME"
// lines as varnel-asm -m writes them, and whatever else a file can hold.
//
// Input: the file's bytes.
//
// Checked beyond "no crash": a file that is refused leaves the table as it was
// (one known symbol loaded before); after a file that is taken, every word of the
// input that names a symbol leads to an address whose shown name leads back to
// that same address, and an address box reads the name as that address.
#include <sstream>
#include <string>

#include "debugger/symbols.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz_scratch_file("game.sym");
    fuzz_write_file(path, data, size);
    std::string error;
    const std::string known = fuzz_scratch_file("known.sym");
    const char table[] = "200040 fuzz_known_start\n";
    fuzz_write_file(known, reinterpret_cast<const uint8_t*>(table), sizeof table - 1);
    if (!load_symbol_file(known, error)) __builtin_trap();

    if (!load_symbol_file(path, error)) {
        if (error.empty() || symbol_count() != 1) __builtin_trap();
        uint32_t a = 0;
        if (!symbol_address("fuzz_known_start", a) || a != 0x200040) __builtin_trap();
        return 0;
    }
    if (symbol_count() < 1) __builtin_trap();
    std::istringstream words(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string word; words >> word;) {
        uint32_t address = 0;
        if (!symbol_address(word, address)) continue;
        if (address > 0xFFFFFF) __builtin_trap();
        const char* shown = symbol_at(address);
        uint32_t back = 0;
        if (!shown || !symbol_address(shown, back) || back != address) __builtin_trap();
        if (parse_address_text(word) != int32_t(address)) __builtin_trap();
    }
    return 0;
}
