// The memory viewer (dialog 113): 512 bytes as 32 rows of 16, read through the
// CPU's read path, with row moves, quick addresses and a one-byte "Apply".
//
//   memory_view_base = 0x4000;
//   open_memory_viewer();       // the debugger's "Memory" button
//   refresh_memory_viewer();    // by update_debugger_status at every stop
#pragma once
#include <cstdint>

#include "platform/platform.h"

extern bool memory_viewer_open;
extern platform::Window memory_viewer_window;
// The first address shown, a multiple of 16; kept while the viewer is closed.
extern uint32_t memory_view_base;

// Settings: the memory viewer's top-left screen position.
extern int memview_x;
extern int memview_y;

void open_memory_viewer();
void close_memory_viewer();
void refresh_memory_viewer();
// While running: the view again, read without side effects.
void refresh_memory_viewer_live();
// Remembers the view's bytes when execution starts; the next stop highlights
// the bytes that differ.
void snapshot_memory_viewer();
