/*
 * Reads or switches the global timing_model, which other code consults as the machine runs.
 */
#include "app/console_timing.h"

#include "core/time_base.h"

ConsoleResult cmd_timing(Console& console, const std::vector<std::string>& args, std::string_view)
{
    // args[0] is the command word itself, so a size of 1 means no model was given. A successful
    // switch prints nothing.
    if (args.size() == 1) {
        console.out() << (hardware_timing() ? "hardware" : "spec") << '\n';
        return ConsoleResult::Ok;
    }
    if (args.size() != 2) return console.error("usage: timing [hardware|spec]");
    if (args[1] == "hardware") timing_model = TIMING_HARDWARE;
    else if (args[1] == "spec") timing_model = TIMING_ONE_CLOCK_PER_STATE;
    else return console.error("timing is hardware or spec, not '" + args[1] + "'");
    return ConsoleResult::Ok;
}
