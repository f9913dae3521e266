// Third-party homebrew cartridges boot on our firmware: each image runs
// headless in varnel-cli for 600 frames without crashing or hanging, shows a
// picture of more than one colour, raises no memory exception and meets no
// unknown instruction; the ones that print with the system font show their
// text through it.
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/machine_fixture.h"
#include "tests/support/system_font.h"

namespace {

struct Cartridge {
    const char* file;
    std::vector<std::string> text; // lines expected on a scroll plane, drawn with the system font
};

const Cartridge cartridges[] = {
    {"bomberman.ngp", {}},
    {"dynamate.ngp", {}},
    {"mix.ngp", {}},
    {"nf_hello.ngp", {"Hello, World!", "From Anthony!"}},
    {"nf_sprite.ngp", {"Feels like", "Starting over!"}},
    {"pdroms3.ngp", {}},
    {"pocketrace.ngp", {}},
    {"psglib_test.ngp", {"PSG DEMO", "A - NEXT BGM", "B - PREVIOUS BGM", "OPTION - SFX"}},
    {"sample_cc900.ngp", {}},
    {"sample_llvm.ngp", {}},
    {"sodchess.ngp", {}},
    {"template_hello.ngc", {"Hello!", "NGPC Developer"}},
    {"vgmtest.ngp", {"VGM DEMO", "A - CHANGE BGM", "B - PLAY SFX"}},
};

void PrintTo(const Cartridge& cart, std::ostream* os) { *os << cart.file; }

constexpr const char* TIMEOUT_PROGRAM = "/usr/bin/timeout";
constexpr const char* TIME_LIMIT_SECONDS = "120";
constexpr int TIMED_OUT = 124;

std::vector<uint8_t> hex_bytes(std::istream& in, size_t count)
{
    std::vector<uint8_t> bytes;
    for (std::string word; bytes.size() < count && in >> word;) bytes.push_back(uint8_t(std::stoul(word, nullptr, 16)));
    return bytes;
}

// The distinct colours of a PNG screenshot (0 when it cannot be read).
size_t colours_in(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return 0;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) colours.insert(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return colours.size();
}

// The 32 tile numbers of one map row, as text (characters outside 0x20-0x7E as '\0').
std::string map_row_text(const std::vector<uint8_t>& map, int row)
{
    std::string text;
    for (int col = 0; col < 32; ++col) {
        const unsigned entry = map[(row * 32 + col) * 2] | map[(row * 32 + col) * 2 + 1] << 8;
        const unsigned tile = entry & 0x1FF;
        text += tile >= 0x20 && tile <= 0x7E ? char(tile) : '\0';
    }
    return text;
}

class Boot : public ::testing::TestWithParam<Cartridge> {};

TEST_P(Boot, RunsSixHundredFramesToAPicture)
{
    const Cartridge& cart = GetParam();
    const std::string rom = std::string(VARNEL_TESTDATA) + "/roms/" + cart.file;
    if (!std::filesystem::exists(rom)) GTEST_SKIP() << rom << " is not here";
    const std::string shot = std::string(VARNEL_BINARY_DIR) + "/boot_" + cart.file + "_" + std::to_string(getpid()) + ".png";

    std::string out, err;
    const int status = run_program(TIMEOUT_PROGRAM,
                                   {"-k", "5", TIME_LIMIT_SECONDS, VARNEL_CLI, "-e", "filter filter_mem on", "-e",
                                    "filter filter_instr on", "-e", "log", "-e", "reg SR", "-e", "frames 600", "-e",
                                    "screenshot " + shot, "-e", "ram 0x9000 0x1000", "-e", "ram 0xA000 0x1000", "-e",
                                    "log", rom},
                                   out, err);
    ASSERT_NE(status, TIMED_OUT) << "still running after " << TIME_LIMIT_SECONDS << " s";
    ASSERT_EQ(status, 0) << err;

    std::istringstream lines(out);
    // The first log shows loading and reset, "reg SR" marks its end; every
    // log line after the memory dumps came from the game.
    for (std::string line; std::getline(lines, line) && line.rfind("SR=", 0) != 0;) {
    }
    const std::vector<uint8_t> maps = hex_bytes(lines, 0x1000);
    const std::vector<uint8_t> characters = hex_bytes(lines, 0x1000);
    ASSERT_EQ(characters.size(), 0x1000u) << out;
    std::string rest, line;
    while (std::getline(lines, line))
        if (!line.empty()) rest += line + "\n";
    EXPECT_EQ(rest, "") << "memory exceptions or unknown instructions";

    const size_t colours = colours_in(shot);
    std::filesystem::remove(shot);
    EXPECT_GE(colours, 2u) << "the screen is one colour";

    for (const std::string& text : cart.text) {
        bool found = false;
        for (int plane = 0; plane < 2 && !found; ++plane) {
            const std::vector<uint8_t> map(maps.begin() + plane * 0x800, maps.begin() + (plane + 1) * 0x800);
            for (int row = 0; row < 32 && !found; ++row) found = map_row_text(map, row).find(text) != std::string::npos;
        }
        EXPECT_TRUE(found) << "\"" << text << "\" on neither scroll plane";
        for (char c : text) {
            const auto tile = expected_font_tile(static_cast<unsigned char>(c), 3, 0);
            EXPECT_TRUE(std::equal(tile.begin(), tile.end(), characters.begin() + 16 * static_cast<unsigned char>(c)))
                << "tile '" << c << "' is not the system font's glyph";
        }
    }
}

std::string cartridge_name(const ::testing::TestParamInfo<Cartridge>& info)
{
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cartridges, Boot, ::testing::ValuesIn(cartridges), cartridge_name);

} // namespace
