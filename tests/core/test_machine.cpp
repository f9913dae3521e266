/*
 * Checks the machine in process, first as reset leaves it and then across single steps. The tests
 * read and write shared globals such as regs and internal_ram directly, and count on the fixture
 * for a freshly reset machine without a cartridge. Log checks call clear_log first, because a
 * reset writes lines of its own.
 */
#include "tests/support/machine_fixture.h"

#include "cartridge/system_rom.h"
#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/message_log.h"
#include "memory/memory.h"

using MachineReset = MachineTest;

TEST_F(MachineReset, WithoutCartridgeSpinsOnJumpToSelf)
{
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
    EXPECT_EQ(read_byte(0xFFFFFE), 0x68);
    EXPECT_EQ(read_byte(0xFFFFFF), 0xFE);
    // 0xFE is a displacement of -2 counted from the end of the two-byte jump, which leads back to
    // 0xFFFFFE.
    for (int i = 0; i < 100; ++i) emulate_step();
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
}

TEST_F(MachineReset, LeavesTheListedValues)
{
    EXPECT_EQ(read_byte(0x20), 0x80);
    EXPECT_EQ(read_byte(0x0D), 0x08);
    EXPECT_EQ(read_byte(0x6F87), 0x01);
    EXPECT_EQ(read_byte(0x6F91), 0x10);
    EXPECT_EQ(read_byte(0x8006), 0xC6);
    EXPECT_EQ(read_word(0xB8), 0xAAAA);
    EXPECT_EQ(XSP(), 0x100u);
    EXPECT_EQ(regs.SR, 0xF800);
    for (unsigned a = 0; a < 0x80; ++a) EXPECT_EQ(internal_ram[a], io_defaults[a]) << a;
}

TEST_F(MachineReset, ClearsRamAndLogsResetting)
{
    internal_ram[0x4000] = 0x12;
    clear_log();
    machine_reset();
    EXPECT_EQ(internal_ram[0x4000], 0);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Resetting...");
    EXPECT_EQ(lines[1], "");
}

TEST_F(MachineReset, InvalidRegisterCodeReportsAfterEveryStepUntilReset)
{
    filter_instr = 1;
    // Any step that finds this non-zero reports it, and stepping does not clear it, hence two
    // equal lines below.
    register_sentinel = 0x1234;
    clear_log();
    emulate_step();
    EXPECT_TRUE(instruction_alert);
    emulate_step();
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"Invalid register code used.", "Invalid register code used."}));
    machine_reset();
    clear_log();
    emulate_step();
    EXPECT_TRUE(log_lines().empty());
    EXPECT_FALSE(instruction_alert);
}

TEST_F(MachineReset, MemoryExceptionFlagIsRaisedAndClearedPerStep)
{
    // A NOP, so the step itself touches no bad address and the flag can drop.
    load_program(0x4000, {0x00});
    read_byte(0xC000);
    EXPECT_TRUE(memory_exception_raised);
    emulate_step();
    EXPECT_FALSE(memory_exception_raised);
}
