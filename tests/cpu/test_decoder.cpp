// The first-byte map, memory addressing modes, register-code operands and the
// unknown-instruction paths.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "cpu/fetch.h"
#include "tests/cpu/cpu_test.h"

namespace {

using Decoder = CpuTest;


struct AddressCase {
    const char* what;
    std::vector<uint8_t> prefix; // first byte and addressing bytes; LDA XWA,mem follows
    uint32_t expected;
};

TEST_F(Decoder, EveryAddressingModeComputesItsAddress)
{
    const AddressCase cases[] = {
        {"(XDE)", {0xB2}, 0x00002000},
        {"(XIX+d8), negative", {0xBC, 0xFE}, 0x00000FFE},
        {"(XSP+d8)", {0xBF, 0x05}, STACK_TOP + 5},
        {"(#8)", {0xF0, 0x34}, 0x34},
        {"(#16)", {0xF1, 0x34, 0x12}, 0x1234},
        {"(#24)", {0xF2, 0x56, 0x34, 0x12}, 0x123456},
        {"ext (r32): XIY", {0xF3, 0xF4}, 0x00003000},
        {"ext (r32+d16)", {0xF3, 0xF1, 0x10, 0x00}, 0x1010},
        {"ext (r32-d16)", {0xF3, 0xF1, 0xFE, 0xFF}, 0x0FFE},
        {"ext (r32+r8), index signed", {0xF3, 0x03, 0xE4, 0xE1}, 0xFF},  // XBC + W (-1)
        {"ext (r32+r16), index signed", {0xF3, 0x07, 0xE8, 0xE0}, 0x1F00}, // XDE + WA (-256)
        {"ext (r32+r8), positive index", {0xF3, 0x03, 0xE4, 0xE0}, 0x100},       // XBC + A (0)
        {"ext (r32+r16), positive index", {0xF3, 0x07, 0xE8, 0xE4}, 0x2100},     // XDE + BC
        {"ext bank-absolute code", {0xF3, 0x24}, 0x00777777}, // XBC of bank 2
        {"ext mode 2: nothing", {0xF3, 0x02}, 0},
        {"ext previous bank with RFP 0: the sentinel", {0xF3, 0xD0}, REGISTER_SENTINEL_VALUE},
    };
    for (const AddressCase& c : cases) {
        machine_reset();
        set_XSP(STACK_TOP);
        write_reg_long(0, 0xFF00);       // XWA: W = 0xFF, WA = 0xFF00
        write_reg_long(1, 0x100);        // XBC
        write_reg_long(2, 0x2000);       // XDE
        write_reg_long(4, 0x1000);       // XIX
        write_reg_long(5, 0x3000);       // XIY
        store32(&regs.bytes[2 * 16 + 4], 0x777777);
        std::vector<uint8_t> bytes = c.prefix;
        bytes.push_back(0x30);
        for (size_t i = 0; i < bytes.size(); ++i) internal_ram[PROGRAM + i] = bytes[i];
        regs.PC = PROGRAM;
        execute_instruction();
        EXPECT_EQ(effective_address, c.expected) << c.what;
        EXPECT_EQ(read_reg_long(0), c.expected) << c.what; // LDA XWA stored it
        EXPECT_EQ(regs.PC, PROGRAM + bytes.size()) << c.what;
    }
}

TEST_F(Decoder, PreDecrementAndPostIncrementStepTheRegister)
{
    // The mode byte is a register code whose low two bits give the step 1, 2, 4.
    struct { uint8_t first, mode; uint32_t expected_address, expected_register; int reg; } cases[] = {
        {0xF4, 0xFD, STACK_TOP - 2, STACK_TOP - 2, 7}, // XSP, step 2
        {0xF4, 0xF0, 0x0FFF, 0x0FFF, 4},               // XIX, step 1
        {0xF5, 0xF6, 0x3000, 0x3004, 5},               // XIY, step 4, after taking the value
        {0xF5, 0xF1, 0x1000, 0x1002, 4},               // XIX, step 2
        {0xF4, 0xF3, 0, 0x1000, 4},                    // step code 3: nothing happens
        {0xF5, 0xF7, 0, 0x3000, 5},
    };
    for (const auto& c : cases) {
        machine_reset();
        set_XSP(STACK_TOP);
        write_reg_long(4, 0x1000);
        write_reg_long(5, 0x3000);
        load_program(PROGRAM, {c.first, c.mode, 0x30});
        execute_instruction();
        EXPECT_EQ(effective_address, c.expected_address) << std::hex << int(c.mode);
        EXPECT_EQ(read_reg_long(c.reg), c.expected_register) << std::hex << int(c.mode);
    }
}

TEST_F(Decoder, SourceGroupsSetTheOperandSize)
{
    write_reg_long(4, 0x1000);
    internal_ram[0x0FFE] = 0x34;
    internal_ram[0x0FFF] = 0x12;
    internal_ram[0x1000] = 0x78;
    internal_ram[0x1001] = 0x56;
    // LD A,(XIX-2) / LD BC,(XIX-2) / LD XDE,(XIX-2)
    run({0x8C, 0xFE, 0x21});
    EXPECT_EQ(read_reg_byte(1), 0x34);
    EXPECT_EQ(operand_size, 0);
    run({0x9C, 0xFE, 0x21});
    EXPECT_EQ(read_reg_word(1), 0x1234);
    EXPECT_EQ(operand_size, 1);
    run({0xAC, 0xFE, 0x22});
    EXPECT_EQ(read_reg_long(2), 0x56781234u);
    EXPECT_EQ(operand_size, 2);
}

TEST_F(Decoder, RegisterOperandsFromDefaultsAndCodes)
{
    struct { std::vector<uint8_t> prefix; int rfp; int offset; int width; } cases[] = {
        {{0xC8}, 0, 1, 1},        // W
        {{0xC9}, 0, 0, 1},        // A
        {{0xCA}, 1, 16 + 5, 1},   // B of bank 1
        {{0xCF}, 0, 12, 1},       // L
        {{0xD9}, 0, 4, 2},        // BC
        {{0xDC}, 2, 64, 2},       // IX, shared by all banks
        {{0xEB}, 3, 48 + 12, 4},  // XHL of bank 3
        {{0xC7, 0x31}, 0, 48 + 1, 1}, // W of bank 3 from any bank
        {{0xC7, 0xF3}, 0, 67, 1},     // QIXH
        {{0xD7, 0xE2}, 1, 16 + 2, 2}, // QWA: bits 16-31 of the current XWA
        {{0xD7, 0xD5}, 2, 16 + 4, 2}, // BC of the previous bank, bit 0 ignored
        {{0xE7, 0x0B}, 3, 8, 4},      // XDE of bank 0, low bits ignored
    };
    for (const auto& c : cases) {
        machine_reset();
        set_RFP(c.rfp);
        std::vector<uint8_t> bytes = c.prefix;
        bytes.push_back(0x03); // LD r,#
        for (int i = 0; i < c.width; ++i) bytes.push_back(uint8_t(0xA1 + i));
        for (size_t i = 0; i < bytes.size(); ++i) internal_ram[PROGRAM + i] = bytes[i];
        regs.PC = PROGRAM;
        RegisterFile before = regs;
        execute_instruction();
        for (int i = 0; i < c.width; ++i) {
            EXPECT_EQ(regs.bytes[c.offset + i], 0xA1 + i) << "prefix " << std::hex << int(c.prefix.back());
            before.bytes[c.offset + i] = regs.bytes[c.offset + i];
        }
        EXPECT_EQ(std::memcmp(before.bytes, regs.bytes, sizeof regs.bytes), 0) << "only the operand changed";
        EXPECT_EQ(register_sentinel, REGISTER_SENTINEL_VALUE);
    }
}

TEST_F(Decoder, InvalidRegisterCodeWritesTheSentinel)
{
    run({0xC7, 0x40, 0x03, 0x11});
    EXPECT_EQ(register_sentinel, 0xCAFEBE11u);
    filter_instr = 1;
    clear_log();
    emulate_step(); // any instruction: the step reports the damaged sentinel
    EXPECT_EQ(new_log_lines().back(), "Invalid register code used.");
}

TEST_F(Decoder, HaltedCpuFetchesNothing)
{
    EXPECT_EQ(run({0x05}), 8);
    EXPECT_TRUE(regs.halted);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(execute_instruction(), 1);
    EXPECT_EQ(regs.PC, PROGRAM + 1);
    EXPECT_EQ(instruction_byte_count, 0);
}

struct UnknownCase {
    std::vector<uint8_t> bytes;
    const char* message;
    uint32_t consumed;
};

TEST_F(Decoder, UnknownInstructionsLogConsumeAndCostEight)
{
    const UnknownCase cases[] = {
        {{0xC6}, "Unknown [single] instruction C6", 1},
        {{0x1F}, "Unknown [single] instruction 1F", 1},
        {{0x53}, "Unknown [single] instruction 53", 1},
        {{0xF6}, "Unknown [single] instruction F6", 1},
        {{0x80, 0x00}, "Unknown [src] instruction 00", 2},
        {{0xC3, 0xF1, 0x02, 0x00, 0x77}, "Unknown [src] instruction 77", 5},
        {{0xB0, 0x06}, "Unknown [dst] instruction 06", 2},
        {{0xF5, 0xE1, 0x7F}, "Unknown [dst] instruction 7F", 3}, // post-increment already applied
        {{0xC8, 0x11}, "Unknown [reg] instruction 11", 2},
        {{0xE7, 0xE0, 0x3F}, "Unknown [reg] instruction 3F", 3},
    };
    for (const UnknownCase& c : cases) {
        for (int filter = 0; filter < 2; ++filter) {
            machine_reset();
            filter_instr = filter;
            clear_log();
            for (size_t i = 0; i < c.bytes.size(); ++i) internal_ram[PROGRAM + i] = c.bytes[i];
            regs.PC = PROGRAM;
            EXPECT_EQ(execute_instruction(), 8) << c.message;
            EXPECT_EQ(regs.PC, PROGRAM + c.consumed) << c.message;
            EXPECT_EQ(instruction_byte_count, c.consumed) << c.message;
            EXPECT_EQ(instruction_alert, filter == 1) << c.message;
            if (filter) EXPECT_EQ(new_log_lines(), (std::vector<std::string>{"", c.message}));
            else EXPECT_TRUE(new_log_lines().empty()) << c.message;
        }
    }
    // The post-increment before an empty [DST] slot stays applied.
    machine_reset();
    run({0xF5, 0xE1, 0x7F});
    EXPECT_EQ(read_reg_long(0), 2u);
}

TEST_F(Decoder, ConditionCodes)
{
    // cc: F LT LE ULE OV MI Z C; 8-15 their negations.
    struct { uint8_t flags; uint8_t true_low; } cases[] = {
        {0x00, 0b00000000},
        {FLAG_S, 0b00100110},          // LT LE MI
        {FLAG_V, 0b00010110},          // LT LE OV
        {FLAG_S | FLAG_V, 0b00110000}, // OV MI, not LT
        {FLAG_Z, 0b01001100},          // LE ULE Z
        {FLAG_C, 0b10001000},          // ULE C
    };
    for (const auto& c : cases) {
        set_flag_byte(c.flags);
        for (int cc = 0; cc < 16; ++cc) {
            const bool expected = cc < 8 ? (c.true_low >> cc) & 1 : !((c.true_low >> (cc - 8)) & 1);
            EXPECT_EQ(condition_true(cc), expected) << "flags " << std::hex << int(c.flags) << " cc " << cc;
        }
    }
}

// Instructions in a read page are fetched from the page at once when all the
// bytes an instruction can have lie in it, and byte by byte near its end. From a
// cartridge page, at its middle and at every offset up to its end, each
// instruction fetches the same bytes and leaves the same machine as from RAM,
// and so does the next instruction from RAM.
TEST_F(Decoder, InstructionsRunTheSameFromACartridgePageAsFromRam)
{
    const std::vector<std::vector<uint8_t>> programs = {
        {0x21, 0x5A},                               // LD A,#8
        {0x31, 0x34, 0x12},                         // LD BC,#16
        {0x42, 0x78, 0x56, 0x34, 0x12},             // LD XDE,#32
        {0x68, 0x10},                               // JR T,+16
        {0x78, 0x00, 0x01},                         // JRL T,+256
        {0xC0, 0x7E, 0x21},                         // LD A,(#8)
        {0x8A, 0x10, 0x21},                         // LD A,(XDE+16)
        {0xBA, 0x10, 0x00, 0x5A},                   // LD (XDE+16),#8
        {0xC1, 0x00, 0x50, 0x21},                   // LD A,(#16)
        {0xF1, 0x00, 0x50, 0x00, 0x5A},             // LD (#16),#8
        {0xC2, 0x00, 0x50, 0x00, 0x31},             // LD BC,(#24)
        {0xC3, 0x07, 0xE8, 0xE4, 0x21},             // LD A,(XDE+BC)
        {0xF1, 0x00, 0x50, 0x02, 0x34, 0x12},       // LD (#16),#16
        {0xF3, 0xE9, 0x10, 0x00, 0x02, 0x34, 0x12}, // LD (XDE+16),#16
        {0xE7, 0xE0, 0x03, 0x78, 0x56, 0x34, 0x12}, // LD XWA,#32 through a register code
        {0xC9, 0xC8, 0x5A},                         // ADD A,#8
        {0xD9, 0x8B},                               // LD BC,DE
    };
    struct Outcome {
        RegisterFile registers;
        uint32_t moved; // PC - the instruction's address
        int states;
        std::vector<uint8_t> fetched, data;
    };
    auto run_at = [](const std::vector<uint8_t>& program, uint32_t at) {
        machine_reset();
        uint8_t* const storage = at < INTERNAL_RAM_SIZE ? &internal_ram[at] : &rom_image[at - 0x200000];
        std::memcpy(storage, program.data(), program.size());
        write_reg_long(2, 0x5000); // XDE
        write_reg_word(1, 0x0008); // BC
        set_XSP(STACK_TOP);
        regs.PC = at;
        Outcome o;
        o.states = execute_instruction();
        o.registers = regs;
        o.moved = regs.PC - at;
        o.fetched.assign(instruction_bytes, instruction_bytes + instruction_byte_count);
        o.data.assign(&internal_ram[0x5000], &internal_ram[0x5020]);
        std::memset(storage, 0, program.size());
        return o;
    };
    rom_image = static_cast<uint8_t*>(std::calloc(ROM_BUFFER_SIZE, 1));
    rom_size = 0x20000;
    std::vector<uint32_t> starts = {0x208000};
    for (uint32_t offset = 0xFFE8; offset <= 0xFFFF; ++offset) starts.push_back(0x200000 + offset);
    for (const std::vector<uint8_t>& program : programs) {
        const Outcome ram = run_at(program, PROGRAM);
        EXPECT_EQ(ram.fetched, program) << hex_bytes(program);
        for (const uint32_t at : starts) {
            const Outcome rom = run_at(program, at);
            SCOPED_TRACE(hex_bytes(program) + "at " + std::to_string(at));
            EXPECT_EQ(rom.fetched, ram.fetched);
            EXPECT_EQ(rom.moved, ram.moved);
            EXPECT_EQ(rom.states, ram.states);
            EXPECT_EQ(std::memcmp(rom.registers.bytes, ram.registers.bytes, sizeof ram.registers.bytes), 0);
            EXPECT_EQ(rom.registers.SR, ram.registers.SR);
            EXPECT_EQ(rom.data, ram.data);
        }
    }
    unload_rom();
}

} // namespace
