// PNG output of 0x00RRGGBB pixel arrays (screenshots), through libpng.
//
//   if (!write_png("shot.png", frame_buffer, SCREEN_WIDTH, SCREEN_HEIGHT))
//       ...;  // the file could not be written
//
// The image is 8-bit RGB; each channel is stored as the pixel holds it.
#pragma once
#include <cstdint>

// False when the file cannot be created or written; a partial file is removed.
bool write_png(const char* path, const uint32_t* pixels, int w, int h);
