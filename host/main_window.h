// The main window: the emulated screen in a client area of zoom x 160 + 4 by
// zoom x 152 + 4 pixels, the menu and its commands, and the About box.
//
//   if (!create_main_window()) ...;   // at the loaded position and zoom
//   set_zoom(3);                      // client area 484 x 460, repainted at once
//   main_window_proc(main_window, CMD_PAUSE, platform::NOTIFY_COMMAND);
#pragma once
#include <string>

#include "platform/platform.h"

constexpr const char* APP_TITLE = "Varnel (Debug)";

extern platform::Window main_window;
// The client area in screen coordinates: where present_frame draws.
extern platform::Rect main_client_rect;
// Settings: window zoom 1-4, the window's top-left corner, the Load Rom folder.
extern int zoom;
extern int mainview_x;
extern int mainview_y;
extern std::string dir;
// 1 while the "Pause" command holds the emulation.
extern int paused;

// 1 on success, 0 when the window cannot be created.
int create_main_window();
void destroy_main_window();
void set_zoom(int z);
void main_window_proc(platform::Window window, int id, int notification);
// The title the window has, or will have once created ("Varnel (Debug) - TITLE"
// while a game is loaded); set through set_main_window_title (core/hooks.h).
std::string main_window_title();
// The title hook of core/hooks.h (machine_hooks.set_main_window_title).
void host_set_main_window_title(const char* text);
