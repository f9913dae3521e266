// The handlers' notices: exact sentences, names, tables and order, under each
// filter; and the sweep over every table slot.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/cpu/cpu_test.h"

namespace {

using Notices = CpuTest;

// Checks what instruction handlers log, what they cost and which opcode table slots have a
// handler. The small string builders give the exact notice sentences; the rows of notice_cases say
// which of them an instruction should write, and the first test runs each row under every
// combination of three filters and compares the log. The sweep instead builds a program for every
// slot, puts the registers in a known state and only bounds the results. All tests work on the
// global machine, so the looped ones reset it before each program.
std::string timing_line(const char* name, const char* table)
{
    return std::string("The '") + name + "()' function in [" + table + "] doesn't have correct timing";
}
// The flag letters go in as one string after the colon, so TSET in REG ends with "doesn't emulate
// flags: SZHVNC".
std::string flag_line(const char* name, const char* table, const char* flags)
{
    return std::string("The '") + name + "()' function in [" + table + "] doesn't emulate flags: " + flags;
}
// Unlike the other two sentences, this one has no quotes or parentheses around the name.
std::string unimplemented_line(const char* name, const char* table)
{
    return std::string("Unimplemented instruction : ") + name + " in [" + table + "]";
}

// One instruction and the notices expected from it. The bytes must include all operands, because
// their count is also the expected advance of PC.
struct NoticeCase {
    std::vector<uint8_t> bytes;
    // When null, the expected log is empty under every filter and the remaining fields are not
    // consulted.
    const char* name;    // null: the row writes no notice
    const char* table;
    bool unimplemented;
    // Independent of unimplemented: MULA and MDEC4 are unimplemented rows that still expect no
    // flag notice.
    const char* flags;   // letters of the flag notice, or null
    bool timing;
};

// Memory operands use (XWA) = 0x1000; register forms use the default registers.
const NoticeCase notice_cases[] = {
    // [REG]
    {{0xE8, 0x0C, 0x00, 0x00}, "LINK", "REG", true, "SZHVNC", true},
    {{0xC8, 0x0D}, "UNLK", "REG", true, "SZHVNC", true},
    {{0xC8, 0x0E}, "BS1F", "REG", true, "SZHVNC", true},
    {{0xC8, 0x16}, "MIRR", "REG", true, "SZHVNC", true},
    {{0xC8, 0x19}, "MULA", "REG", true, nullptr, true},
    {{0xC8, 0x20, 0x01}, "ANDCFi", "REG", true, "C", true},
    {{0xC8, 0x2A}, "XORCFA", "REG", true, "C", true},
    {{0xC8, 0x34, 0x01}, "TSET", "REG", true, "SZHVNC", true},
    {{0xD8, 0x3E, 0x00, 0x00}, "MDEC4", "REG", true, nullptr, true},
    {{0xC8, 0xEA, 0x01}, "RLi", "REG", true, "SZHVNC", true},
    {{0xC8, 0xFB}, "RRA", "REG", true, "SZHVNC", true},
    {{0xC8, 0x03, 0x00}, "LDi", "REG", false, nullptr, true},
    {{0xC8, 0x06}, "CPL", "REG", false, nullptr, true},
    {{0xE8, 0x07}, "NEG", "REG", false, nullptr, true}, // long size: notices only
    {{0xC9, 0x08, 0x01}, "MULi", "REG", false, nullptr, true},
    {{0xC9, 0x49}, "MULS", "REG", false, nullptr, true},
    {{0xC8, 0x10}, "DAA", "REG", false, nullptr, true},
    {{0xD8, 0x38, 0x00, 0x00}, "MINC1", "REG", false, nullptr, true},
    {{0xC8, 0x1C, 0x00}, "DJNZ", "REG", false, nullptr, true},
    {{0xC8, 0x24, 0x00}, "STCFi", "REG", false, nullptr, true},
    {{0xC8, 0x2C}, "STCFA", "REG", false, nullptr, true},
    {{0xC8, 0x33, 0x00}, "BIT", "REG", false, nullptr, true},
    {{0xC8, 0x64}, "INC", "REG", false, nullptr, true},
    {{0xC8, 0x7E}, "SCC", "REG", false, nullptr, true},
    {{0xC8, 0x89}, "LDRr", "REG", false, nullptr, true},
    {{0xC8, 0x99}, "LDrR", "REG", false, nullptr, true},
    {{0xC8, 0xA9}, "LDr3", "REG", false, nullptr, true},
    {{0xC8, 0xB9}, "EX", "REG", false, nullptr, true},
    {{0xC8, 0xCF, 0x00}, "CPi", "REG", false, nullptr, true},
    {{0xC8, 0xDB}, "CPr3", "REG", false, nullptr, true},
    {{0xC8, 0xE1}, "OR", "REG", false, nullptr, true},
    {{0xC8, 0xEF, 0x01}, "SRLi", "REG", false, nullptr, true},
    {{0xC8, 0xFC}, "SLAA", "REG", false, nullptr, true},
    {{0xC8, 0xEC, 0x01}, nullptr, "REG", false, nullptr, false}, // SLA #: exact
    {{0xC8, 0xEE, 0x01}, nullptr, "REG", false, nullptr, false}, // SLL #
    {{0xC8, 0x23, 0x01}, nullptr, "REG", false, nullptr, false}, // LDCF #
    {{0xC8, 0x2E, 0x00}, nullptr, "REG", false, nullptr, false}, // LDC
    // [SRC]
    {{0x80, 0x06}, "RLD", "SRC", true, "SZHVNC", true},
    {{0x80, 0x7B}, "RR", "SRC", true, "SZHVNC", true},
    {{0x80, 0x19, 0x00, 0x20}, "LD16m", "SRC", false, nullptr, true},
    {{0xA0, 0x3C}, "ANDi", "SRC", false, nullptr, true},
    {{0x90, 0x51}, "DIV", "SRC", false, nullptr, true},
    {{0x80, 0x6A}, "DEC", "SRC", false, nullptr, true},
    {{0x80, 0x7E}, "SLL", "SRC", false, nullptr, true},
    {{0x80, 0x91}, "ADCRm", "SRC", false, nullptr, true},
    {{0x80, 0xC9}, "ANDmR", "SRC", false, nullptr, true},
    {{0x80, 0xFF}, "CPmR", "SRC", false, nullptr, true},
    {{0x80, 0xC1}, nullptr, "SRC", false, nullptr, false}, // AND R,(mem): exact
    {{0x83, 0x10}, nullptr, "SRC", false, nullptr, false}, // LDI: the block instructions are exact
    {{0x83, 0x12}, nullptr, "SRC", false, nullptr, false}, // LDD
    {{0x83, 0x13}, nullptr, "SRC", false, nullptr, false}, // LDDR
    {{0x83, 0x17}, nullptr, "SRC", false, nullptr, false}, // CPDR
    {{0x80, 0x04}, nullptr, "SRC", false, nullptr, false}, // PUSH (mem)
    // [DST]
    {{0xB0, 0x28}, "ANDCFA", "DST", true, "SZHVNC", true},
    {{0xB0, 0x93}, "XORCF", "DST", true, "SZHVNC", true},
    {{0xB0, 0xAC}, "TSET", "DST", true, "SZHVNC", true},
    {{0xB0, 0x00, 0x00}, "LDBi", "DST", false, nullptr, true},
    {{0xB0, 0x16, 0x00, 0x20}, "LDWm16", "DST", false, nullptr, true},
    {{0xB0, 0x21}, "LDAW", "DST", false, nullptr, true},
    {{0xB0, 0x2C}, "STCFA", "DST", false, nullptr, true},
    {{0xB0, 0x61}, "LDLR", "DST", false, nullptr, true},
    {{0xB0, 0xC9}, "BIT", "DST", false, nullptr, true},
    {{0xB0, 0xE0}, "CALL", "DST", false, nullptr, true}, // not taken, still reported
    {{0xB0, 0xF0}, "RET", "DST", false, nullptr, true},
    {{0xB0, 0x2B}, nullptr, "DST", false, nullptr, false}, // LDCF A,(mem)
    {{0xB0, 0x98}, nullptr, "DST", false, nullptr, false}, // LDCF #3,(mem)
    {{0xB0, 0x05}, nullptr, "DST", false, nullptr, false}, // POP.w (mem)
};

TEST_F(Notices, TextsAndOrderUnderEachFilter)
{
    // filters: bit 0 filter_instr, bit 1 filter_flags, bit 2 filter_cycle
    for (const NoticeCase& c : notice_cases) {
        // Each value is one combination. With filters = 5 (instr and cycle), the TSET row in REG
        // expects the unimplemented line and then the timing line, but no flag line.
        for (int filters = 0; filters < 8; ++filters) {
            // A fresh machine for each combination, since the previous run changed registers,
            // memory and PC. The registers have to be set after this, not before.
            machine_reset();
            set_XSP(STACK_TOP);
            write_reg_long(0, 0x1000);
            write_reg_word(1, 1); // BC = 1: LDDR and CPDR end after their one element
            filter_instr = filters & 1;
            filter_flags = (filters >> 1) & 1;
            filter_cycle = (filters >> 2) & 1;
            // Comes right before run, so that new_log_lines returns only what this one instruction
            // wrote and nothing from the reset.
            clear_log();
            run(c.bytes);
            std::vector<std::string> expected;
            if (c.name) {
                // The order of these three pushes is part of the test: unimplemented, then flags,
                // then timing. The vectors are compared element by element, so a handler logging
                // the same lines in another order fails.
                if (c.unimplemented && filter_instr) expected.push_back(unimplemented_line(c.name, c.table));
                if (c.flags && filter_flags) expected.push_back(flag_line(c.name, c.table, c.flags));
                if (c.timing && filter_cycle) expected.push_back(timing_line(c.name, c.table));
            }
            EXPECT_EQ(new_log_lines(), expected) << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1])
                                                 << " filters " << filters;
            // The alert must follow the lines actually logged, not the kind of instruction: an
            // unimplemented one with all filters off leaves it clear.
            EXPECT_EQ(instruction_alert, !expected.empty()) << std::hex << int(c.bytes[1]);
            // Holds for unimplemented instructions too, so LINK must still skip its two immediate
            // bytes. Jump rows fit because they are not taken or, like DJNZ, have a displacement
            // of 0, which lands on the next instruction either way.
            EXPECT_EQ(regs.PC, PROGRAM + c.bytes.size()) << std::hex << int(c.bytes[1]); // operands consumed
        }
    }
}

