#include "host/window_title.h"

#include "core/hooks.h"

namespace {

platform::Window title_window = platform::NO_WINDOW;
std::string title = PROGRAM_CAPTION;

} // namespace

void attach_main_window(platform::Window window)
{
    title_window = window;
    if (title_window != platform::NO_WINDOW) platform::set_window_title(title_window, title);
}

platform::Window main_window_handle() { return title_window; }

std::string main_window_title() { return title; }

void set_main_window_title(const char* text)
{
    title = text;
    if (title_window != platform::NO_WINDOW) platform::set_window_title(title_window, title);
}
