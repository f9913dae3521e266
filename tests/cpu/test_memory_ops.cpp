// [SRC] and [DST]: memory operands, block transfer and compare, memory bit
// operations and the conditional jumps through an address.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/cpu/cpu_test.h"

namespace {

class MemoryOps : public CpuTest {
protected:
    // Executes the instruction at PROGRAM until PC leaves it; returns the
    // instructions executed and adds up their states.
    int run_block(const std::vector<uint8_t>& bytes, int& states, int limit = 0x20000)
    {
        states = run(bytes);
        int executed = 1;
        while (regs.PC == PROGRAM && executed < limit) {
            states += execute_instruction();
            ++executed;
        }
        return executed;
    }
};

TEST_F(MemoryOps, BlockTransferOneElement)
{
    write_reg_long(2, 0x1000); // XDE
    write_reg_long(3, 0x2000); // XHL
    write_reg_word(1, 1);      // BC
    write_word(0x2000, 0xBEEF);
    set_flag_byte(FLAG_S | FLAG_Z | FLAG_C | FLAG_H | FLAG_N);
    run({0x93, 0x10}); // LDI.w
    EXPECT_EQ(read_word(0x1000), 0xBEEF);
    EXPECT_EQ(read_reg_long(2), 0x1002u);
    EXPECT_EQ(read_reg_long(3), 0x2002u);
    EXPECT_EQ(read_reg_word(1), 0);
    EXPECT_EQ(flags(), FLAG_S | FLAG_Z | FLAG_C); // V = 0 as BC reached 0; H, N cleared

    write_reg_word(1, 5);
    write_byte(0x2002, 0x11);
    EXPECT_EQ(run({0x83, 0x12}), 8); // LDD: one byte, downwards, exact timing
    EXPECT_EQ(read_byte(0x1002), 0x11);
    EXPECT_EQ(read_reg_long(2), 0x1001u);
    EXPECT_EQ(read_reg_word(1), 4);
    EXPECT_EQ(V(), 1);
}

TEST_F(MemoryOps, BlockTransferRepeatsOneElementPerInstruction)
{
    write_reg_long(4, 0x1000); // XIX: destination for low nibble 5
    write_reg_long(5, 0x2000); // XIY: source
    write_reg_word(1, 3);
    for (int i = 0; i < 4; ++i) internal_ram[0x2000 + i] = uint8_t(0xA0 + i);
    EXPECT_EQ(run({0x85, 0x11}), 7); // LDIR (XIX+),(XIY+): the first element
    EXPECT_EQ(regs.PC, PROGRAM);      // stays on itself
    EXPECT_EQ(internal_ram[0x1000], 0xA0);
    EXPECT_EQ(internal_ram[0x1001], 0x00);
    EXPECT_EQ(read_reg_word(1), 2);
    EXPECT_EQ(V(), 1);
    EXPECT_EQ(execute_instruction(), 7);
    EXPECT_EQ(execute_instruction(), 8); // the last element: 7n + 1 states in all
    EXPECT_EQ(regs.PC, PROGRAM + 2);
    EXPECT_EQ(internal_ram[0x1002], 0xA2);
    EXPECT_EQ(internal_ram[0x1003], 0x00);
    EXPECT_EQ(read_reg_long(4), 0x1003u);
    EXPECT_EQ(read_reg_word(1), 0);
    EXPECT_EQ(V(), 0);

    write_reg_long(2, 0x3003); // LDDR.w (XDE-),(XHL-) of two words
    write_reg_long(3, 0x2002);
    write_reg_word(1, 2);
    int states = 0;
    EXPECT_EQ(run_block({0x93, 0x13}, states), 2);
    EXPECT_EQ(states, 2 * 7 + 1);
    EXPECT_EQ(read_word(0x3003), 0xA3A2);
    EXPECT_EQ(read_word(0x3001), 0xA1A0);
    EXPECT_EQ(read_reg_long(2), 0x2FFFu);
}

TEST_F(MemoryOps, BlockTransferWithCountZeroMovesSixtyFiveThousandElements)
{
    // The system ROM is exactly 65,536 bytes; the cartridge window takes the stores.
    write_reg_long(3, 0xFF0000);
    write_reg_long(2, 0x200000);
    write_reg_word(1, 0);
    int states = 0;
    EXPECT_EQ(run_block({0x83, 0x11}, states), 0x10000);
    EXPECT_EQ(states, 7 * 0x10000 + 1);
    EXPECT_EQ(read_reg_long(3), 0x1000000u);
    EXPECT_EQ(read_reg_long(2), 0x210000u);
    EXPECT_EQ(read_reg_word(1), 0);
    EXPECT_FALSE(memory_exception_raised);
}

TEST_F(MemoryOps, BlockTransferStopsAfterAMemoryException)
{
    write_reg_long(3, 0xBFFE); // the third source byte is unmapped
    write_reg_long(2, 0x1000);
    write_reg_word(1, 10);
    internal_ram[0x1002] = 0x55;
    int states = 0;
    EXPECT_EQ(run_block({0x83, 0x11}, states), 3);
    EXPECT_TRUE(memory_exception_raised);
    EXPECT_EQ(regs.PC, PROGRAM + 2); // the repeat ends after that element
    EXPECT_EQ(read_reg_word(1), 7);
    EXPECT_EQ(read_reg_long(3), 0xC001u);
    EXPECT_EQ(internal_ram[0x1002], 0x00); // the unmapped read gave 0
}

TEST_F(MemoryOps, BlockTransferAtLongSizeOnlyCounts)
{
    write_reg_long(2, 0x1000);
    write_reg_long(3, 0x2000);
    write_reg_word(1, 2);
    run({0xA3, 0x10});
    EXPECT_EQ(read_reg_long(2), 0x1000u);
    EXPECT_EQ(read_reg_word(1), 1);
}

TEST_F(MemoryOps, BlockCompare)
{
    const uint8_t data[] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(&internal_ram[0x2000], data, sizeof data);
    write_reg_long(3, 0x2000);
    write_reg_word(1, 5);
    write_reg_byte(1, 0x22);
    int states = 0;
    EXPECT_EQ(run_block({0x83, 0x15}, states), 2); // CPIR A,(XHL+): stops on the match
    EXPECT_EQ(states, 6 * 2 + 1);
    EXPECT_EQ(Z(), 1);
    EXPECT_EQ(read_reg_word(1), 3);
    EXPECT_EQ(read_reg_long(3), 0x2002u);
    EXPECT_EQ(V(), 1);
    EXPECT_EQ(N(), 1);

    write_reg_word(1, 2); // runs out before a match
    EXPECT_EQ(run_block({0x83, 0x15}, states), 2);
    EXPECT_EQ(Z(), 0);
    EXPECT_EQ(V(), 0);
    EXPECT_EQ(read_reg_long(3), 0x2004u);

    write_reg_long(6, 0x2001); // CPD.w WA,(XIZ-): one element
    write_reg_word(0, 0x3322);
    write_reg_word(1, 9);
    EXPECT_EQ(run({0x96, 0x16}), 6);
    EXPECT_EQ(Z(), 1);
    EXPECT_EQ(read_reg_long(6), 0x1FFFu);
    EXPECT_EQ(read_reg_word(1), 8);
}

TEST_F(MemoryOps, BlockCompareThroughXbcStillEndsEachInstruction)
{
    // Found by fuzzing: with XBC as the pointer, every element counts BC down
    // and steps it up again, so CPIR A,(XBC+) never ends. Each element is its
    // own instruction, so every call returns; the program just stays there.
    write_reg_long(1, 0x2000);
    write_reg_byte(1, 0x55); // A; RAM at 0x2000 holds 0, never a match
    int states = 0;
    EXPECT_EQ(run_block({0x81, 0x15}, states, 100), 100); // CPIR A,(XBC+)
    EXPECT_TRUE(V() && !Z());
    EXPECT_EQ(regs.PC, PROGRAM);
}

TEST_F(MemoryOps, SourceOperandsAtEachSize)
{
    write_reg_long(1, 0x1000); // XBC
    write_word(0x1000, 0x1234);
    set_flag_byte(0);
    run({0x91, 0x38, 0xFF, 0x0F}); // ADD.w (XBC),0x0FFF
    EXPECT_EQ(read_word(0x1000), 0x2233);
    EXPECT_EQ(flags(), FLAG_H);

    write_word(0x1000, 0x7FFF);
    run({0x91, 0x61}); // INC 1,(XBC).w: memory words get flags
    EXPECT_EQ(read_word(0x1000), 0x8000);
    EXPECT_EQ(flags(), FLAG_S | FLAG_H | FLAG_V);

    write_long(0x1000, 0x80000001);
    write_reg_long(2, 0x00000001);
    run({0xA1, 0x8A}); // ADD (XBC),XDE at long size
    EXPECT_EQ(read_long(0x1000), 0x80000002u);
    run({0xA1, 0x22}); // LD XDE,(XBC)
    EXPECT_EQ(read_reg_long(2), 0x80000002u);
    write_reg_long(3, 0x55);
    run({0x81, 0x37}); // EX (XBC),L
    EXPECT_EQ(read_byte(0x1000), 0x55);
    EXPECT_EQ(read_reg_byte(7), 0x02);

    write_byte(0x1000, 0x81);
    run({0x81, 0x7D}); // SRA (XBC)
    EXPECT_EQ(read_byte(0x1000), 0xC0);
    EXPECT_EQ(C(), 1);

    write_word(0x1000, 0xABCD);
    run({0x91, 0x19, 0x00, 0x30}); // LD (0x3000),(XBC).w
    EXPECT_EQ(read_word(0x3000), 0xABCD);

    write_reg_byte(1, 0xF0);
    write_byte(0x1000, 0x3C);
    EXPECT_EQ(run({0x81, 0xC1}), 8); // AND A,(XBC): exact timing
    EXPECT_EQ(read_reg_byte(1), 0x30);
    EXPECT_EQ(flags(), FLAG_H | FLAG_V);
}

TEST_F(MemoryOps, PushFromMemory)
{
    write_reg_long(1, 0x1000);
    write_word(0x1000, 0xCAFE);
    EXPECT_EQ(run({0x91, 0x04}), 7);
    EXPECT_EQ(read_word(XSP()), 0xCAFE);
    set_XSP(STACK_TOP);
    EXPECT_EQ(run({0xA0, 0x04}), 7); // long size pushes nothing
    EXPECT_EQ(XSP(), STACK_TOP);
}

TEST_F(MemoryOps, MultiplyDivideByMemory)
{
    write_reg_long(0, 0x1000); // XWA: the operand address
    write_byte(0x1000, 0x03);
    write_reg_word(1, 0x0007); // BC: C = 7
    run({0x80, 0x43});         // MUL BC,(XWA)
    EXPECT_EQ(read_reg_word(1), 0x0015);
    write_reg_long(2, 0x00000064);
    write_word(0x1000, 0x0007);
    run({0x90, 0x52}); // DIV XDE,(XWA)
    EXPECT_EQ(read_reg_long(2), (0x0002u << 16) | 0x000E);

    struct { std::vector<uint8_t> bytes; const char* message; } bad[] = {
        {{0x80, 0x40}, "src: MUL bad 'RR' dst code"},
        {{0x80, 0x4A}, "src: MUL bad 'RR' dst code"},
        {{0x80, 0x54}, "src: DIV bad 'RR' dst code"},
        {{0xA0, 0x59}, "src: DIVS bad 'RR' dst code"},
    };
    for (const auto& c : bad) {
        machine_reset();
        filter_instr = 1;
        filter_cycle = 1;
        clear_log();
        write_reg_long(0, 0xC00000); // reading it would raise a memory exception
        memory_exception_raised = false; // the debugger's listing after reset may have set it
        run(c.bytes);
        EXPECT_EQ(new_log_lines(), std::vector<std::string>{c.message});
        EXPECT_FALSE(memory_exception_raised) << c.message;
    }
}

TEST_F(MemoryOps, DestinationStoresAndLoadAddress)
{
    write_reg_long(1, 0x1000);
    run({0xB1, 0x00, 0x5A}); // LD (XBC),0x5A
    EXPECT_EQ(read_byte(0x1000), 0x5A);
    run({0xB9, 0x02, 0x02, 0x34, 0x12}); // LD.w (XBC+2),0x1234
    EXPECT_EQ(read_word(0x1002), 0x1234);
    write_reg_long(3, 0xFFFF0000);
    run({0xF1, 0x34, 0x12, 0x33}); // LDA XHL,0x1234
    EXPECT_EQ(read_reg_long(3), 0x00001234u);
    write_reg_long(3, 0xFFFF0000);
    run({0xF1, 0x34, 0x12, 0x23}); // LDA HL,0x1234: upper half kept
    EXPECT_EQ(read_reg_long(3), 0xFFFF1234u);
    write_reg_long(2, 0x87654321);
    run({0xB1, 0x62}); // LD (XBC),XDE
    EXPECT_EQ(read_long(0x1000), 0x87654321u);
    run({0xF1, 0x00, 0x20, 0x16, 0x00, 0x10}); // LD.w (0x2000),(0x1000)
    EXPECT_EQ(read_word(0x2000), 0x4321);
    push_byte(0x99);
    EXPECT_EQ(run({0xB1, 0x04}), 6); // POP.b (XBC)
    EXPECT_EQ(read_byte(0x1000), 0x99);
    EXPECT_EQ(XSP(), STACK_TOP);
}

TEST_F(MemoryOps, MemoryBitOperations)
{
    write_reg_long(0, 0x1000); // XWA
    struct { std::vector<uint8_t> bytes; uint8_t before, after; uint8_t flags_before, flags_after; } cases[] = {
        {{0xB0, 0xA3}, 0x00, 0x08, FLAG_C, FLAG_C}, // STCF 3,(XWA)
        {{0xB0, 0xA3}, 0xFF, 0xF7, 0, 0},
        {{0xB0, 0xB7}, 0xFF, 0x7F, 0, 0},           // RES 7
        {{0xB0, 0xB8}, 0x00, 0x01, 0, 0},           // SET 0
        {{0xB0, 0xC2}, 0x05, 0x01, 0, 0},           // CHG 2
        {{0xB0, 0xCD}, 0x00, 0x00, FLAG_N, FLAG_Z | FLAG_H}, // BIT 5
        {{0xB0, 0x99}, 0x02, 0x02, 0, FLAG_C},      // LDCF 1
    };
    for (const auto& c : cases) {
        internal_ram[0x1000] = c.before;
        set_flag_byte(c.flags_before);
        run(c.bytes);
        EXPECT_EQ(internal_ram[0x1000], c.after) << std::hex << int(c.bytes[1]);
        EXPECT_EQ(flags(), c.flags_after) << std::hex << int(c.bytes[1]);
    }
    // The A forms work on the word at EA: bit 9 of it.
    write_word(0x1000, 0x0000);
    write_reg_byte(1, 0x09); // A (XWA is now 0x1009, so XBC is the base)
    write_reg_long(1, 0x1000);
    set_flag_byte(FLAG_C);
    run({0xB1, 0x2C}); // STCF A,(XBC)
    EXPECT_EQ(read_word(0x1000), 0x0200);
    set_flag_byte(0);
    EXPECT_EQ(run({0xB1, 0x2B}), 8); // LDCF A,(XBC)
    EXPECT_EQ(C(), 1);
}

TEST_F(MemoryOps, ConditionalJumpCallReturnThroughTheAddress)
{
    filter_cycle = 1;
    write_reg_long(0, 0x5000);
    set_flag_byte(0);
    run({0xB0, 0xD6}); // JP Z,(XWA) with Z = 0: falls through, still reports timing
    EXPECT_EQ(regs.PC, PROGRAM + 2);
    EXPECT_EQ(new_log_lines(), std::vector<std::string>{"The 'JP()' function in [DST] doesn't have correct timing"});
    run({0xB0, 0xD8}); // JP T,(XWA)
    EXPECT_EQ(regs.PC, 0x5000u);
    run({0xB0, 0xE8}); // CALL T,(XWA)
    EXPECT_EQ(regs.PC, 0x5000u);
    EXPECT_EQ(read_long(XSP()), PROGRAM + 2);
    write_reg_long(0, 0xDEAD); // RET T through the XWA prefix pops whatever XWA holds
    run({0xB0, 0xF8});
    EXPECT_EQ(regs.PC, PROGRAM + 2);
    EXPECT_EQ(XSP(), STACK_TOP);
    run({0xF1, 0x00, 0x70, 0xF0}); // RET F: the #16 address bytes are consumed
    EXPECT_EQ(regs.PC, PROGRAM + 4);
}

} // namespace
