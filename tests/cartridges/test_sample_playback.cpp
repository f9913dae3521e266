// psglib_test plays its sample through micro-DMA channel 0, started by timer
// 2, writing words to the DACs at 0xA2; the channel's end interrupt puts
// 0x5555 back into 0xB8 and the program goes on. Before micro-DMA existed the
// end never came and the Z80 stayed stopped for good.
#include <filesystem>
#include <sstream>

#include "tests/support/machine_fixture.h"

namespace {

TEST(SamplePlayback, PsglibSampleEndsAndTheZ80RunsAgain)
{
    const std::string rom = std::string(VARNEL_TESTDATA) + "/roms/psglib_test.ngp";
    if (!std::filesystem::exists(rom)) GTEST_SKIP() << rom << " is not here";
    for (const char* timing : {"hardware", "spec"}) {
        std::string out, err;
        ASSERT_EQ(run_cli({"-e", std::string("timing ") + timing, "-e", "frames 200", "-e", "input 0x40", "-e",
                           "frames 5", "-e", "input 0", "-e", "frames 2", "-e", "ram 0xB8 2", "-e", "ram 0x7C 1", "-e",
                           "frames 100", "-e", "ram 0xB8 2", "-e", "ram 0x7C 1", "-e", "input 0x10", "-e", "frames 5",
                           "-e", "input 0", "-e", "frames 100", "-e", "ram 0xB8 2", "-e", "z80", "-e", "frames 1",
                           "-e", "z80", rom},
                          out, err), 0) << err;
        std::istringstream lines(out);
        std::vector<std::string> l;
        for (std::string line; std::getline(lines, line);) l.push_back(line);
        ASSERT_EQ(l.size(), 7u) << out;
        EXPECT_EQ(l[0], "AA 55") << timing << ": Option starts the sample (0x55AA: DAC on, Z80 held)";
        EXPECT_EQ(l[1], "12") << timing << ": channel 0 waits for timer 2";
        EXPECT_EQ(l[2], "55 55") << timing << ": the end interrupt put 0x5555 back";
        EXPECT_EQ(l[3], "00") << timing << ": the channel stopped at count 0";
        EXPECT_EQ(l[4], "55 55") << timing << ": after A the program still runs the Z80";
        EXPECT_NE(l[5], l[6]) << timing << ": the Z80 is running";
    }
}

} // namespace
