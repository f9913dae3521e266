// varnel-cli: the machine, debugger and host on the headless backend.
//   varnel-cli [--script FILE|-] [-e COMMAND]... [ROM]
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/startup.h"

namespace {

// Returns 2 so that main can end with it directly; --help discards that value and returns 0.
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
        // An -e or --script that comes last has no value, fails these tests and falls through to
        // the check for unknown options, which ends with usage.
        if (arg == "-e" && i + 1 < argc) commands.push_back(argv[++i]);
        else if (arg == "--script" && i + 1 < argc) script = argv[++i];
        else if (arg == "-h" || arg == "--help") { usage(); return 0; }
        else if (!arg.empty() && arg[0] == '-' && arg != "-") return usage();
        else if (rom.empty()) rom = arg;
        else return usage();
    }

    // A script that cannot be opened stops everything before the first command.
    std::FILE* script_file = nullptr;
    if (script == "-") {
        script_file = stdin;
    } else if (!script.empty()) {
        // Opening a folder for reading can succeed and fail only at the first read, after the -e
        // commands have run, so it is refused here. If stat itself fails, fopen below reports the
        // reason.
        struct stat st;
        if (stat(script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            std::cerr << "error: cannot read script '" << shown_input(script) << "': it is a folder\n";
            return 2;
        }
        script_file = std::fopen(script.c_str(), "r");
        if (!script_file) {
            std::cerr << "error: cannot read script '" << shown_input(script) << "': " << std::strerror(errno) << '\n';
            return 2;
        }
    }

    headless_startup(rom);
    Console console(std::cout, std::cerr);
    int status = 0;
    ConsoleResult last = ConsoleResult::Ok;
    // The -e commands run in the order given, and before the script wherever --script stood on the
    // command line. The first result other than Ok ends the run, script included.
    for (const std::string& c : commands)
        if ((last = console.execute(c)) != ConsoleResult::Ok) break;
    if (last == ConsoleResult::Ok && script_file) last = run_script(console, script_file, script);
    // Only Error gives exit status 2; another result that stops the commands early still exits
    // with 0.
    if (last == ConsoleResult::Error) status = 2;
    if (script_file && script_file != stdin) std::fclose(script_file);
    // Runs after errors too, so that an audio recording is finished and the game unloaded.
    headless_shutdown();
    return status;
}
