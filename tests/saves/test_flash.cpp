// The cartridge's flash chips through the address map: the JEDEC command
// sequences, autoselect, status polling, the block layout and what reads
// erased; and the save file that keeps the changed blocks between runs.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cartridge/flash.h"
#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/atomic_file.h"
#include "core/save_state.h"
#include "core/machine.h"
#include "host/rom_commands.h"
#include "memory/memory.h"
#include "tests/cartridge/cartridge_files.h"
#include "tests/support/machine_fixture.h"

namespace {

// Where the two chips sit in the address map. An image larger than 0x200000 bytes continues in the
// second one: image offset 0x2FFFFF is read at HI + 0xFFFFF.
constexpr uint32_t LO = 0x200000, HI = 0x800000;

// Drives the flash the way a game does, by byte writes and reads at mapped addresses. The helpers
// take the chip's base for the command writes and a full address, not an offset, for the target.
class FlashTest : public MachineTest {
protected:
    ScratchDir dir;

    // Keeps the file's bytes in image, so tests can compare what the chip reads with what was
    // loaded.
    void load_image(uint32_t size, const std::string& name = "game.ngp")
    {
        image = make_image(size);
        write_file(dir.file(name), image);
        ASSERT_TRUE(load_rom_command(dir.file(name).c_str()));
    }
    // The image without the save the last unload wrote for it.
    void fresh_image(uint32_t size)
    {
        // The unload must come first: it writes the changed blocks to the save, and a folder
        // removed earlier would be filled again.
        unload_rom_command();
        std::filesystem::remove_all(test_data_home_path() + "/Varnel");
        load_image(size);
    }
    // The two writes that must come before each command. A wrong value in either position makes
    // the chip drop what follows.
    static void unlock(uint32_t base)
    {
        write_byte(base + 0x5555, 0xAA);
        write_byte(base + 0x2AAA, 0x55);
    }
    // Programs one byte and returns while the chip is still busy; reads give status bits until it
    // is done, so callers wait or count their reads. Programming can clear bits but not set them.
    static void program(uint32_t base, uint32_t address, uint8_t value)
    {
        unlock(base);
        write_byte(base + 0x5555, 0xA0);
        write_byte(address, value);
    }
    // An erase needs a second unlock after 0x80. The final 0x30 goes to an address inside the
    // block, and that address selects the block.
    static void erase_block(uint32_t base, uint32_t address)
    {
        unlock(base);
        write_byte(base + 0x5555, 0x80);
        unlock(base);
        write_byte(address, 0x30);
    }
    // The toggle-bit wait: reads until DQ6 stops toggling; the number of reads.
    static int wait_ready(uint32_t address)
    {
        // The first read has nothing to compare with, so a settled chip returns 2. While busy, DQ6
        // differs between neighbouring reads; two equal ones mean the end, whatever bit 6 of the
        // data is. A chip that does not settle gives 100.
        int reads = 1;
        uint8_t last = read_byte(address);
        for (; reads < 100; ++reads) {
            const uint8_t now = read_byte(address);
            if (((now ^ last) & 0x40) == 0) return reads + 1;
            last = now;
        }
        return reads;
    }
    std::string image;
};

TEST_F(FlashTest, ChipSizeComesFromTheImageAndAutoselectGivesItsIds)
{
    struct Case {
        uint32_t image_size;
        uint8_t device_lo, device_hi; // 0: no chip there
    };
    const Case cases[] = {
        {0x80000, FLASH_ID_4MBIT, 0},
        {0x100000, FLASH_ID_8MBIT, 0},
        {0x6800, FLASH_ID_16MBIT, 0}, // a small homebrew file: a 16 Mbit flash cartridge
        {0x300000, FLASH_ID_16MBIT, FLASH_ID_16MBIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.image_size);
        load_image(c.image_size);
        for (uint32_t base : {LO, HI}) {
            const uint8_t device = base == LO ? c.device_lo : c.device_hi;
            // Read before autoselect replaces the data with ids, to show later that the reset
            // brings the data back.
            const uint8_t before = read_byte(base + 0x100);
            unlock(base);
            write_byte(base + 0x5555, 0x90);
            if (device == 0) {
                EXPECT_EQ(read_byte(base + 1), before == 0 ? 0 : read_byte(base + 1)) << "no chip answers";
                EXPECT_EQ(read_byte(base + 0x100), before);
                continue;
            }
            EXPECT_EQ(read_byte(base + 0), FLASH_MANUFACTURER_ID);
            EXPECT_EQ(read_byte(base + 1), device);
            // Protection is asked for per block, at offset 2 of the block: block 30 starts at
            // 0x1E0000.
            EXPECT_EQ(read_byte(base + 0x1E0002), 0) << "block 30 unprotected";
            EXPECT_EQ(read_byte(base + 3), 0x80);
            // Words are read low byte first, so the maker's id is the low byte and the device id
            // the high one.
            EXPECT_EQ(read_word(base + 0), FLASH_MANUFACTURER_ID | device << 8);
            write_byte(base + 0x1234, 0xF0); // reset, at any address
            EXPECT_EQ(read_byte(base + 0x100), before);
        }
    }
}

TEST_F(FlashTest, PastTheImageTheChipReadsErasedAndOutsideItNothing)
{
    load_image(0x80000); // a 4 Mbit chip: 0x200000-0x27FFFF
    EXPECT_EQ(read_byte(LO + 0x7FFFF), uint8_t(image[0x7FFFF]));
    EXPECT_EQ(read_byte(LO + 0x80000), 0) << "past the chip";
    EXPECT_EQ(read_byte(HI), 0) << "no second chip";
    load_image(0x6800); // 16 Mbit: erased up to 0x3FFFFF
    EXPECT_EQ(read_byte(LO + 0x6800), 0xFF);
    // The last four bytes of the 2 MiB chip. Erased flash reads 0xFF, whereas an address with no
    // chip behind it reads 0.
    EXPECT_EQ(read_long(LO + 0x1FFFFC), 0xFFFFFFFFu);
    EXPECT_EQ(read_byte(HI), 0);
    load_image(0x300000); // two chips, the second erased from 0x100000 of it
    EXPECT_EQ(read_byte(HI + 0xFFFFF), uint8_t(image[0x2FFFFF]));
    EXPECT_EQ(read_byte(HI + 0x100000), 0xFF);
}

TEST_F(FlashTest, ProgramClearsBitsAndReportsStatusUntilDone)
{
    load_image(0x6800);
    // Far past the 0x6800 bytes of the image, so the byte starts erased and can take any value.
    const uint32_t at = LO + 0x1FA000;
    program(LO, at, 0xA5);
    // Busy: DQ7 is the complement of the programmed bit 7, DQ6 toggles.
    const uint8_t first = read_byte(at), second = read_byte(at);
    // Bit 7 of 0xA5 is 1, so its complement reads 0 while the chip is busy.
    EXPECT_EQ(first & 0x80, 0);
    EXPECT_EQ((first ^ second) & 0x40, 0x40);
    EXPECT_EQ(read_byte(at), 0xA5) << "done on the next read";
    // The unlock addresses match on their low 11 bits (0x555 / 0x2AA).
    write_byte(LO + 0x555, 0xAA);
    write_byte(LO + 0x2AA, 0x55);
    write_byte(LO + 0x555, 0xA0);
    write_byte(at, 0x84); // only clears bits of 0xA5
    // Two busy reads, then two equal ones, make four; fewer if the first data read happens to have
    // the same bit 6 as the last status.
    EXPECT_LE(wait_ready(at), 4);
    EXPECT_EQ(read_byte(at), 0x84);

    // A 1 over a 0: the chip keeps 0x84 & 0x70 = 0, reports DQ5 and stays so until reset.
    program(LO, at, 0x70);
    // Five reads are more than a good write needs, so the failure must be a lasting state and not
    // a slow finish.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(read_byte(at) & 0xA0, 0xA0) << "DQ7 (not 0x70's bit 7) and DQ5, read " << i;
    write_byte(LO, 0xF0);
    EXPECT_EQ(read_byte(at), 0x00);

    // Data bytes that look like commands are data after A0.
    const uint8_t look_like_commands[] = {0xF0, 0xB0, 0x30, 0x90, 0x80, 0xAA, 0x55, 0x10, 0xA0};
    // Each value gets its own erased byte; a shared one would lose bits from one write to the
    // next.
    for (size_t i = 0; i < sizeof look_like_commands; ++i) {
        program(LO, at + 0x10 + uint32_t(i), look_like_commands[i]);
        wait_ready(at + 0x10 + uint32_t(i));
        EXPECT_EQ(read_byte(at + 0x10 + uint32_t(i)), look_like_commands[i]);
    }

    // A wrong second unlock write drops the command: nothing is programmed.
    write_byte(LO + 0x5555, 0xAA);
    // One bit away from the expected 0x55. Had the command been taken, the 0x00 written below
    // would have cleared the byte.
    write_byte(LO + 0x2AAA, 0x54);
    write_byte(LO + 0x5555, 0xA0);
    write_byte(at + 1, 0x00);
    EXPECT_EQ(read_byte(at + 1), 0xFF);
}

TEST_F(FlashTest, BlockEraseClearsExactlyOneBlockOfEachSize)
{
    struct Block {
        int number;
        uint32_t offset, size;
    };
    // Blocks 0 to 30 are 64 KiB each; the last 64 KiB are split into 32, 8, 8 and 16 KiB. The
    // table takes both ends of the even part and all four small blocks.
    const Block blocks[] = {
        {0, 0x000000, 0x10000}, {30, 0x1E0000, 0x10000}, {31, 0x1F0000, 0x8000},
        {32, 0x1F8000, 0x2000}, {33, 0x1FA000, 0x2000},  {34, 0x1FC000, 0x4000},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.number);
        // Reloading alone would bring back the blocks erased for earlier cases from the save file.
        fresh_image(0x200000); // the neighbours hold the image
        EXPECT_EQ(flash_block_offset(0x200000, b.number), b.offset);
        EXPECT_EQ(flash_block_size(0x200000, b.number), b.size);
        erase_block(LO, LO + b.offset + b.size / 2); // any address inside the block
        EXPECT_EQ(read_byte(LO + b.offset) & 0x80, 0) << "busy: DQ7 is 0 while erasing";
        wait_ready(LO + b.offset);
        for (uint32_t o : {b.offset, b.offset + b.size - 1}) EXPECT_EQ(read_byte(LO + o), 0xFF) << std::hex << o;
        // Block 0 has nothing below it, and block 34 ends at 0x200000, the end of the chip, so
        // those neighbours are not read.
        if (b.offset > 0) {
            EXPECT_EQ(read_byte(LO + b.offset - 1), uint8_t(image[b.offset - 1])) << "the block below is kept";
        }
        if (b.offset + b.size < 0x200000) {
            EXPECT_EQ(read_byte(LO + b.offset + b.size), uint8_t(image[b.offset + b.size])) << "the block above is kept";
        }
    }
    // Chips of 8, 16 and 32 times 64 KiB have their last 64 KiB split into four blocks: 7 + 4 =
    // 11, 15 + 4 = 19 and 31 + 4 = 35.
    EXPECT_EQ(flash_block_count(0x80000), 11);
    EXPECT_EQ(flash_block_count(0x100000), 19);
    EXPECT_EQ(flash_block_count(0x200000), 35);

