#include "video/renderer.h"

uint32_t frame_buffer[SCREEN_HEIGHT * SCREEN_WIDTH];

// Built with the video work.
void render_scanline(int) {}
uint32_t color_to_pixel(uint16_t) { return 0; }
