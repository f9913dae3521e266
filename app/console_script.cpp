// varnel-cli scripts: one command per line from a file or standard input.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/console.h"

ConsoleResult run_script(Console& console, std::FILE* in, const std::string& name)
{
    char* buffer = nullptr;
    size_t capacity = 0;
    ConsoleResult result = ConsoleResult::Ok;
    int line_number = 0;
    errno = 0;
    for (ssize_t length; (length = getline(&buffer, &capacity, in)) >= 0;) {
        ++line_number;
        std::string_view line(buffer, size_t(length));
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        result = console.execute(line);
        if (result != ConsoleResult::Ok) break;
        errno = 0;
    }
    // getline's -1 means the end or a read error; only ferror tells them apart.
    // A folder fails at its first read (EISDIR).
    if (result == ConsoleResult::Ok && std::ferror(in)) {
        const std::string why = errno ? std::strerror(errno) : "read error";
        result = console.error("cannot read script '" + shown_input(name) + "' after line " +
                               std::to_string(line_number) + ": " + why);
    }
    std::free(buffer);
    return result;
}