TEST_F(Notices, EightStarRowsCostEightAndExactRowsTheirCount)
{
    // This register load is a row with a timing notice and costs the flat 8; the three below have
    // their own counts.
    EXPECT_EQ(run({0xC8, 0x89}), 8);
    EXPECT_EQ(run({0xC8, 0x23, 0x00}), 4);
    EXPECT_EQ(run({0xB0, 0x04}), 6);
    EXPECT_EQ(run({0x80, 0x04}), 7);
}

// Registers that keep memory operands in RAM and block loops short.
void sweep_state()
{
    // All four banks are filled, not just the current one, because a register code can name any
    // bank: the prefix 0xE7, 0x24 selects XBC of bank 2. The offset is bank * 16 + r * 4, so XHL
    // of bank 2 is at byte 44 and gets 0x1300.
    for (int bank = 0; bank < 4; ++bank)
        for (int r = 0; r < 4; ++r) store32(&regs.bytes[bank * 16 + r * 4], 0x1000 + 0x100 * r);
    // XIX, XIY and XIZ get 0x1400, 0x1500 and 0x1600. Register 7 is XSP and is set on its own
    // below.
    for (int r = 4; r < 7; ++r) write_reg_long(r, 0x1000 + 0x100 * r);
    // Has to follow the bank loop, which would overwrite it. It replaces the low half of XBC, so
    // in the current bank XBC changes from 0x1100 to 4 and is both the block count and a pointer
    // to address 4.
    write_reg_word(1, 4); // BC
    set_XSP(STACK_TOP);
}

