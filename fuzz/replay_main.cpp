// Replays a corpus without libFuzzer: every file under the folders (or the
// files) named on the command line goes once through LLVMFuzzerTestOneInput,
// in name order. Built by g++ in the normal and sanitizer builds, where it runs
// as a test; a crash or sanitizer report fails it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    // Absolute, because a target may change the current folder (the console's does).
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        const std::filesystem::path p = std::filesystem::absolute(argv[i], error);
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(p)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "%s: no such corpus\n", argv[i]);
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "empty corpus\n");
        return 2;
    }
    for (const auto& path : files) {
        // An input that cannot be read fails the replay: replaying nothing in
        // its place would pass without testing it.
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "%s: cannot open: %s\n", path.c_str(), std::strerror(errno));
            return 2;
        }
        std::vector<char> bytes;
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
        const bool read_error = std::ferror(in);
        std::fclose(in);
        if (read_error) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            return 2;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
