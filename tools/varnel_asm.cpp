// varnel-asm: assembles a TLCS-900/H source file into a raw binary or a
// cartridge image. Errors go to stderr as "file:line: message"; any error
// gives exit status 1 and no output file.
//
//   varnel-asm -o demo.ngc demo.s
//   varnel-asm -o system.bin --origin 0xFF0000 --size 65536 -I firmware firmware/system_rom.s
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/assembler.h"

namespace {

// Drives one run of the assembler from the command line: main parses the arguments, hands the
// source to assemble_file, optionally pads the image, then writes the output followed by the
// requested side files. The side files come from the same AssemblyResult as the image, so they are
// written only after assembly, padding and the main output have succeeded. Exit status 2 means a
// bad command line, 1 a failed assembly or write, 0 success.
void usage()
{
    std::fprintf(stderr,
                 "usage: varnel-asm -o OUTPUT [-I DIR]... [--origin ADDR] [--size BYTES] [--symbols FILE] [-m FILE] SOURCE\n"
                 "  -o OUTPUT       the raw binary, or the cartridge image when the source says .cartridge\n"
                 "  -I DIR          a folder searched by .include and .incbin\n"
                 "  --origin ADDR   raw output: the address of its first byte (default: the first .org)\n"
                 "  --size BYTES    pad the output with zero bytes to exactly this size\n"
                 "  --symbols FILE  write every label and constant as NAME = 0xVALUE\n"
                 "  -m FILE         write the labels as a debugger symbol file: ADDRESS NAME, hex, by address\n"
                 "  --depfile FILE  write the files read, as a make rule for the build\n");
}

// Accepts the text only if strtoull consumes all of it, so "12k" fails. The base is chosen here
// rather than by strtoull, so a leading zero does not mean octal: "010" gives 10, "0x10" gives 16.
// An overflowing number comes back as the largest unsigned long long, which the callers' range
// checks refuse.
bool parse_number(const std::string& text, unsigned long long& value)
{
    // With empty text strtoull stops at once on the terminating zero, which the last check would
    // take for a valid 0.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 16 : 10);
    return end && *end == '\0';
}

bool write_file(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // A failed open also leaves the stream in a failed state, so this one test covers both steps.
    return bool(out);
}

// A path in a make rule: spaces and '$' escaped.
std::string make_escaped(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string output, source, symbols_path, depfile_path, map_path;
    AssemblyOptions options;
    unsigned long long pad_size = 0;
    // Kept apart from pad_size so that --size 0 still counts as a request.
    bool pad = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch that needs one and ends as a
        // bad argument.
        const bool has_value = i + 1 < argc;
        unsigned long long n = 0;
        if (arg == "-o" && has_value) output = argv[++i];
        else if (arg == "-I" && has_value) options.include_dirs.push_back(argv[++i]);
        else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) options.include_dirs.push_back(arg.substr(2));
        else if (arg == "--symbols" && has_value) symbols_path = argv[++i];
        else if (arg == "-m" && has_value) map_path = argv[++i];
        else if (arg == "--depfile" && has_value) depfile_path = argv[++i];
        else if (arg == "--origin" && has_value && parse_number(argv[i + 1], n) && n < 0x1000000) {
            // The condition read the value without advancing i, so a malformed or too large number
            // is reported under the option's name; only success skips the value.
            options.origin = uint32_t(n);
            ++i;
        } else if (arg == "--size" && has_value && parse_number(argv[i + 1], n) && n <= 0x1000000) {
            pad = true;
            pad_size = n;
            ++i;
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && source.empty()) {
            // A second source name fails the source.empty() test and is refused as a bad argument.
            source = arg;
        } else {
            std::fprintf(stderr, "varnel-asm: bad argument '%s'\n", arg.c_str());
            usage();
            return 2;
        }
    }
    if (source.empty() || output.empty()) {
        usage();
        return 2;
    }

    AssemblyResult result = assemble_file(source, options);
    if (result.ok && pad) {
        if (result.image.size() > pad_size) {
            result.errors.push_back({source, 0, "output is " + std::to_string(result.image.size()) +
                                                    " bytes, more than --size " + std::to_string(pad_size)});
            result.ok = false;
        } else {
            // An image of 65000 bytes with --size 65536 gains 536 zero bytes at its end; one of
            // exactly 65536 is unchanged.
            result.image.resize(size_t(pad_size), 0);
        }
    }
    if (!result.ok) {
        for (const AssemblyError& e : result.errors) std::fprintf(stderr, "%s\n", format_error(e).c_str());
        std::remove(output.c_str()); // never leave a stale image behind for the build to pick up
        return 1;
    }
    if (!write_file(output, result.image.data(), result.image.size())) {
        std::fprintf(stderr, "varnel-asm: cannot write '%s'\n", output.c_str());
        std::remove(output.c_str());
        return 1;
    }
    if (!symbols_path.empty()) {
        std::string text;
        for (const auto& [name, value] : result.symbols) {
            char line[64];
            // Negating in unsigned arithmetic keeps the lowest int64_t value defined, where -value
            // would overflow. A symbol of -16 has magnitude 16 and prints as -0x10.
            const unsigned long long magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
            std::snprintf(line, sizeof line, value < 0 ? " = -0x%llX\n" : " = 0x%llX\n", magnitude);
            // Only the value goes through the fixed buffer, so a long name cannot be cut short.
            text += name + line;
        }
        if (!write_file(symbols_path, text.data(), text.size())) {
            std::fprintf(stderr, "varnel-asm: cannot write '%s'\n", symbols_path.c_str());
            return 1;
        }
    }
    if (!map_path.empty()) {
        // Sorted by address, then name, as the debugger's code viewer lists them.
        std::vector<std::pair<uint32_t, std::string>> entries;
        // The address goes first because pairs compare by their first member, then their second.
        for (const auto& [name, address] : result.labels) entries.push_back({address, name});
        std::sort(entries.begin(), entries.end());
        std::string text;
        for (const auto& [address, name] : entries) {
            char line[16];
            std::snprintf(line, sizeof line, "%06X ", address);
            text += line + name + "\n";
        }
        if (!write_file(map_path, text.data(), text.size())) {
            std::fprintf(stderr, "varnel-asm: cannot write '%s'\n", map_path.c_str());
            return 1;
        }
    }
    if (!depfile_path.empty()) {
        // The target is the path exactly as given to -o, so the build must name the output the
        // same way for the rule to apply.
        std::string rule = make_escaped(output) + ":";
        for (const std::string& f : result.files) rule += " " + make_escaped(f);
        rule += "\n";
        if (!write_file(depfile_path, rule.data(), rule.size())) {
            std::fprintf(stderr, "varnel-asm: cannot write '%s'\n", depfile_path.c_str());
            return 1;
        }
    }
    return 0;
}
