// The Qt backend's settings store on arbitrary settings files: each input is
// the whole INI file, read through the real store (QSettings in INI format and
// the number reader on top of it), then saved back through the same store.
//
// Checked: each value reads the same twice; saving every value that was read
// succeeds, keeps the file's permissions and gives back what was saved, a
// number that fits 32 bits as its 32-bit pattern and a text as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QString>

#include "fuzz/fuzz_support.h"
#include "platform/qt/qt_platform.h"

namespace {

const char* const names[] = {
    "zoom", "button_a", "button_b", "button_o", "key_a", "key_b", "key_o", "key_u", "key_d", "key_l", "key_r",
    "mainview_x", "mainview_y", "debugview_x", "debugview_y", "codeview_x", "codeview_y", "regview_x",
    "regview_y", "memview_x", "memview_y", "filter_sound", "filter_flags", "filter_cycle", "filter_instr",
    "filter_dma", "filter_eeprom", "filter_bios", "filter_mem", "throttle", "dir",
    // Not ours, but a file may hold them: a group, a key inside one, odd spellings.
    "General", "General/zoom", "Varnel/zoom", "Zoom", "%General",
};

struct Read {
    bool is_number = false, is_text = false;
    int64_t number = 0;
    std::string text;
    bool operator==(const Read&) const = default;
};

Read read(const char* name)
{
    Read r;
    r.is_number = platform::settings_read_number(name, r.number);
    r.is_text = platform::settings_read_text(name, r.text);
    if (!r.is_number) r.number = 0;
    if (!r.is_text) r.text.clear();
    return r;
}

bool fits_32_bits(int64_t v) { return v >= INT32_MIN && v <= int64_t(UINT32_MAX); }

std::string scratch_folder()
{
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/varnel-qt-settings-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        std::atexit([] { std::system(("rm -rf '" + folder + "'").c_str()); });
    }
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A new name for each input: QSettings keeps parsed files by name.
    static int serial = 0;
    const std::string path = scratch_folder() + "/in" + std::to_string(++serial) + ".conf";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
    }
    if (chmod(path.c_str(), 0600) != 0) std::abort();
    qtplatform::set_settings_file(QString::fromStdString(path));

    constexpr size_t count = sizeof names / sizeof names[0];
    Read first[count];
    for (size_t i = 0; i < count; ++i) {
        first[i] = read(names[i]);
        if (!(read(names[i]) == first[i])) __builtin_trap(); // the same file reads the same
    }

    // Save what was read: numbers that fit as numbers, other values as texts.
    if (!platform::settings_begin_write()) __builtin_trap();
    bool written[count] = {};
    for (size_t i = 0; i < count; ++i) {
        const Read& r = first[i];
        if (r.is_number && fits_32_bits(r.number)) {
            platform::settings_write_number(names[i], uint32_t(r.number));
            written[i] = true;
        } else if (r.is_text) {
            platform::settings_write_text(names[i], r.text);
            written[i] = true;
        }
    }
    if (!platform::settings_commit()) __builtin_trap();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || (st.st_mode & 07777) != 0600) __builtin_trap();

    for (size_t i = 0; i < count; ++i) {
        if (!written[i]) continue;
        const Read again = read(names[i]);
        const Read& r = first[i];
        if (r.is_number && fits_32_bits(r.number)) {
            if (!again.is_number || again.number != int64_t(uint32_t(r.number))) __builtin_trap();
        } else if (!again.is_text || again.text != r.text) {
            __builtin_trap();
        }
    }
    unlink(path.c_str());
    return 0;
}
