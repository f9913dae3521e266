/*
 * Drives the memory access functions over each kind of address: unmapped space, internal RAM,
 * registers with side effects, the two cartridge windows and the system ROM. The tests plant
 * values straight in the backing arrays, make an access, then look at the result,
 * memory_exception_raised and the lines logged since the last call of new_log_lines. Several cases
 * show that a wide access is judged by its first address alone.
 */
#include "tests/support/machine_fixture.h"

#include <cstdlib>

#include "cartridge/rom.h"
#include "cartridge/system_rom.h"
#include "core/machine.h"
#include "core/timers.h"
#include "debugger/message_log.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"

namespace {

class AddressMap : public MachineTest {
protected:
    void TearDown() override
    {
        // Only some tests insert an image, and the image has to go before the base fixture takes
        // the machine down.
        if (rom_image) unload_rom();
        MachineTest::TearDown();
    }

    // A zero-filled image of `size` bytes whose byte i is (i * 7) & 0xFF.
    void insert_image(uint32_t size)
    {
        // The buffer has its full size whatever `size` is, and calloc leaves the bytes past the
        // image at zero.
        rom_image = static_cast<uint8_t*>(std::calloc(ROM_BUFFER_SIZE, 1));
        rom_size = size;
        for (uint32_t i = 0; i < size; ++i) rom_image[i] = uint8_t(i * 7);
        // Takes no arguments, so rom_image and rom_size must be set first.
        memory_map_cartridge();
    }
};

} // namespace

