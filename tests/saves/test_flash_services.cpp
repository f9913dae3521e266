// The firmware's flash services on a cartridge's chip, by SWI 1 and by a
// direct call: what they store, their results, and that they keep every
// register but RA3.
#include <cstring>

#include "cartridge/rom.h"
#include "cpu/registers.h"
#include "host/rom_commands.h"
#include "memory/memory.h"
#include "tests/cartridge/cartridge_files.h"
#include "tests/firmware/firmware_fixture.h"

namespace {

constexpr uint8_t RA3 = 0x30, RB3 = 0x35, BC3 = 0x34, XDE3 = 0x38, XHL3 = 0x3C;
constexpr uint8_t FLASHWRITE = 6, FLASHALLERS = 7, FLASHERS = 8;
constexpr uint32_t SOURCE = 0x5000;

class FlashServices : public FirmwareTest {
protected:
    ScratchDir dir;
    void SetUp() override
    {
        FirmwareTest::SetUp();
        write_file(dir.file("game.ngp"), make_image(0x6800));
        ASSERT_TRUE(load_rom_command(dir.file("game.ngp").c_str()));
        set_XSP(STACK_TOP);
        for (int i = 0; i < 0x400; ++i) internal_ram[SOURCE + i] = uint8_t(i * 13 + 1);
    }
    // Calls a service; RA3 afterwards. Checks that only RA3 changed.
    int call_service(Convention convention, uint8_t function, uint8_t chip, uint8_t block = 0, uint16_t units = 0,
                     uint32_t destination = 0)
    {
        for (int i = 0; i < 76; ++i) regs.bytes[i] = uint8_t(i * 29 + 3);
        regs.SR = 0xB895;
        set_XSP(STACK_TOP);
        write_code_byte(RA3, chip);
        write_code_word(BC3, units);
        if (function != FLASHWRITE) write_code_byte(RB3, block); // RB3 is RBC3's high byte
        write_code_long(XHL3, SOURCE);
        write_code_long(XDE3, destination);
        if (!call(convention, function)) {
            ADD_FAILURE() << "the service did not return";
            return -1;
        }
        EXPECT_EQ(regs.SR, entry_SR) << "mask and flags come back";
        std::vector<int> changed = changed_register_bytes(entry_registers, register_bytes());
        std::erase_if(changed, [](int b) { return b == RA3 || b >= 76; });
        EXPECT_TRUE(changed.empty()) << "register byte changed: " << (changed.empty() ? -1 : changed[0]);
        return read_code_byte(RA3);
    }
};

TEST_F(FlashServices, EraseThenWriteStoresTheSaveWhereGamesReadIt)
{
    for (Convention convention : {Convention::Swi, Convention::DirectCall}) {
        SCOPED_TRACE(convention_name(convention));
        // The pairs the homebrew save code uses: block 30 at 0x1E0000, block 0x21 at 0x1FA000.
        for (auto [block, offset] : {std::pair{30, 0x1E0000u}, std::pair{0x21, 0x1FA000u}}) {
            EXPECT_EQ(call_service(convention, FLASHERS, 0, uint8_t(block)), 0);
            EXPECT_EQ(read_long(0x200000 + offset), 0xFFFFFFFFu);
            EXPECT_EQ(call_service(convention, FLASHWRITE, 0, 0, 4, offset), 0);
            EXPECT_EQ(std::memcmp(&rom_image[offset], &internal_ram[SOURCE], 0x400), 0);
            EXPECT_EQ(read_byte(0x200000 + offset + 0x400), 0xFF) << "no more than asked";
        }
    }
}

TEST_F(FlashServices, BadChipsBlocksAndRangesAnswerFF)
{
    const uint8_t kept = rom_image[0x1E0000];
    EXPECT_EQ(call_service(Convention::Swi, FLASHERS, 0, 35), 0xFF) << "block 35 of 0-34";
    EXPECT_EQ(call_service(Convention::Swi, FLASHERS, 1, 0), 0xFF) << "no second chip";
    EXPECT_EQ(call_service(Convention::Swi, FLASHERS, 2, 0), 0xFF);
    EXPECT_EQ(call_service(Convention::Swi, FLASHWRITE, 0, 0, 1, 0x1FFF01), 0xFF) << "past the chip's end";
    EXPECT_EQ(rom_image[0x1E0000], kept);
    // Writing over data that is not erased sets 1 over 0: the chip fails, the
    // service says so and leaves the chip reading its array again.
    EXPECT_EQ(call_service(Convention::Swi, FLASHERS, 0, 30), 0);
    EXPECT_EQ(call_service(Convention::Swi, FLASHWRITE, 0, 0, 1, 0x1E0000), 0);
    for (int i = 0; i < 0x100; ++i) internal_ram[SOURCE + i] = uint8_t(~internal_ram[SOURCE + i]);
    EXPECT_EQ(call_service(Convention::Swi, FLASHWRITE, 0, 0, 1, 0x1E0000), 0xFF);
    EXPECT_EQ(read_byte(0x200040), rom_image[0x40]);
}

TEST_F(FlashServices, FlashAllErsClearsTheWholeChip)
{
    EXPECT_EQ(call_service(Convention::DirectCall, FLASHALLERS, 0), 0);
    EXPECT_EQ(read_long(0x200000), 0xFFFFFFFFu);
    EXPECT_EQ(read_long(0x3FFFFC), 0xFFFFFFFFu);
}

} // namespace
