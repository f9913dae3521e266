// The varnel-cli command reader: one command per line, output one item per line.
//
//   Console console(std::cout, std::cerr);
//   console.execute("step 100");
//   console.execute("reg PC");   // PC=FFFFFE
//
// Numbers are decimal or 0x-hex; values are printed in upper-case hex.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

enum class ConsoleResult { Ok, Error, Quit };

class Console {
public:
    Console(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    // One line; blank lines and lines starting with '#' do nothing.
    ConsoleResult execute(std::string_view line);

    std::ostream& out() { return out_; }
    // Prints "error: <message>" and returns Error.
    ConsoleResult error(const std::string& message);
    // Message-log lines added since the last call.
    std::vector<std::string> new_log_lines();

private:
    std::ostream& out_;
    std::ostream& err_;
    int log_cursor_ = 0;
    uint32_t log_clears_seen_ = 0;
};

// The `reg` command's text: every register, in the lines the command prints.
std::string format_all_registers();

struct ConsoleCommand {
    const char* name;
    const char* usage;
    const char* help;
    ConsoleResult (*run)(Console& console, const std::vector<std::string>& args, std::string_view rest);
};
extern const std::vector<ConsoleCommand> console_commands;

// Number parsing as the console reads it: decimal, or hex after 0x.
bool parse_number(const std::string& text, unsigned long long& value);

// Input as an error line echoes it: at most its first 200 characters ("..."
// follows when it was longer), control bytes shown as \xNN.
std::string shown_input(std::string_view text);

// A script's lines through the console until its end, a quit or an error. A
// read error part-way (or a script that cannot be read at all, such as a
// folder) is an error too: "error: cannot read script 'NAME': ...".
ConsoleResult run_script(Console& console, std::FILE* in, const std::string& name);
