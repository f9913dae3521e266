#include "host/display.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/hooks.h"
#include "core/timers.h"
#include "host/main_window.h"
#include "video/renderer.h"

uint64_t presented_frames = 0;
ChannelFormat red_channel{0xFF0000, 16, 0};
ChannelFormat green_channel{0xFF00, 8, 0};
ChannelFormat blue_channel{0xFF, 0, 0};

namespace {

bool display_opened = false;
platform::Surface staging = platform::NO_SURFACE;
// The frame count (line 152 reached) at the last presentation.
uint64_t frame_ends_presented = 0;

// The desktop takes frame-buffer pixels as they are (0x00RRGGBB in 32 bits).
bool desktop_format_is_frame_format()
{
    return red_channel.mask == 0xFF0000 && red_channel.shift == 16 && red_channel.loss == 0 &&
           green_channel.mask == 0xFF00 && green_channel.shift == 8 && green_channel.loss == 0 &&
           blue_channel.mask == 0xFF && blue_channel.shift == 0 && blue_channel.loss == 0;
}

// The picture at (2, 2) and the two-pixel black border around it; any padding at
// the end of a staging row is left alone.
template <typename Pixel>
void convert_frame(uint8_t* bytes, int pitch_bytes)
{
    const int pitch = pitch_bytes / int(sizeof(Pixel));
    Pixel* out = reinterpret_cast<Pixel*>(bytes);
    for (int y : {0, 1, STAGING_HEIGHT - 2, STAGING_HEIGHT - 1}) std::fill_n(out + y * pitch, STAGING_WIDTH, Pixel(0));
    const bool same_format = sizeof(Pixel) == 4 && desktop_format_is_frame_format();
    const uint32_t* in = frame_buffer;
    for (int y = 0; y < SCREEN_HEIGHT; ++y, in += SCREEN_WIDTH) {
        Pixel* row = out + (y + 2) * pitch;
        row[0] = row[1] = row[STAGING_WIDTH - 2] = row[STAGING_WIDTH - 1] = 0;
        if (same_format) std::memcpy(row + 2, in, SCREEN_WIDTH * sizeof(Pixel));
        else
            for (int x = 0; x < SCREEN_WIDTH; ++x) row[2 + x] = Pixel(convert_pixel(in[x]));
    }
}

} // namespace

ChannelFormat channel_from_mask(uint32_t mask)
{
    if (mask == 0) return {0, 0, 8};
    const int low = std::countr_zero(mask);
    const int high = 31 - std::countl_zero(mask);
    int loss = 8 - (high - low + 1);
    int shift = low;
    // Channels wider than 8 bits take the value in their top bits.
    if (loss < 0) {
        shift -= loss;
        loss = 0;
    }
    return {mask, shift, loss};
}

int init_display()
{
    if (!platform::open_display(main_window)) return 0;
    display_opened = true;
    staging = platform::create_surface(STAGING_WIDTH, STAGING_HEIGHT);
    if (staging == platform::NO_SURFACE) return 0;
    const platform::PixelFormat format = platform::display_pixel_format();
    red_channel = channel_from_mask(format.red_mask);
    green_channel = channel_from_mask(format.green_mask);
    blue_channel = channel_from_mask(format.blue_mask);
    if (format.bits_per_pixel == 16 || format.bits_per_pixel == 32) return 1;
    platform::message_box(main_window, "Only 16 or 32 bit colour modes are supported.", APP_TITLE,
                          platform::MESSAGE_ERROR);
    return 0;
}

void shutdown_display()
{
    if (!display_opened) return;
    if (staging != platform::NO_SURFACE) platform::destroy_surface(staging);
    staging = platform::NO_SURFACE;
    platform::close_display();
    display_opened = false;
}

platform::Rect picture_target(const platform::Rect& client)
{
    const int w = client.width(), h = client.height();
    // A zoom's own size: the staging image stretched over the whole area.
    for (int z = 1; z <= 4; ++z)
        if (w == z * SCREEN_WIDTH + 4 && h == z * SCREEN_HEIGHT + 4) return client;
    const int k = std::max(1, std::min((w - 4) / SCREEN_WIDTH, (h - 4) / SCREEN_HEIGHT));
    const int target_w = STAGING_WIDTH * k, target_h = STAGING_HEIGHT * k;
    const int left = client.left + (w - target_w) / 2, top = client.top + (h - target_h) / 2;
    return {left, top, left + target_w, top + target_h};
}

void host_present_frame()
{
    ++presented_frames;
    // The machine presents a frame as it ends; other presentations (a repaint, a
    // zoom, the debugger) come between two frame ends.
    const bool frame_end = vblank_frames != frame_ends_presented;
    frame_ends_presented = vblank_frames;
    if (staging == platform::NO_SURFACE) return;
    if (frame_lines_missing) {
        // A frame left out (host/host_loop.h): the window keeps the last whole
        // picture, which a repaint or a zoom shows again from the staging image.
        if (!frame_end) platform::copy_to_window(staging, main_window, picture_target(main_client_rect));
        return;
    }
    void* pixels = nullptr;
    int pitch_bytes = 0;
    platform::PixelFormat format;
    if (platform::lock_surface(staging, pixels, pitch_bytes, format)) {
        uint8_t* bytes = static_cast<uint8_t*>(pixels);
        if (format.bits_per_pixel == 16) convert_frame<uint16_t>(bytes, pitch_bytes);
        else if (format.bits_per_pixel == 32) convert_frame<uint32_t>(bytes, pitch_bytes);
        platform::unlock_surface(staging);
    }
    // A failed lock leaves the previous picture, which is shown as it is.
    platform::copy_to_window(staging, main_window, picture_target(main_client_rect));
}

void host_clear_display()
{
    std::memset(frame_buffer, 0, sizeof frame_buffer);
    frame_lines_missing = false;
    host_present_frame();
}
