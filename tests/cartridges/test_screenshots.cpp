// Screenshot baselines of the third-party cartridges: each image runs the
// script in scripts/<name>.txt (frames and inputs) in varnel-cli, and the frame
// buffer after it must equal baselines/<name>.png exactly; the hicolor title
// pictures also under the one-clock-per-state timing (<name>_spec.png).
// VARNEL_REBASELINE=1 writes the pictures instead of comparing them; look at
// every one before committing it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/machine_fixture.h"
#include "tests/support/png_file.h"

namespace {

// One row is one test: the rom picks the script, and rom and timing together pick the picture.
struct Baseline {
    const char* rom;
    const char* timing; // "hardware" or "spec"
};

// The names built from these rows must be unique, since googletest rejects a repeated test name.
// Two roms that differ only after the first dot would also share a script and a picture.
const Baseline baselines[] = {
    {"bomberman.ngp", "hardware"},     {"bomberman.ngp", "spec"},   {"dynamate.ngp", "hardware"},
    {"dynamate.ngp", "spec"},          {"mix.ngp", "hardware"},     {"mix.ngp", "spec"},
    {"nf_hello.ngp", "hardware"},      {"nf_sprite.ngp", "hardware"}, {"pdroms3.ngp", "hardware"},
    {"pdroms3.ngp", "spec"},           {"pocketrace.ngp", "hardware"}, {"psglib_test.ngp", "hardware"},
    {"sample_cc900.ngp", "hardware"},  {"sample_llvm.ngp", "hardware"}, {"sodchess.ngp", "hardware"},
    {"template_hello.ngc", "hardware"}, {"vgmtest.ngp", "hardware"},
};

// Cuts at the first dot, so "template_hello.ngc" gives "template_hello"; with no dot, find gives
// npos and the whole name comes back.
std::string stem(const Baseline& b)
{
    const std::string rom = b.rom;
    return rom.substr(0, rom.find('.'));
}

// {"mix.ngp", "spec"} gives "mix_spec" and the "hardware" row plain "mix". The result is also the
// test's name, so it may hold only letters, digits and underscores.
std::string baseline_name(const Baseline& b)
{
    return stem(b) + (std::string(b.timing) == "spec" ? "_spec" : "");
}

void PrintTo(const Baseline& b, std::ostream* os) { *os << baseline_name(b); }

class Screenshot : public ::testing::TestWithParam<Baseline> {};

TEST_P(Screenshot, MatchesTheBaseline)
{
    const Baseline& b = GetParam();
    const std::string rom = std::string(VARNEL_TESTDATA) + "/roms/" + b.rom;
    if (!std::filesystem::exists(rom)) GTEST_SKIP() << rom << " is not here";
    const std::string here = VARNEL_CARTRIDGE_TESTS;
    const std::string expected = here + "/baselines/" + baseline_name(b) + ".png";
    // The process id keeps test processes running side by side from overwriting each other's
    // picture.
    const std::string shot =
        std::string(VARNEL_BINARY_DIR) + "/shot_" + baseline_name(b) + "_" + std::to_string(getpid()) + ".png";

    // The timing goes before the script's lines so that every scripted frame runs under it.
    std::vector<std::string> args = {"-e", std::string("timing ") + b.timing};
    std::ifstream script(here + "/scripts/" + stem(b) + ".txt");
    ASSERT_TRUE(script) << "no script for " << b.rom;
    for (std::string line; std::getline(script, line);) args.insert(args.end(), {"-e", line});
    args.insert(args.end(), {"-e", "screenshot " + shot, rom});
    std::string out, err;
    ASSERT_EQ(run_cli(args, out, err), 0) << err;

    const char* rebaseline = std::getenv("VARNEL_REBASELINE");
    // Reached only after a run with status 0, so a failed run leaves the old baseline in place.
    if (rebaseline && std::string(rebaseline) == "1") {
        std::filesystem::copy_file(shot, expected, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(shot);
        GTEST_SKIP() << "wrote " << expected;
    }
    unsigned w = 0, h = 0, ew = 0, eh = 0;
    const std::vector<uint32_t> got = read_png_pixels(shot, w, h);
    // Removed before the assertions, because a failing ASSERT returns at once and would leave the
    // file behind.
    std::filesystem::remove(shot);
    const std::vector<uint32_t> want = read_png_pixels(expected, ew, eh);
    ASSERT_FALSE(want.empty()) << "no baseline " << expected << " (VARNEL_REBASELINE=1 writes it)";
    ASSERT_EQ(w, ew);
    ASSERT_EQ(h, eh);
    size_t differing = 0;
    // Stops at the shorter picture, so it relies on the size checks above; counting all
    // differences tells a stray pixel from a changed screen.
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) differing += got[i] != want[i];
    EXPECT_EQ(differing, 0u) << "pixels differ from " << expected;
}

std::string test_name(const ::testing::TestParamInfo<Baseline>& info) { return baseline_name(info.param); }

INSTANTIATE_TEST_SUITE_P(Cartridges, Screenshot, ::testing::ValuesIn(baselines), test_name);

} // namespace
