#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/startup.h"
#include "debugger/message_log.h"
#include "platform/headless/headless.h"

namespace {

std::string scratch_dir;

void remove_scratch_dir()
{
    std::error_code ignored;
    if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir, ignored);
}

} // namespace

void fuzz_start_machine()
{
    static bool started = false;
    if (started) return;
    started = true;
    headless::reset_all();
    fuzz_set_all_filters(false);
    headless_startup("");
}

void fuzz_set_all_filters(bool on)
{
    for (const MessageFilter& f : message_filters) *f.flag = on ? 1 : 0;
}

std::string fuzz_scratch_file(const std::string& name)
{
    if (scratch_dir.empty()) {
        char pattern[] = "/tmp/varnel-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("varnel fuzz: mkdtemp");
            std::abort();
        }
        scratch_dir = pattern;
        std::atexit(remove_scratch_dir);
    }
    return scratch_dir + "/" + name;
}

void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

size_t FuzzInput::bytes(uint8_t* out, size_t n)
{
    const size_t count = n < remaining() ? n : remaining();
    if (count) std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return count;
}
