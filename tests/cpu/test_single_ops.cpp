// [SGL]: single-byte instructions, their cycle counts and timing notices, SWI.
#include <cstring>
#include <vector>

#include "cartridge/system_rom.h"
#include "tests/cpu/cpu_test.h"

namespace {

using SingleOps = CpuTest;

uint32_t stack_long(uint32_t a) { return read_long(a); }

// A null timing_name also demands silence: no log line and no alert. The count alone does not
// decide it: 0x05 takes 8 cycles without a notice, 0x0C takes 8 with one.
struct CycleCase {
    std::vector<uint8_t> bytes;
    int cycles;
    const char* timing_name; // handler named in the timing notice, or null
};

TEST_F(SingleOps, CycleCountsAndTimingNotices)
{
    const CycleCase cases[] = {
        {{0x00}, 2, nullptr}, {{0x01}, 4, nullptr}, {{0x02}, 4, nullptr}, {{0x03}, 6, nullptr},
        {{0x04}, 4, nullptr}, {{0x05}, 8, nullptr}, {{0x06, 0x03}, 5, nullptr}, {{0x07}, 12, nullptr},
        {{0x08, 0x80, 0x01}, 8, "LD8_8"}, {{0x09, 0x01}, 4, nullptr}, {{0x0A, 0x80, 0x01, 0x02}, 8, "LD8_16"},
        {{0x0B, 0x01, 0x02}, 5, nullptr}, {{0x0C}, 8, "INCF"}, {{0x0D}, 8, "DECF"}, {{0x0E}, 9, nullptr},
        {{0x0F, 0x00, 0x00}, 9, nullptr}, {{0x10}, 2, nullptr}, {{0x11}, 2, nullptr}, {{0x12}, 2, nullptr},
        {{0x13}, 2, nullptr}, {{0x14}, 3, nullptr}, {{0x15}, 4, nullptr}, {{0x16}, 2, nullptr},
        {{0x17, 0x01}, 8, "LDF"}, {{0x18}, 3, nullptr}, {{0x19}, 4, nullptr}, {{0x1A, 0x00, 0x40}, 8, "JP16"},
        {{0x1B, 0x00, 0x40, 0x00}, 8, "JP24"}, {{0x1C, 0x00, 0x40}, 12, nullptr},
        {{0x1D, 0x00, 0x40, 0x00}, 12, nullptr}, {{0x1E, 0x00, 0x00}, 12, nullptr},
        {{0x23, 0x01}, 8, "LDB"}, {{0x2B}, 3, nullptr}, {{0x33, 0x01, 0x02}, 8, "LDW"}, {{0x3B}, 5, nullptr},
        {{0x43, 1, 2, 3, 4}, 8, "LDL"}, {{0x4B}, 4, nullptr}, {{0x5B}, 6, nullptr}, {{0x66, 0x00}, 8, "JR"},
        {{0x78, 0x00, 0x00}, 8, "JRL"}, {{0xF7, 0, 0x80, 0, 0, 0}, 8, "LDX"}, {{0xF8}, 16, nullptr},
        {{0xFF}, 16, nullptr},
    };
    for (const CycleCase& c : cases) {
        // Rows change SR, XSP and PC and may raise the alert, so each starts from a reset. XSP is
        // set after it, and the log is cleared before execution so that it holds just the
        // instruction's own lines.
        machine_reset();
        set_XSP(STACK_TOP);
        filter_cycle = 1;
        clear_log();
        for (size_t i = 0; i < c.bytes.size(); ++i) internal_ram[PROGRAM + i] = c.bytes[i];
        regs.PC = PROGRAM;
        EXPECT_EQ(execute_instruction(), c.cycles) << std::hex << int(c.bytes[0]);
        const auto lines = new_log_lines();
        if (c.timing_name) {
            // ASSERT rather than EXPECT, because lines[0] on an empty vector is undefined; a
            // failure here ends the test and the later rows do not run.
            ASSERT_EQ(lines.size(), 1u) << std::hex << int(c.bytes[0]);
            EXPECT_EQ(lines[0], std::string("The '") + c.timing_name + "()' function in [SGL] doesn't have correct timing");
            EXPECT_TRUE(instruction_alert);
        } else {
            EXPECT_TRUE(lines.empty()) << std::hex << int(c.bytes[0]);
            EXPECT_FALSE(instruction_alert);
        }
    }
}

TEST_F(SingleOps, RelativeJumpsCountFromTheNextInstruction)
{
    // The signed displacement is added to the address after the instruction: PROGRAM + 2 + d8 for
    // JR, so 0xFE (-2) lands on PROGRAM, and PROGRAM + 3 + d16 for JRL, low byte first, so 00 F0
    // is -0x1000.
    struct { std::vector<uint8_t> bytes; uint8_t flags; uint32_t pc; } cases[] = {
        {{0x66, 0x10}, 0, PROGRAM + 2},                // JR Z with Z = 0 still consumes d8
        {{0x66, 0x10}, FLAG_Z, PROGRAM + 0x12},
        {{0x68, 0xFE}, 0, PROGRAM},                    // JR T,-2: the idle loop
        {{0x6E, 0x80}, 0, PROGRAM + 2 - 0x80},         // JR NZ backwards
        {{0x78, 0x00, 0x01}, 0, PROGRAM + 0x103},      // JRL T
        {{0x77, 0x00, 0xF0}, FLAG_C, PROGRAM + 3 - 0x1000},
        {{0x70, 0x00, 0x10}, 0xFF, PROGRAM + 3},       // JRL F never jumps
    };
    for (const auto& c : cases) {
        set_flag_byte(c.flags);
        run(c.bytes);
        EXPECT_EQ(regs.PC, c.pc) << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]);
    }
}

