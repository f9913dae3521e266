/*
 * Turns a line of text into an action on the emulated machine. Console::execute trims the line,
 * splits it into words, lets the Z80 catch up and calls the handler whose name matches in
 * console_commands. A handler gets the words and also the rest of the line as typed, so a path may
 * contain spaces. The handlers here keep no state of their own: they act on the emulator's
 * globals, such as regs, internal_ram and the log counters. Results go to out(); a failure is
 * printed by Console::error, whose return value the handler passes back. The argument helpers
 * follow the same pattern, returning false once the error is in result.
 */
#include "app/console.h"
#include "app/console_state.h"
#include "app/console_timing.h"
#include "app/console_video.h"

#include "app/console_debug.h"
#include <cctype>
#include <cstdio>
#include <sstream>

#include "app/console_audio.h"
#include "core/machine.h"
#include "core/timers.h"
#include "cpu/register_names.h"
#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/disassembler.h"
#include "debugger/symbols.h"
#include "core/log.h"
#include "host/input.h"
#include "host/png_writer.h"
#include "host/rom_commands.h"
#include "memory/memory.h"
#include "resources/debugger_dialog.h"
#include "video/renderer.h"
#include "sound/z80_slice.h"
#include "sound/z80core.h"

namespace {

std::string upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, and a plain char above 0x7F may be
    // negative, hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// digits is a minimum width, not a limit: hex(0x5, 2) gives "05" and hex(0x1FF, 2) gives "1FF".
// With digits 0 there is no padding, as the range message in cmd_reg wants. A 64-bit value needs
// 16 digits at most, so the buffer has room.
std::string hex(unsigned long long v, int digits)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, v);
    return text;
}

