// A loaded image in the machine: reset from its header, the two cartridge
// windows, the write sink, the built-in system ROM, the Load/Unload commands
// and varnel-cli's load and unload.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cartridge/rom.h"
#include "cartridge/system_rom.h"
#include "core/machine.h"
#include "firmware/system_rom_image.h"
#include "cpu/registers.h"
#include "debugger/message_log.h"
#include "host/rom_commands.h"
#include "host/main_window.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "tests/cartridge/cartridge_files.h"
#include "tests/support/machine_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Each test gets its own scratch folder, so the fixed file name game.ngc cannot clash between
// tests.
class CartridgeMachine : public MachineTest {
protected:
    // Overwrites game.ngc and loads it again, so a test can call this repeatedly with other sizes
    // or headers. The ASSERT leaves only this helper: after a failed load the calling test records
    // the failure but carries on.
    void load(uint32_t size, const HeaderFields& header = {})
    {
        write_file(dir.file("game.ngc"), make_image(size, header));
        ASSERT_TRUE(load_rom(dir.file("game.ngc").c_str()));
    }
    ScratchDir dir;
};

TEST_F(CartridgeMachine, ResetStartsAtTheHeaderAndCopiesTheColourByte)
{
    // Three different bytes, one of them neither 0x00 nor 0x10, show that reset copies the
    // header's colour byte as it is instead of reducing it to a yes or no.
    for (uint8_t colour : {uint8_t(0x00), uint8_t(0x10), uint8_t(0x01)}) {
        HeaderFields h;
        h.start_address = 0x2ABCDE;
        h.color_mode = colour;
        load(0x1000, h);
        machine_reset();
        EXPECT_EQ(regs.PC, 0x2ABCDEu);
        EXPECT_EQ(internal_ram[0x6F91], colour);
    }
    // With no image there is no header to read: reset must start at 0xFFFFFE and put 0x10 in the
    // colour byte, even though the last game loaded had 0x01.
    unload_rom();
    machine_reset();
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
    EXPECT_EQ(internal_ram[0x6F91], 0x10);
}

TEST_F(CartridgeMachine, ResetHandsAGameTheStackBelowTheSystemArea)
{
    // A game pushes at once; its stack starts at 0x6C00. Without a game the
    // idle loop never pushes and XSP keeps the plain reset value.
    load(0x1000);
    // A value that matches neither expected stack pointer, so the check below passes only if reset
    // really writes XSP.
    set_XSP(0x1234);
    machine_reset();
    EXPECT_EQ(XSP(), 0x00006C00u);
    EXPECT_EQ(regs.SR, 0xF800);
    // Steps by 4 because each read takes a long. The second loop covers 0xF0, 0xF4 and 0xF8 and
    // must stop before 0xFC: adding 4 to that would wrap the uint8_t to 0 and the loop would not
    // end. The cast to int prints the code as a number, not as a character.
    for (uint8_t code = 0; code < 0x40; code += 4) EXPECT_EQ(read_code_long(code), 0u) << int(code);
    for (uint8_t code = 0xF0; code < 0xFC; code += 4) EXPECT_EQ(read_code_long(code), 0u) << int(code);
    unload_rom();
    machine_reset();
    EXPECT_EQ(XSP(), 0x00000100u);
    EXPECT_EQ(regs.SR, 0xF800);
}

