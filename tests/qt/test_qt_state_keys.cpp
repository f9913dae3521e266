// Shift+F1-F4 save a state and F1-F4 load it, through the menu items' keys.
#include <QTest>

#include <filesystem>
#include <fstream>
#include <vector>

#include "cartridge/flash_save.h"
#include "host/main_window.h"
#include "host/rom_commands.h"
#include "host/state_slots.h"
#include "memory/memory.h"
#include "platform/qt/qt_platform.h"
#include "tests/qt/qt_fixture.h"

namespace {

using QtStateKeys = QtDesktop;

TEST_F(QtStateKeys, ShiftF2SavesAndF2LoadsTheSlot)
{
    // A cartridge that spins at its start address.
    std::vector<char> image(0x8000, 0);
    // The bytes 40 00 20 00 from 0x1C read, low byte first, as 0x200040: offset 0x40 of an image
    // mapped at 0x200000, where the next line puts the loop.
    image[0x1C] = 0x40, image[0x1E] = 0x20, image[0x23] = 0x10;
    image[0x40] = char(0x68), image[0x41] = char(0xFE);
    const std::string cart = folder_.filePath("keys.ngc").toStdString();
    std::ofstream(cart, std::ios::binary).write(image.data(), std::streamsize(image.size()));
    state_dir = folder_.filePath("states").toStdString();
    ASSERT_TRUE(load_rom_command(cart.c_str()));

    QWidget* client = qtplatform::picture_widget(main_window);
    internal_ram[0x5000] = 0x5A;
    QTest::keyClick(client, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(std::filesystem::exists(state_slot_path(2)));
    EXPECT_FALSE(std::filesystem::exists(state_slot_path(1)));
    // Wiped after the save, so the 0x5A expected below has to come from the loaded state.
    internal_ram[0x5000] = 0;
    QTest::keyClick(client, Qt::Key_F2);
    EXPECT_EQ(internal_ram[0x5000], 0x5A);
    // state_dir is a global that outlives the test, so it must not go on naming a folder made for
    // this one.
    state_dir.clear();
}

} // namespace