// Any run of white space separates words, so no word is empty. There is no quoting: a path with
// spaces comes out as several words, which is why path commands use rest instead.
std::vector<std::string> split_words(std::string_view line)
{
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A register the console can name: its width in bytes and how to reach it.
struct NamedRegister {
    // Held in upper case, because read_register, write_register and print_digits compare it with
    // "PC", "SR" and "F'".
    std::string name;
    int width;           // 1, 2, 4
    int code;            // register code, or -1 for PC/SR/F'
};

// Finds a register by name, ignoring case. PC, SR and F' are matched first because they are
// reached by name and not by a register code; the other names go to named_register_code, which
// supplies width and code. On false, reg is left as it was.
bool find_register(const std::string& given, NamedRegister& reg)
{
    const std::string name = upper(given);
    if (name == "PC" || name == "SR" || name == "F'") { reg = {name, name == "PC" ? 4 : name == "SR" ? 2 : 1, -1}; return true; }
    int width = 0;
    uint8_t code = 0;
    if (!named_register_code(name, width, code)) return false;
    reg = {name, width, code};
    return true;
}

// The three named registers must be handled before the cast below: their code of -1 would turn
// into 0xFF and be taken for a real register code.
unsigned long long read_register(const NamedRegister& reg)
{
    if (reg.name == "PC") return regs.PC;
    if (reg.name == "SR") return regs.SR;
    if (reg.name == "F'") return regs.F_alt;
    const uint8_t code = uint8_t(reg.code);
    return reg.width == 4 ? read_code_long(code) : reg.width == 2 ? read_code_word(code) : read_code_byte(code);
}

// The casts silently drop high bits, so the caller has to check the value against the register's
// width first, as cmd_reg does.
void write_register(const NamedRegister& reg, unsigned long long v)
{
    if (reg.name == "PC") regs.PC = uint32_t(v);
    else if (reg.name == "SR") regs.SR = uint16_t(v);
    else if (reg.name == "F'") regs.F_alt = uint8_t(v);
    else if (reg.width == 4) write_code_long(uint8_t(reg.code), uint32_t(v));
    else if (reg.width == 2) write_code_word(uint8_t(reg.code), uint16_t(v));
    else write_code_byte(uint8_t(reg.code), uint8_t(v));
}

// Two digits a byte, except PC: it is 4 bytes wide but is padded to six digits, the same as in
// format_all_registers.
int print_digits(const NamedRegister& reg) { return reg.name == "PC" ? 6 : reg.width * 2; }

// ---- commands ----

using Args = std::vector<std::string>;

// On false the error is already printed and result holds what the command should return, so
// callers write "return r". value is then unchanged, because parse_number stores it on success
// alone.
bool number_arg(Console& console, const std::string& text, unsigned long long& value, ConsoleResult& result)
{
    if (parse_number(text, value)) return true;
    result = console.error("bad number '" + shown_input(text) + "'");
    return false;
}

// An address for the address map: any 32-bit value (the map decides what is
// there), never cut to its low bits.
bool address_arg(Console& console, const std::string& text, uint32_t& address, ConsoleResult& result)
{
    unsigned long long v;
    if (!number_arg(console, text, v, result)) return false;
    if (v > 0xFFFFFFFF) {
        result = console.error("address out of range '" + shown_input(text) + "'");
        return false;
    }
    address = uint32_t(v);
    return true;
}

// count bytes from address stay below 2^32 (a range does not wrap to 0).
bool range_fits(Console& console, uint32_t address, unsigned long long count, ConsoleResult& result)
{
    // A count of 0 must be let through first, since count - 1 would wrap to the largest 64-bit
    // value. The sum is done in 64 bits and so can exceed 32: from 0xFFFFFFF0, 16 bytes end at
    // 0xFFFFFFFF and fit, while 17 do not.
    if (count == 0 || address + (count - 1) <= 0xFFFFFFFFull) return true;
    result = console.error("range runs past address 0xFFFFFFFF");
    return false;
}

ConsoleResult cmd_reset(Console&, const Args&, std::string_view)
{
    machine_reset();
    return ConsoleResult::Ok;
}

ConsoleResult cmd_load(Console& console, const Args&, std::string_view rest)
{
    if (rest.empty()) return console.error("usage: load PATH");
    const std::string path(rest);
    // The log position is noted before loading, so that on failure the lines the loader added can
    // be told from older ones.
    const int32_t first_line = log_line_count;
    const uint32_t clears = log_clear_count;
    if (!load_rom_command(path.c_str())) {
        // The loader says why in the log; repeat its lines in the error.
        std::string why;
        // If the log was emptied meanwhile, first_line counts lines of the old log, so the search
        // starts at the oldest line still kept.
        for (int32_t n = clears != log_clear_count ? log_first_kept() : first_line; n < log_line_count; ++n) {
            const std::string line(log_line(n));
            if (!line.empty()) why += (why.empty() ? "" : " ") + line;
        }
        // The log lines were joined with spaces because an error is a single line. shown_input
        // also shortens them, so a long explanation cannot flood the output.
        return console.error("cannot load rom '" + shown_input(path) + "'" + (why.empty() ? "" : ": " + shown_input(why)));
    }
    console.out() << "ok\n";
    return ConsoleResult::Ok;
}

ConsoleResult cmd_unload(Console&, const Args&, std::string_view)
{
    unload_rom_command();
    return ConsoleResult::Ok;
}

ConsoleResult cmd_step(Console& console, const Args& args, std::string_view)
{
    unsigned long long n = 1;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() > 1 && !number_arg(console, args[1], n, r)) return r;
    // Calls emulate_step directly, without going through debugger_step as run does. "step 0" is
    // accepted and does nothing.
    for (unsigned long long i = 0; i < n; ++i) emulate_step();
    return ConsoleResult::Ok;
}

// Without a name, prints every register; with one, prints that register, after writing it if a
// value was given.
ConsoleResult cmd_reg(Console& console, const Args& args, std::string_view)
{
    if (args.size() == 1) {
        console.out() << format_all_registers();
        return ConsoleResult::Ok;
    }
    NamedRegister reg;
    if (!find_register(args[1], reg)) return console.error("unknown register '" + shown_input(args[1]) + "'");
    if (args.size() > 2) {
        unsigned long long v;
        ConsoleResult r = ConsoleResult::Ok;
        if (!number_arg(console, args[2], v, r)) return r;
        // The largest value the width can hold, so an oversized number is refused instead of being
        // cut by write_register. For SR, 0xFFFF is accepted and 0x10000 is an error.
        const unsigned long long most = reg.width == 4 ? 0xFFFFFFFFull : reg.width == 2 ? 0xFFFFull : 0xFFull;
        if (v > most)
            return console.error("value out of range for " + reg.name + " (0-0x" + hex(most, 0) + "): '" +
                                 shown_input(args[2]) + "'");
        write_register(reg, v);
    }
    // After a write the register is read back, so the line shows what it now holds and not what
    // was typed.
    console.out() << reg.name << '=' << hex(read_register(reg), print_digits(reg)) << '\n';
    return ConsoleResult::Ok;
}

