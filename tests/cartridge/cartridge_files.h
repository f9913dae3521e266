// Files for the cartridge tests, made on the spot: a scratch folder, raw images
// with a chosen header, and zip archives written with minizip's zip writer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct HeaderFields {
    uint32_t start_address = 0x200040;
    uint16_t catalogue = 0;
    uint8_t sub_number = 0;
    uint8_t color_mode = 0x10;
    std::string title = "TEST CART   "; // 12 bytes (shorter is zero-filled)
};

// An image of size bytes: the licence text, the header fields, and a pattern
// (byte i = i * 7 + (i >> 16)) after 0x40 so misplaced reads show.
std::string make_image(uint32_t size, const HeaderFields& header = {});
uint8_t pattern_byte(uint32_t offset);

void write_file(const std::string& path, const std::string& bytes);

enum class ZipMethod { Stored, Deflated };
struct ZipMember {
    std::string name;
    std::string data;
    ZipMethod method = ZipMethod::Deflated;
    // When set, data goes in as it is (already compressed, or not at all) and the
    // archive claims this uncompressed size.
    std::optional<uint64_t> claimed_size = std::nullopt;
    // Rewrite the member's fields in both headers after writing: the compression
    // method (for methods the writer does not offer), the general purpose flags,
    // the CRC-32.
    std::optional<uint16_t> method_override = std::nullopt;
    std::optional<uint16_t> flags_override = std::nullopt;
    std::optional<uint32_t> crc_override = std::nullopt;
};
void write_zip(const std::string& path, const std::vector<ZipMember>& members);