TEST_F(CartridgeMachine, WindowsShowTheImageAndZeroBeyondIt)
{
    struct Probe {
        uint32_t address;
        uint32_t offset; // into the image
    };
    // The low window at 0x200000 shows image offsets 0 to 0x1FFFFF, the high one at 0x800000
    // continues from 0x200000. So 0x8ABCDE is 0xABCDE into the high window and reads offset
    // 0x2ABCDE. Both ends of each window are probed.
    const Probe probes[] = {{0x200000, 0}, {0x200041, 0x41}, {0x2FFFFF, 0xFFFFF}, {0x300000, 0x100000},
                            {0x3FFFFF, 0x1FFFFF}, {0x800000, 0x200000}, {0x8ABCDE, 0x2ABCDE}, {0x9FFFFF, 0x3FFFFF}};
    // The 1 MiB image ends in the middle of the low window, so the probes from offset 0x100000 on
    // must read 0; the largest image fills both windows and each probe hits real data.
    for (uint32_t size : {0x100000u, ROM_MAX_SIZE}) {
        load(size);
        const std::string image = make_image(size);
        for (const Probe& p : probes) {
            const uint8_t expected = p.offset < size ? uint8_t(image[p.offset]) : 0;
            // Cleared for each probe because the flag stays up once raised: the unmapped read that
            // ends the first size's pass would otherwise fail the first probe of the next.
            memory_exception_raised = false;
            EXPECT_EQ(read_byte(p.address), expected) << std::hex << p.address << " size " << size;
            EXPECT_EQ(read_byte_slow(p.address), expected) << std::hex << p.address;
            EXPECT_FALSE(memory_exception_raised) << std::hex << p.address;
        }
        // Multi-byte reads across a 64 KiB page and at the very end of the top window.
        const uint32_t at = 0x20FFFE;
        // The long is little-endian: two bytes come from the end of page 0x20 and two from the
        // start of page 0x21. With the pattern described in cartridge_files.h they are F2 F9 01
        // 08, giving 0x0801F9F2. The top byte is cast to uint32_t before the shift because a value
        // of 0x80 or more would not fit a signed int.
        const uint32_t expected_long = uint8_t(image[0xFFFE]) | uint8_t(image[0xFFFF]) << 8 |
                                       uint8_t(image[0x10000]) << 16 | uint32_t(uint8_t(image[0x10001])) << 24;
        EXPECT_EQ(read_long(at), expected_long);
        EXPECT_EQ(read_long_slow(at), expected_long);
        // Only the low byte of this word lies in the window; the high byte would come from
        // 0xA00000, past its end, and counts as 0. With the 1 MiB image the low byte is beyond the
        // data too.
        const uint16_t last = size == ROM_MAX_SIZE ? uint8_t(image[ROM_MAX_SIZE - 1]) : 0;
        EXPECT_EQ(read_word(0x9FFFFF), last);
        // Outside both windows is unmapped whatever the image.
        memory_exception_raised = false;
        EXPECT_EQ(read_byte(0x400000), 0);
        EXPECT_TRUE(memory_exception_raised);
    }
}

