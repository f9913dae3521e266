/*
 * Runs the whole desktop program around each test on the headless backend. The started_ flag ties
 * the methods together: a shutdown happens only after a successful start, so a test may call
 * stop() itself and TearDown() adds no second one. write_test_cartridge() supplies a small game
 * image for tests that need one loaded.
 */
#include "tests/host/desktop_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/desktop.h"
#include "debugger/message_log.h"
#include "host/controls_dialog.h"
#include "tests/support/machine_fixture.h"

namespace {

void reset_program_state()
{
    // These flags are globals that outlive a test, so they are cleared both before start-up and
    // after shutdown.
    for (const MessageFilter& f : message_filters) *f.flag = 0;
    autofire_a = autofire_b = false;
}

} // namespace

void DesktopTest::SetUp()
{
    headless::reset_all();
    reset_program_state();
    started_ = desktop_startup("");
    ASSERT_TRUE(started_);
}

void DesktopTest::TearDown()
{
    stop();
    reset_program_state();
    headless::reset_all();
}

void DesktopTest::stop()
{
    if (started_) desktop_shutdown();
    started_ = false;
}

bool DesktopTest::restart(const std::string& command_line, const StartOptions& options)
{
    // Stopping first saves the settings, and the store is not reset here, so the new start reads
    // them back.
    stop();
    started_ = desktop_startup(command_line, options);
    return started_;
}

std::string write_test_cartridge(const std::string& name)
{
    std::vector<uint8_t> image(0x80000, 0);
    const char licence[] = " LICENSED BY SNK CORPORATION";
    // The 28 characters fill 0x00-0x1B; the terminator is left out because the start address
    // follows at 0x1C.
    for (int i = 0; i < 28; ++i) image[i] = uint8_t(licence[i]);
    const uint32_t start = 0x200040;
    // Low byte first: 0x200040 is stored as 40 00 20 00.
    for (int i = 0; i < 4; ++i) image[0x1C + i] = uint8_t(start >> (8 * i));
    image[0x23] = 0x10;
    const char title[] = "VARNEL TEST ";
    for (int i = 0; i < 12; ++i) image[0x24 + i] = uint8_t(title[i]);
    image[0x40] = 0x68; // JR -2: spin in place
    image[0x41] = 0xFE;
    // Test programs run side by side: each writes into its own data folder (removed at exit).
    const std::filesystem::path folder = std::filesystem::path(test_data_home_path()) / "cartridges";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    return path;
}