// Shared by peek and ram: through_map chooses between read_byte, which goes through the address
// map, and direct indexing of internal_ram. The line is built in full before printing, so a
// failure part-way prints the error and no bytes. A count of 0 prints an empty line.
ConsoleResult dump_bytes(Console& console, const Args& args, bool through_map)
{
    uint32_t address;
    unsigned long long n = 1;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() < 2) return console.error("missing address");
    if (!address_arg(console, args[1], address, r)) return r;
    if (args.size() > 2 && !number_arg(console, args[2], n, r)) return r;
    // Checked before range_fits, which adds the count to the address: with at most 0x1000000 bytes
    // that 64-bit sum cannot overflow.
    if (n > 0x1000000) return console.error("count too large");
    if (!range_fits(console, address, n, r)) return r;
    std::string line;
    for (unsigned long long i = 0; i < n; ++i) {
        const uint32_t a = uint32_t(address + i);
        uint8_t b;
        if (through_map) b = read_byte(a);
        else {
            // Tested for every byte, since a range may start inside internal RAM and run off its
            // end. range_fits guards just the 32-bit limit.
            if (a >= INTERNAL_RAM_SIZE) return console.error("address outside internal RAM");
            b = internal_ram[a];
        }
        if (i) line += ' ';
        line += hex(b, 2);
    }
    console.out() << line << '\n';
    return ConsoleResult::Ok;
}

ConsoleResult cmd_peek(Console& console, const Args& args, std::string_view) { return dump_bytes(console, args, true); }
ConsoleResult cmd_ram(Console& console, const Args& args, std::string_view) { return dump_bytes(console, args, false); }

// Parses and checks every byte and the whole range before the first write, so a mistake changes no
// memory: "poke 0x4000 1 2 0x100" fails on the last value and writes none of them. The bytes then
// go out in rising address order through write_byte.
ConsoleResult cmd_poke(Console& console, const Args& args, std::string_view)
{
    uint32_t address;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() < 3) return console.error("usage: poke ADDR BYTE...");
    if (!address_arg(console, args[1], address, r)) return r;
    std::vector<uint8_t> bytes;
    for (size_t i = 2; i < args.size(); ++i) {
        unsigned long long v;
        if (!number_arg(console, args[i], v, r)) return r;
        if (v > 0xFF) return console.error("not a byte: '" + shown_input(args[i]) + "'");
        bytes.push_back(uint8_t(v));
    }
    if (!range_fits(console, address, bytes.size(), r)) return r;
    for (size_t i = 0; i < bytes.size(); ++i) write_byte(uint32_t(address + i), bytes[i]);
    return ConsoleResult::Ok;
}

ConsoleResult cmd_filter(Console& console, const Args& args, std::string_view)
{
    if (args.size() != 3) return console.error("usage: filter NAME on|off");
    const std::string state = args[2];
    if (state != "on" && state != "off") return console.error("filter state must be on or off");
    // Filter names are compared exactly, upper and lower case included. The flag belongs to the
    // table entry and is changed through its pointer.
    for (const MessageFilter& f : message_filters) {
        if (args[1] == f.name) {
            *f.flag = state == "on";
            // An open debugger window has a checkbox for the same flag; without this it would go
            // on showing the old setting.
            if (debugger_open) platform::set_checked(debugger_window, f.checkbox_id, *f.flag != 0);
            return ConsoleResult::Ok;
        }
    }
    return console.error("unknown filter '" + shown_input(args[1]) + "'");
}

