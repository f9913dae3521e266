// A 16-bit stereo RIFF/WAVE file written as frames arrive; the header's sizes are filled in
// when it is closed.
//
//   WavWriter wav;
//   if (!wav.open("out.wav", 48000)) ...;   // nothing is created on failure
//   wav.write(frames, count);                // interleaved left, right
//   wav.close();                             // false when the file could not be completed
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    ~WavWriter() { close(); }
    bool open(const std::string& path, int rate);
    // False (and the file is closed and removed) when the data cannot be written.
    bool write(const int16_t* frames, int count);
    bool close();
    bool is_open() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    void abandon();
    std::FILE* file_ = nullptr;
    std::string path_;
    uint64_t data_bytes_ = 0;
};
