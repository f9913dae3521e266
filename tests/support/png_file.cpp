/*
 * Decodes a PNG with libpng's simplified API, the header first for the size and then the pixels;
 * width and height are set only on success.
 */
#include "png_file.h"

#include <png.h>

std::vector<uint32_t> read_png_pixels(const std::string& path, unsigned& width, unsigned& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // Drops alpha, so 0xFF102030 compares equal to 0x102030.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    width = image.width;
    height = image.height;
    return pixels;
}