ConsoleResult cmd_log(Console& console, const Args&, std::string_view)
{
    // Reading the new lines also moves the console's cursor past them, so a second log straight
    // afterwards prints nothing unless more was logged.
    for (const std::string& line : console.new_log_lines()) console.out() << line << '\n';
    return ConsoleResult::Ok;
}

ConsoleResult cmd_cycles(Console& console, const Args&, std::string_view)
{
    console.out() << total_cycles << '\n';
    return ConsoleResult::Ok;
}

ConsoleResult cmd_input(Console& console, const Args& args, std::string_view)
{
    unsigned long long bits;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() != 2) return console.error("usage: input BITS");
    if (!number_arg(console, args[1], bits, r)) return r;
    // Seven bits at most: 127 is accepted and 128 refused, so the cast below loses nothing.
    if (bits > 0x7F) return console.error("input bits are 0-0x7F");
    scripted_input = uint8_t(bits);
    return ConsoleResult::Ok;
}

// Listing as the debugger lists: memory exceptions noticed, not logged.
ConsoleResult cmd_dis(Console& console, const Args& args, std::string_view)
{
    unsigned long long address, n = 1;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() < 2 || args.size() > 3) return console.error("usage: dis ADDR [N]");
    uint32_t named;
    // Symbols are tried before numbers, so a symbol wins over a number spelled the same way. The
    // address_arg used by break, watch and until tries them in the opposite order.
    if (symbol_address(args[1], named)) address = named;
    else if (!number_arg(console, args[1], address, r)) return r;
    if (args.size() > 2 && !number_arg(console, args[2], n, r)) return r;
    // Must come before the cast to 32 bits, which would otherwise turn 0x100000010 into 0x10 and
    // list the wrong place.
    if (address > 0xFFFFFFFF) return console.error("address out of range '" + shown_input(args[1]) + "'");
    if (n > 0x100000) return console.error("count too large");
    uint32_t next = uint32_t(address);
    // The loop does not change next itself: it relies on disassemble_at to move it on to the
    // following instruction, whose distance depends on the length of the one just decoded.
    for (unsigned long long i = 0; i < n; ++i) console.out() << disassemble_at(next).line << '\n';
    return ConsoleResult::Ok;
}

// A frame is at most 256 lines of at least 516 cycles, one cycle per step at the
// least, so a machine that still has not reached line 152 after this many steps
// is held off it (the program keeps rewriting the raster line register).
constexpr unsigned long long FRAME_STEP_LIMIT = 256ull * 516 + 1;

// Runs until vblank_frames has gone up n times. "frames 1" may start in the middle of a frame, so
// it can run for less than a whole one; the frames after the first run from one count to the next.
// "frames 0" runs nothing.
ConsoleResult cmd_frames(Console& console, const Args& args, std::string_view)
{
    unsigned long long n = 1;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() > 1 && !number_arg(console, args[1], n, r)) return r;
    // Only the last frame can be looked at (screenshot, pixel, the viewers): the
    // ones before are run without drawing their lines.
    // Nobody looks between the steps either: a block transfer may run several
    // elements a step (core/machine.h).
    struct DrawAgain {
        DrawAgain() { step_batching = true; }
        ~DrawAgain()
        {
            draw_lines = true;
            step_batching = false;
        }
    } draw_again;
    for (unsigned long long f = 0; f < n; ++f) {
        // True for the last frame alone: with n = 3, f = 0 and 1 run undrawn and f = 2 is drawn.
        draw_lines = f + 1 == n;
        const uint64_t target = vblank_frames + 1;
        // Counted afresh for each frame, so the limit of 256 * 516 + 1 = 132097 steps applies to
        // one frame and not to the whole command.
        unsigned long long steps = 0;
        while (vblank_frames < target) {
            if (++steps > FRAME_STEP_LIMIT)
                return console.error("no frame reached line 152 within " + std::to_string(FRAME_STEP_LIMIT) + " steps");
            emulate_step();
        }
    }
    return ConsoleResult::Ok;
}

