/*
 * Gives the console its debugger commands: editing breakpoints and watchpoints, running to a
 * chosen point, loading symbols and tracing. The commands that run the machine share one order:
 * note the log position, stop any earlier run, start the new one, then let finish_run step it and
 * print what was logged. Conditions and file names are taken from the text of the line and not
 * from the split words, which keeps their spacing.
 */
#include "app/console_debug.h"

#include <cstdio>

#include "core/log.h"
#include "cpu/registers.h"
#include "debugger/breakpoints.h"
#include "debugger/debugger_control.h"
#include "debugger/symbols.h"
#include "debugger/trace.h"

namespace {

using Args = std::vector<std::string>;

// The ceiling when no N is given, so that a program that never meets its stopping point still
// returns to the console.
constexpr unsigned long long DEFAULT_RUN_STEPS = 10000000;

// An address: a number as the console reads numbers, or a symbol.
bool address_arg(const std::string& text, uint32_t& address)
{
    unsigned long long v;
    // Numbers come before symbols, so a symbol spelled like a number cannot be reached here. A
    // number above 0xFFFFFF fails at once and is not looked up as a symbol.
    if (parse_number(text, v)) {
        if (v > 0xFFFFFF) return false;
        address = uint32_t(v);
        return true;
    }
    return symbol_address(text, address);
}

// "delete N|all" for either list.
ConsoleResult delete_entries(Console& console, const Args& args, int count, void (*remove)(int), void (*clear)())
{
    if (args.size() != 3) return console.error("usage: " + args[0] + " delete N|all");
    if (args[2] == "all") {
        clear();
        return ConsoleResult::Ok;
    }
    unsigned long long n;
    // Entries are numbered from 1 for the user and from 0 in the lists: "delete 1" removes index
    // 0. Refusing 0 here keeps the index from becoming -1. args[0] is the command's name, so the
    // message fits either list.
    if (!parse_number(args[2], n) || n < 1 || n > unsigned(count)) return console.error("no " + args[0] + " " + shown_input(args[2]));
    remove(int(n) - 1);
    return ConsoleResult::Ok;
}

// The text after the n-th word of the line.
std::string text_after_words(std::string_view rest, int words)
{
    // Works on the original text so that spacing inside a condition is kept. For "0x6000 rw if
    // COND" and words = 3 it returns "COND"; when the text has too few words it returns an empty
    // string.
    std::string s(rest);
    size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = s.find_first_not_of(" \t", at);
        if (at == std::string::npos) return {};
        at = s.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    at = s.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : s.substr(at);
}

// Fills n from the optional word at index, or with the default when that word is absent. On false
// the error is already printed and r is ready to return.
bool step_count(Console& console, const Args& args, size_t index, unsigned long long& n, ConsoleResult& r)
{
    n = DEFAULT_RUN_STEPS;
    if (args.size() <= index) return true;
    if (parse_number(args[index], n)) return true;
    r = console.error("bad number '" + shown_input(args[index]) + "'");
    return false;
}

} // namespace

// The common end of run, next, finish and until. The caller must take first_line and clears before
// starting the debugger, or lines logged by the start itself would be left out.
void finish_run(Console& console, unsigned long long limit, int32_t first_line, uint32_t clears)
{
    for (unsigned long long i = 0; i < limit && debugger_running; ++i) debugger_step(0);
    if (clears != log_clear_count) first_line = 0; // a ROM load during the run empties the log
    if (first_line < log_first_kept()) {
        console.out() << log_dropped_line() << '\n';
        first_line = log_first_kept();
    }
    for (int32_t n = first_line; n < log_line_count; ++n) console.out() << log_line(n) << '\n';
    // Reached the limit before anything stopped the run. Run mode stays on, which is why the other
    // run commands call stop_debugger_run first.
    if (debugger_running) console.out() << "running\n";
}

ConsoleResult cmd_break(Console& console, const Args& args, std::string_view rest)
{
    if (args.size() == 1) {
        for (int i = 0; i < int(breakpoints.size()); ++i) console.out() << describe_breakpoint(i) << '\n';
        return ConsoleResult::Ok;
    }
    // The subcommand words are tested before addresses. "clear" followed by more words fails this
    // test and is tried as an address.
    if (args[1] == "clear" && args.size() == 2) {
        set_first_breakpoint(-1); // the single breakpoint's old command
    } else if (args[1] == "delete") {
        const ConsoleResult r = delete_entries(console, args, int(breakpoints.size()), remove_breakpoint, clear_breakpoints);
        if (r != ConsoleResult::Ok) return r;
    } else if ((args[1] == "enable" || args[1] == "disable") && args.size() == 3) {
        unsigned long long n;
        if (!parse_number(args[2], n) || n < 1 || n > breakpoints.size()) return console.error("no breakpoint " + shown_input(args[2]));
        enable_breakpoint(int(n) - 1, args[1] == "enable");
    } else {
        // ADDR [#HITS] [if COND]; the console's numbers are decimal or 0x-hex.
        uint32_t address;
        if (!address_arg(args[1], address)) return console.error("bad address '" + shown_input(args[1]) + "'");
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", address);
        std::string error;
        // The address is resolved here and handed on as plain hex, followed by the user's own
        // text: "break 512 #3 if COND" is passed as "200 #3 if COND". A negative result means that
        // nothing was added and error says why.
        if (add_breakpoint_text(hex + (" " + text_after_words(rest, 1)), error) < 0) return console.error(shown_input(error));
    }
    // Reached after each kind of change; listing and errors have returned earlier.
    update_debugger_status();
    return ConsoleResult::Ok;
}

