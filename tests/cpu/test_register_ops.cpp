// [REG]: register instructions, the multiply/divide destinations and their
// messages, bit operations, shifts by A, LDC and the micro-DMA log.
#include <cstring>
#include <vector>

#include "cpu/control_registers.h"
#include "core/micro_dma.h"
#include "tests/cpu/cpu_test.h"

namespace {

using RegisterOps = CpuTest;

uint32_t bank_long(int bank, int r) { return load32(&regs.bytes[bank * 16 + r * 4]); }

TEST_F(RegisterOps, MultiplyByImmediate)
{
    write_reg_long(0, 0xFFFF0003); // XWA: A = 3
    run({0xC9, 0x08, 0x10});       // MUL WA,0x10
    EXPECT_EQ(read_reg_long(0), 0xFFFF0030u);
    EXPECT_EQ(regs.PC, PROGRAM + 3);

    store32(&regs.bytes[8], 0x00010005); // XDE of bank 0
    set_RFP(2);
    run({0xD7, 0x08, 0x08, 0x02, 0x00}); // MUL on code 0x08: XDE0 = DE0 x 2
    EXPECT_EQ(bank_long(0, 2), 0x0000000Au);

    set_RFP(0);
    write_reg_long(4, 0x000000F0); // IX: IXL = 0xF0
    run({0xC7, 0xF0, 0x09, 0xFF}); // MULS on IXL's code: IX = -16 x -1
    EXPECT_EQ(read_reg_long(4), 0x00000010u);

    write_reg_long(1, 0x0000FFFE); // BC = -2
    run({0xD9, 0x09, 0x03, 0x00}); // MULS XBC,3
    EXPECT_EQ(read_reg_long(1), 0xFFFFFFFAu);
}

TEST_F(RegisterOps, DivideByImmediate)
{
    write_reg_word(0, 0x0107);
    run({0xC9, 0x0A, 0x02}); // DIV WA,2
    EXPECT_EQ(read_reg_word(0), 0x0183);
    write_reg_word(0, 0xFFF9);
    run({0xC9, 0x0B, 0x02}); // DIVS WA,2
    EXPECT_EQ(read_reg_word(0), 0xFFFD);
    write_reg_long(1, 0x00012345);
    run({0xD9, 0x0A, 0x10, 0x00}); // DIV XBC,0x10
    EXPECT_EQ(read_reg_long(1), 0x00051234u);

    set_flag_byte(0);
    write_reg_word(0, 0x1234);
    run({0xC9, 0x0A, 0x00}); // by zero: V, nothing else
    EXPECT_EQ(read_reg_word(0), 0x1234);
    EXPECT_EQ(flags(), FLAG_V);
}

struct BadDestinationCase {
    std::vector<uint8_t> bytes;
    const char* message;
    uint32_t consumed;
};

TEST_F(RegisterOps, InvalidMultiplyDivideDestinationsReportAndStop)
{
    const BadDestinationCase cases[] = {
        {{0xC8, 0x08}, "reg: MULi bad 'rr' dst code", 2}, // even byte register: immediate not read
        {{0xCA, 0x09}, "reg: MULSi bad 'rr' dst code", 2},
        {{0xCC, 0x0A}, "reg: DIVi bad 'rr' dst code", 2},
        {{0xE9, 0x0B}, "reg: DIVSi bad 'rr' dst code", 2}, // long size
        {{0xC8, 0x50}, "reg: DIV bad 'RR' dst code", 2},
        {{0xC9, 0x42}, "reg: MUL bad 'RR' dst code", 2},
        {{0xC9, 0x4C}, "reg: MUL bad 'RR' dst code", 2}, // MULS shares MUL's text
        {{0xC9, 0x5E}, "reg: DIVS bad 'RR' dst code", 2},
        {{0xE9, 0x41}, "reg: MUL bad 'RR' dst code", 2},
    };
    for (const auto& c : cases) {
        machine_reset();
        filter_instr = 1;
        filter_cycle = 1;
        clear_log();
        const RegisterFile before = regs;
        run(c.bytes);
        EXPECT_EQ(new_log_lines(), std::vector<std::string>{c.message}) << c.message; // no timing notice
        EXPECT_EQ(regs.PC, PROGRAM + c.consumed) << c.message;
        EXPECT_EQ(std::memcmp(before.bytes, regs.bytes, sizeof regs.bytes), 0) << c.message;
    }
    // The byte after the second opcode runs as the next instruction.
    machine_reset();
    run({0xC8, 0x08, 0x21, 0x77});
    execute_instruction();
    EXPECT_EQ(read_reg_byte(1), 0x77);
    // With 0xC7 at byte size (and 0xD7 at word size) the code itself is the destination.
    write_reg_word(0, 0x0009);
    run({0xC7, 0xE0, 0x0B, 0x03}); // DIVS on code 0xE0: WA = 9 / 3
    EXPECT_EQ(read_reg_word(0), 0x0003);
}

TEST_F(RegisterOps, MultiplyDivideByRegister)
{
    write_reg_word(0, 0x1234); // WA: A = 0x34
    write_reg_byte(2, 0x10);   // B
    run({0xCA, 0x41});         // MUL WA,B: A x B
    EXPECT_EQ(read_reg_word(0), 0x0340);
    write_reg_word(0, 0x0107);
    write_reg_byte(2, 0x02);
    run({0xCA, 0x51}); // DIV WA,B
    EXPECT_EQ(read_reg_word(0), 0x0183);
    write_reg_word(0, 0xFFF9);
    run({0xCA, 0x59}); // DIVS WA,B
    EXPECT_EQ(read_reg_word(0), 0xFFFD);
    write_reg_long(7, 0x00000002); // XSP low word 2... via MULS XSP,BC
    write_reg_word(1, 0xFFFD);
    run({0xD9, 0x4F}); // MULS XSP,BC
    EXPECT_EQ(read_reg_long(7), 0xFFFFFFFAu);
}

TEST_F(RegisterOps, IncrementAndDecrementFlagsOnlyOnBytes)
{
    set_flag_byte(0);
    write_reg_word(0, 0x7FFF);
    run({0xD8, 0x61}); // INC 1,WA
    EXPECT_EQ(read_reg_word(0), 0x8000);
    EXPECT_EQ(flags(), 0);
    run({0xE8, 0x68}); // DEC 8,XWA
    EXPECT_EQ(read_reg_long(0), 0x00007FF8u);
    EXPECT_EQ(flags(), 0);
    write_reg_byte(0, 0x7F);
    run({0xC8, 0x61}); // INC 1,W
    EXPECT_EQ(read_reg_byte(0), 0x80);
    EXPECT_EQ(flags(), FLAG_S | FLAG_H | FLAG_V);
    run({0xC8, 0x63}); // INC 3,W
    EXPECT_EQ(read_reg_byte(0), 0x83);
    EXPECT_EQ(flags(), FLAG_S);
}

TEST_F(RegisterOps, DjnzCountsDownAndBranches)
{
    write_reg_byte(1, 2);
    run({0xC9, 0x1C, 0x10});
    EXPECT_EQ(read_reg_byte(1), 1);
    EXPECT_EQ(regs.PC, PROGRAM + 3 + 0x10);
    run({0xC9, 0x1C, 0x10});
    EXPECT_EQ(read_reg_byte(1), 0);
    EXPECT_EQ(regs.PC, PROGRAM + 3);
    write_reg_word(1, 0);
    run({0xD9, 0x1C, 0xFD}); // BC wraps to 0xFFFF and branches back to itself
    EXPECT_EQ(read_reg_word(1), 0xFFFF);
    EXPECT_EQ(regs.PC, PROGRAM);
    run({0xE9, 0x1C, 0xFD}); // long size: displacement read, nothing else
    EXPECT_EQ(read_reg_word(1), 0xFFFF);
    EXPECT_EQ(regs.PC, PROGRAM + 3);
}

TEST_F(RegisterOps, BitOperationsAndTheByteRegisterLimit)
{
    struct { std::vector<uint8_t> bytes; uint32_t before, after; uint8_t flags_before, flags_after; int size; } cases[] = {
        {{0xC9, 0x33, 0x09}, 0xFF, 0xFF, 0x00, FLAG_Z | FLAG_H, 0}, // BIT 9,A: no such bit, Z = 1
        {{0xC9, 0x33, 0x03}, 0x08, 0x08, FLAG_Z | FLAG_N, FLAG_H, 0},
        {{0xC9, 0x30, 0x03}, 0xFF, 0xF7, 0, 0, 0},                  // RES
        {{0xC9, 0x31, 0x0C}, 0x00, 0x00, 0, 0, 0},                  // SET 12 on a byte: nothing
        {{0xD9, 0x31, 0x0C}, 0x0000, 0x1000, 0, 0, 1},              // SET 12 on a word
        {{0xD9, 0x32, 0x0F}, 0x8001, 0x0001, 0, 0, 1},              // CHG
        {{0xC9, 0x23, 0x02}, 0x04, 0x04, 0, FLAG_C, 0},             // LDCF: 4 cycles
        {{0xC9, 0x24, 0x07}, 0x00, 0x80, FLAG_C, FLAG_C, 0},        // STCF
        {{0xC9, 0x24, 0x08}, 0x00, 0x00, FLAG_C, FLAG_C, 0},        // STCF 8 on a byte: nothing
        {{0xE9, 0x33}, 0xFFFFFFFF, 0xFFFFFFFF, FLAG_Z | FLAG_N, FLAG_Z | FLAG_H, 2}, // long: H, N only
    };
    for (const auto& c : cases) {
        write_reg_long(1, 0);
        if (c.size == 0) write_reg_byte(1, uint8_t(c.before));
        else if (c.size == 1) write_reg_word(1, uint16_t(c.before));
        else write_reg_long(1, c.before);
        set_flag_byte(c.flags_before);
        run(c.bytes);
        const uint32_t now = c.size == 0 ? read_reg_byte(1) : c.size == 1 ? read_reg_word(1) : read_reg_long(1);
        EXPECT_EQ(now, c.after) << std::hex << int(c.bytes[1]) << " " << int(c.bytes.back());
        EXPECT_EQ(flags(), c.flags_after) << std::hex << int(c.bytes[1]) << " " << int(c.bytes.back());
    }
    write_reg_byte(1, 0x23); // LDCF A,r: bit number from A
    write_reg_word(1, 0x0008);
    set_flag_byte(0);
    EXPECT_EQ(run({0xD9, 0x2B}), 4);
    EXPECT_EQ(C(), 1);
}

TEST_F(RegisterOps, ShiftsTakeTheirCountFromTheByteOrFromA)
{
    write_reg_long(1, 0x80000001); // XBC
    write_reg_byte(1, 0x01);       // A = 1
    run({0xE9, 0xF8});             // RLC A,XBC
    EXPECT_EQ(read_reg_long(1), 0x00000003u);
    EXPECT_EQ(C(), 1);
    write_reg_byte(1, 0x10); // A & 0xF = 0: 16 places
    run({0xE9, 0xF8});
    EXPECT_EQ(read_reg_long(1), 0x00030000u);
    write_reg_byte(2, 0x81); // B
    run({0xCA, 0xED, 0x01}); // SRA 1,B
    EXPECT_EQ(read_reg_byte(2), 0xC0);
    EXPECT_EQ(C(), 1);
    EXPECT_EQ(run({0xCA, 0xEC, 0x02}), 8); // SLA 2,B: 0xC0 -> 0x00, exact timing
    EXPECT_EQ(read_reg_byte(2), 0x00);
    EXPECT_EQ(flags(), FLAG_Z | FLAG_V | FLAG_C);
}

TEST_F(RegisterOps, DecimalAdjustExtendAndModuloCount)
{
    write_reg_byte(1, 0x0F);
    set_flag_byte(0);
    run({0xE8, 0x10}); // DAA through a long-size prefix still adjusts A
    EXPECT_EQ(read_reg_byte(1), 0x15);

    struct { std::vector<uint8_t> bytes; uint32_t before, after; } cases[] = {
        {{0xD8, 0x13}, 0x12340080, 0x1234FF80}, // EXTS WA
        {{0xE8, 0x13}, 0x12348000, 0xFFFF8000}, // EXTS XWA
        {{0xD8, 0x12}, 0x1234ABCD, 0x123400CD}, // EXTZ WA
        {{0xE8, 0x12}, 0x1234ABCD, 0x0000ABCD}, // EXTZ XWA
        {{0xC8, 0x12}, 0x1234ABCD, 0x1234ABCD}, // byte size: nothing
        {{0xD8, 0x14}, 0x00000003, 0x00000004}, // PAA WA
        {{0xE8, 0x14}, 0x00000004, 0x00000004},
        {{0xD8, 0x38, 0x03, 0x00}, 0x00000003, 0x00000000}, // MINC1 4,WA: m = 3
        {{0xD8, 0x38, 0x03, 0x00}, 0x00000002, 0x00000003},
        {{0xD8, 0x38, 0xFF, 0xFF}, 0x0000FFFF, 0x00000000}, // m = 0xFFFF: plain increment
        {{0xE8, 0x38, 0x03, 0x00}, 0x00000003, 0x00000003}, // long: word still consumed
        {{0xD8, 0x06}, 0x00005555, 0x0000AAAA},             // CPL WA
        {{0xD8, 0x07}, 0x00000001, 0x0000FFFF},             // NEG WA
        {{0xE8, 0xAD}, 0x12345678, 0x00000005},             // LD XWA,5
    };
    for (const auto& c : cases) {
        write_reg_long(0, c.before);
        run(c.bytes);
        EXPECT_EQ(read_reg_long(0), c.after) << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]);
        EXPECT_EQ(regs.PC, PROGRAM + c.bytes.size()) << std::hex << int(c.bytes[1]);
    }
}

