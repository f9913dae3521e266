/*
 * Parses the font text once into a static table, and builds expected tiles from it by widening
 * each 1-bit pixel to a 2-bit colour code.
 */
#include "tests/support/system_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

const std::array<uint8_t, 256 * 8>& system_font_source()
{
    static std::array<uint8_t, 256 * 8> glyphs{};
    static bool read = false;
    if (read) return glyphs;
    std::ifstream in(VARNEL_FONT_SOURCE);
    EXPECT_TRUE(in.good()) << VARNEL_FONT_SOURCE;
    int code = -1, row = 0;
    // Lines before the first glyph header, of a length other than 8, or past a glyph's eighth row
    // are skipped.
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("glyph ", 0) == 0) {
            code = int(std::stoul(line.substr(6), nullptr, 0));
            row = 0;
        } else if (code >= 0 && row < 8 && line.size() == 8) {
            uint8_t bits = 0;
            for (int x = 0; x < 8; ++x)
                if (line[x] == '#') bits |= uint8_t(0x80 >> x);
            glyphs[code * 8 + row++] = bits;
        }
    }
    read = true;
    return glyphs;
}

std::array<uint8_t, 16> expected_font_tile(int code, int glyph, int background)
{
    std::array<uint8_t, 16> tile{};
    for (int row = 0; row < 8; ++row) {
        const uint8_t bits = system_font_source()[code * 8 + row];
        unsigned word = 0;
        // The leftmost pixel ends in the top bits: row 0x80 with glyph 3 and background 0 gives
        // 0xC000, stored as 00 C0.
        for (int x = 0; x < 8; ++x) word = word << 2 | unsigned((bits & (0x80 >> x)) ? glyph : background);
        tile[row * 2] = uint8_t(word);
        tile[row * 2 + 1] = uint8_t(word >> 8);
    }
    return tile;
}
