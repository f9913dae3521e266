// The program's pictures, drawn in code: the window icon (image 102) and the
// About dialog's logo (image 109, 192 x 80). Pixels are 0xAARRGGBB, row-major.
//
//   const ImageResource* logo = find_image(IMAGE_LOGO);
//   draw(logo->pixels, logo->width, logo->height);
#pragma once
#include <cstdint>

struct ImageResource {
    int id;
    int width, height;
    const uint32_t* pixels;
};

constexpr int IMAGE_ICON = 102;
constexpr int IMAGE_LOGO = 109;

// nullptr for an unknown id. The pictures are drawn on first use.
const ImageResource* find_image(int image_id);
