// Turns the readable glyph source (font.txt) into the firmware's font table:
// 256 glyphs of 8 bytes, one byte per row, bit 7 the leftmost pixel.
//   font_converter font.txt font.bin
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

// The parse keeps two pieces of state: code, the glyph being filled (-1 until the first glyph
// line), and row, its next row. Output starts only once the whole source has been accepted, so a
// source that is refused leaves OUT.bin untouched. Codes without a glyph stay all zero, and a code
// given twice keeps its later rows.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: font_converter FONT.txt OUT.bin\n";
        return 1;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::vector<unsigned char> table(256 * 8, 0);
    std::string line;
    int line_number = 0, code = -1, row = 0;
    auto fail = [&](const std::string& message) {
        std::cerr << argv[1] << ':' << line_number << ": " << message << '\n';
        return 1;
    };
    while (std::getline(in, line)) {
        ++line_number;
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("glyph ", 0) == 0) {
            if (code >= 0 && row != 8) return fail("glyph before has fewer than 8 rows");
            // Base 0 lets the source write 65 or 0x41 for the same character.
            code = int(std::stoul(line.substr(6), nullptr, 0));
            if (code < 0 || code > 255) return fail("character code out of range");
            row = 0;
            continue;
        }
        if (code < 0 || row >= 8) return fail("row outside a glyph");
        if (line.size() != 8) return fail("a row has 8 pixels");
        unsigned char bits = 0;
        for (int x = 0; x < 8; ++x) {
            // Pixel x goes to bit 7 - x, so "#......#" becomes 0x80 | 0x01 = 0x81.
            if (line[x] == '#') bits |= 0x80 >> x;
            else if (line[x] != '.') return fail("pixels are '#' or '.'");
        }
        // Row 2 of glyph 65 lands at 65 * 8 + 2 = 522.
        table[code * 8 + row++] = bits;
    }
    if (code >= 0 && row != 8) return fail("last glyph has fewer than 8 rows");
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
    return out ? 0 : 1;
}