ConsoleResult cmd_screenshot(Console& console, const Args& args, std::string_view rest)
{
    if (args.size() < 2) return console.error("usage: screenshot FILE.png");
    // args shows that a name was given, but the path itself is taken from rest, which keeps its
    // spaces.
    const std::string path(rest);
    if (!write_png(path.c_str(), frame_buffer, SCREEN_WIDTH, SCREEN_HEIGHT))
        return console.error("cannot write '" + shown_input(path) + "'");
    return ConsoleResult::Ok;
}

ConsoleResult cmd_pixel(Console& console, const Args& args, std::string_view)
{
    unsigned long long x, y;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() != 3) return console.error("usage: pixel X Y");
    if (!number_arg(console, args[1], x, r) || !number_arg(console, args[2], y, r)) return r;
    // Both coordinates are checked on their own, because an x that is too large could still give
    // an index inside the buffer, on a later row.
    if (x >= unsigned(SCREEN_WIDTH) || y >= unsigned(SCREEN_HEIGHT))
        return console.error("pixel outside the 160 x 152 screen");
    // The frame buffer is stored row by row: on the 160-pixel-wide screen, "pixel 5 3" reads entry
    // 3 * 160 + 5 = 485.
    console.out() << hex(frame_buffer[y * SCREEN_WIDTH + x], 8) << '\n';
    return ConsoleResult::Ok;
}

// "Go", then the debugger's own loop until run mode stops or N steps have run.
ConsoleResult cmd_run(Console& console, const Args& args, std::string_view)
{
    unsigned long long n = 10000000;
    ConsoleResult r = ConsoleResult::Ok;
    if (args.size() > 2) return console.error("usage: run [N]");
    if (args.size() > 1 && !number_arg(console, args[1], n, r)) return r;
    // Noted before debugger_go, so that finish_run also prints whatever pressing Go itself logs.
    const int32_t first_line = log_line_count;
    const uint32_t clears = log_clear_count;
    debugger_go();
    finish_run(console, n, first_line, clears);
    return ConsoleResult::Ok;
}

ConsoleResult cmd_z80(Console& console, const Args&, std::string_view)
{
    char line[128];
    std::snprintf(line, sizeof line, "AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X PC=%04X IFF1=%d IFF2=%d IM=%d",
                  z80.AF, z80.BC, z80.DE, z80.HL, z80.IX, z80.IY, z80.SP, z80.PC, z80.IFF1 ? 1 : 0, z80.IFF2 ? 1 : 0,
                  z80.IM);
    console.out() << line << '\n';
    return ConsoleResult::Ok;
}

// Changes nothing here; the result travels back through execute, and the caller reading the lines
// is expected to stop on it.
ConsoleResult cmd_quit(Console&, const Args&, std::string_view) { return ConsoleResult::Quit; }

ConsoleResult cmd_help(Console& console, const Args&, std::string_view)
{
    // Lists the same table that execute searches, in table order, so a new row appears in the help
    // by itself.
    for (const ConsoleCommand& c : console_commands) {
        std::string usage = c.usage;
        usage.resize(24, ' ');
        console.out() << usage << c.help << '\n';
    }
    return ConsoleResult::Ok;
}

} // namespace

