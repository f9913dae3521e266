// Save states: a state taken mid-game and loaded again replays the same
// frames; the reader refuses anything it did not write for this cartridge and
// then leaves the machine alone; varnel-cli's `state` command.
#include <zlib.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "core/save_state.h"
#include "core/timers.h"
#include "host/rom_commands.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "sound/z80_link.h"
#include "sound/z80core.h"
#include "tests/support/machine_fixture.h"
#include "video/renderer.h"

namespace {

std::string testdata_rom(const char* name) { return std::string(VARNEL_TESTDATA) + "/roms/" + name; }

class SaveStateTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        std::tm t{};
        t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 22, t.tm_hour = 8;
        headless::set_local_time(t); // the clock registers must not tick between the two runs
    }
    void run_frames(int n)
    {
        const uint64_t target = vblank_frames + uint64_t(n);
        while (vblank_frames < target) emulate_step();
    }
    // The picture and RAM, the two things a player sees the game keep.
    std::vector<uint8_t> picture_and_ram()
    {
        std::vector<uint8_t> v(reinterpret_cast<const uint8_t*>(frame_buffer),
                               reinterpret_cast<const uint8_t*>(frame_buffer) + sizeof frame_buffer);
        v.insert(v.end(), internal_ram, internal_ram + INTERNAL_RAM_SIZE);
        return v;
    }
};

// The name of the first record whose bytes differ between two states of one layout.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size()) return "sizes differ";
    size_t p = 28;
    for (size_t i = 0; i < state_block_count; ++i) {
        const size_t header = 1 + a[p] + 4;
        const size_t size = size_t(a[p + header - 4]) | size_t(a[p + header - 3]) << 8 | size_t(a[p + header - 2]) << 16 |
                            size_t(a[p + header - 1]) << 24;
        if (size != (size_t(b[p + header - 4]) | size_t(b[p + header - 3]) << 8 | size_t(b[p + header - 2]) << 16 |
                     size_t(b[p + header - 1]) << 24))
            return std::string(state_blocks[i].name) + " (its size)";
        if (std::memcmp(&a[p + header], &b[p + header], size) != 0) return state_blocks[i].name;
        p += header + size;
    }
    return "the checksum only";
}

struct Cartridge {
    std::string path;
    bool z80_plays; // its sound program runs within the first 300 frames
};

TEST_F(SaveStateTest, LoadingAStateReplaysTheSameFrames)
{
    const Cartridge cartridges[] = {
        {VARNEL_DEMO_IMAGE, true},
        {testdata_rom("vgmtest.ngp"), true},    // Z80 music driver
        {testdata_rom("psglib_test.ngp"), true}, // micro-DMA driven sound
        {testdata_rom("bomberman.ngp"), true},
    };
    for (const Cartridge& c : cartridges) {
        SCOPED_TRACE(c.path);
        if (!std::filesystem::exists(c.path)) continue; // third-party images are optional
        ASSERT_TRUE(load_rom_command(c.path.c_str()));
        run_frames(300);
        if (c.z80_plays) {
            EXPECT_EQ(z80_enable(), 0x5555) << "the Z80 is not running at the save";
        }

        std::vector<uint8_t> saved, a_state, b_state;
        save_state(saved);
        run_frames(300);
        const std::vector<uint8_t> a = picture_and_ram();
        save_state(a_state);

        std::string why;
        ASSERT_TRUE(load_state(saved.data(), saved.size(), why)) << why;
        run_frames(300);
        const std::vector<uint8_t> b = picture_and_ram();
        save_state(b_state);

        EXPECT_TRUE(a == b);
        EXPECT_TRUE(a_state == b_state) << "first difference: " << first_difference(a_state, b_state);
        EXPECT_FALSE(saved == a_state) << "the game stood still; the test shows nothing";
    }
}

std::vector<uint8_t> with_checksum(std::vector<uint8_t> s)
{
    s.resize(s.size() - 4);
    const uint32_t crc = uint32_t(crc32(0L, s.data(), uInt(s.size())));
    for (int i = 0; i < 4; ++i) s.push_back(uint8_t(crc >> (8 * i)));
    return s;
}