ConsoleResult cmd_watch(Console& console, const Args& args, std::string_view rest)
{
    if (args.size() == 1) {
        for (int i = 0; i < int(watchpoints.size()); ++i) console.out() << describe_watchpoint(i) << '\n';
        return ConsoleResult::Ok;
    }
    if (args[1] == "delete") return delete_entries(console, args, int(watchpoints.size()), remove_watchpoint, clear_watchpoints);
    if (args.size() < 3) return console.error("usage: watch ADDR[-END] r|w|rw [if COND]");
    uint32_t first, last;
    // Without a dash this is npos, and substr then takes the whole word, leaving last equal to
    // first. "0x6000-0x60FF" splits into 0x6000 and 0x60FF.
    const size_t dash = args[1].find('-');
    if (!address_arg(args[1].substr(0, dash), first)) return console.error("bad address '" + shown_input(args[1]) + "'");
    last = first;
    if (dash != std::string::npos && !address_arg(args[1].substr(dash + 1), last))
        return console.error("bad address '" + shown_input(args[1]) + "'");
    // 0 stands for an unknown access word, which works as long as none of the WATCH_ values is 0.
    const uint8_t kind = args[2] == "r" ? WATCH_READ : args[2] == "w" ? WATCH_WRITE : args[2] == "rw" ? WATCH_BOTH : 0;
    if (!kind) return console.error("access must be r, w or rw");
    std::string condition;
    if (args.size() > 3) {
        // An "if" with nothing after it is refused, so an empty condition below means that none
        // was asked for.
        if (args[3] != "if" || args.size() == 4) return console.error("expected 'if CONDITION'");
        condition = text_after_words(rest, 3);
    }
    std::string error;
    if (add_watchpoint(first, last, kind, condition, error) < 0) return console.error(shown_input(error));
    return ConsoleResult::Ok;
}

namespace {

// next and finish: start the debugger's step (over or out), then run it as `run N` does.
ConsoleResult run_debugger_step(Console& console, const Args& args, const char* usage, void (*start)())
{
    unsigned long long n;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() > 2) return console.error(usage);
    if (!step_count(console, args, 1, n, r)) return r;
    const int32_t first = log_line_count;
    const uint32_t clears = log_clear_count;
    // Comes after the arguments are checked, so a mistyped command leaves an earlier run as it
    // was.
    stop_debugger_run();
    start();
    finish_run(console, n, first, clears);
    return ConsoleResult::Ok;
}

} // namespace

ConsoleResult cmd_next(Console& console, const Args& args, std::string_view)
{
    return run_debugger_step(console, args, "usage: next [N]", debugger_step_over);
}

ConsoleResult cmd_finish(Console& console, const Args& args, std::string_view)
{
    return run_debugger_step(console, args, "usage: finish [N]", debugger_step_out);
}

ConsoleResult cmd_until(Console& console, const Args& args, std::string_view)
{
    unsigned long long n;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() < 2 || args.size() > 3) return console.error("usage: until ADDR [N]");
    uint32_t address;
    if (!address_arg(args[1], address)) return console.error("bad address '" + shown_input(args[1]) + "'");
    if (!step_count(console, args, 2, n, r)) return r;
    const int32_t first = log_line_count;
    const uint32_t clears = log_clear_count;
    stop_debugger_run();
    // Runs as next and finish do, but with a target address, so the step limit is the third word
    // and not the second.
    debugger_run_to(address);
    finish_run(console, n, first, clears);
    return ConsoleResult::Ok;
}

ConsoleResult cmd_sym(Console& console, const Args& args, std::string_view rest)
{
    if (args.size() < 2) return console.error("usage: sym FILE");
    std::string error;
    if (!load_symbol_file(std::string(rest), error)) return console.error(shown_input(error));
    console.out() << symbol_count() << " symbols\n";
    update_debugger_status();
    return ConsoleResult::Ok;
}

ConsoleResult cmd_trace(Console& console, const Args& args, std::string_view rest)
{
    if (args.size() < 2) return console.error("usage: trace FILE|off");
    // Just the single word "off" stops the trace; "off" followed by more words is taken as a file
    // name.
    if (args[1] == "off" && args.size() == 2) {
        stop_trace();
        return ConsoleResult::Ok;
    }
    std::string error;
    if (!start_trace(std::string(rest), error)) return console.error(shown_input(error));
    return ConsoleResult::Ok;
}
