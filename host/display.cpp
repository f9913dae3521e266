#include "host/display.h"

#include <cstring>

#include "core/hooks.h"
#include "video/renderer.h"

uint64_t presented_frames = 0;

// The conversion to the desktop's pixel format comes with the desktop work.
void present_frame() { ++presented_frames; }

void clear_display()
{
    std::memset(frame_buffer, 0, sizeof frame_buffer);
    present_frame();
}
