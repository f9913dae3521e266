// varnel: the desktop program (Qt 6 windows, SDL2 game controllers).
//   varnel [--run] [--fullscreen] [--zoom N] [--help] [--version] [ROM]
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "host/command_line.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    const CommandLine c = parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!c.error.empty()) {
        std::fprintf(stderr, "varnel: %s\n%s", c.error.c_str(), COMMAND_LINE_USAGE);
        return 2;
    }
    if (c.help) {
        std::fputs(COMMAND_LINE_USAGE, stdout);
        return 0;
    }
    if (c.version) {
        std::printf("varnel %s\n", VARNEL_VERSION);
        return 0;
    }
    if (!platform::start(argc, argv)) return 1;
    StartOptions options;
    options.run = c.run;
    options.full_screen = c.full_screen;
    options.zoom = c.zoom;
    return run_desktop(c.rom, options);
}
