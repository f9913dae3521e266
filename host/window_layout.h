// Where the program's windows go on a first start, when no position is stored:
// the game window left of centre, the debugger window to its right, the code,
// register, memory and video viewers in the free space around them, all on the
// screen.
//
//   WindowSizes sizes = current_window_sizes(zoom);
//   WindowLayout layout = layout_windows(1920, 1080, sizes);
//   mainview_x = layout.main.x;
#pragma once

struct WindowPlace {
    int x = 0, y = 0;
};

struct WindowSize {
    int width = 0, height = 0;
};

// Outer sizes, frames included.
struct WindowSizes {
    WindowSize main, debugger, code, registers, memory, video;
};

struct WindowLayout {
    WindowPlace main, debugger, code, registers, memory, video;
};

// Pixels between neighbouring windows.
constexpr int WINDOW_GAP = 10;

// The game window and the debugger side by side (or the debugger below when the
// screen is too narrow), centred; each viewer beside or below the others where
// it covers least of them, the game window above all. Every window lies on the
// screen as far as its size allows.
WindowLayout layout_windows(int screen_width, int screen_height, const WindowSizes& sizes);

// The sizes the windows will have: the main window at `zoom_factor`, the
// debugger windows from their tables (platform::dialog_outer_size).
WindowSizes current_window_sizes(int zoom_factor);
