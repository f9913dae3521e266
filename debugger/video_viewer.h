// The video viewer (dialog 115): the 512 tiles through a chosen palette, the two
// scroll planes and the window region as whole maps with the visible rectangle
// outlined, the 64 sprites as a table beside the current picture, and every
// palette. Pointing at the picture tells what is there; clicking selects it.
// It refreshes at every stop and, while the game runs, about ten times a second.
//
//   open_video_viewer();       // the debugger's "Video" button
//   video_viewer_tick();       // by the host loop between two slices of steps
//   close_video_viewer();
#pragma once
#include <cstdint>

#include "platform/platform.h"

extern bool video_viewer_open;
extern platform::Window video_viewer_window;

// Settings: the video viewer's top-left screen position.
extern int videoview_x;
extern int videoview_y;

// The views, in the order of the "View" drop-down.
enum class VideoView { Tiles, Plane1, Plane2, Window, Sprites, Palettes };
constexpr int VIDEO_VIEW_COUNT = 6;

void open_video_viewer();
void close_video_viewer();
// Redraws the current view from video memory (nothing when closed).
void refresh_video_viewer();
// While the debugger runs the game: refreshes when 100 ms have passed since the
// last refresh. Costs one clock read otherwise.
void video_viewer_tick();
// Between refreshes while running (microseconds).
constexpr uint64_t VIDEO_VIEWER_INTERVAL_US = 100000;
