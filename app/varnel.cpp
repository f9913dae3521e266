// varnel: the desktop program (Qt 6 windows, SDL2 game controllers).
//   varnel [ROM]
#include "app/desktop.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    const std::string command_line = join_command_line(argc, argv);
    if (!platform::start(argc, argv)) return 1;
    return run_desktop(command_line);
}
