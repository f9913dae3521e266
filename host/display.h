// Display output: the 160 x 152 frame buffer, converted to the desktop's pixel
// format through per-channel masks, shifts and losses, placed at (2, 2) in a
// black 164 x 156 staging image and stretched over the main window's client area.
//
//   if (!init_display()) ...;   // after the main window exists
//   present_frame();            // once per frame, on repaint and zoom changes
//   shutdown_display();
#pragma once
#include <cstdint>

#include "core/hooks.h" // present_frame, clear_display
#include "platform/platform.h"

// The display hooks of core/hooks.h (machine_hooks.present_frame, .clear_display).
void host_present_frame();
void host_clear_display();

constexpr int STAGING_WIDTH = 164;
constexpr int STAGING_HEIGHT = 156;

// One colour channel of the desktop pixel: its bits, where they start, and how
// many low bits of the 8-bit value are dropped.
struct ChannelFormat {
    uint32_t mask;
    int shift;
    int loss;
};
extern ChannelFormat red_channel, green_channel, blue_channel;
ChannelFormat channel_from_mask(uint32_t mask);
// A frame-buffer pixel (0x00RRGGBB) in the desktop's format.
inline uint32_t convert_pixel(uint32_t p)
{
    return (((p >> 16 & 0xFF) >> red_channel.loss) << red_channel.shift & red_channel.mask) |
           (((p >> 8 & 0xFF) >> green_channel.loss) << green_channel.shift & green_channel.mask) |
           (((p & 0xFF) >> blue_channel.loss) << blue_channel.shift & blue_channel.mask);
}

// Where the picture goes in a client area: over all of it at a zoom's own size
// (zoom x 160 + 4 by zoom x 152 + 4); otherwise scaled by the largest whole
// factor that fits the 160 x 152 picture, centred, the rest black (a free size,
// full screen; the black border may then be cut).
platform::Rect picture_target(const platform::Rect& client);
// Frames presented since start (varnel-cli counts frames with it).
extern uint64_t presented_frames;

// 1 on success, 0 on failure (after its own message for a desktop that is
// neither 16 nor 32 bits per pixel).
int init_display();
// Safe after a failed init_display.
void shutdown_display();