TEST_F(SingleOps, CallsPushTheReturnAddressAndReturnsPopIt)
{
    // The 24-bit operand comes low byte first. The pushed address is that of the byte after it:
    // PROGRAM + 4 here, PROGRAM + 3 for the shorter 0x1C and 0x1E forms.
    run({0x1D, 0x56, 0x34, 0x12});
    EXPECT_EQ(regs.PC, 0x123456u);
    EXPECT_EQ(XSP(), STACK_TOP - 4);
    EXPECT_EQ(stack_long(XSP()), PROGRAM + 4);

    set_XSP(STACK_TOP);
    run({0x1C, 0x00, 0x50});
    EXPECT_EQ(regs.PC, 0x5000u);
    EXPECT_EQ(stack_long(XSP()), PROGRAM + 3);

    set_XSP(STACK_TOP);
    run({0x1E, 0xFD, 0xFF}); // CALR -3: back to itself
    EXPECT_EQ(regs.PC, PROGRAM);
    EXPECT_EQ(stack_long(XSP()), PROGRAM + 3);
    // Pops the address CALR has just pushed, so XSP must not be set again between the two.
    EXPECT_EQ(run({0x0E}), 9); // RET
    EXPECT_EQ(regs.PC, PROGRAM + 3);
    EXPECT_EQ(XSP(), STACK_TOP);

    // RETD 4 with XSP = 0x1000 pointing at a return address.
    set_XSP(0x1000);
    write_long(0x1000, 0x00204321);
    // The pop takes XSP from 0x1000 to 0x1004, then the operand 4 is added, giving 0x1008.
    run({0x0F, 0x04, 0x00});
    EXPECT_EQ(regs.PC, 0x00204321u);
    EXPECT_EQ(XSP(), 0x1008u);

    run({0x1A, 0x34, 0x12});
    EXPECT_EQ(regs.PC, 0x1234u);
    run({0x1B, 0x56, 0x34, 0x12});
    EXPECT_EQ(regs.PC, 0x123456u);
}

TEST_F(SingleOps, StatusRegisterStackAndReti)
{
    push_word(0x0700); // POP SR: bank 3, IFF 0, flags clear
    run({0x03});
    EXPECT_EQ(regs.SR, 0x0700);
    EXPECT_EQ(RFP(), 3);
    EXPECT_EQ(IFF(), 0);

    // Bits 12, 10 and 9 are set: RFP is (0x1600 >> 8) & 3 = 2 and IFF is 1.
    push_word(0x1600); // bit 10 set: RFP reads bits 9-8 only
    run({0x03});
    EXPECT_EQ(RFP(), 2);
    EXPECT_EQ(interrupt_level(), 0); // IFF 1 counts as 0

    regs.SR = 0xF8D5;
    run({0x02}); // PUSH SR
    EXPECT_EQ(read_word(XSP()), 0xF8D5);

    set_XSP(STACK_TOP);
    // RETI takes SR from the top of the stack, so PC has to go in first. All six bytes are
    // released, which brings XSP back to STACK_TOP.
    push_long(0x00200123);
    push_word(0xA2C1);
    EXPECT_EQ(run({0x07}), 12); // RETI: SR first, then PC
    EXPECT_EQ(regs.SR, 0xA2C1);
    EXPECT_EQ(regs.PC, 0x00200123u);
    EXPECT_EQ(XSP(), STACK_TOP);

    run({0x06, 0x0D}); // EI 13: IFF = 5
    EXPECT_EQ(IFF(), 5);
}

