// The varnel-cli command reader on arbitrary lines: the input is split at line
// feeds and each line goes to Console::execute, as a script's lines do.
//
// The scratch folder, the current folder while the commands run, holds a real
// cartridge (the demo) as cart.ngc and, deflated, as the only member of
// cart.zip, so load, unload, reset and running reach a game's code.
//
// Commands that only take long because they were asked to (step, frames, run,
// dis, peek and ram with large counts) are capped here, and paths given to
// commands that write files are kept inside the scratch folder; everything else
// runs as typed.
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <unistd.h>

#include <zip.h>
#include <zlib.h>

#include "app/console.h"
#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/message_log.h"
#include "fuzz/fuzz_support.h"

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The words as Console::execute splits them (std::isspace in the "C" locale).
bool is_word_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : line) {
        if (is_word_space(c)) {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

std::string read_file(const char* path)
{
    std::string bytes;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return bytes;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

void put_cartridge_in_scratch()
{
    const std::string image = read_file(VARNEL_FUZZ_CARTRIDGE);
    if (image.size() < 0x40) {
        std::fprintf(stderr, "console fuzz: cannot read the cartridge %s\n", VARNEL_FUZZ_CARTRIDGE);
        std::abort();
    }
    fuzz_write_file(fuzz_scratch_file("cart.ngc"), reinterpret_cast<const uint8_t*>(image.data()), image.size());
    zipFile zip = zipOpen64(fuzz_scratch_file("cart.zip").c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    if (!zip ||
        zipOpenNewFileInZip64(zip, "cart.ngc", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, image.data(), unsigned(image.size())) != ZIP_OK || zipCloseFileInZip(zip) != ZIP_OK ||
        zipClose(zip, nullptr) != ZIP_OK) {
        std::fprintf(stderr, "console fuzz: cannot write cart.zip\n");
        std::abort();
    }
}

bool acceptable(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    if (w.empty()) return true;
    const std::string& name = w[0];
    // Counts: steps, frames (each up to 132,097 steps), lines and bytes printed.
    struct Cap { const char* name; size_t arg; unsigned long long most; bool without; };
    static const Cap caps[] = {
        {"step", 1, 20000, true}, {"run", 1, 20000, false}, {"frames", 1, 1, true},
        {"dis", 2, 2048, true},   {"peek", 2, 65536, true}, {"ram", 2, 65536, true},
    };
    for (const Cap& c : caps) {
        if (name != c.name) continue;
        if (w.size() <= c.arg) return c.without; // run's default is ten million steps
        unsigned long long n = 0;
        if (!parse_number(w[c.arg], n)) return true; // an error, quickly
        return n <= c.most;
    }
    // Files written by commands land in the scratch folder only.
    if (name == "screenshot") return line.find('/') == std::string::npos;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start_machine();
    static bool in_scratch = false;
    if (!in_scratch) {
        in_scratch = true;
        const std::string dir = fuzz_scratch_file("");
        if (chdir(dir.c_str()) != 0) std::abort();
        put_cartridge_in_scratch();
    }
    // Each input starts from the same machine.
    unload_rom();
    fuzz_set_all_filters(false);
    clear_debug_log();
    machine_reset();
    static NullBuffer null_buffer;
    static std::ostream null_out(&null_buffer);
    Console console(null_out, null_out);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (acceptable(line) && console.execute(line) == ConsoleResult::Quit) break;
        start = end + 1;
    }
    unload_rom();
    return 0;
}
