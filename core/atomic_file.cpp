/*
 * Reads and writes whole files so that a reader finds either the old content or the complete new
 * one. A write fills a temporary file beside the target, forces it to disk and renames it; a
 * failure on the way removes the temporary file. Failures of reads and writes come back as false
 * with a sentence in why.
 */
#include "core/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

size_t (*atomic_file_fwrite)(const void* data, size_t size, size_t count, std::FILE* file) = std::fwrite;

bool make_directories(const std::string& folder)
{
    if (folder.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b".
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes when a plain file has the name, so the end result is checked.
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool write_file_atomically(const std::string& path, const uint8_t* data, size_t size, std::string& why)
{
    const size_t slash = path.rfind('/');
    // A slash at index 0 means the parent is the root, which needs no creating.
    if (slash != std::string::npos && slash > 0 && !make_directories(path.substr(0, slash))) {
        why = "cannot create the folder of '" + path + "': " + std::strerror(errno);
        return false;
    }
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        why = "cannot write '" + temporary + "': " + std::strerror(errno);
        return false;
    }
    bool ok = size == 0 || atomic_file_fwrite(data, 1, size, file) == size;
    ok = ok && std::fflush(file) == 0;
    // The data must be on the disk before the rename makes it the file.
    ok = ok && ::fsync(fileno(file)) == 0;
    // fclose stands first so that the file is closed even after an earlier failure; its own error
    // counts too.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        why = "cannot write '" + temporary + "'";
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = "cannot replace '" + path + "': " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool read_whole_file(const std::string& path, size_t max_size, std::vector<uint8_t>& out, std::string& why)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        why = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    // Checked before fopen, which could block on a pipe.
    if (!S_ISREG(st.st_mode)) {
        why = "'" + path + "' is not a regular file";
        return false;
    }
    // The limit is applied before out is sized, so an oversized file costs no memory.
    if (size_t(st.st_size) > max_size) {
        why = "'" + path + "' is larger than " + std::to_string(max_size) + " bytes";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    out.assign(size_t(st.st_size), 0);
    const size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file);
    std::fclose(file);
    // A file that shrank after stat gives fewer bytes and is refused.
    if (got != out.size()) {
        why = "cannot read '" + path + "'";
        return false;
    }
    return true;
}
