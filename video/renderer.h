// The scanline renderer and the frame buffer (160 x 152, 0x00RRGGBB).
#pragma once
#include <cstdint>

constexpr int SCREEN_WIDTH = 160;
constexpr int SCREEN_HEIGHT = 152;
extern uint32_t frame_buffer[SCREEN_HEIGHT * SCREEN_WIDTH];

void render_scanline(int line);
uint32_t color_to_pixel(uint16_t color);
