// PNG files for picture comparisons in tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The pixels of a PNG as 0x00RRGGBB, row by row; empty when it cannot be read.
std::vector<uint32_t> read_png_pixels(const std::string& path, unsigned& width, unsigned& height);
