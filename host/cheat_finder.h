// The cheat finder (Options > Search...): start over the patchable RAM, then
// narrow the addresses left by comparing each one's value now with its value
// at the last step ("changed", "increased"...) or with a number.
//
//   cheat_search_start(internal_ram, 1);
//   ... the game runs, the lives drop ...
//   cheat_search_narrow(internal_ram, SearchTest::Decreased, 0);
//   cheat_search_narrow(internal_ram, SearchTest::Equal, 2);
//   for (uint32_t a : cheat_search.addresses) ...
#pragma once
#include <cstdint>
#include <vector>

enum class SearchTest { Equal, Changed, Unchanged, Increased, Decreased };

struct CheatSearch {
    bool started = false;
    int size = 1;                      // bytes compared: 1 or 2
    std::vector<uint32_t> addresses;   // still in the running, ascending
    std::vector<uint16_t> values;      // each one's value at the last step
};

extern CheatSearch cheat_search;

// `memory` is indexed by CPU address (internal RAM); every address of the
// patchable RAM where a value of `size` bytes fits is in the running.
void cheat_search_start(const uint8_t* memory, int size);
// Keeps the addresses whose value passes the test (`number` for Equal), and
// takes their values now as the next step's.
void cheat_search_narrow(const uint8_t* memory, SearchTest test, uint16_t number);
// The value of `size` bytes at `address`, little-endian.
uint16_t search_value(const uint8_t* memory, uint32_t address, int size);