TEST_F(AddressMap, UnmappedAccessesRaiseExceptionsAndLogUnderTheFilter)
{
    struct Case { uint32_t address; bool read; const char* line; };
    const Case cases[] = {
        {0xC000, true, "Memory Exception: Read from 00C000"},
        {0x1000000, true, "Memory Exception: Read from 1000000"},
        {0x200000, true, "Memory Exception: Read from 200000"}, // no image loaded
        {0x400000, true, "Memory Exception: Read from 400000"},
        {0xFF0000, false, "Memory Exception: Write to FF0000"}, // system ROM is read-only
        {0xA00000, false, "Memory Exception: Write to A00000"},
    };
    filter_mem = 1;
    for (const Case& c : cases) {
        // Cleared for each case, so that a flag left by the previous one cannot pass the check.
        memory_exception_raised = false;
        // Discards the lines logged so far; the later call then returns this access's line alone.
        new_log_lines();
        const uint8_t rom_before = system_rom[0];
        if (c.read) EXPECT_EQ(read_byte(c.address), 0);
        else write_byte(c.address, 0x55);
        EXPECT_TRUE(memory_exception_raised) << c.line;
        EXPECT_EQ(new_log_lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(system_rom[0], rom_before);
    }
}

TEST_F(AddressMap, MutedAndFilteredExceptionsStillRaiseTheFlag)
{
    for (int muted = 0; muted < 2; ++muted) {
        // Each pass silences the log in one way only: pass 0 has the filter off and no muting,
        // pass 1 has the filter on but muted.
        filter_mem = muted; // muted with the filter on, or filter off
        memory_exceptions_muted = muted;
        memory_exception_raised = false;
        new_log_lines();
        EXPECT_EQ(read_long(0xC000), 0u);
        EXPECT_TRUE(memory_exception_raised);
        EXPECT_TRUE(new_log_lines().empty());
    }
    memory_exceptions_muted = false;
}

TEST_F(AddressMap, ReadSideEffects)
{
    // Starts just below the wrap. A read adds one to the stored byte and returns the new value: FE
    // gives FF, then 00, then 01.
    internal_ram[0x70C3] = 0xFE;
    EXPECT_EQ(read_byte(0x70C3), 0xFF);
    EXPECT_EQ(read_byte(0x70C3), 0x00);
    EXPECT_EQ(read_byte(0x70C3), 0x01);
    internal_ram[0x70DE] = 5;
    internal_ram[0x70DF] = 9;
    // The 5 at the first address becomes 6 and the 9 stays, low byte first: 0x0906.
    EXPECT_EQ(read_word(0x70DE), 0x0906); // only the first byte's address counts
    EXPECT_EQ(read_word(0x70C2), 0x0100 | internal_ram[0x70C2]); // word at 0x70C2 covers 0x70C3 without effect
}

TEST_F(AddressMap, ClockRegistersFromLocalTime)
{
    // tm_year counts from 1900 and tm_mon from zero, so month 2 is March and reads as 03. The
    // registers hold the decimal digits as hex nibbles: 45 minutes is 0x45.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 2;
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 7;
    t.tm_wday = 6;
    headless::set_local_time(t);
    EXPECT_EQ(read_byte(0x91), 0x24);
    const uint8_t expected[7] = {0x24, 0x03, 0x02, 0x13, 0x45, 0x07, 0x06};
    // One read of 0x91 refreshed all seven registers, so the rest are looked up directly in RAM.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(internal_ram[0x91 + i], expected[i]) << i;

    // A marker: a refresh would put the day, 02, back here.
    internal_ram[0x93] = 0;
    read_word(0x90); // covers 0x91 but starts at 0x90: no refresh
    EXPECT_EQ(internal_ram[0x93], 0);

    t.tm_year = 2031 - 1900; // 0x31 & 3 = 1 goes to bits 7-4 of 0x97
    t.tm_sec = 60;           // a leap second is taken modulo 60
    headless::set_local_time(t);
    read_byte(0x97);
    EXPECT_EQ(internal_ram[0x91], 0x31);
    EXPECT_EQ(internal_ram[0x96], 0x00);
    EXPECT_EQ(internal_ram[0x97], 0x16);

    headless::fail_local_time(); // registers keep their contents
    // A refresh would replace the marker with the minutes, 0x45.
    internal_ram[0x95] = 0x77;
    read_byte(0x95);
    EXPECT_EQ(internal_ram[0x95], 0x77);
}

TEST_F(AddressMap, TimerRunRegisterWriteClearsStoppedCounters)
{
    // The mask is the inverse of the low four bits written: 0x05 keeps timers 0 and 2 running and
    // clears 1 and 3, mask 0xA.
    struct Case { uint8_t value; uint8_t cleared_mask; };
    for (Case c : {Case{0x0E, 0x1}, Case{0x0F, 0x0}, Case{0x00, 0xF}, Case{0x05, 0xA}}) {
        for (int t = 0; t < 4; ++t) timer_count[t] = uint8_t(10 + t);
        write_byte(0x20, c.value);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(timer_count[t], (c.cleared_mask >> t) & 1 ? 0 : 10 + t) << int(c.value) << " timer " << t;
    }
    for (int t = 0; t < 4; ++t) timer_count[t] = 3;
    // The zero would clear all four counters if it were written at 0x20 itself.
    write_word(0x1F, 0x0000); // covers 0x20 but starts at 0x1F
    for (int t = 0; t < 4; ++t) EXPECT_EQ(timer_count[t], 3);
}

TEST_F(AddressMap, CartridgeWindowsAndZeroSource)
{
    // A 512 KiB image in the window at 0x200000 ends at 0x27FFFF. Reads beyond it give 0 and raise
    // no exception.
    insert_image(0x80000);
    EXPECT_EQ(read_byte(0x27FFFF), uint8_t(0x7FFFF * 7));
    EXPECT_EQ(read_byte(0x280000), 0);
    EXPECT_EQ(read_byte(0x800000), 0);
    EXPECT_EQ(read_long(0x27FFFE), uint32_t(uint8_t(0x7FFFE * 7)) | uint32_t(uint8_t(0x7FFFF * 7)) << 8);
    EXPECT_FALSE(memory_exception_raised);
    // insert_image overwrites rom_image, so the first image must be released before the second
    // goes in.
    unload_rom();

    insert_image(ROM_MAX_SIZE);
    EXPECT_EQ(read_byte(0x800000), uint8_t(0x200000 * 7)); // HI shows the second 2 MiB
    EXPECT_EQ(read_byte(0x9FFFFF), uint8_t(0x3FFFFF * 7));
    EXPECT_EQ(read_word(0x9FFFFF), uint8_t(0x3FFFFF * 7)); // past the image reads 0
    EXPECT_FALSE(memory_exception_raised);
}

TEST_F(AddressMap, CartridgeWritesAreLoggedNeverStored)
{
    insert_image(0x1000);
    filter_eeprom = 1;
    new_log_lines();
    const uint8_t before = read_byte(0x200000);
    write_byte(0x200000, 0x55);
    write_word(0x800010, 0x1234);
    // The log gives the offset inside the window, 0x3FFFFC - 0x200000 = 0x1FFFFC, even though the
    // image is only 0x1000 bytes long.
    write_long(0x3FFFFC, 0xDEADBEEF);
    EXPECT_EQ(read_byte(0x200000), before);
    EXPECT_EQ(new_log_lines(), (std::vector<std::string>{"eeprom: Store: 000000(LO) = 55",
                                                          "eeprom: Store: 000010(HI) = 1234",
                                                          "eeprom: Store: 1FFFFC(LO) = DEADBEEF"}));
    EXPECT_FALSE(memory_exception_raised);
    filter_eeprom = 0;
    write_byte(0x200000, 0x55);
    EXPECT_TRUE(new_log_lines().empty());
}

TEST_F(AddressMap, AccessesAtTheEndOfAStorageRegionStayInside)
{
    // The last byte before unmapped space. A read at 0xC000 raises an exception, but an access
    // that starts inside the region does not.
    internal_ram[0xBFFF] = 0x12;
    EXPECT_EQ(read_long(0xBFFF), 0x12u);  // bytes past the end read 0
    // Low byte first: DD and CC land at 0xBFFE and 0xBFFF, and BB and AA are dropped.
    write_long(0xBFFE, 0xAABBCCDD);       // only the two bytes inside are stored
    EXPECT_EQ(internal_ram[0xBFFE], 0xDD);
    EXPECT_EQ(internal_ram[0xBFFF], 0xCC);
    EXPECT_EQ(read_long(0xBFFE), 0xCCDDu);
    EXPECT_FALSE(memory_exception_raised);

    system_rom[0xFFFF] = 0x9A;
    EXPECT_EQ(read_long(0xFFFFFF), 0x9Au);
}