// The commands execute can find: name is matched exactly and in lower case, usage and help are
// text for cmd_help, and the last field is the handler. A new command needs a row here, and names
// must differ, since the search stops at the first match.
const std::vector<ConsoleCommand> console_commands = {
    {"load", "load PATH", "load a rom image or zip (rest of the line), then reset", cmd_load},
    {"unload", "unload", "remove the rom and reset into the system rom", cmd_unload},
    {"reset", "reset", "reset the machine", cmd_reset},
    {"step", "step [N]", "run N emulation steps (no debugger checks)", cmd_step},
    {"frames", "frames [N]", "run until N more frames have reached line 152", cmd_frames},
    {"reg", "reg [NAME [VALUE]]", "show all registers, or read/write one", cmd_reg},
    {"peek", "peek ADDR [N]", "read N bytes through the address map", cmd_peek},
    {"ram", "ram ADDR [N]", "read N bytes of internal RAM, no side effects", cmd_ram},
    {"poke", "poke ADDR BYTE...", "write bytes through the address map", cmd_poke},
    {"dis", "dis ADDR [N]", "disassemble N instructions from ADDR", cmd_dis},
    {"run", "run [N]", "press Go and run at most N debugger steps", cmd_run},
    {"break", "break [ADDR [#N] [if COND]]", "list breakpoints, or add one (stop on the N-th hit)", cmd_break},
    {"watch", "watch [ADDR[-END] r|w|rw [if COND]]", "list watchpoints, or add one", cmd_watch},
    {"next", "next [N]", "step over a call (at most N steps)", cmd_next},
    {"finish", "finish [N]", "run until the current routine returns", cmd_finish},
    {"until", "until ADDR [N]", "run until PC reaches ADDR", cmd_until},
    {"sym", "sym FILE", "load a symbol file (ADDRESS NAME lines)", cmd_sym},
    {"trace", "trace FILE|off", "write one line per executed instruction", cmd_trace},
    {"filter", "filter NAME on|off", "switch a message filter", cmd_filter},
    {"log", "log", "message-log lines added since the last log", cmd_log},
    {"cycles", "cycles", "clocks of the 6.144 MHz system clock since the last reset", cmd_cycles},
    {"timing", "timing [hardware|spec]", "show or choose the timing model", cmd_timing},
    {"z80", "z80", "show the Z80 registers", cmd_z80},
    {"input", "input BITS", "controller bits the next poll reports", cmd_input},
    {"state", "state save|load FILE", "write the machine to a state file, or restore it", cmd_state},
    {"screenshot", "screenshot FILE.png", "write the frame buffer as a PNG", cmd_screenshot},
    {"pixel", "pixel X Y", "one frame-buffer pixel", cmd_pixel},
    {"tiles", "tiles FILE [PALETTE]", "the 512 tiles as a PNG (mono, sprite:N, plane1:N, plane2:N)", cmd_tiles},
    {"plane", "plane 1|2|window FILE", "a whole 256 x 256 map as a PNG, the visible part outlined", cmd_plane},
    {"sprites", "sprites", "the 64 sprite entries, one a line", cmd_sprites},
    {"palettes", "palettes", "the colour palettes' values, then the monochrome shades", cmd_palettes},
    {"audio", "audio FILE.wav|off", "record the sound output (48 kHz stereo) until off", cmd_audio},
    {"help", "help", "list the commands", cmd_help},
    {"quit", "quit", "stop reading commands", cmd_quit},
};

// Accepts digits and nothing else: no sign, no spaces, no suffix. value is written at the very
// end, so a caller's default survives a failed parse. "0x1F" goes 0, then 1, then 1 * 16 + 15 =
// 31.
bool parse_number(const std::string& text, unsigned long long& value)
{
    if (text.empty()) return false;
    // At least one digit must follow the prefix. A bare "0x" is therefore read as decimal and
    // fails at the x.
    const bool is_hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const size_t start = is_hex ? 2 : 0;
    unsigned long long v = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (is_hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (is_hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        const unsigned base = is_hex ? 16 : 10;
        // Tests for overflow before it can happen. In decimal, 1844674407370955161 followed by 5
        // gives the largest 64-bit value and passes; followed by 6 the bound drops to
        // 1844674407370955160 and the number is refused.
        if (v > (~0ull - digit) / base) return false;
        v = v * base + digit;
    }
    value = v;
    return true;
}

std::string format_all_registers()
{
    char line[160];
    std::string text;
    std::snprintf(line, sizeof line, "PC=%06X SR=%04X F'=%02X RFP=%d IFF=%d halted=%d\n", regs.PC, regs.SR,
                  regs.F_alt, RFP(), IFF(), regs.halted ? 1 : 0);
    text += line;
    // regs.bytes starts with four banks of 16 bytes, four 32-bit registers in each: XHL of bank 2
    // is at 2 * 16 + 12 = 44. The four registers outside the banks follow at 64, 68, 72 and 76.
    for (int bank = 0; bank < 4; ++bank) {
        std::snprintf(line, sizeof line, "XWA%d=%08X XBC%d=%08X XDE%d=%08X XHL%d=%08X\n", bank,
                      load32(&regs.bytes[bank * 16]), bank, load32(&regs.bytes[bank * 16 + 4]), bank,
                      load32(&regs.bytes[bank * 16 + 8]), bank, load32(&regs.bytes[bank * 16 + 12]));
        text += line;
    }
    std::snprintf(line, sizeof line, "XIX=%08X XIY=%08X XIZ=%08X XSP=%08X\n", load32(&regs.bytes[64]),
                  load32(&regs.bytes[68]), load32(&regs.bytes[72]), load32(&regs.bytes[76]));
    text += line;
    return text;
}

namespace {

// Control bytes as \xNN, so no input can move the cursor or end the line.
void append_escaped(std::string& out, char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable. The test needs the unsigned
    // value: as a negative char they would fall below 0x20 and be escaped.
    if (u >= 0x20 && u != 0x7F) {
        out += c;
        return;
    }
    char text[8];
    // A tab, for example, becomes the four characters \x09.
    std::snprintf(text, sizeof text, "\\x%02X", u);
    out += text;
}

} // namespace

// Limits the text by characters, not bytes, and cuts just before a lead byte, so a multi-byte
// character is not split. A control byte counts as one character although it is shown as four.
std::string shown_input(std::string_view text)
{
    constexpr int MOST_CHARACTERS = 200;
    std::string shown;
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 character is one lead byte and its continuation bytes.
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && ++characters > MOST_CHARACTERS) {
            shown += "...";
            break;
        }
        append_escaped(shown, text[i]);
    }
    return shown;
}

