/*
 * Turns the argument list into settings in one left-to-right pass that stops at the first error,
 * leaving what was already parsed in place.
 */
#include "host/command_line.h"

CommandLine parse_command_line(const std::vector<std::string>& args)
{
    CommandLine c;
    bool options_end = false;
    for (size_t i = 0; i < args.size() && c.error.empty(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option, so like everything after "--" it counts as a
        // ROM name.
        if (!options_end && a.size() > 1 && a[0] == '-') {
            if (a == "--") options_end = true;
            else if (a == "--run") c.run = true;
            else if (a == "--fullscreen") c.full_screen = true;
            else if (a == "--help" || a == "-h") c.help = true;
            else if (a == "--version") c.version = true;
            else if (a == "--zoom" || a.rfind("--zoom=", 0) == 0) {
                std::string n;
                if (a == "--zoom") {
                    if (i + 1 >= args.size()) {
                        c.error = "--zoom needs a factor 1-4";
                        break;
                    }
                    // Steps past the value so the loop does not take it for the ROM.
                    n = args[++i];
                } else {
                    n = a.substr(7);
                }
                // Only one digit passes: "--zoom=3" gives 3, while "--zoom=" and "--zoom=10" are
                // refused.
                if (n.size() == 1 && n[0] >= '1' && n[0] <= '4') c.zoom = n[0] - '0';
                else c.error = "--zoom takes 1, 2, 3 or 4, not '" + n + "'";
            } else {
                c.error = "unknown option '" + a + "'";
            }
            continue;
        }
        if (!c.rom.empty()) c.error = "more than one ROM named ('" + c.rom + "', '" + a + "')";
        else c.rom = a;
    }
    return c;
}
