// Turns the demo's readable tile source (tiles.txt) into character data and
// a list of tile names for the assembler:
//   tile_converter tiles.txt tiles.bin tiles.inc FIRST_TILE
// Each tile is a 'tile NAME' line and eight rows of eight pixels, '.' for the
// transparent value 0 and '1'-'3' for the palette colours. tiles.bin holds 16
// bytes per tile in the console's format (one little-endian word per row, the
// leftmost pixel in bits 15-14); tiles.inc defines TILE_NAME = its tile number,
// counting from FIRST_TILE.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: tile_converter TILES.txt OUT.bin OUT.inc FIRST_TILE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    const unsigned long first_tile = std::stoul(argv[4], nullptr, 0);
    std::vector<unsigned char> data;
    std::vector<std::string> names;
    std::string line;
    int line_number = 0, row = 8;
    auto fail = [&](const std::string& message) {
        std::cerr << argv[1] << ':' << line_number << ": " << message << '\n';
        return 1;
    };
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("tile ", 0) == 0) {
            if (row != 8) return fail("the tile before has fewer than 8 rows");
            std::string name = line.substr(5);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (name.empty() || name.find(' ') != std::string::npos) return fail("a tile name is one word");
            for (const std::string& other : names)
                if (other == name) return fail("tile '" + name + "' named twice");
            names.push_back(name);
            row = 0;
            continue;
        }
        if (row >= 8) return fail("pixel row outside a tile");
        if (line.size() != 8) return fail("a pixel row has 8 pixels");
        unsigned word = 0;
        for (int x = 0; x < 8; ++x) {
            const char c = line[x];
            unsigned value;
            if (c == '.') value = 0;
            else if (c >= '1' && c <= '3') value = unsigned(c - '0');
            else return fail("pixels are '.', '1', '2' or '3'");
            word |= value << (14 - 2 * x);
        }
        data.push_back(static_cast<unsigned char>(word & 0xFF));
        data.push_back(static_cast<unsigned char>(word >> 8));
        ++row;
    }
    if (row != 8) return fail("the last tile has fewer than 8 rows");
    if (first_tile + names.size() > 512) return fail("more tiles than character RAM holds");

    std::ofstream bin(argv[2], std::ios::binary);
    bin.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    std::ofstream inc(argv[3]);
    inc << "; Made by tile_converter from " << argv[1] << "\n";
    inc << "TILE_COUNT = " << names.size() << "\n";
    for (size_t i = 0; i < names.size(); ++i) inc << "TILE_" << names[i] << " = " << first_tile + i << "\n";
    if (!bin || !inc) {
        std::cerr << "cannot write the output files\n";
        return 1;
    }
    return 0;
}