TEST_F(SingleOps, FlagByteInstructions)
{
    // RCF clears the bits of 0x13, so 0xD7 becomes 0xC4 with S, Z and V kept. In the last row Z is
    // 0, so C becomes 1; N is cleared but H stays, turning 0x12 into 0x11.
    struct { uint8_t op, before, after; } cases[] = {
        {0x10, 0xD7, 0xC4}, // RCF: H N C cleared
        {0x11, 0xD6, 0xC5}, // SCF: H N cleared, C set
        {0x12, 0x03, 0x00}, // CCF: N cleared, C inverted
        {0x12, 0x00, 0x01},
        {0x13, 0x42, 0x40}, // ZCF: C = not Z
        {0x13, 0x12, 0x11},
    };
    for (const auto& c : cases) {
        set_flag_byte(c.before);
        run({c.op});
        EXPECT_EQ(flags(), c.after) << std::hex << int(c.op) << " " << int(c.before);
    }

    set_flag_byte(0x5A);
    regs.F_alt = 0xA5;
    run({0x16});
    EXPECT_EQ(flags(), 0xA5);
    EXPECT_EQ(regs.F_alt, 0x5A);
    run({0x16});
    EXPECT_EQ(flags(), 0x5A);
    EXPECT_EQ(regs.F_alt, 0xA5);

    run({0x18}); // PUSH F
    set_flag_byte(0);
    run({0x19}); // POP F
    EXPECT_EQ(flags(), 0x5A);
}

TEST_F(SingleOps, BankSelection)
{
    set_RFP(3);
    run({0x0C});
    EXPECT_EQ(RFP(), 0); // INCF wraps
    run({0x0D});
    EXPECT_EQ(RFP(), 3); // DECF wraps
    run({0x17, 0xFF});
    EXPECT_EQ(RFP(), 3);
    // RFP was already 3 before 0xFF was loaded, so this value shows the load: 5 & 3 = 1.
    run({0x17, 0x05});
    EXPECT_EQ(RFP(), 1);
    EXPECT_EQ(regs.SR & 0xF000, 0xF000); // IFF untouched
}

TEST_F(SingleOps, ShortRegisterLoadsAndStack)
{
    set_RFP(2);
    run({0x26, 0x5A}); // LD H,0x5A (bank 2)
    // XHL starts at byte 12 of its bank and H is its bits 8-15, hence offset 13.
    EXPECT_EQ(regs.bytes[2 * 16 + 13], 0x5A);
    run({0x34, 0x34, 0x12}); // LD IX,0x1234
    EXPECT_EQ(read_reg_long(4), 0x1234u);
    run({0x41, 0x78, 0x56, 0x34, 0x12}); // LD XBC,0x12345678
    EXPECT_EQ(read_reg_long(1), 0x12345678u);

    run({0x29}); // PUSH BC
    EXPECT_EQ(read_word(XSP()), 0x5678);
    // The long now lies above the word, so the pops go in reverse: XDE takes four bytes, then HL
    // the two from BC.
    run({0x39}); // PUSH XBC
    run({0x5A}); // POP XDE
    EXPECT_EQ(read_reg_long(2), 0x12345678u);
    run({0x4B}); // POP HL
    EXPECT_EQ(read_reg_word(3), 0x5678);
    EXPECT_EQ(XSP(), STACK_TOP);

    write_reg_byte(1, 0x99);
    run({0x14}); // PUSH A
    write_reg_byte(1, 0);
    run({0x15}); // POP A
    EXPECT_EQ(read_reg_byte(1), 0x99);

    run({0x09, 0xAB});
    EXPECT_EQ(read_byte(XSP()), 0xAB);
    run({0x0B, 0xCD, 0xAB});
    EXPECT_EQ(read_word(XSP()), 0xABCD);
    EXPECT_EQ(XSP(), STACK_TOP - 3);
}

TEST_F(SingleOps, DirectPageStores)
{
    run({0x08, 0x80, 0x5A});
    EXPECT_EQ(internal_ram[0x80], 0x5A);
    run({0x0A, 0x82, 0x34, 0x12});
    EXPECT_EQ(read_word(0x82), 0x1234);
    run({0xF7, 0x11, 0x84, 0x22, 0x77, 0x33}); // LDX: only b1 and b3 matter
    EXPECT_EQ(internal_ram[0x84], 0x77);
    EXPECT_EQ(regs.PC, PROGRAM + 6);
}

