// Turns a binary file of a fixed size into a C++ source file holding it as a
// constant array, so the program carries the image and reads no file at run time.
//
//   embed_image IN.bin OUT.cpp SYMBOL SIZE
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: embed_image IN.bin OUT.cpp SYMBOL SIZE\n");
        return 2;
    }
    const char* in_path = argv[1];
    const char* out_path = argv[2];
    const std::string symbol = argv[3];
    const long size = std::strtol(argv[4], nullptr, 0);

    std::FILE* in = std::fopen(in_path, "rb");
    if (!in) {
        std::perror(in_path);
        return 1;
    }
    std::vector<unsigned char> bytes(size_t(size) + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    if (got != size_t(size)) {
        std::fprintf(stderr, "%s: expected %ld bytes, found %s%zu\n", in_path, size, got > size_t(size) ? "more than " : "",
                     got > size_t(size) ? size_t(size) : got);
        return 1;
    }

    std::FILE* out = std::fopen(out_path, "w");
    if (!out) {
        std::perror(out_path);
        return 1;
    }
    std::fprintf(out, "// Generated from %s by embed_image; do not edit.\n", in_path);
    std::fprintf(out, "#include <cstdint>\n\nextern const uint8_t %s[%ld];\nconst uint8_t %s[%ld] = {\n", symbol.c_str(),
                 size, symbol.c_str(), size);
    for (long i = 0; i < size; ++i)
        std::fprintf(out, "%s0x%02X,%s", i % 16 ? " " : "    ", bytes[size_t(i)], i % 16 == 15 ? "\n" : "");
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::perror(out_path);
        return 1;
    }
    return 0;
}
