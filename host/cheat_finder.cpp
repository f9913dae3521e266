/*
 * Keeps two parallel vectors, the candidate addresses and their last values, which a start fills
 * and a narrowing step shrinks together.
 */
#include "host/cheat_finder.h"

#include "host/cheats.h"

CheatSearch cheat_search;

uint16_t search_value(const uint8_t* memory, uint32_t address, int size)
{
    // A word also reads address + 1, which the caller must keep in range; bytes 34 12 give 0x1234.
    return size == 2 ? uint16_t(memory[address] | memory[address + 1] << 8) : memory[address];
}

void cheat_search_start(const uint8_t* memory, int size)
{
    cheat_search = {};
    cheat_search.started = true;
    cheat_search.size = size == 2 ? 2 : 1;
    // The last word starts at 0xBFFE, giving 32767 addresses against 32768 for bytes.
    for (uint32_t a = CHEAT_RAM_START; a + uint32_t(cheat_search.size) <= CHEAT_RAM_END; ++a) {
        cheat_search.addresses.push_back(a);
        cheat_search.values.push_back(search_value(memory, a, cheat_search.size));
    }
}

void cheat_search_narrow(const uint8_t* memory, SearchTest test, uint16_t number)
{
    if (!cheat_search.started) return;
    size_t kept = 0;
    for (size_t i = 0; i < cheat_search.addresses.size(); ++i) {
        const uint32_t a = cheat_search.addresses[i];
        const uint16_t before = cheat_search.values[i];
        const uint16_t now = search_value(memory, a, cheat_search.size);
        bool pass = false;
        switch (test) {
        case SearchTest::Equal: pass = now == number; break;
        case SearchTest::Changed: pass = now != before; break;
        case SearchTest::Unchanged: pass = now == before; break;
        // Values compare as unsigned, so a byte going from 00 to FF counts as increased.
        case SearchTest::Increased: pass = now > before; break;
        case SearchTest::Decreased: pass = now < before; break;
        }
        if (!pass) continue;
        // Survivors move down in place; `kept` never exceeds `i`, so no unread entry is
        // overwritten.
        cheat_search.addresses[kept] = a;
        cheat_search.values[kept] = now;
        ++kept;
    }
    cheat_search.addresses.resize(kept);
    cheat_search.values.resize(kept);
}
