// The assembler on arbitrary source text. The text is the file main.s in the
// scratch folder, beside an include file and a binary, so .include and .incbin
// of those names (and of the source itself) have something to find.
//
// A result is checked: it fails exactly when errors are listed, a failure
// leaves no image, and a cartridge is a whole image with its header, at most
// 4 MiB.
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string source_path = [] {
        const std::string include = "value = 5\nlabel: NOP\n.db value, 1, 2\n";
        const uint8_t binary[16] = {0x40, 0x41, 0x42, 0x43, 0, 1, 2, 3, 0xFF, 0xFE, 0xFD, 0xFC, 7, 7, 7, 7};
        fuzz_write_file(fuzz_scratch_file("inc.s"), reinterpret_cast<const uint8_t*>(include.data()), include.size());
        fuzz_write_file(fuzz_scratch_file("data.bin"), binary, sizeof binary);
        return fuzz_scratch_file("main.s");
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz_write_file(source_path, data, size); // for .include "main.s"
    const AssemblyResult r = assemble_source(text, source_path);
    if (r.ok != r.errors.empty()) __builtin_trap();
    if (!r.ok && !r.image.empty()) __builtin_trap();
    if (r.ok && r.cartridge) {
        if (r.image.size() < CARTRIDGE_HEADER_SIZE || r.image.size() > CARTRIDGE_MAX_SIZE) __builtin_trap();
        if (std::memcmp(r.image.data(), CARTRIDGE_LICENCE, 28) != 0) __builtin_trap();
    }
    for (const AssemblyError& e : r.errors)
        if (e.message.empty()) __builtin_trap();
    return 0;
}
