/*
 * Streams 16-bit stereo sound to disk behind a 44-byte header. The header first goes out with a
 * data size of 0, the samples follow while their bytes are counted, and closing seeks back to
 * patch both sizes. A failed write deletes the partial file, whereas a failure while closing
 * leaves it on disk.
 */
#include "host/wav_writer.h"

#include <cstring>

namespace {

// The largest data chunk a RIFF size field can describe.
constexpr uint64_t WAV_DATA_LIMIT = 0xFFFFFFFFull - 36;

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

void header(uint8_t* h, int rate, uint32_t data_bytes)
{
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes, plus the data.
    put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);             // PCM format chunk
    put16(h + 20, 1);              // PCM
    put16(h + 22, 2);              // channels
    put32(h + 24, uint32_t(rate));
    put32(h + 28, uint32_t(rate) * 4);
    put16(h + 32, 4);              // bytes per frame
    put16(h + 34, 16);             // bits per sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
}

} // namespace

bool WavWriter::open(const std::string& path, int rate)
{
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    // Set before the header is written, because abandon removes the file by this name.
    path_ = path;
    data_bytes_ = 0;
    uint8_t h[44];
    header(h, rate, 0);
    // The rate is kept in the header written now; close only patches the sizes.
    if (std::fwrite(h, sizeof h, 1, file_) != 1) {
        abandon();
        return false;
    }
    return true;
}

bool WavWriter::write(const int16_t* frames, int count)
{
    if (!file_ || count <= 0) return file_ != nullptr;
    const uint64_t bytes = uint64_t(count) * 4;
    // The limit keeps 36 + data_bytes_ within 32 bits for close; a block that would pass it is
    // dropped whole.
    if (data_bytes_ + bytes > WAV_DATA_LIMIT) return true; // full: the rest is not kept
    uint8_t buffer[4096];
    int done = 0;
    while (done < count) {
        // 1024 frames of 4 bytes fill the buffer exactly; 1500 frames go out as 1024, then 476.
        const int n = count - done < 1024 ? count - done : 1024;
        for (int i = 0; i < n * 2; ++i) put16(buffer + 2 * i, uint16_t(frames[2 * done + i]));
        if (std::fwrite(buffer, 4, size_t(n), file_) != size_t(n)) {
            abandon();
            return false;
        }
        done += n;
    }
    data_bytes_ += bytes;
    return true;
}

bool WavWriter::close()
{
    if (!file_) return true;
    uint8_t size[4];
    put32(size, uint32_t(36 + data_bytes_));
    bool ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 4, 1, file_) == 1;
    put32(size, uint32_t(data_bytes_));
    ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size, 4, 1, file_) == 1;
    // fclose stands first so that it runs even when patching a size failed.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

void WavWriter::abandon()
{
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
}
