// varnel-cli: the machine, debugger and host on the headless backend.
//   varnel-cli [--script FILE|-] [-e COMMAND]... [ROM]
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/startup.h"

namespace {

int usage()
{
    std::cerr << "usage: varnel-cli [--script FILE|-] [-e COMMAND]... [ROM]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> commands;
    std::string script, rom;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-e" && i + 1 < argc) commands.push_back(argv[++i]);
        else if (arg == "--script" && i + 1 < argc) script = argv[++i];
        else if (arg == "-h" || arg == "--help") { usage(); return 0; }
        else if (!arg.empty() && arg[0] == '-' && arg != "-") return usage();
        else if (rom.empty()) rom = arg;
        else return usage();
    }

    headless_startup(rom);
    Console console(std::cout, std::cerr);
    int status = 0;
    auto run = [&](const std::string& line) {
        const ConsoleResult r = console.execute(line);
        if (r == ConsoleResult::Error) status = 2;
        return r == ConsoleResult::Ok;
    };

    bool go_on = true;
    for (const std::string& c : commands)
        if (!(go_on = run(c))) break;
    if (go_on && !script.empty()) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (script != "-") {
            file.open(script);
            if (!file) {
                std::cerr << "error: cannot read script '" << script << "'\n";
                headless_shutdown();
                return 2;
            }
            in = &file;
        }
        for (std::string line; std::getline(*in, line);)
            if (!run(line)) break;
    }
    headless_shutdown();
    return status;
}
