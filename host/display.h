// Display output: the frame buffer to the window's client area.
#pragma once
#include <cstdint>

// Frames presented since start (varnel-cli counts frames with it).
extern uint64_t presented_frames;
