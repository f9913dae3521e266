// Writes the interim open system ROM image: 64 KiB of 0xFF with a BIOS vector
// table whose 128 entries (0xFFFE00 + 4n) all point at one routine that only
// returns. Enough for games that call the BIOS and carry on; a real firmware
// assembled from source replaces it.
//
//   interim_image out.bin
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t IMAGE_BASE = 0xFF0000;
constexpr uint32_t IMAGE_SIZE = 0x10000;
constexpr uint32_t VECTOR_TABLE = 0xFFFE00;
constexpr int VECTOR_COUNT = 0x80; // 0xFFFE00-0xFFFFFF
constexpr uint32_t SHARED_ROUTINE = 0xFF0000;
constexpr uint8_t OPCODE_RET = 0x0E;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: interim_image OUT.bin\n");
        return 2;
    }
    std::vector<uint8_t> image(IMAGE_SIZE, 0xFF);
    image[SHARED_ROUTINE - IMAGE_BASE] = OPCODE_RET;
    for (int n = 0; n < VECTOR_COUNT; ++n) {
        const uint32_t at = VECTOR_TABLE - IMAGE_BASE + 4 * n;
        for (int i = 0; i < 4; ++i) image[at + i] = uint8_t(SHARED_ROUTINE >> (8 * i));
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