// Returns 2816 programs: 256 of a single first byte, and 256 second bytes behind each of ten
// prefixes.
std::vector<std::vector<uint8_t>> every_slot()
{
    std::vector<std::vector<uint8_t>> programs;
    // First bytes that are themselves prefixes are included; the sweep's 0x01 filler then serves
    // as their second byte.
    for (int first = 0; first < 256; ++first) programs.push_back({uint8_t(first)});
    // Second bytes behind a byte, word and long source prefix, a destination
    // prefix, register prefixes of each size and with a code byte.
    const std::vector<std::vector<uint8_t>> prefixes = {{0x80}, {0x91}, {0xA2}, {0xB3}, {0xC9},
                                                        {0xDA}, {0xEB}, {0xC7, 0xE1}, {0xD7, 0xF4}, {0xE7, 0x24}};
    for (const auto& prefix : prefixes)
        for (int second = 0; second < 256; ++second) {
            std::vector<uint8_t> p = prefix;
            p.push_back(uint8_t(second));
            programs.push_back(p);
        }
    return programs;
}

TEST_F(Notices, EverySlotExecutesAndReturnsACycleCount)
{
    const auto programs = every_slot();
    // The whole sweep runs once with every filter off and once with every filter on, so the
    // handlers' logging paths are executed as well.
    for (int filters_on = 0; filters_on < 2; ++filters_on) {
        for (const auto& program : programs) {
            machine_reset();
            // Goes through the message_filters table rather than naming flags, so a filter added
            // to that table is covered too.
            for (const MessageFilter& f : message_filters) *f.flag = filters_on;
            sweep_state();
            // The operand bytes after the opcodes are small, so nothing runs far.
            for (size_t i = 0; i < 16; ++i) internal_ram[PROGRAM + i] = i < program.size() ? program[i] : 0x01;
            regs.PC = PROGRAM;
            const int cycles = execute_instruction();
            // Only bounds are checked, since the slots differ in cost. An empty slot also has to
            // return a count, and the bytes fetched may not exceed the 16 written at PROGRAM.
            EXPECT_GE(cycles, 1);
            EXPECT_LE(cycles, 255);
            EXPECT_LE(instruction_byte_count, 16);
            // The result is not checked. After a jump, call or return PC may be anywhere, and this
            // step has to come back from there.
            emulate_step(); // and the machine steps on from wherever it went
        }
    }
}

