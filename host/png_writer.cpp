/*
 * Packs 32-bit pixels into three bytes each and has libpng's simplified API write them as a PNG.
 */
#include "host/png_writer.h"

#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

bool write_png(const char* path, const uint32_t* pixels, int w, int h)
{
    if (path == nullptr || *path == '\0' || pixels == nullptr || w <= 0 || h <= 0) return false;
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        // 0x00123456 becomes the bytes 0x12, 0x34, 0x56; the top byte is dropped.
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng the rows are tightly packed.
    const bool ok = png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}