TEST_F(RegisterOps, ArithmeticAndLoadsBetweenRegisters)
{
    write_reg_long(1, 0x00000010); // XBC
    write_reg_long(2, 0x00000020); // XDE
    run({0xEA, 0x81});             // ADD XBC,XDE
    EXPECT_EQ(read_reg_long(1), 0x30u);
    run({0xEA, 0xF1}); // CP XBC,XDE
    EXPECT_EQ(read_reg_long(1), 0x30u);
    EXPECT_EQ(flags(), FLAG_N);
    run({0xDA, 0x99}); // LD DE,BC
    EXPECT_EQ(read_reg_long(2), 0x30u);
    write_reg_long(2, 0xAABB);
    run({0xDA, 0xB9}); // EX BC,DE
    EXPECT_EQ(read_reg_word(1), 0xAABB);
    EXPECT_EQ(read_reg_word(2), 0x0030);
    run({0xC9, 0xCD, 0xFF}); // XOR A,0xFF
    EXPECT_EQ(read_reg_byte(1), 0xFF);
    EXPECT_EQ(flags(), FLAG_S | FLAG_V);
    run({0xC9, 0xDF}); // CP A,7
    EXPECT_EQ(flags(), FLAG_S | FLAG_N);
    set_flag_byte(FLAG_Z);
    run({0xD9, 0x76}); // SCC Z,BC
    EXPECT_EQ(read_reg_word(1), 1);
}

