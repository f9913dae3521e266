// The cheat-list reader (read_cheat_list) on arbitrary text, as a cheats/<title>.txt
// file can hold after any hand or program has been at it.
//
// Input: the file's bytes.
//
// Checked beyond "no crash": at most CHEAT_LIST_MAX cheats, each one patchable
// (inside the RAM it may write, its value fits its size); the list written out
// reads back as the same list without a complaint and writes out to the same text
// again; applying it writes only inside the patchable RAM.
#include <cstring>
#include <string>
#include <vector>

#include "memory/memory.h"
#include "fuzz/fuzz_support.h"
#include "host/cheats.h"

namespace {

// What apply_cheats may change: internal RAM from 0x4000 to 0xBFFF.
constexpr uint32_t PATCHABLE_FIRST = 0x4000, PATCHABLE_END = 0xC000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> errors;
    const std::vector<Cheat> list = read_cheat_list(std::string_view(reinterpret_cast<const char*>(data), size), errors);
    if (list.size() > CHEAT_LIST_MAX) __builtin_trap();
    for (const Cheat& c : list)
        if (!cheat_valid(c)) __builtin_trap();

    const std::string text = write_cheat_list(list);
    std::vector<std::string> again_errors;
    const std::vector<Cheat> again = read_cheat_list(text, again_errors);
    if (!again_errors.empty() || again != list || write_cheat_list(again) != text) __builtin_trap();

    static uint8_t before[INTERNAL_RAM_SIZE];
    std::memcpy(before, internal_ram, INTERNAL_RAM_SIZE);
    cheats = list;
    apply_cheats();
    cheats.clear();
    for (uint32_t a = 0; a < INTERNAL_RAM_SIZE; ++a)
        if (internal_ram[a] != before[a] && (a < PATCHABLE_FIRST || a >= PATCHABLE_END)) __builtin_trap();
    return 0;
}