TEST_F(Notices, HandlerAccessorsAgreeWithTheEmptySlots)
{
    // The lists hold the slots expected to have no handler. Prefix bytes such as 0x80 or 0xC8 are
    // not listed, so the single-byte table must report a handler for them.
    const std::vector<int> sgl_empty = {0x1F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0xC6, 0xD6, 0xE6, 0xF6};
    const std::vector<int> reg_empty = {0x00, 0x01, 0x02, 0x11, 0x15, 0x17, 0x18, 0x1A, 0x1B, 0x1D, 0x1E,
                                        0x1F, 0x25, 0x26, 0x27, 0x2D, 0x35, 0x36, 0x37, 0x3B, 0x3F};
    std::vector<int> src_empty = {0x00, 0x01, 0x02, 0x03, 0x05, 0x18, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
    for (int op = 0x08; op <= 0x0F; ++op) src_empty.push_back(op);
    for (int op = 0x28; op <= 0x2F; ++op) src_empty.push_back(op);
    for (int op = 0x70; op <= 0x77; ++op) src_empty.push_back(op);
    std::vector<int> dst_empty = {0x01, 0x03, 0x15, 0x2D, 0x2E, 0x2F};
    for (int op = 0x06; op <= 0x13; ++op) dst_empty.push_back(op);
    for (int op = 0x17; op <= 0x1F; ++op) dst_empty.push_back(op);
    // Covers 0x38-0x3F, 0x48-0x4F and 0x58-0x5F, eight codes from each base.
    for (int base : {0x38, 0x48, 0x58})
        for (int op = base; op < base + 8; ++op) dst_empty.push_back(op);
    for (int op = 0x68; op <= 0x7F; ++op) dst_empty.push_back(op);
    auto contains = [](const std::vector<int>& v, int op) { return std::find(v.begin(), v.end(), op) != v.end(); };
    // Every opcode is compared with all four lists, so the check works both ways: a listed slot
    // that gains a handler fails just like an unlisted one that loses it. Adding an instruction
    // therefore means removing its code from the list.
    for (int op = 0; op < 256; ++op) {
        EXPECT_EQ(has_sgl_handler(uint8_t(op)), !contains(sgl_empty, op)) << "SGL " << std::hex << op;
        EXPECT_EQ(has_src_handler(uint8_t(op)), !contains(src_empty, op)) << "SRC " << std::hex << op;
        EXPECT_EQ(has_dst_handler(uint8_t(op)), !contains(dst_empty, op)) << "DST " << std::hex << op;
        EXPECT_EQ(has_reg_handler(uint8_t(op)), !contains(reg_empty, op)) << "REG " << std::hex << op;
    }
}

} // namespace