TEST_F(RegisterOps, ControlRegisterNames)
{
    struct { uint8_t code; int size; const char* name; } cases[] = {
        {0x00, 2, "DMAS0"}, {0x0C, 2, "DMAS3"}, {0x10, 2, "DMAD0"}, {0x1C, 2, "DMAD3"}, {0x20, 1, "DMAC0"},
        {0x24, 1, "DMAC1"}, {0x2C, 1, "DMAC3"}, {0x22, 0, "DMAM0"}, {0x2E, 0, "DMAM3"}, {0x22, 1, nullptr},
        {0x20, 0, nullptr}, {0x40, 0, nullptr}, {0x80, 1, nullptr}, {0x24, 2, nullptr},
    };
    for (const auto& c : cases) {
        const char* n = control_register_name(c.code, c.size);
        if (c.name) EXPECT_STREQ(n, c.name) << std::hex << int(c.code) << " size " << c.size;
        else EXPECT_EQ(n, nullptr) << std::hex << int(c.code) << " size " << c.size;
    }
}

TEST_F(RegisterOps, LdcStoresAndLoadsTheDmaRegistersAndLogsThem)
{
    for (int dma = 0; dma < 2; ++dma) {
        machine_reset();
        filter_dma = dma;
        clear_log();
        write_reg_long(0, 0x00123456);
        write_reg_long(1, 0xFFFFFFFF);
        EXPECT_EQ(run({0xE8, 0x2E, 0x00}), 8); // LDC DMAS0,XWA
        EXPECT_EQ(run({0xE9, 0x2F, 0x00}), 8); // LDC XBC,DMAS0
        EXPECT_EQ(read_reg_long(1), 0x00123456u);
        EXPECT_EQ(dma_channels[0].source, 0x00123456u);
        run({0xD8, 0x2E, 0x24}); // LDC DMAC1,WA
        write_reg_word(0, 0);
        run({0xD8, 0x2F, 0x24}); // LDC WA,DMAC1: only WA changes
        EXPECT_EQ(read_reg_long(0), 0x00123456u);
        EXPECT_EQ(dma_channels[1].count, 0x3456);
        write_reg_byte(2, 0x09);
        run({0xCA, 0x2E, 0x2E}); // LDC DMAM3,B
        EXPECT_EQ(dma_channels[3].mode, 0x09);
        run({0xE9, 0x2E, 0x10}); // LDC DMAD0,XBC
        EXPECT_EQ(dma_channels[0].destination, 0x00120956u); // XBC with B = 0x09
        write_reg_byte(2, 0x5A);
        run({0xCA, 0x2E, 0x41}); // a code without a name stores nothing
        run({0xCA, 0x2F, 0x41});
        EXPECT_EQ(read_reg_byte(2), 0);
        EXPECT_FALSE(instruction_alert);
        if (dma)
            EXPECT_EQ(new_log_lines(), (std::vector<std::string>{
                                           "dma: Store: DMAS0 = 00123456", "dma: Load: DMAS0 (00123456)",
                                           "dma: Store: DMAC1 = 3456", "dma: Load: DMAC1 (3456)",
                                           "dma: Store: DMAM3 = 09", "dma: Store: DMAD0 = 00120956",
                                           "dma: Store: (null) = 5A", "dma: Load: (null) (00)"}));
        else
            EXPECT_TRUE(new_log_lines().empty());
    }
}

} // namespace
