// Turns the readable pixel art of the build (firmware/font.txt, demo/tiles.txt) into
// the bytes the console uses. Both files are items of eight rows of eight pixels, each
// opened by a keyword line; ';' starts a comment line, blank lines are skipped, and a
// line may end in CR (a file saved with Windows line ends).
//
//   text_art font FONT.txt OUT.bin
//     'glyph CODE [comment]' items, '#' for a glyph pixel and '.' for background; OUT.bin
//     is 256 glyphs of 8 bytes, one byte per row, bit 7 the leftmost pixel (codes not
//     listed are blank).
//   text_art tiles TILES.txt OUT.bin OUT.inc FIRST_TILE
//     'tile NAME' items, '.' for the transparent value 0 and '1'-'3' for the palette
//     colours; OUT.bin holds 16 bytes per tile in the console's format (one little-endian
//     word per row, the leftmost pixel in bits 15-14); OUT.inc defines TILE_COUNT and
//     TILE_NAME = its tile number, counting from FIRST_TILE.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Item {
    std::string argument; // what follows the keyword
    int line;             // of the keyword
    int pixels[8][8];     // index of each pixel's character in the alphabet
};

// Reads every item of the file; false (with the message printed) on a malformed one.
bool read_items(const char* path, const std::string& keyword, const std::string& alphabet, std::vector<Item>& items)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << path << ": cannot read\n";
        return false;
    }
    std::string line;
    int line_number = 0, row = 8;
    auto fail = [&](const std::string& message) {
        std::cerr << path << ':' << line_number << ": " << message << '\n';
        return false;
    };
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind(keyword + ' ', 0) == 0) {
            if (row != 8) return fail("the " + keyword + " before has fewer than 8 rows");
            std::string argument = line.substr(keyword.size() + 1);
            while (!argument.empty() && argument.back() == ' ') argument.pop_back();
            items.push_back(Item{argument, line_number, {}});
            row = 0;
            continue;
        }
        if (row >= 8) return fail("pixel row outside a " + keyword);
        if (line.size() != 8) return fail("a pixel row has 8 pixels");
        for (int x = 0; x < 8; ++x) {
            const size_t value = alphabet.find(line[size_t(x)]);
            if (value == std::string::npos) {
                std::string allowed;
                for (char c : alphabet) allowed += std::string(allowed.empty() ? "'" : ", '") + c + "'";
                return fail("pixels are " + allowed);
            }
            items.back().pixels[row][x] = int(value);
        }
        ++row;
    }
    if (row != 8) return fail("the last " + keyword + " has fewer than 8 rows");
    return true;
}

bool write_file(const char* path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::cerr << path << ": cannot write\n";
    return bool(out);
}

int font(const char* source, const char* output)
{
    std::vector<Item> items;
    if (!read_items(source, "glyph", ".#", items)) return 1;
    std::vector<unsigned char> table(256 * 8, 0);
    for (const Item& item : items) {
        size_t used = 0;
        unsigned long code = 256;
        try {
            code = std::stoul(item.argument, &used, 0);
        } catch (...) {
        }
        if (code > 255) {
            std::cerr << source << ':' << item.line << ": a character code 0-255 follows 'glyph'\n";
            return 1;
        }
        for (int row = 0; row < 8; ++row) {
            unsigned char bits = 0;
            for (int x = 0; x < 8; ++x) bits |= item.pixels[row][x] ? 0x80 >> x : 0;
            table[code * 8 + size_t(row)] = bits;
        }
    }
    return write_file(output, table) ? 0 : 1;
}

int tiles(const char* source, const char* output, const char* include, const char* first)
{
    std::vector<Item> items;
    if (!read_items(source, "tile", ".123", items)) return 1;
    const unsigned long first_tile = std::stoul(first, nullptr, 0);
    std::vector<unsigned char> data;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.argument.empty() || item.argument.find(' ') != std::string::npos) {
            std::cerr << source << ':' << item.line << ": a tile name is one word\n";
            return 1;
        }
        for (size_t j = 0; j < i; ++j)
            if (items[j].argument == item.argument) {
                std::cerr << source << ':' << item.line << ": tile '" << item.argument << "' named twice\n";
                return 1;
            }
        for (int row = 0; row < 8; ++row) {
            unsigned word = 0;
            for (int x = 0; x < 8; ++x) word |= unsigned(item.pixels[row][x]) << (14 - 2 * x);
            data.push_back(static_cast<unsigned char>(word & 0xFF));
            data.push_back(static_cast<unsigned char>(word >> 8));
        }
    }
    if (first_tile + items.size() > 512) {
        std::cerr << source << ": more tiles than character RAM holds\n";
        return 1;
    }
    if (!write_file(output, data)) return 1;
    std::ofstream inc(include);
    inc << "; Made by text_art from " << source << "\n";
    inc << "TILE_COUNT = " << items.size() << "\n";
    for (size_t i = 0; i < items.size(); ++i) inc << "TILE_" << items[i].argument << " = " << first_tile + i << "\n";
    if (!inc) {
        std::cerr << include << ": cannot write\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "font" && argc == 4) return font(argv[2], argv[3]);
    if (mode == "tiles" && argc == 6) return tiles(argv[2], argv[3], argv[4], argv[5]);
    std::cerr << "usage: text_art font FONT.txt OUT.bin\n"
                 "       text_art tiles TILES.txt OUT.bin OUT.inc FIRST_TILE\n";
    return 2;
}