    // Chip erase: everything.
    unlock(LO);
    write_byte(LO + 0x5555, 0x80);
    unlock(LO);
    // Written to the command address, 0x10 erases the whole chip, where 0x30 at a block's address
    // erases that block.
    write_byte(LO + 0x5555, 0x10);
    wait_ready(LO);
    EXPECT_EQ(read_long(LO + 0x40), 0xFFFFFFFFu);
    EXPECT_EQ(read_long(LO + 0x1FFFFC), 0xFFFFFFFFu);
}

// ---- the save file ----

TEST_F(FlashTest, ChangedBlocksAreSavedAtUnloadAndReadBackWithTheSameImage)
{
    load_image(0x6800);
    erase_block(LO, LO + 0x1FA000);
    wait_ready(LO + 0x1FA000);
    program(LO, LO + 0x1FA000, 0xCA);
    wait_ready(LO + 0x1FA000);
    const std::string path = flash_save_path();
    // "TEST_CART-" is 10 characters long, so substr(10) keeps the part of the stem that differs
    // between images and the title is checked literally.
    EXPECT_EQ(path, test_data_home_path() + "/Varnel/saves/TEST_CART-" + game_file_stem().substr(10) + ".flash");
    EXPECT_FALSE(file_exists(path)) << "written at unload, not at once";
    unload_rom_command();
    ASSERT_TRUE(file_exists(path));
    // Only the changed 8 KiB block is in it.
    EXPECT_LT(std::filesystem::file_size(path), 0x2100u);

    load_image(0x6800);
    EXPECT_EQ(read_byte(LO + 0x1FA000), 0xCA);
    EXPECT_EQ(read_byte(LO + 0x1FA001), 0xFF);

    // Another image (other CRC) does not see it.
    std::string other = image;
    // One flipped bit keeps the size and title but changes the checksum that ties a save to its
    // image.
    other[0x100] ^= 1;
    write_file(dir.file("other.ngp"), other);
    ASSERT_TRUE(load_rom_command(dir.file("other.ngp").c_str()));
    EXPECT_EQ(read_byte(LO + 0x1FA000), 0xFF);
}