// Fixture for tests that redirect SWI vectors. system_rom outlives a single test, so the table is
// saved after the base set-up and put back before the base tear-down; otherwise a planted vector
// would leak into later tests.
class SoftwareInterrupt : public CpuTest {
protected:
    void SetUp() override
    {
        CpuTest::SetUp();
        std::memcpy(saved_vectors_, &system_rom[0xFE00], sizeof saved_vectors_);
    }
    void TearDown() override
    {
        std::memcpy(&system_rom[0xFE00], saved_vectors_, sizeof saved_vectors_);
        CpuTest::TearDown();
    }
    // Slot n is the four bytes at 0xFE00 + 4n, so 0x10 sits at 0xFE40. Keep n within 0 to 0x7F:
    // slot 0x80 lies past the saved range and would not be restored.
    static void set_vector(int n, uint32_t address) { std::memcpy(&system_rom[0xFE00 + 4 * n], &address, 4); }
    static void set_bios_function(uint8_t f) { regs.bytes[3 * 16 + 1] = f; } // W of bank 3

private:
    uint8_t saved_vectors_[0x200];
};

TEST_F(SoftwareInterrupt, BiosCallJumpsThroughTheVectorWithBankThree)
{
    set_vector(0x10, 0x00FF1234);
    set_bios_function(0x10);
    set_flag_byte(0x55);
    EXPECT_EQ(run({0xF9}), 16);
    EXPECT_EQ(regs.PC, 0x00FF1234u);
    EXPECT_EQ(RFP(), 3);
    // A drop of four leaves no room for SR, so the caller's bank number is not on the stack
    // although RFP is now 3.
    EXPECT_EQ(XSP(), STACK_TOP - 4);
    EXPECT_EQ(read_long(XSP()), PROGRAM + 1); // only PC is pushed
    EXPECT_EQ(flags(), 0x55);
}

TEST_F(SoftwareInterrupt, BiosFunctionNumberComesFromBankThreeInAnyBank)
{
    set_vector(0x02, 0x00FF2000);
    set_RFP(1);
    set_bios_function(0x02);
    // This writes through the current bank, so set_RFP(1) must come first. If this W were used,
    // the jump would go through slot 0x10 instead of 0x02.
    write_reg_byte(0, 0x10); // W of bank 1 is not the function number
    run({0xF9});
    EXPECT_EQ(regs.PC, 0x00FF2000u);
}

TEST_F(SoftwareInterrupt, FlashCallsAreDispatchedToTheFirmware)
{
    // The flash services are firmware routines like the others: the CPU skips none.
    for (uint8_t f : {6, 7, 8}) {
        machine_reset();
        set_XSP(STACK_TOP);
        filter_bios = 1;
        clear_log();
        set_vector(f, 0x00FF3000 + f);
        set_bios_function(f);
        EXPECT_EQ(run({0xF9}), 16);
        EXPECT_EQ(regs.PC, 0x00FF3000u + f);
        EXPECT_EQ(RFP(), 3);
        EXPECT_EQ(read_long(XSP()), PROGRAM + 1);
        EXPECT_EQ(new_log_lines().size(), 1u); // the trace line only
    }
}

TEST_F(SoftwareInterrupt, OtherNumbersOnlyReport)
{
    filter_bios = 1;
    filter_instr = 1;
    EXPECT_EQ(run({0xFB}), 16);
    EXPECT_EQ(regs.PC, PROGRAM + 1);
    EXPECT_EQ(XSP(), STACK_TOP);
    EXPECT_EQ(new_log_lines(), (std::vector<std::string>{"", "Unknown SWI: 3"}));
    EXPECT_TRUE(instruction_alert);

    // filter_instr is still 1, so this isolates filter_bios. new_log_lines() yields what was added
    // since the previous call, so the first report does not reappear.
    filter_bios = 0; // the report needs both filters
    run({0xF8});
    EXPECT_TRUE(new_log_lines().empty());
}

TEST_F(SoftwareInterrupt, VectorBeyondTheMapReadsAsZero)
{
    // The vector address is 0xFFFE00 + 4 * 0x80 = 0x1000000; slot 0x7F at 0xFFFFFC is the last
    // that fits. The failed read supplies 0 as PC, and the raised exception tells it from a vector
    // that holds zero.
    set_bios_function(0x80); // 0xFFFE00 + 0x200 lies past 24 bits
    run({0xF9});
    EXPECT_EQ(regs.PC, 0u);
    EXPECT_TRUE(memory_exception_raised);
}

} // namespace
