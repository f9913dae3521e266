// Loading images from files and zip archives: every message, the member search,
// the path-case rules and the header report.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/message_log.h"
#include "host/main_window.h"
#include "memory/memory.h"
#include "tests/cartridge/cartridge_files.h"
#include "tests/support/machine_fixture.h"

namespace {

// Changes ASCII letters only, whatever the locale, so bytes from 0x80 up pass through. Expected
// messages use it where the loader reports a path in lower case, although the file itself is
// opened under the name as given.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Counterpart for the lines that show a name in upper case, such as the first line of a successful
// load.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// As the log shows text: bytes 0x80-0xFF and control characters become "?".
std::string as_logged(std::string s)
{
    // The casts matter where char is signed: 0xC1 would be negative there, so it would match the
    // first test by accident and could never match the second.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) c = '?';
    return s;
}

using Lines = std::vector<std::string>;

// The three lines that come before the header report: name, size in decimal and an empty line. For
// a file they are logged even if the allocation then fails, as the out-of-memory test shows.
Lines size_lines(const std::string& name, uint32_t size)
{
    return {as_logged(upper(name)), "(" + std::to_string(size) + " bytes)", ""};
}

// Puts the four variable lines between the fixed first and last ones. The title is at index 1,
// which the header test relies on when it checks the window title.
Lines header_report(const std::string& title, const std::string& mode_line, const std::string& catalogue_line,
                    const std::string& pc_line)
{
    return {"Rom Header =========================", title, mode_line, catalogue_line, pc_line,
            "===================================="};
}

// Takes the first list by value, so appending to it leaves the shared report constants untouched.
Lines concat(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What an image made with the default HeaderFields reports: colour byte 0x10 and start address
// 0x200040.
const Lines default_report =
    header_report("TEST CART   ", "Presented in Colour", "Catalogue 0 (sub 0)", "Starting PC = 200040");
// What a header of zeros reports: the twelve zero title bytes are shown as spaces, and colour byte
// 0 means black and white. Images too short to reach the header fields give this as well.
const Lines zero_report =
    header_report("            ", "Presented in Black & White", "Catalogue 0 (sub 0)", "Starting PC = 000000");

class RomLoading : public MachineTest {
protected:
    ScratchDir dir;
};

// ---- bad and borderline input ----

struct InputCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits only.
    const char* name;
    // Makes the input in the folder and returns the path to load.
    std::function<std::string(const ScratchDir&)> make;
    // Expected result of load_rom; when false, the test also requires that no image, size or
    // mapping is left behind.
    bool loads;
    uint32_t size; // rom_size when loaded
    // The whole log after the load, from the path that was loaded.
    std::function<Lines(const std::string&)> log;
};

// The file name is fixed, so one folder holds only one such archive at a time. Cases built with it
// expect the member's name in the log, not archive.zip.
std::string single_member_zip(const ScratchDir& d, const ZipMember& m)
{
    const std::string path = d.file("archive.zip");
    write_zip(path, {m});
    return path;
}

// The table is built before a test has its folder, so each row holds functions instead of finished
// paths: the first gets the folder and creates the input, the second gets the path and works out
// the expected log.
const InputCase input_cases[] = {
    {"MissingFile", [](const ScratchDir& d) { return d.file("missing.ngc"); }, false, 0,
     [](const std::string& p) { return Lines{"ERROR: Cannot get file size for \"" + lower(p) + "\" - file exists?"}; }},
    {"Directory",
     [](const ScratchDir& d) {
         // A directory gets past the size query and fails only on opening, hence a different
         // message from the one for a missing file.
         const std::string p = d.file("folder.ngp");
         mkdir(p.c_str(), 0755);
         return p;
     },
     false, 0, [](const std::string& p) { return Lines{"ERROR: Cannot open rom file \"" + lower(p) + "\""}; }},
    {"EmptyFileLoadsAsZeroHeader",
     [](const ScratchDir& d) {
         // An empty file is a valid load: the size is 0 and the header fields read as zeros.
         write_file(d.file("empty.ngp"), "");
         return d.file("empty.ngp");
     },
     true, 0, [](const std::string& p) { return concat(size_lines(p, 0), zero_report); }},
    {"OneByteFile",
     [](const ScratchDir& d) {
         // The single byte belongs to the licence text at the start of the image, so the header
         // fields still read as zero although the size is 1.
         write_file(d.file("one.ngp"), " ");
         return d.file("one.ngp");
     },
     true, 1, [](const std::string& p) { return concat(size_lines(p, 1), zero_report); }},
    {"Exactly4MiBAccepted",
     [](const ScratchDir& d) {
         // ROM_MAX_SIZE itself is still allowed; the next case is one byte over and must be
         // refused without the usual size lines.
         write_file(d.file("big.ngp"), make_image(ROM_MAX_SIZE));
         return d.file("big.ngp");
     },
     true, ROM_MAX_SIZE, [](const std::string& p) { return concat(size_lines(p, ROM_MAX_SIZE), default_report); }},
    {"FourMiBPlusOneRefused",
     [](const ScratchDir& d) {
         write_file(d.file("huge.ngp"), make_image(ROM_MAX_SIZE + 1));
         return d.file("huge.ngp");
     },
     false, 0, [](const std::string& p) { return Lines{"ERROR: Rom image \"" + lower(p) + "\" is larger than 4 MiB"}; }},
    {"PathWithFormatDirectives",
     [](const ScratchDir& d) {
         // If the path were ever used as a format string, %s and %n would fetch arguments that do
         // not exist. The log must show it literally, upper-cased to %S%N%D.NGP.
         write_file(d.file("%s%n%d.ngp"), make_image(0x100));
         return d.file("%s%n%d.ngp");
     },
     true, 0x100, [](const std::string& p) { return concat(size_lines(p, 0x100), default_report); }},
    {"PathWithHighBytes",
     [](const ScratchDir& d) {
         const std::string p = d.file("\x80\xC1\xFF game.ngc");
         write_file(p, make_image(0x100));
         return p;
     },
     true, 0x100, [](const std::string& p) { return concat(size_lines(p, 0x100), default_report); }},
    {"MissingZip", [](const ScratchDir& d) { return d.file("missing.zip"); }, false, 0,
     [](const std::string& p) { return Lines{"LoadRomZip: Could not open zip file \"" + lower(p) + "\""}; }},
    {"CorruptZip",
     [](const ScratchDir& d) {
         // Starts with the signature of a member header but has no end record, so it cannot be
         // opened as an archive.
         write_file(d.file("corrupt.zip"), "PK\x03\x04 this is not an archive at all");
         return d.file("corrupt.zip");
     },
     false, 0, [](const std::string& p) { return Lines{"LoadRomZip: Could not open zip file \"" + lower(p) + "\""}; }},
    // Cut inside the end record: minizip still finds the record's signature but
    // not the members.
    {"TruncatedZip",
     [](const ScratchDir& d) {
         const std::string p = d.file("cut.zip");
         write_zip(p, {{"game.ngc", make_image(0x1000)}});
         // Without an archive comment the end record is 22 bytes long. Dropping 10 keeps its first
         // 12, signature included, and loses the size and offset of the member directory.
         std::filesystem::resize_file(p, std::filesystem::file_size(p) - 10);
         return p;
     },
     false, 0, [](const std::string& p) { return Lines{"LoadRomZip: Corrupted zip \"" + lower(p) + "\""}; }},
    {"ZipDirectory",
     [](const ScratchDir& d) {
         mkdir(d.file("folder.zip").c_str(), 0755);
         return d.file("folder.zip");
     },
     false, 0, [](const std::string& p) { return Lines{"LoadRomZip: Could not open zip file \"" + lower(p) + "\""}; }},
    {"ZipWithoutMembers",
     [](const ScratchDir& d) {
         // An archive with no members already fails to open, unlike the next case, where the
         // archive is fine but holds no matching name.
         write_zip(d.file("none.zip"), {});
         return d.file("none.zip");
     },
     false, 0, [](const std::string& p) { return Lines{"LoadRomZip: Could not open zip file \"" + lower(p) + "\""}; }},
    {"ZipWithoutRomMemberIsSilent",
     [](const ScratchDir& d) {
         // Neither name contains a ROM extension. The load fails with an empty log, and game.bin
         // is not tried although its contents are a proper image.
         write_zip(d.file("docs.zip"), {{"readme.txt", "hello"}, {"game.bin", make_image(0x100)}});
         return d.file("docs.zip");
     },
     false, 0, [](const std::string&) { return Lines{}; }},
    {"StoredMember",
     [](const ScratchDir& d) { return single_member_zip(d, {"Game.ngc", make_image(0x3000), ZipMethod::Stored}); },
     true, 0x3000, [](const std::string&) { return concat(size_lines("GAME.NGC", 0x3000), default_report); }},
    {"DeflatedMember", [](const ScratchDir& d) { return single_member_zip(d, {"game.ngp", make_image(0x12345)}); },
     true, 0x12345, [](const std::string&) { return concat(size_lines("GAME.NGP", 0x12345), default_report); }},
    {"EmptyMemberLoadsAsZeroHeader", [](const ScratchDir& d) { return single_member_zip(d, {"empty.npc", ""}); },
     true, 0, [](const std::string&) { return concat(size_lines("EMPTY.NPC", 0), zero_report); }},
    {"MemberOf4MiBPlusOne",
     [](const ScratchDir& d) { return single_member_zip(d, {"Big.NGC", make_image(ROM_MAX_SIZE + 1)}); }, false, 0,
     [](const std::string&) { return Lines{"ERROR: Rom image \"big.ngc\" is larger than 4 MiB"}; }},
    {"MemberClaimingHugeSize",
     [](const ScratchDir& d) {
         // The claim alone decides, since only 0x100 bytes are really there. Held in a signed
         // 32-bit integer, 0xFFFFFFF0 would be -16 and slip under an upper limit.
         return single_member_zip(d, {"game.ngc", make_image(0x100), ZipMethod::Stored, 0xFFFFFFF0ull});
     },
     false, 0, [](const std::string&) { return Lines{"ERROR: Rom image \"game.ngc\" is larger than 4 MiB"}; }},
    {"Zip64MemberClaimingATerabyte",
     [](const ScratchDir& d) {
         // The low 32 bits of 1 << 40 are zero, so a size cut to 32 bits would look like an empty
         // member and load. The limit has to be tested on the 64-bit value.
         return single_member_zip(d, {"game.ngc", make_image(0x100), ZipMethod::Stored, 1ull << 40});
     },
     false, 0, [](const std::string&) { return Lines{"ERROR: Rom image \"game.ngc\" is larger than 4 MiB"}; }},
    {"MemberShorterThanClaimed",
     [](const ScratchDir& d) {
         // The data ends after 0x100 bytes, yet the load succeeds and rom_size is the claimed
         // 0x200, not the number of bytes read.
         return single_member_zip(d, {"game.ngc", make_image(0x100), ZipMethod::Stored, 0x200});
     },
     true, 0x200, [](const std::string&) { return concat(size_lines("GAME.NGC", 0x200), default_report); }},
    {"MemberWithBrokenDeflateStream",
     [](const ScratchDir& d) {
         // With a claimed size set, the 12 bytes go in unchanged as if already compressed. The
         // first byte, 0xFF, announces a deflate block of the reserved type 3, so unpacking fails
         // at once.
         return single_member_zip(d, {"game.ngc", std::string("\xFF\xFF\xFF\xFF garbage", 12), ZipMethod::Deflated, 0x100});
     },
     false, 0,
     [](const std::string&) {
         return Lines{"LoadRomZip: extractFromZip: \"game.ngc\" could not be read from zip"};
     }},
    {"MemberWithUnknownMethod",
     [](const ScratchDir& d) {
         // The writer cannot produce method 99, so the member is written as stored and its headers
         // are changed afterwards. It fails on opening, before any data is read.
         ZipMember m{"game.ngc", make_image(0x100), ZipMethod::Stored};
         m.method_override = 99;
         return single_member_zip(d, m);
     },
     false, 0, [](const std::string&) { return Lines{"LoadRomZip: \"game.ngc\" could not be opened"}; }},
    // Members minizip would hand over as they are stored: refused before reading.
    {"MemberCompressedWithBzip2",
     [](const ScratchDir& d) {
         ZipMember m{"game.ngc", make_image(0x100), ZipMethod::Stored};
         m.method_override = 12;
         return single_member_zip(d, m);
     },
     false, 0, [](const std::string&) { return Lines{"LoadRomZip: \"game.ngc\" could not be opened"}; }},
    {"EncryptedStoredMember",
     [](const ScratchDir& d) {
         // Bit 0 of the flags marks a member as encrypted. The data is in fact plain, so the
         // refusal rests on the flag alone.
         ZipMember m{"game.ngc", make_image(0x100), ZipMethod::Stored};
         m.flags_override = 1;
         return single_member_zip(d, m);
     },
     false, 0, [](const std::string&) { return Lines{"LoadRomZip: \"game.ngc\" could not be opened"}; }},
    {"EncryptedDeflatedMember",
     [](const ScratchDir& d) {
         ZipMember m{"game.ngc", make_image(0x100)};
         m.flags_override = 1;
         return single_member_zip(d, m);
     },
     false, 0, [](const std::string&) { return Lines{"LoadRomZip: \"game.ngc\" could not be opened"}; }},
    // The whole member reads without error; only its CRC gives it away.
    {"StoredMemberWithWrongCrc",
     [](const ScratchDir& d) {
         ZipMember m{"game.ngc", make_image(0x100), ZipMethod::Stored};
         m.crc_override = 0x12345678;
         return single_member_zip(d, m);
     },
     false, 0,
     [](const std::string&) { return Lines{"LoadRomZip: extractFromZip: \"game.ngc\" could not be read from zip"}; }},
    {"DeflatedMemberWithWrongCrc",
     [](const ScratchDir& d) {
         // A recorded CRC of 0 is a mismatch like any other and does not mean that no checksum was
         // given.
         ZipMember m{"game.ngc", make_image(0x4000)};
         m.crc_override = 0;
         return single_member_zip(d, m);
     },
     false, 0,
     [](const std::string&) { return Lines{"LoadRomZip: extractFromZip: \"game.ngc\" could not be read from zip"}; }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InputCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class RomInput : public RomLoading, public ::testing::WithParamInterface<InputCase> {};

// Each case starts from a fresh fixture. The whole log is compared, so an extra line fails the
// test just as a missing one does.
TEST_P(RomInput, LogsItsMessageAndLoadsOnlyWhenSound)
{
    const InputCase& c = GetParam();
    const std::string path = c.make(dir);
    const bool loaded = load_rom(path.c_str());
    EXPECT_EQ(loaded, c.loads);
    EXPECT_EQ(log_lines(), c.log(path));
    if (c.loads) {
        // Holds for the 0-byte cases too: a loaded empty image still has a buffer, so a null
        // rom_image means that no game is loaded.
        ASSERT_NE(rom_image, nullptr);
        EXPECT_EQ(rom_size, c.size);
        // Pages are 64 KiB, so index 0x20 stands for address 0x200000, where the image must begin.
        EXPECT_EQ(read_pages[0x20], rom_image);
    } else {
        EXPECT_EQ(rom_image, nullptr);
        EXPECT_EQ(rom_size, 0u);
        EXPECT_EQ(read_pages[0x20], nullptr) << "the address map still shows a released image";
        // Cleared first so that the flag checked below can only come from this read, which must
        // find the window unmapped.
        memory_exception_raised = false;
        EXPECT_EQ(read_byte(0x200000), 0);
        EXPECT_TRUE(memory_exception_raised);
    }
}

// Uses the name from the table as the test's suffix, so a single case can be selected with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, RomInput, ::testing::ValuesIn(input_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RomLoading, FailedLoadDropsThePreviousGame)
{
    write_file(dir.file("good.ngc"), make_image(0x1000));
    // Without a successful load first, the checks below would pass on a machine that never had a
    // game.
    ASSERT_TRUE(load_rom(dir.file("good.ngc").c_str()));
    EXPECT_FALSE(load_rom(dir.file("missing.ngc").c_str()));
    EXPECT_EQ(rom_image, nullptr);
    EXPECT_EQ(read_pages[0x20], nullptr);
    EXPECT_EQ(rom_header.start_address, 0u);
}

TEST_F(RomLoading, OutOfMemoryFailsWithItsMessage)
{
    write_file(dir.file("game.ngc"), make_image(0x100));
    write_zip(dir.file("game.zip"), {{"game.ngc", make_image(0x100)}});
    // Stands in for std::calloc, hence the two size arguments. It affects later loads in the whole
    // process until it is put back.
    rom_buffer_allocator = [](size_t, size_t) -> void* { return nullptr; };
    const bool file_loaded = load_rom(dir.file("game.ngc").c_str());
    const Lines file_log = log_lines();
    const bool zip_loaded = load_rom(dir.file("game.zip").c_str());
    const Lines zip_log = log_lines();
    // Restored before the first check. The results and logs are copied into locals for that
    // reason: no failing check can then leave the null allocator in place for other tests.
    rom_buffer_allocator = std::calloc;

    EXPECT_FALSE(file_loaded);
    // For a plain file the size lines are logged before the buffer is requested, and the error
    // shows the path in upper case. The archive route logs only the error, with the member's name.
    EXPECT_EQ(file_log, concat(size_lines(dir.file("game.ngc"), 0x100),
                               {"ERROR: Out of memory loading \"" + upper(dir.file("game.ngc")) + "\""}));
    EXPECT_FALSE(zip_loaded);
    EXPECT_EQ(zip_log, Lines{"ERROR: Out of memory loading \"game.ngc\""});
    EXPECT_EQ(rom_image, nullptr);
}

// ---- paths and member names ----

TEST_F(RomLoading, UpperCasePathsOpenAsGivenAndLogUpperCased)
{
    // On a file system that tells case apart, a lower-cased path would not find this file.
    const std::string plain = dir.file("Some.Game.NGC");
    write_file(plain, make_image(0x800));
    ASSERT_TRUE(load_rom(plain.c_str())) << "the path must not be lower-cased before opening";
    const Lines lines = log_lines();
    ASSERT_GE(lines.size(), 3u);
    // Only the first three lines matter here; the header report has its own test.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), size_lines(plain, 0x800));

    const std::string zip = dir.file("Games.ZIP");
    write_zip(zip, {{"Pocket.NGP", make_image(0x900)}});
    ASSERT_TRUE(load_rom(zip.c_str())) << "\".ZIP\" is an archive too";
    EXPECT_EQ(rom_size, 0x900u);
    EXPECT_EQ(log_lines()[0], "POCKET.NGP");
}

TEST_F(RomLoading, ZipAnywhereInThePathMeansArchive)
{
    // A raw image whose name holds ".zip" is still read as an archive (and fails).
    const std::string path = dir.file("x.zip.ngp");
    // The contents would load under another name, so the failure comes from the name alone.
    write_file(path, make_image(0x100));
    EXPECT_FALSE(load_rom(path.c_str()));
    EXPECT_EQ(log_lines(), Lines{"LoadRomZip: Could not open zip file \"" + lower(path) + "\""});
}

TEST_F(RomLoading, MemberSearchTakesTheFirstNameWithARomExtension)
{
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        bool loads;
        uint32_t size;
    };
    // The first name containing a ROM extension wins, wherever in the name it stands and in either
    // case: "my.ngpack.bin" matches through the ".ngp" in it. If that member cannot be read, the
    // load fails although the next one is good.
    const Case cases[] = {
        {"second member after a readme", {{"readme.txt", "text"}, {"game.ngc", make_image(0x200)}}, true, 0x200},
        {"extension inside the name", {{"my.ngpack.bin", make_image(0x300)}}, true, 0x300},
        {"upper-case extension", {{"DIR/GAME.NPC", make_image(0x400)}}, true, 0x400},
        {"first match wins", {{"a.ngp", make_image(0x500)}, {"b.ngc", make_image(0x600)}}, true, 0x500},
        {"a failing first match is not passed over",
         [] {
             // Method 99 makes this member fail on opening, after the search has already settled
             // on it.
             ZipMember broken{"a.ngp", make_image(0x100), ZipMethod::Stored};
             broken.method_override = 99;
             return std::vector<ZipMember>{broken, {"b.ngc", make_image(0x600)}};
         }(),
         false, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = dir.file("search" + std::to_string(i++) + ".zip");
        write_zip(path, c.members);
        EXPECT_EQ(load_rom(path.c_str()), c.loads) << c.what;
        // Tells which member was taken, as the sizes differ; for the failing case it must be 0.
        EXPECT_EQ(rom_size, c.size) << c.what;
    }
}

TEST_F(RomLoading, LongMemberNameIsCutNotOverrun)
{
    // The name is 404 characters long, so the 259 that are kept are all "n" and no extension is
    // left to match.
    const std::string name = std::string(400, 'n') + ".ngc";
    write_zip(dir.file("long.zip"), {{name, make_image(0x100)}});
    // The name buffer holds 259 characters, so the extension is cut off.
    EXPECT_FALSE(load_rom(dir.file("long.zip").c_str()));
    EXPECT_EQ(rom_image, nullptr);
}

TEST_F(RomLoading, ZipImageMatchesTheMemberBytes)
{
    // An odd size that ends in the middle of a 64 KiB page, so a copy rounded to whole pages or
    // blocks would show up.
    const std::string image = make_image(0x54321);
    write_zip(dir.file("g.zip"), {{"g.ngp", image}});
    ASSERT_TRUE(load_rom(dir.file("g.zip").c_str()));
    EXPECT_EQ(std::memcmp(rom_image, image.data(), image.size()), 0);
    // Past the image: the erased rest of its 16 Mbit flash chip, then nothing.
    for (uint32_t i = uint32_t(image.size()); i < ROM_BUFFER_SIZE; i += 0x1111)
        ASSERT_EQ(rom_image[i], i < 0x200000 ? 0xFF : 0) << i;
    // The loop moves in steps of 0x1111 and may pass over the last byte, so it is checked on its
    // own.
    EXPECT_EQ(rom_image[ROM_BUFFER_SIZE - 1], 0);
}

// ---- header report ----

TEST_F(RomLoading, HeaderReportLines)
{
    struct Case {
        HeaderFields header;
        Lines report;
    };
    // The odd title has exactly 12 bytes, so its final "n" is cut off. Zero, 0xC1 and 0x1F are
    // shown as spaces, while 0x7F and the percent signs stay. The literal is split after \xC1
    // because the following C would be read as another hex digit. An unknown mode is printed in
    // hexadecimal, and a start address above six digits is not shortened.
    const Case cases[] = {
        {{0x201234, 0x1234, 5, 0x00, "MONO GAME   "},
         header_report("MONO GAME   ", "Presented in Black & White", "Catalogue 4660 (sub 5)", "Starting PC = 201234")},
        {{0x3D18F0, 0xFFFF, 0xFF, 0x10, "COLOUR"},
         header_report("COLOUR      ", "Presented in Colour", "Catalogue 65535 (sub 255)", "Starting PC = 3D18F0")},
        {{0x200000, 7, 1, 0x01, std::string("A\0B\xC1" "C\x1F\x7F~ %s%n", 12)},
         header_report("A B C \x7F~ %s%", "Presented in Unknown mode 1", "Catalogue 7 (sub 1)", "Starting PC = 200000")},
        {{0x12345678, 0, 0, 0xAB, "            "},
         header_report("            ", "Presented in Unknown mode ab", "Catalogue 0 (sub 0)", "Starting PC = 12345678")},
    };
    for (const Case& c : cases) {
        write_file(dir.file("h.ngc"), make_image(0x100, c.header));
        ASSERT_TRUE(load_rom(dir.file("h.ngc").c_str()));
        const Lines lines = log_lines();
        // Skips the three lines with name, size and blank, leaving just the header report.
        EXPECT_EQ(Lines(lines.begin() + 3, lines.end()), c.report) << c.report[1];
        EXPECT_EQ(main_window_title(), "Varnel (Debug) - " + c.report[1]);
        // The stored fields keep the raw values from the file; only the report and the window
        // title use the cleaned-up text.
        EXPECT_EQ(rom_header.start_address, c.header.start_address);
        EXPECT_EQ(rom_header.catalogue, c.header.catalogue);
        EXPECT_EQ(rom_header.sub_number, c.header.sub_number);
        EXPECT_EQ(rom_header.color_mode, c.header.color_mode);
    }
}

TEST_F(RomLoading, ShortImageReadsZeroForTheMissingHeaderBytes)
{
    HeaderFields h;
    h.start_address = 0x22334455;
    // The start address begins at offset 0x1C with its low byte, so only 55 and 44 survive the cut
    // at 0x1E. The two upper bytes read as zero, which gives 0x4455.
    std::string image = make_image(0x40, h).substr(0, 0x1E); // cut inside the start address
    write_file(dir.file("short.ngp"), image);
    ASSERT_TRUE(load_rom(dir.file("short.ngp").c_str()));
    EXPECT_EQ(rom_size, 0x1Eu);
    EXPECT_EQ(rom_header.start_address, 0x4455u);
    // The colour byte lies behind the cut, so it reads as 0 and not as the default 0x10.
    EXPECT_EQ(rom_header.color_mode, 0);
    EXPECT_EQ(log_lines().back(), "====================================");
}

TEST_F(RomLoading, UnloadClearsEverything)
{
    write_file(dir.file("g.ngc"), make_image(0x100));
    ASSERT_TRUE(load_rom(dir.file("g.ngc").c_str()));
    unload_rom();
    EXPECT_EQ(rom_image, nullptr);
    EXPECT_EQ(rom_size, 0u);
    EXPECT_EQ(rom_header.start_address, 0u);
    EXPECT_EQ(rom_header.title[0], '\0');
    // 0x20 and 0x80 are the first pages of the two cartridge windows; a pointer left in either
    // would refer to a released buffer.
    EXPECT_EQ(read_pages[0x20], nullptr);
    EXPECT_EQ(read_pages[0x80], nullptr);
    unload_rom(); // twice is harmless
}

} // namespace