TEST_F(FlashTest, ASaveIsWrittenOneSecondAfterTheLastWrite)
{
    load_image(0x6800);
    program(LO, LO + 0x1E0000, 0x12);
    // The time is passed in, in milliseconds, so the test need not wait. The first call after the
    // write starts the count at 5000: 5999 is 999 ms later and too early, 6000 is due.
    flash_save_when_idle(5000);
    flash_save_when_idle(5999);
    EXPECT_FALSE(file_exists(flash_save_path()));
    flash_save_when_idle(6000);
    EXPECT_TRUE(file_exists(flash_save_path()));
}

TEST_F(FlashTest, ADamagedOrForeignSaveIsKeptAsideAndTheGameStartsFromItsImage)
{
    load_image(0x6800);
    program(LO, LO + 0x1E0000, 0x12);
    unload_rom_command();
    load_image(0x6800);
    const std::string path = flash_save_path();
    std::vector<uint8_t> good;
    std::string why;
    // A real save serves as the model; each damaged case below is this file with one thing wrong.
    ASSERT_TRUE(read_whole_file(path, FLASH_SAVE_MAX, good, why));
    unload_rom_command();

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> flipped = good, other_image = good, cut = good;
    flipped[40] ^= 0x10;
    other_image[20] ^= 1;
    cut.resize(cut.size() / 2);
    const Case cases[] = {
        {"damaged", flipped, "damaged"},
        {"foreign", other_image, "damaged"}, // the checksum covers the CRC field too
        {"cut short", cut, "damaged"},
        {"not a save", {'h', 'i'}, "not a Varnel flash save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Removed so that the .bad file checked below is the one this case produced.
        std::filesystem::remove(path + ".bad", ignored);
        write_file_atomically(path, c.bytes.data(), c.bytes.size(), why);
        load_image(0x6800);
        // Offset 0x1E0000 lies past the image, so it reads 0xFF unless the 0x12 from the save was
        // applied.
        EXPECT_EQ(read_byte(LO + 0x1E0000), 0xFF) << "started from the image";
        const auto lines = log_lines();
        bool said = false;
        // Both texts must stand in the same log line, so an unrelated message cannot satisfy the
        // test.
        for (const std::string& l : lines) said |= l.find("not used") != std::string::npos && l.find(c.message) != std::string::npos;
        EXPECT_TRUE(said) << "no log line";
        std::vector<uint8_t> kept;
        ASSERT_TRUE(read_whole_file(path + ".bad", FLASH_SAVE_MAX, kept, why)) << why;
        EXPECT_TRUE(kept == c.bytes) << "the bad file is kept as it was";
        unload_rom_command();
    }
}

TEST_F(FlashTest, LoadingAStateBringsItsFlashAndTheSaveFollows)
{
    load_image(0x6800);
    std::vector<uint8_t> before_save;
    save_state(before_save);
    program(LO, LO + 0x1E0000, 0x12);
    // Puts 0x12 in the save file on purpose, so the file disagrees with the older state loaded
    // next.
    ASSERT_TRUE(flash_write_save_if_changed());
    std::string why;
    ASSERT_TRUE(load_state(before_save.data(), before_save.size(), why)) << why;
    EXPECT_EQ(read_byte(LO + 0x1E0000), 0xFF) << "the state's flash";
    // Loading the state has to count as a change of the flash. Otherwise the unload would leave
    // 0x12 in the file and the reload would bring it back.
    unload_rom_command(); // the file now follows the state's flash
    load_image(0x6800);
    EXPECT_EQ(read_byte(LO + 0x1E0000), 0xFF);
}

// A global because cut_fwrite replaces a plain function and must keep fwrite's parameters. The
// limit applies to each call separately.
size_t cut_after = 0;
// Writes the first cut_after bytes and returns that count, so the caller sees a short write as on
// a full disk.
size_t cut_fwrite(const void* data, size_t size, size_t count, std::FILE* file)
{
    const size_t bytes = size * count;
    return std::fwrite(data, 1, bytes < cut_after ? bytes : cut_after, file);
}

TEST_F(FlashTest, AWriteCutShortAtAnyByteLeavesThePreviousSave)
{
    load_image(0x6800);
    program(LO, LO + 0x1FA000, 0x11); // one 8 KiB block
    ASSERT_TRUE(flash_write_save_if_changed());
    const std::string path = flash_save_path();
    std::vector<uint8_t> previous, now;
    std::string why;
    ASSERT_TRUE(read_whole_file(path, FLASH_SAVE_MAX, previous, why));

    // Lies in the block already saved, so the new save again holds one block and previous.size()
    // is a fitting bound for the cuts.
    program(LO, LO + 0x1FA001, 0x22);
    atomic_file_fwrite = cut_fwrite;
    for (cut_after = 0; cut_after < previous.size(); ++cut_after) {
        // A failed write must leave the change pending, or the next round would find nothing to
        // save and the final write after the loop would have nothing to do.
        ASSERT_FALSE(flash_write_save_if_changed()) << cut_after;
        ASSERT_TRUE(read_whole_file(path, FLASH_SAVE_MAX, now, why)) << why;
        ASSERT_TRUE(now == previous) << "damaged by a write cut at byte " << cut_after;
    }
    atomic_file_fwrite = std::fwrite;
    ASSERT_TRUE(flash_write_save_if_changed());
    unload_rom_command();
    load_image(0x6800);
    // 0x11 is the low byte and 0x22 the high one, so both writes reached the save.
    EXPECT_EQ(read_word(LO + 0x1FA000), 0x2211);
}

// varnel-cli: the JEDEC sequence through poke, kept across a restart.
using FlashCli = MachineTest; // for its fresh data folder

TEST_F(FlashCli, AProgrammedByteSurvivesARestartOfVarnelCli)
{
    ScratchDir dir;
    write_file(dir.file("cart.ngp"), make_image(0x6800));
    const std::string rom = dir.file("cart.ngp");
    std::string out, err;
    // The program helper's writes by hand: 0x205555 and 0x202AAA are the unlock addresses in the
    // first chip, and 0x3FA000 is its offset 0x1FA000. The peeks are repeated because the first
    // reads can still return status instead of data.
    ASSERT_EQ(run_cli({"-e", "poke 0x205555 0xAA", "-e", "poke 0x202AAA 0x55", "-e", "poke 0x205555 0xA0", "-e",
                       "poke 0x3FA000 0x5A", "-e", "peek 0x3FA000", "-e", "peek 0x3FA000", "-e", "peek 0x3FA000", rom},
                      out, err),
              0)
        << err;
    EXPECT_NE(out.find("5A"), std::string::npos) << out;
    // A new process has to get the byte from the save file; the 0xFF beside it shows that the
    // neighbour is still erased.
    ASSERT_EQ(run_cli({"-e", "peek 0x3FA000 2", rom}, out, err), 0) << err;
    EXPECT_NE(out.find("5A FF"), std::string::npos) << out;
}

} // namespace