void put32(std::vector<uint8_t>& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = uint8_t(v >> (8 * i));
}

TEST_F(SaveStateTest, ReaderRefusesForeignOrDamagedStatesAndChangesNothing)
{
    ASSERT_TRUE(load_rom_command(VARNEL_DEMO_IMAGE));
    run_frames(20);
    std::vector<uint8_t> good;
    save_state(good);
    run_frames(20); // the machine now differs from the state

    // The first record's name starts at byte 29, its size follows the name.
    const size_t first_name = 29, first_size = first_name + std::strlen(state_blocks[0].name);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    std::vector<Case> cases;
    auto changed = [&](auto edit, bool fix_checksum) {
        std::vector<uint8_t> s = good;
        edit(s);
        return fix_checksum ? with_checksum(s) : s;
    };
    cases.push_back({"empty", {}, "not a Varnel save state"});
    cases.push_back({"magic", changed([](auto& s) { s[0] = 'W'; }, true), "not a Varnel save state"});
    cases.push_back({"older version", changed([](auto& s) { put32(s, 16, STATE_VERSION - 1); }, true), "format version"});
    cases.push_back({"other cartridge", changed([](auto& s) { s[20] ^= 1; }, true), "another cartridge"});
    cases.push_back({"record count", changed([](auto& s) { put32(s, 24, uint32_t(state_block_count + 1)); }, true), "records"});
    cases.push_back({"record name", changed([&](auto& s) { s[first_name] ^= 0x20; }, true), "expected 'cpu.registers'"});
    cases.push_back({"record size", changed([&](auto& s) { put32(s, first_size, state_blocks[0].size - 1); }, true), "bytes, expected"});
    cases.push_back({"flipped data bit", changed([](auto& s) { s[s.size() / 2] ^= 4; }, false), "checksum"});
    cases.push_back({"cut short", changed([](auto& s) { s.resize(s.size() - 100); }, true), "ends inside"});
    cases.push_back({"trailing bytes", changed([](auto& s) { s.insert(s.end() - 4, 3, uint8_t(0)); }, true), "after its last record"});

    std::vector<uint8_t> before, after;
    save_state(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(load_state(c.bytes.data(), c.bytes.size(), why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        save_state(after);
        EXPECT_TRUE(before == after) << "changed: " << first_difference(before, after);
    }

    // Without the cartridge it was made for, the same good state is refused.
    unload_rom_command();
    std::string why;
    EXPECT_FALSE(load_state(good.data(), good.size(), why));
    EXPECT_NE(why.find("another cartridge"), std::string::npos) << why;
}

TEST(SaveStateCli, StateSaveAndLoadRoundTripAndErrorsLeaveTheMachineAlone)
{
    const std::string dir = std::filesystem::temp_directory_path() / ("varnel-state-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/slot one.state"; // a path with a space
    std::string out, err;
    ASSERT_EQ(run_cli({"-e", "frames 30", "-e", "state save " + file, "-e", "frames 30", "-e", "reg PC", "-e",
                       "state load " + file, "-e", "frames 30", "-e", "reg PC", VARNEL_DEMO_IMAGE},
                      out, err),
              0)
        << err;
    // The PC after the load and 30 frames is the PC after the save and 30 frames.
    std::istringstream lines(out);
    std::vector<std::string> pcs;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PC=", 0) == 0) pcs.push_back(line);
    ASSERT_EQ(pcs.size(), 2u) << out;
    EXPECT_EQ(pcs[0], pcs[1]);

    // A damaged file: error and status 2 (that the machine stays as it was is
    // the reader's test above).
    std::ofstream(dir + "/bad.state") << "VARNEL-STATE but nothing else";
    EXPECT_EQ(run_cli({"-e", "state load " + dir + "/bad.state", VARNEL_DEMO_IMAGE}, out, err), 2);
    EXPECT_NE(err.find("error: cannot load the state"), std::string::npos) << err;
    EXPECT_EQ(run_cli({"-e", "state save"}, out, err), 2);
    EXPECT_NE(err.find("usage: state save|load FILE"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
