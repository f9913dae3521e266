// The main window's title ("Varnel (Debug)", or with the game's title after a
// load). The title is kept here even while no main window exists (varnel-cli,
// tests) and is applied to the window the desktop program attaches.
//
//   attach_main_window(window);                  // when the main window exists
//   set_main_window_title("Varnel (Debug) - DYNAMATE");
//   platform::message_box(main_window_handle(), "Error opening this rom.", PROGRAM_CAPTION, platform::MESSAGE_BOX_ERROR);
#pragma once
#include <string>

#include "platform/platform.h"

constexpr const char* PROGRAM_CAPTION = "Varnel (Debug)";

// The window that shows the title, and owns the host's message boxes; NO_WINDOW
// detaches. The current title is applied at once.
void attach_main_window(platform::Window window);
platform::Window main_window_handle();
std::string main_window_title();
