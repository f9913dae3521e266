// Whole-file reads and writes for saves and states.
//
//   std::string why;
//   if (!write_file_atomically("/x/game.flash", bytes.data(), bytes.size(), why)) debug_log("%s", why.c_str());
//   std::vector<uint8_t> back;
//   if (read_whole_file("/x/game.flash", 1 << 20, back, why)) ...
//
// A write goes to "<path>.tmp", is flushed to the disk and then renamed over
// the old file in one step, so a write cut short at any byte leaves the old
// file as it was. Missing parent folders are created.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

bool write_file_atomically(const std::string& path, const uint8_t* data, size_t size, std::string& why);
// Only regular files of at most max_size bytes; false with a sentence in why.
bool read_whole_file(const std::string& path, size_t max_size, std::vector<uint8_t>& out, std::string& why);
// mkdir -p; true when the folder exists afterwards.
bool make_directories(const std::string& folder);
bool file_exists(const std::string& path);

// The write call the atomic writer uses (std::fwrite); tests swap it to cut a
// write short.
extern size_t (*atomic_file_fwrite)(const void* data, size_t size, size_t count, std::FILE* file);
