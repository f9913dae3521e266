// Build step: the window icon (image 102) as a PNG for the desktop's menus,
// each pixel of the drawing four times over (the icon is pixel art).
//   varnel-icon OUT.png
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "resources/images.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnel-icon OUT.png\n");
        return 2;
    }
    const ImageResource* icon = find_image(IMAGE_ICON);
    if (!icon) return 1;
    constexpr int SCALE = 4;
    const int w = icon->width * SCALE, h = icon->height * SCALE;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = icon->pixels[(y / SCALE) * icon->width + x / SCALE];
            uint8_t* out = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            out[3] = uint8_t(p >> 24);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) std::fprintf(stderr, "varnel-icon: cannot write %s\n", argv[1]);
    return ok ? 0 : 1;
}
