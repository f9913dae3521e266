// Writes the seed corpora: fuzz_make_corpus DIR fills DIR/<target>/ with small
// valid (and a few deliberately broken) inputs made by our own code, so the
// fuzzers start from the shapes the loaders and interpreters accept.
//
//   build/fuzz/fuzz_make_corpus fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge/flash.h"
#include "cartridge/flash_save.h"
#include "cartridge/rom.h"
#include "core/atomic_file.h"
#include "core/machine.h"
#include "core/save_state.h"
#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "fuzz/fuzz_support.h"
#include "memory/memory.h"
#include "tests/cartridge/cartridge_files.h"

namespace {

// Set by main before any seed function runs, since put builds every path on it.
std::filesystem::path root;

void put(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path dir = root / target;
    std::filesystem::create_directories(dir);
    write_file((dir / name).string(), bytes);
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_all(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Keeps the low eight bits of each value, and zero bytes survive because the length is counted,
// not found from a terminator.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list) s.push_back(char(b));
    return s;
}

void rom_loader_seeds()
{
    const ScratchDir scratch;
    put("rom_loader", "empty", "");
    put("rom_loader", "header_only", make_image(0x40));
    put("rom_loader", "short_header", make_image(0x20));
    put("rom_loader", "mono_image", make_image(0x400, {.color_mode = 0x00, .title = "MONO"}));
    put("rom_loader", "odd_title", make_image(0x200, {.color_mode = 0x33, .title = "\x01\x7F\xFF title"}));
    // A seed's name and the members its archive is written with; an empty list gives an archive
    // holding nothing.
    struct Archive { const char* name; std::vector<ZipMember> members; };
    const std::string image = make_image(0x800);
    const Archive archives[] = {
        {"zip_stored", {{"game.ngc", image, ZipMethod::Stored}}},
        {"zip_deflated", {{"GAME.NGP", image}}},
        {"zip_second_member", {{"readme.txt", "hello"}, {"dir/game.npc", make_image(0x100)}}},
        {"zip_no_rom", {{"readme.txt", "no cartridge here"}}},
        {"zip_empty", {}},
        {"zip_claims_more", {{"game.ngp", make_image(0x80), ZipMethod::Stored, 0x1000}}},
        {"zip_claims_too_much", {{"game.ngp", make_image(0x80), ZipMethod::Stored, 0x500000}}},
        {"zip_bad_method", {{"game.ngp", make_image(0x80), ZipMethod::Stored, std::nullopt, 99}}},
        {"zip_bad_deflate", {{"game.ngp", "\xff\xff\xff\xff", ZipMethod::Deflated, 0x100}}},
    };
    ZipMember bzip2{"game.ngc", make_image(0x80), ZipMethod::Stored}, encrypted{"game.ngc", make_image(0x80)},
        bad_crc{"game.ngc", make_image(0x80)};
    // In the ZIP format method 12 is bzip2 and flag bit 0 marks an encrypted member. Each of the
    // three members gets one override, so each seed departs from a plain archive in a single
    // respect.
    bzip2.method_override = 12;
    encrypted.flags_override = 1;
    bad_crc.crc_override = 0xDEADBEEF;
    const Archive refused[] = {{"zip_bzip2", {bzip2}}, {"zip_encrypted", {encrypted}}, {"zip_bad_crc", {bad_crc}}};
    for (const Archive& a : refused) {
        // The same scratch name serves every archive, so each is read back before the next one
        // replaces it.
        const std::string path = scratch.file("a.zip");
        write_zip(path, a.members);
        put("rom_loader", a.name, read_all(path));
    }
    for (const Archive& a : archives) {
        const std::string path = scratch.file("a.zip");
        write_zip(path, a.members);
        put("rom_loader", a.name, read_all(path));
    }
    // Half an archive, as a broken download leaves it.
    write_zip(scratch.file("b.zip"), {{"game.ngc", image}});
    // A ZIP file's central directory lies at its end, so keeping the first half loses the
    // directory as well as data.
    const std::string whole = read_all(scratch.file("b.zip"));
    put("rom_loader", "zip_truncated", whole.substr(0, whole.size() / 2));
}

void console_seeds()
{
    // Pairs of seed name and script. Step, frames, run and dis counts stay within the caps in
    // console_fuzz.cpp, since a line above its cap is skipped there: frames 1 is that command's
    // limit. cart.ngc and cart.zip are the files that target puts in its scratch folder. In
    // "numbers", 0x1000004000 has 0x4000 as its low 32 bits, so an address cut to 32 bits would
    // hit internal RAM.
    const char* const scripts[][2] = {
        {"registers", "reg\nreg XWA 0x12345678\nreg WA\nreg W\nreg XWA0\nreg sr\nreg F'\nreg PC 0x4000\nreg XSP3 1\n"},
        {"memory", "poke 0x4000 1 0x2 255\npeek 0x4000 3\nram 16384 3\npeek 0xB8 2\npoke 0xBA 0\npeek 0x6F82\n"},
        {"filters", "filter filter_mem on\npeek 0xC000\nlog\nfilter filter_instr off\nlog\n"},
        {"stepping", "step 100\ncycles\nreset\nstep\nframes 1\nrun 1000\nbreak 0xFFFFFE\nbreak clear\n"},
        {"viewers", "dis 0xFF0000 4\nz80\npixel 0 0\ninput 0x7F\nhelp\n"},
        {"cartridge", "load cart.ngc\nunload\nload missing.zip\nscreenshot shot.png\n"},
        {"game", "load cart.ngc\nstep 2000\nframes 1\nreg\nlog\nunload\nload cart.zip\nrun 5000\nlog\nreset\nunload\n"},
        {"numbers", "poke 0x1000004000 0x41\npeek 0xFFFFFFFF 2\nram 0x100000000\nreg A 0x1FF\nreg PC 0xFFFFFFFF\n"
                    "bogus\x1b[2J\x07\nreg WA 65536\npoke 0xFFFFFFFF 1\n"},
        {"errors", "bogus\nstep ten\nreg XQQ\npoke 1\ninput 0x80\nfilter nope on\n# comment\n\n  \t\nquit\nreg\n"},
    };
    for (const auto& s : scripts) put("console", s[0], s[1]);
}

// Registers, then the program: PC (4), where PC points (1), SR (2), F' (1),
// halted (1), banks (80), load address (2), memory.
std::string cpu_input(uint8_t pc_kind, uint16_t sr, const std::string& program, uint16_t load = 0x4000)
{
    std::string s;
    // Low bytes come first, as FuzzInput reads them: SR 0xF800 is written 00 F8. PC is 0 because
    // kind 0 takes the load address and kind 1 the cartridge's start instead. The halted flag is 0
    // in every seed.
    s += bytes({0, 0, 0, 0, pc_kind, sr & 0xFF, sr >> 8, 0, 0});
    std::string banks(80, '\0');
    for (int i = 0; i < 64; ++i) banks[i] = char(i * 37 + 11);
    const uint32_t xsp = 0x6000;
    // Puts 00 60 00 00 in the last four bank bytes, which places the stack inside internal RAM;
    // the pattern above stops at byte 63, so they would otherwise be 0.
    for (int i = 0; i < 4; ++i) banks[76 + i] = char(xsp >> (8 * i));
    s += banks;
    s += bytes({load & 0xFF, load >> 8});
    return s + program;
}

void cpu_seeds()
{
    // Each first byte followed by counting bytes, sixteen opcodes per seed, so
    // every row of the first-byte table has a starting point.
    for (int row = 0; row < 16; ++row) {
        std::string program;
        for (int col = 0; col < 16; ++col) {
            program.push_back(char(row * 16 + col));
            // Seven bytes follow each opcode, so a program is 16 * 8 = 128 bytes. Row 2, column 3
            // gives 23 30 31 32 33 34 35 36.
            for (int k = 0; k < 7; ++k) program.push_back(char(col * 16 + k));
        }
        char name[16];
        std::snprintf(name, sizeof name, "row_%X", row);
        put("cpu", name, cpu_input(0, 0xF800, program));
    }
    // Interrupts open (IFF 0), a timer running: the vector path.
    put("cpu", "interrupts_open", cpu_input(0, 0x0000, bytes({0x00, 0x68, 0xFE})));
    // cpu_input leaves the halted flag clear, so the CPU gets there by executing the HALT opcode,
    // 05.
    put("cpu", "halted", cpu_input(0, 0x0000, bytes({0x05, 0x00})));
    // Kind 1 sets PC to 0x200000, so the image's header bytes are the first to be executed as
    // code.
    put("cpu", "from_cartridge", cpu_input(1, 0xF800, make_image(0x100)));
    // A stack at the end of RAM and a jump off the map.
    put("cpu", "off_the_map", cpu_input(2, 0xF800, bytes({0x00}), 0xBFFF));
}

// The place (region, at its end, exceptions logged), an offset, the bytes.
void disassembler_seeds()
{
    for (int row = 0; row < 16; ++row) {
        std::string program;
        for (int col = 0; col < 16; ++col) {
            program.push_back(char(row * 16 + col));
            for (int k = 0; k < 5; ++k) program.push_back(char(col * 16 + k * 3));
        }
        // Spreads the rows over regions 0 to 5 and varies both flags. Row 7 gives 1 | 8 | 0x10 =
        // 0x19: the cartridge's first window, bytes at its end, exceptions logged. Regions 6 and 7
        // are left out because the target handles them as it does 5.
        const int place = row % 6 | (row & 1 ? 8 : 0) | (row & 2 ? 0x10 : 0);
        char name[16];
        std::snprintf(name, sizeof name, "row_%X", row);
        // The offset reads as 0x140. In regions 0 to 3 it counts only when the at-end bit is
        // clear.
        put("disassembler", name, bytes({place, 0x40, 0x01, 0, 0}) + program);
    }
    // A prefix and its operand bytes split over the very last addresses.
    put("disassembler", "ram_end_prefix", bytes({0x08, 0, 0, 0, 0, 0xC7, 0xE0}));
    // Region 3 with the at-end bit puts these two bytes at 0xFFFFFE and 0xFFFFFF, so further
    // operand bytes would come from beyond the 24-bit range.
    put("disassembler", "rom_end_prefix", bytes({0x0B, 0, 0, 0, 0, 0xF1, 0x34}));
    // In region 5 the offset itself becomes PC, here 0x00FFFFFE, while the three bytes go to the
    // start of internal RAM.
    put("disassembler", "top_of_map", bytes({0x05, 0xFE, 0xFF, 0xFF, 0x00, 0xC2, 0x10, 0x20}));
}

// Source text: our disassembler's lines over each row of first bytes (text the
// assembler reads back), and small programs using the directives.
void assembler_seeds()
{
    // The code below writes internal RAM and calls the disassembler directly, so the machine must
    // be up.
    fuzz_start_machine();
    for (int row = 0; row < 16; ++row) {
        uint32_t a = 0x4000;
        for (int col = 0; col < 16; ++col) {
            internal_ram[a++] = uint8_t(row * 16 + col);
            for (int k = 0; k < 7; ++k) internal_ram[a++] = uint8_t(col * 16 + k);
        }
        // The source is placed where the bytes were disassembled, so the addresses in jump
        // operands stay near the code.
        std::string source = "        .org 0x4000\n";
        regs.PC = 0x4000;
        // disassemble moves PC past what it decoded, so skipped lines advance the loop too. The
        // bytes end at 0x4080, and the last instruction may read beyond them.
        while (regs.PC < a) {
            const std::string line = disassemble();
            // The source text lies between the first ": " and the first quote. Without a quote, to
            // is npos and substr takes the rest of the line.
            const size_t from = line.find(": ") + 2, to = line.find('"');
            std::string text = line.substr(from, to - from);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            // Bytes the disassembler cannot decode have no source form.
            if (text.find("unknown") != std::string::npos || text.find("(null)") != std::string::npos ||
                text.find("???") != std::string::npos)
                continue;
            source += "        " + text + "\n";
        }
        char name[16];
        std::snprintf(name, sizeof name, "row_%X.s", row);
        put("assembler", name, source);
    }
    // ahead and far are used before they are defined and start after, so references run both ways
    // and across an .org gap.
    put("assembler", "labels.s",
        "        .org 0x4000\nstart:  JR T,ahead\n        NOP\nahead:  JR T,start\n        JP far\n"
        "        .org 0x12340\nfar:    CALL start\n        DJNZ B,far\n");
    // inc.s and data.bin are the files assembler_fuzz.cpp writes beside the source, and bytes 2 to
    // 5 lie within the 16 of data.bin. LIMIT works out as 3 * 2 + 1 = 7.
    put("assembler", "directives.s",
        "COUNT = 3\n        .equ LIMIT, COUNT * 2 + 1\n        .org 0x100\n        .db 1, 2, 'a', LIMIT\n"
        "        .dw 0x1234, $\n        .dl -1\n        .ascii \"ab\\n\"\n        .asciz \"text\"\n"
        "        .align 16, 0xFF\n        .fill COUNT, 7\n        .include \"inc.s\"\n"
        "        .incbin \"data.bin\", 2, 4\n        LD A,(1+2)*3\n        LD.w (XIX +4660),(0x5678)\n");
    put("assembler", "cartridge.s",
        "        .cartridge\n        .title \"FUZZ\"\n        .start main\n        .catalogue 7\n"
        "        .subnumber 1\n        .color\nmain:   LD XSP,0x6C00\n        LDC DMAS0,XWA\n"
        "        PUSH.w (XWA)\n        INC 8,(XWA)\n        JP Z,(XHL)\nloop:   JR T,loop\n");
    // x and y are defined by each other, so neither has a value, and missing.s is not among the
    // files the target creates.
    put("assembler", "errors.s",
        "        .org 0x10\n        BOGUS A\n        LD A,\n        JR T,0x123456\n        .fill\n"
        "        .include \"missing.s\"\n        .title \"no cartridge\"\nx = y\ny = x\n");
}

// Screen size, then (name index, type, value) entries; see settings_fuzz.cpp.
void settings_seeds()
{
    // Six bytes: name, type 0, then the value from its low byte up. number(3, 291) gives 03 00 23
    // 01 00 00.
    auto number = [](int name, uint32_t v) { return bytes({name, 0, int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); };
    // Type 1 carries a two-byte length before the characters, so text(4, "") is 04 01 00 00.
    auto text = [](int name, const std::string& t) { return bytes({name, 1, int(t.size() & 0xFF), int(t.size() >> 8)}) + t; };
    const std::string screen = bytes({0xC0, 0x02, 0x28, 0x02}); // 1024 x 752 after the harness's offsets
    put("settings", "empty_store", screen);
    std::string every;
    for (int i = 0; i < 30; ++i) every += number(i, uint32_t(i * 97));
    put("settings", "every_number", screen + every + text(30, "/home/user/roms/"));
    // Seen as signed 32-bit values, 0xFFFFFFFB is -5 and 0xFFFFFFFF is -1. Names 0 and 11 come
    // twice, so repeated entries are covered as well.
    put("settings", "out_of_range", screen + number(0, 0) + number(2, 40) + number(4, 300) + number(11, 0xFFFFFFFB) +
                                        number(11, 5000) + number(14, 5000) + number(25, 7) + number(0, 0xFFFFFFFF));
    // Swaps the types used in every_number: text for names 0 and 4, a number for 30. Name 31 lies
    // past the last one used there.
    put("settings", "wrong_types", screen + text(0, "lots") + number(30, 12) + text(4, "") + text(31, "extra"));
    put("settings", "long_dir", screen + text(30, std::string(300, 'd')) + text(30, std::string(259, 'e')));
    put("settings", "small_screen", bytes({0, 0, 0, 0}) + number(11, 100) + number(12, 100));
    auto wide = [](int name, int64_t v) {
        std::string s = bytes({name, 2});
        // The cast to unsigned makes the shifts plain bit moves for negative values.
        for (int i = 0; i < 8; ++i) s.push_back(char(uint64_t(v) >> (8 * i)));
        return s;
    };
    // Chosen so that cutting to 32 bits gives plausible numbers: 4294967297 is 2^32 + 1 and would
    // become 1, 4294967396 would become 100 and its negative -100. 0xFFFFFFFF is positive in 64
    // bits but -1 in 32.
    put("settings", "beyond_32_bits", screen + wide(0, 4294967297) + wide(11, 4294967396) + wide(12, -4294967396) +
                                          wide(4, INT64_MAX) + wide(21, INT64_MIN) + wide(13, 0xFFFFFFFF));
}

// Whole settings files, as the Qt store writes them and as hands and other
// programs leave them.
void qt_settings_seeds()
{
    // mainview_x is 2^32 - 5, the unsigned form of -5.
    put("qt_settings", "saved", "[General]\nzoom=2\ndir=/home/user/roms\nbutton_a=0\nbutton_b=1\nkey_a=44\n"
                                "mainview_x=4294967291\nfilter_mem=1\nthrottle=1\n");
    // The key_a value does not fit even 64 bits, while button_b and key_b hold small numbers with
    // a plus sign and with spaces round them.
    put("qt_settings", "beyond_32_bits", "[General]\nzoom=4294967297\nmainview_x=-4294967396\n"
                                         "key_a=99999999999999999999999\nbutton_b=+12\nkey_b= 7 \n");
    // QSettings reads an unquoted comma as a list separator and gives @Invalid() and @ByteArray()
    // meanings of their own, so these values need not arrive as plain strings.
    put("qt_settings", "odd_texts", "[General]\ndir=\"C:\\\\Games\\\\a, b\"\nzoom=1, 2\nkey_a=\"\"\n"
                                    "filter_dma=@Invalid()\nkey_o=@ByteArray(\\0\\x1)\n"
                                    "key_u=caf\xc3\xa9\nkey_d=\\x41\\n\n");
    // zoom has a different value before any section and in each of three sections, so the number
    // read tells which one was used. In QSettings files [%General] is a group really named
    // General, apart from the default section.
    put("qt_settings", "groups", "zoom=3\n[General]\nzoom=4\n[%General]\nzoom=1\n[Varnel]\nzoom=2\n; comment\n"
                                 "=novalue\nnokey\n[broken\nkey_r=205\n");
    put("qt_settings", "empty", "");
}

void z80_seeds()
{
    // A seed is laid out as a one-byte event count, two bytes for each event, then the program, so
    // there can be at most 255 events.
    struct Seed { const char* name; std::vector<std::pair<int, int>> events; std::string program; };
    // LD SP,0x0800; IM 1; EI; loop: LD A,(0x8000); LD (0x8000),A; OUT (0),A; HALT; JR loop
    std::string program = bytes({0x31, 0x00, 0x08, 0xED, 0x56, 0xFB, 0x3A, 0x00, 0x80, 0x32, 0x00, 0x80,
                                 0xD3, 0x00, 0x76, 0x18, 0xF5});
    // Zero padding puts the next bytes at 0x38, where the Z80 jumps in interrupt mode 1; the
    // second resize does the same for the NMI at 0x66. Each part must end before the next address,
    // since resize would cut a longer one.
    program.resize(0x38, '\0');
    // Saves AF, stores 0x11 at 0x4000, restores AF and enables interrupts again before RETI. The
    // NMI routine stores 0x22 at 0x4001, so the two leave different traces.
    program += bytes({0xF5, 0x3E, 0x11, 0x32, 0x00, 0x40, 0xF1, 0xFB, 0xED, 0x4D}); // 0x38: IRQ
    program.resize(0x66, '\0');
    program += bytes({0xF5, 0x3E, 0x22, 0x32, 0x01, 0x40, 0xF1, 0xED, 0x45}); // 0x66: NMI, RETN
    // LD SP,0x0800; LD A,2; LD I,A; IM 2; EI; HALT; JR back to the HALT. With I = 2 the vector
    // table is the page at 0x0200.
    std::string im2 = bytes({0x31, 0x00, 0x08, 0x3E, 0x02, 0xED, 0x47, 0xED, 0x5E, 0xFB, 0x76, 0x18, 0xFD});
    im2.resize(0x200, '\0');
    // Two table entries, both 0x0300 low byte first, so vector bytes 0 and 2 reach the same
    // routine: EI, RETI.
    im2 += bytes({0x00, 0x03, 0x00, 0x03});
    im2.resize(0x300, '\0');
    im2 += bytes({0xFB, 0xED, 0x4D});
    const Seed seeds[] = {
        {"idle", {}, bytes({0x18, 0xFE})},
        {"irq_nmi", {{0, 200}, {2, 0xFF}, {0, 100}, {1, 0}, {3, 0}, {4, 0x5A}, {2, 0xFF}}, program},
        {"im2", {{0, 50}, {2, 0x00}, {3, 0}, {2, 0x02}, {5, 0}}, im2},
        {"ed_cb_prefixes", {{0, 255}, {1, 0}}, bytes({0xED, 0xB0, 0xCB, 0x06, 0xDD, 0xCB, 0x01, 0x46, 0xFD, 0x36,
                                                    0x05, 0x99, 0xED, 0xA3, 0xDD, 0xE9})},
    };
    for (const Seed& s : seeds) {
        std::string in;
        in.push_back(char(s.events.size()));
        for (const auto& e : s.events) in += bytes({e.first, e.second});
        put("z80", s.name, in + s.program);
    }
}

std::string as_string(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Programs bytes into the fuzz cartridge's chip with the chip's own commands.
void program_flash(uint32_t address, std::initializer_list<int> values)
{
    for (int v : values) {
        // Every byte needs the whole sequence: two unlock writes, the program command 0xA0, then
        // the data. The addresses are chip offsets 0x5555 and 0x2AAA seen through the window at
        // 0x200000.
        write_byte(0x205555, 0xAA);
        write_byte(0x202AAA, 0x55);
        write_byte(0x205555, 0xA0);
        write_byte(address++, uint8_t(v));
        // address has already moved on, so address - 1 is the byte just programmed.
        for (int i = 0; i < 3; ++i) read_byte(address - 1); // until the chip is done
    }
}

// States and flash saves of the fuzz cartridge; the first byte is the target's
// fix-up flags (0: the bytes as written).
void save_state_and_flash_seeds()
{
    fuzz_load_cartridge();
    std::vector<uint8_t> state;
    for (int i = 0; i < 3000; ++i) emulate_step();
    save_state(state);
    // The flag byte is built with an explicit length, because a "\0" literal would count as an
    // empty string and the flag would vanish.
    put("save_state", "running", std::string(1, '\0') + as_string(state));
    put("save_state", "cut_short", "\x02" + as_string(state).substr(0, state.size() / 3));
    // Comes after the first two state seeds so that they hold no changed flash; the save file
    // written below depends on this change. The address is far beyond the 32 KiB image.
    program_flash(0x3FA000, {0xCA, 0xFE, 0xBA, 0xBE});
    save_state(state);
    put("save_state", "with_flash_block", std::string(1, '\0') + as_string(state));

    if (!flash_write_save_if_changed()) std::abort();
    std::vector<uint8_t> file;
    std::string why;
    if (!read_whole_file(flash_save_path(), FLASH_SAVE_MAX, file, why)) std::abort();
    put("flash_save", "one_block", std::string(1, '\0') + as_string(file));
    // Flags 3 make flash_save_fuzz.cpp fill in the image's CRC and size and then the checksum, for
    // which the four zero bytes leave room. The result is a 32-byte file with no records.
    put("flash_save", "header_only", "\x03" + as_string(file).substr(0, 28) + std::string(4, '\0'));
    std::vector<uint8_t> bad_block = file;
    bad_block[29] ^= 0x01; // the record's offset no longer a block's start
    // Flag 2 has the checksum recomputed, so the bad offset is the only damage left. The next seed
    // keeps the old checksum over the same bytes.
    put("flash_save", "bad_block_offset", "\x02" + as_string(bad_block));
    put("flash_save", "damaged", std::string(1, '\0') + as_string(bad_block));
    unload_rom();
}

// Symbol files as varnel-asm -m writes them, and as hands and other tools leave them.
void symbols_seeds()
{
    put("symbols", "assembler", "200000 header\n200040 start\n200052 main_loop\n2000A0 draw_sprites\n004000 player_x\n");
    // Mixes 0x prefixes, spaces, a tab, a blank line and a CR LF ending, and gives 0x200040 two
    // names.
    put("symbols", "hand_written", "; symbols\n# more\n0x200040 Start\n200040 alias_of_start\n  4000\tram.x@1 trailing words\n"
                                   "\n200050 start\r\nFFFFFF last\n");
    // 1000000 is one past the largest 24-bit address, and the eleven digits on the next line
    // exceed 32 bits. Other lines lack the name or the address.
    put("symbols", "bad_lines", "1000000 too_far\n12345678901 long\nzz name\n200040 9digit\n200040 bad-name\n200040\n"
                                "name_only\n0x x\n");
    put("symbols", "empty", "");
}

// Cheat lists as the Cheats dialog writes them, and damaged ones.
void cheats_seeds()
{
    // The word at 0xBFFE is the last that fits the patchable RAM, ending at 0xBFFF.
    put("cheats", "written", "# Varnel cheats: ADDRESS VALUE byte|word on|off NAME\n006C40 09 byte on Lives\n"
                             "004000 1234 word off Score high\n00BFFE FFFF word on\n");
    put("cheats", "hand_written", "\r\n  # note\n0x6C40 0x9 byte on  spaced   name \r\n6c41 ff byte off caf\xc3\xa9\t\x01\n");
    // 0x3FFF is one byte below the patchable RAM, a word at 0xBFFF would reach 0xC000, and 0x100
    // does not fit a byte.
    put("cheats", "bad_lines", "003FFF 01 byte on below\n00BFFF 0102 word on past the end\n006C40 100 byte on big\n"
                               "006C40 01 long on size\n006C40 01 byte maybe state\nzz 01 byte on\n006C40\n");
    std::string many;
    // Every line has the same well-formed shape and the first patchable address, so the number of
    // entries is what is being exercised.
    for (int i = 0; i < 1002; ++i) many += "004000 01 byte on n\n";
    put("cheats", "over_the_limit", many);
}

} // namespace

// The seed functions share one machine, and those that need it start it themselves.
// fuzz_load_cartridge resets it after assembler_seeds has moved PC and filled RAM.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_corpus DIR\n");
        return 2;
    }
    root = argv[1];
    rom_loader_seeds();
    console_seeds();
    cpu_seeds();
    z80_seeds();
    disassembler_seeds();
    assembler_seeds();
    settings_seeds();
    save_state_and_flash_seeds();
    qt_settings_seeds();
    symbols_seeds();
    cheats_seeds();
    return 0;
}
