/*
 * Builds the input for cartridge tests: scratch folders, synthetic ROM images and zip archives
 * whose headers can be made to lie. An image is a header from the given fields followed by bytes
 * computed from their offset, so a test can tell where any byte came from. An archive is first
 * written in full through minizip, then reopened as plain bytes to overwrite header fields. That
 * order matters, because the central directory exists only after the archive is closed. Failures
 * to create or write throw std::runtime_error.
 */
#include "tests/cartridge/cartridge_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <zip.h>
#include <zlib.h>

ScratchDir::ScratchDir()
{
    char name[] = "/tmp/varnel-cart-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

ScratchDir::~ScratchDir()
{
    // The overload that takes an error code reports failure there, so the destructor does not
    // throw during cleanup.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The product alone repeats every 256 bytes; the second term sets 64 KB blocks apart. Offset 0x40
// gives 0xC0, while 0x10040 gives 0xC1.
uint8_t pattern_byte(uint32_t offset) { return uint8_t(offset * 7 + (offset >> 16)); }

std::string make_image(uint32_t size, const HeaderFields& h)
{
    std::string image(size, '\0');
    std::string header(0x40, '\0');
    std::memcpy(&header[0], " LICENSED BY SNK CORPORATION", 28);
    for (int i = 0; i < 4; ++i) header[0x1C + i] = char(h.start_address >> (8 * i));
    header[0x20] = char(h.catalogue);
    header[0x21] = char(h.catalogue >> 8);
    header[0x22] = char(h.sub_number);
    header[0x23] = char(h.color_mode);
    for (size_t i = 0; i < 12 && i < h.title.size(); ++i) header[0x24 + i] = h.title[i];
    // A size below 0x40 cuts the header short. A title under 12 characters leaves zero bytes after
    // it, not spaces.
    for (uint32_t i = 0; i < size; ++i) image[i] = i < 0x40 ? header[i] : char(pattern_byte(i));
    return image;
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

namespace {

// Overwrites `width` bytes of every local and central header of the member:
// local_at and central_at are the field's offsets in the two headers.
void patch_field(const std::string& path, const std::string& member, size_t local_at, size_t central_at,
                 uint32_t value, int width)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string zip = s.str();
    in.close();
    // The name follows the local header at +30 and the central header at +46.
    auto patch_all = [&](const char* signature, size_t field_at, size_t name_at) {
        for (size_t at = zip.find(signature, 0, 4); at != std::string::npos; at = zip.find(signature, at + 4, 4)) {
            if (zip.compare(at + name_at, member.size(), member) != 0) continue;
            // Bytes are replaced in place, low byte first, so the archive keeps its length and the
            // offsets stored in it stay valid.
            for (int i = 0; i < width; ++i) zip[at + field_at + i] = char(value >> (8 * i));
        }
    };
    patch_all("PK\x03\x04", local_at, 30);
    patch_all("PK\x01\x02", central_at, 46);
    write_file(path, zip);
}

} // namespace

void write_zip(const std::string& path, const std::vector<ZipMember>& members)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("zipOpen64 failed for " + path);
    for (const ZipMember& m : members) {
        zip_fileinfo info{};
        // A claimed size selects raw mode: the data goes in exactly as given, without compression,
        // and the claimed size is recorded as the uncompressed size. For a deflated member the
        // data must therefore be a deflate stream already.
        const bool raw = m.claimed_size.has_value();
        const int method = m.method == ZipMethod::Stored ? 0 : Z_DEFLATED;
        const int level = m.method == ZipMethod::Stored ? 0 : Z_DEFAULT_COMPRESSION;
        // In a 32-bit size field 0xFFFFFFFF is the mark for a zip64 value, so zip64 starts at that
        // number and not above it.
        const bool zip64 = raw && *m.claimed_size >= 0xFFFFFFFFull;
        if (zipOpenNewFileInZip2_64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, raw,
                                    zip64) != ZIP_OK)
            throw std::runtime_error("zipOpenNewFileInZip failed for " + m.name);
        if (!m.data.empty() && zipWriteInFileInZip(zip, m.data.data(), unsigned(m.data.size())) != ZIP_OK)
            throw std::runtime_error("zipWriteInFileInZip failed for " + m.name);
        const int closed = raw ? zipCloseFileInZipRaw64(zip, *m.claimed_size,
                                                        crc32(0, reinterpret_cast<const Bytef*>(m.data.data()),
                                                              uInt(m.data.size())))
                               : zipCloseFileInZip(zip);
        if (closed != ZIP_OK) throw std::runtime_error("zipCloseFileInZip failed for " + m.name);
    }
    if (zipClose(zip, nullptr) != ZIP_OK) throw std::runtime_error("zipClose failed for " + path);
    for (const ZipMember& m : members) {
        // The central header has one more two-byte field near its start, so each of these fields
        // sits two bytes further on than in the local header.
        if (m.flags_override) patch_field(path, m.name, 6, 8, *m.flags_override, 2);
        if (m.method_override) patch_field(path, m.name, 8, 10, *m.method_override, 2);
        if (m.crc_override) patch_field(path, m.name, 14, 16, *m.crc_override, 4);
    }
}