ConsoleResult Console::error(const std::string& message)
{
    // Commands pass input through shown_input; this catches what slips past.
    std::string line;
    // Escaping text that has been through shown_input changes nothing more, because its \xNN forms
    // are printable characters. A line break in a message becomes \x0A, which keeps each error on
    // one line.
    for (char c : message) append_escaped(line, c);
    err_ << "error: " << line << '\n';
    return ConsoleResult::Error;
}

// Returns what was logged after log_cursor_ and moves the cursor to the end. The restart after a
// clear has to come before the check for dropped lines, because a cursor set back to 0 may itself
// lie before the oldest line kept.
std::vector<std::string> Console::new_log_lines()
{
    std::vector<std::string> lines;
    // The clear count catches a log that was emptied and has since grown past the old cursor,
    // which comparing line numbers would miss.
    if (log_clears_seen_ != log_clear_count || log_cursor_ > log_line_count) log_cursor_ = 0; // cleared since
    log_clears_seen_ = log_clear_count;
    if (log_cursor_ < log_first_kept()) {
        lines.push_back(log_dropped_line());
        log_cursor_ = log_first_kept();
    }
    for (; log_cursor_ < log_line_count; ++log_cursor_) lines.push_back(std::string(log_line(log_cursor_)));
    return lines;
}

// Runs one command and returns its result; a blank line or a comment counts as Ok. args and rest
// describe the same text in two ways: "load my game.zip" gives the words load, my and game.zip,
// and the rest "my game.zip". rest points into the caller's line, so a handler must copy it to
// keep it beyond the call.
ConsoleResult Console::execute(std::string_view line)
{
    size_t start = line.find_first_not_of(" \t\r");
    // Tested after the leading blanks, so an indented # starts a comment too.
    if (start == std::string_view::npos || line[start] == '#') return ConsoleResult::Ok;
    line.remove_prefix(start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    const Args args = split_words(line);
    // Other white space (vertical tab, form feed) still makes a blank line.
    if (args.empty()) return ConsoleResult::Ok;
    // Commands look at and change the machine: the Z80 runs the time it owes first.
    z80_catch_up();
    // The rest of the line after the command name, for commands that take a path.
    std::string_view rest;
    const size_t name_end = line.find_first_of(" \t");
    if (name_end != std::string_view::npos) {
        rest = line.substr(name_end);
        // A non-blank character is sure to be found: trailing blanks were removed above, so a
        // blank after the name has something behind it. Without that trimming the search could
        // return npos, which is not a valid length to remove.
        rest.remove_prefix(rest.find_first_not_of(" \t"));
    }
    for (const ConsoleCommand& c : console_commands)
        if (args[0] == c.name) return c.run(*this, args, rest);
    return error("unknown command '" + shown_input(args[0]) + "'");
}