TEST_F(CartridgeMachine, WritesIntoTheWindowsAreLoggedAndNotStored)
{
    load(0x100000);
    // The buffer is indexed by image offset, not by address: the store to 0x200010 would land at
    // 0x10, and the one to 0x800002 at 0x200000 + 2.
    const uint8_t before_lo = rom_image[0x10], before_hi = rom_image[0x200002];
    filter_eeprom = 1;
    clear_log();
    write_byte(0x200010, 0xAB);
    write_word(0x800002, 0x1234);
    write_long(0x3FFFFC, 0xCAFEF00D);
    // The log gives the offset inside the window plus LO or HI, not the address: 0x3FFFFC becomes
    // 1FFFFC(LO) and 0x800002 becomes 000002(HI). The value is printed at the width of the access.
    EXPECT_EQ(log_lines(), (Lines{"eeprom: Store: 000010(LO) = AB", "eeprom: Store: 000002(HI) = 1234",
                                  "eeprom: Store: 1FFFFC(LO) = CAFEF00D"}));
    EXPECT_EQ(rom_image[0x10], before_lo);
    EXPECT_EQ(rom_image[0x200002], before_hi);
    EXPECT_EQ(read_byte(0x200010), before_lo);
    EXPECT_FALSE(memory_exception_raised);

    // The filter controls only the message; with it off the same store leaves no line at all.
    filter_eeprom = 0;
    clear_log();
    write_byte(0x200010, 0xAB);
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(CartridgeMachine, OpenFirmwareSendsEveryBiosVectorIntoItsCode)
{
#ifndef VARNEL_OPEN_FIRMWARE
    GTEST_SKIP() << "built with a user's own system ROM image";
#else
    // Every function number 0-0x7F reaches a routine inside the image, below
    // the table; the numbers without a service share one routine, a RET.
    auto image_long = [](uint32_t offset) {
        // Assembles a little-endian long from an offset into the image; address 0xFF0000
        // corresponds to offset 0.
        return uint32_t(embedded_system_rom[offset]) | uint32_t(embedded_system_rom[offset + 1]) << 8 |
               uint32_t(embedded_system_rom[offset + 2]) << 16 | uint32_t(embedded_system_rom[offset + 3]) << 24;
    };
    // Function 3 has no service, so its vector serves as the reference for the shared routine.
    const uint32_t unknown = image_long(0xFE00 + 4 * 3);
    for (uint32_t n = 0; n < 0x80; ++n) {
        // The table holds 0x80 vectors of 4 bytes from offset 0xFE00, so the last one, 0x7F, sits
        // at 0xFFFC and ends exactly with the image.
        const uint32_t vector = image_long(0xFE00 + 4 * n);
        ASSERT_GE(vector, 0xFF0000u) << n;
        ASSERT_LT(vector, 0xFFFE00u) << n;
        // Below 0x1B the numbers without a service are 3, 10, 12 and 15; from 0x1B up there are
        // none with one. A service added to the image has to be added here as well, or the
        // equality check fails.
        const bool has_service = n <= 2 || n == 4 || n == 5 || (n >= 6 && n <= 9) || n == 11 || n == 13 ||
                                 n == 14 || (n >= 0x10 && n <= 0x1A);
        if (has_service) EXPECT_NE(vector, unknown) << n;
        else EXPECT_EQ(vector, unknown) << n;
    }
    EXPECT_EQ(embedded_system_rom[unknown - 0xFF0000], 0x0E);
#endif
}

TEST_F(CartridgeMachine, MappedSystemRomIsTheEmbeddedImageApartFromTheResetPatch)
{
    // The fixture's reset ran without a cartridge: JR -2 at 0xFFFFFE. Those two
    // bytes are also the top half of the last BIOS vector (function 0x7F).
    EXPECT_EQ(read_byte(0xFFFFFE), 0x68);
    EXPECT_EQ(read_byte(0xFFFFFF), 0xFE);
    // Stops before offset 0xFFFE because the two bytes from there on hold the reset patch checked
    // above.
    for (uint32_t offset = 0; offset < 0xFFFE; ++offset) {
        // Compared by hand and left at the first difference, so a wrong image gives one failure
        // instead of tens of thousands.
        if (read_byte(0xFF0000 + offset) != embedded_system_rom[offset]) {
            ADD_FAILURE() << "system ROM differs at " << std::hex << 0xFF0000 + offset;
            break;
        }
    }
    // A long read at the last address runs into zero padding, not past the array.
    memory_exception_raised = false;
    EXPECT_EQ(read_long(0xFFFFFF), 0xFEu);
    EXPECT_FALSE(memory_exception_raised);
}

TEST_F(CartridgeMachine, SystemRomIgnoresWrites)
{
    filter_mem = 1;
    clear_log();
    const uint8_t before = read_byte(0xFF0000);
    // The complement differs from the old byte in all eight bits, so a write that got through
    // could not go unnoticed.
    write_byte(0xFF0000, uint8_t(~before));
    EXPECT_EQ(read_byte(0xFF0000), before);
    EXPECT_EQ(log_lines(), Lines{"Memory Exception: Write to FF0000"});
}

// ---- the menu commands and varnel-cli ----

TEST_F(CartridgeMachine, LoadCommandResetsOrShowsTheErrorBox)
{
    HeaderFields h;
    // Differs from the default 0x200040, so the PC check shows that the command also reset the
    // machine from this file's header.
    h.start_address = 0x200100;
    write_file(dir.file("game.ngc"), make_image(0x400, h));
    ASSERT_TRUE(load_rom_command(dir.file("game.ngc").c_str()));
    EXPECT_EQ(regs.PC, 0x200100u);
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_EQ(main_window_title(), "Varnel (Debug) - TEST CART   ");

    // The failing load comes while a game is loaded; the last check shows that the old image is
    // dropped and not kept as a fallback.
    EXPECT_FALSE(load_rom_command(dir.file("nothing.ngc").c_str()));
    // An ASSERT, because the next line indexes the first box and must not run on an empty list.
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    const headless::MessageBoxRecord& box = headless::message_boxes()[0];
    EXPECT_EQ(box.text, "Error opening this rom.");
    EXPECT_EQ(box.caption, "Varnel (Debug)");
    EXPECT_EQ(box.kind, platform::MESSAGE_ERROR);
    EXPECT_EQ(rom_image, nullptr);
}

TEST_F(CartridgeMachine, UnloadCommandReturnsToTheSystemRom)
{
    load(0x400);
    machine_reset();
    unload_rom_command();
    EXPECT_EQ(rom_image, nullptr);
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
    // The whole log is this one line, so the header report from the load is no longer in it.
    EXPECT_EQ(log_lines(), Lines{"Game removed. Returning to bios..."});
    EXPECT_EQ(main_window_title(), "Varnel (Debug)");
}

TEST_F(CartridgeMachine, CliLoadsFromTheCommandLineAndWithLoad)
{
    HeaderFields h;
    h.start_address = 0x2CAFE0;
    h.title = "CLI CART";
    write_file(dir.file("Cli Game.ngc"), make_image(0x800, h));
    std::string out, err;

    // A path given as a plain argument is loaded before the -e commands run, and its name may
    // contain a space.
    EXPECT_EQ(run_cli({dir.file("Cli Game.ngc"), "-e", "reg PC"}, out, err), 0) << err;
    EXPECT_EQ(out, "PC=2CAFE0\n");

    EXPECT_EQ(run_cli({"-e", "load " + dir.file("Cli Game.ngc"), "-e", "reg PC", "-e", "log", "-e", "unload", "-e",
                       "reg PC", "-e", "log"},
                      out, err),
              0)
        << err;
    // The log shows the path in upper case, folder included, so the expected text is built from
    // the full path.
    std::string upper = dir.file("Cli Game.ngc");
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The title CLI CART has 8 characters and is shown filled up to 12, and 0x800 appears as 2048
    // bytes. The second log holds only the removal line, not the earlier report.
    EXPECT_EQ(out, "ok\nPC=2CAFE0\n" + upper +
                       "\n(2048 bytes)\n\nRom Header =========================\nCLI CART    \nPresented in "
                       "Colour\nCatalogue 0 (sub 0)\nStarting PC = 2CAFE0\n====================================\n"
                       "Resetting...\n\nPC=FFFFFE\nGame removed. Returning to bios...\n");

    // A failing command ends the run with status 2, so reg PC prints nothing. The rfind call with
    // position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(run_cli({"-e", "load " + dir.file("missing.ngc"), "-e", "reg PC"}, out, err), 2);
    EXPECT_EQ(err.rfind("error: ", 0), 0u) << err;
    EXPECT_EQ(out, "") << "commands after an error are not run";
    EXPECT_EQ(run_cli({"-e", "load"}, out, err), 2);
}

// ---- third-party cartridges ----

struct KnownCartridge {
    const char* file;
    uint32_t size;
    uint32_t start;
    uint8_t sub;
    uint8_t colour;
    const char* title; // 12 characters as shown
};

// The zip test below picks its entry by index 4, so new entries belong at the end. The expected
// report prints catalogue 0 for each of them.
const KnownCartridge known_cartridges[] = {
    {"pocketrace.ngp", 65536, 0x20D629, 0, 0x10, "POCKET RACE "},
    {"sample_cc900.ngp", 16384, 0x2021D6, 0, 0x10, "SAMPLESCROLL"},
    {"sample_llvm.ngp", 10017, 0x2016B0, 0, 0x10, "SAMPLESCROLL"},
    {"psglib_test.ngp", 65536, 0x20A47F, 0, 0x10, "PSGLIB TEST "},
    {"bomberman.ngp", 2097152, 0x3D18F0, 0, 0x10, "BOMBERMAN   "},
    {"sodchess.ngp", 442759, 0x200066, 2, 0x10, "Untitled    "},
    {"dynamate.ngp", 44261, 0x209B8D, 0, 0x10, "DYNAMATE    "},
    {"mix.ngp", 850488, 0x2C813B, 0, 0x10, "MIX! V1.0   "},
    {"pdroms3.ngp", 1494933, 0x36BA06, 0, 0x10, "PDROMSCOMPO3"},
    {"template_hello.ngc", 10022, 0x201604, 0, 0x10, "FRAMEWORK   "},
    {"nf_hello.ngp", 9922, 0x201608, 0, 0x00, "test        "},
    {"nf_sprite.ngp", 10083, 0x201628, 0, 0x10, "test2       "},
    {"vgmtest.ngp", 524288, 0x210381, 0, 0x10, "VGMDRIVER   "},
};

// The caller passes the name as the log shows it: the upper-cased path for a plain file, the
// upper-cased member name for an archive. Any non-zero colour byte counts as colour here, which is
// enough for a table holding only 0x00 and 0x10.
Lines expected_report(const KnownCartridge& c, const std::string& shown_name)
{
    char pc[32], sub[32];
    std::snprintf(pc, sizeof pc, "Starting PC = %06X", c.start);
    std::snprintf(sub, sizeof sub, "Catalogue 0 (sub %d)", c.sub);
    return {shown_name,
            "(" + std::to_string(c.size) + " bytes)",
            "",
            "Rom Header =========================",
            c.title,
            c.colour ? "Presented in Colour" : "Presented in Black & White",
            sub,
            pc,
            "===================================="};
}

TEST_F(CartridgeMachine, ThirdPartyCartridgesReportTheirHeaders)
{
    const std::string roms = std::string(VARNEL_TESTDATA) + "/roms/";
    // Without the folder the test is skipped, but once it exists a file listed in the table and
    // not found there is a failure.
    if (!std::filesystem::is_directory(roms)) GTEST_SKIP() << "no test cartridges at " << roms;
    for (const KnownCartridge& c : known_cartridges) {
        const std::string path = roms + c.file;
        std::string upper = path;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        ASSERT_TRUE(load_rom(path.c_str())) << path;
        EXPECT_EQ(log_lines(), expected_report(c, upper)) << c.file;
        machine_reset();
        EXPECT_EQ(regs.PC, c.start) << c.file;
        EXPECT_EQ(internal_ram[0x6F91], c.colour) << c.file;
        // The start address lies inside the image.
        EXPECT_LT(c.start - 0x200000, rom_size) << c.file;
    }
}

TEST_F(CartridgeMachine, ThirdPartyCartridgeFromAZipMatchesTheFile)
{
    const std::string path = std::string(VARNEL_TESTDATA) + "/roms/bomberman.ngp";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test cartridge " << path;
    std::ifstream in(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The readme comes first, so the loader has to search past it to find the image.
    write_zip(dir.file("Bomberman_v1.2.zip"), {{"readme.txt", "read me"}, {"BOMBERMAN.ngp", image}});
    ASSERT_TRUE(load_rom(dir.file("Bomberman_v1.2.zip").c_str()));
    // The report names the member, not the archive it came from.
    EXPECT_EQ(log_lines(), expected_report(known_cartridges[4], "BOMBERMAN.NGP"));
    // The sizes must agree before memcmp runs, as it reads image.size() bytes from both buffers.
    ASSERT_EQ(rom_size, image.size());
    EXPECT_EQ(std::memcmp(rom_image, image.data(), image.size()), 0);
    // The image is 0x200000 bytes long, so its last byte is the last one of the low window, and
    // the first address of the high window already lies past the data.
    EXPECT_EQ(read_byte(0x3FFFFF), uint8_t(image[0x1FFFFF]));
    EXPECT_EQ(read_byte(0x800000), 0);
}

} // namespace
