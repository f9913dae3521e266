/*
 * Carries the state command from its words to a file and back. Loading also refreshes what the
 * debugger shows.
 */
#include "app/console_state.h"

#include "core/save_state.h"
#include "core/hooks.h"

ConsoleResult cmd_state(Console& console, const std::vector<std::string>& args, std::string_view rest)
{
    if (args.size() < 3 || (args[1] != "save" && args[1] != "load")) return console.error("usage: state save|load FILE");
    // The path is the rest of the line after the subcommand, spaces included.
    rest.remove_prefix(args[1].size());
    // Relies on the argument count checked above: with only blanks left the search would give
    // npos, which remove_prefix must not get.
    rest.remove_prefix(rest.find_first_not_of(" \t"));
    const std::string path(rest);
    std::string why;
    if (args[1] == "save") {
        if (!save_state_file(path, why)) return console.error("cannot save the state: " + why);
    } else {
        if (!load_state_file(path, why)) return console.error("cannot load the state '" + path + "': " + why);
        // Only a load replaces the running machine, so only then are the history and the status
        // out of date.
        clear_history();
        update_debugger_status();
    }
    console.out() << "ok\n";
    return ConsoleResult::Ok;
}
