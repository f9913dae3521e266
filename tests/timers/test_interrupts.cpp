/*
 * Calls request_interrupt directly on registers, stack and vectors set by hand, then checks the
 * 6-byte frame, the mask and the jump. A test that expects an entry writes its vector first.
 */
#include "tests/support/machine_fixture.h"

#include "core/interrupts.h"
#include "core/machine.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "memory/memory.h"

namespace {

// Vectors are 4 bytes each from 0x6FB8, so number 7 lies at 0x6FD4.
void set_vector(int number, uint32_t handler) { store32(&internal_ram[0x6FB8 + 4 * number], handler); }

} // namespace

using InterruptEntry = MachineTest;

TEST_F(InterruptEntry, PushesPcAndSrRaisesIffAndJumps)
{
    set_vector(7, 0x004321);
    set_XSP(0x6C00);
    regs.PC = 0x123456;
    regs.SR = 0xA2D5; // IFF 2, RFP 2, some flags
    regs.halted = true;

    request_interrupt(7);

    EXPECT_EQ(XSP(), 0x6BFAu);
    EXPECT_EQ(load16(&internal_ram[0x6BFA]), 0xA2D5) << "old SR on top";
    EXPECT_EQ(load32(&internal_ram[0x6BFC]), 0x123456u) << "old PC above it";
    EXPECT_EQ(regs.PC, 0x004321u);
    EXPECT_EQ(IFF(), 3);
    EXPECT_EQ(RFP(), 2) << "the bank is not switched";
    EXPECT_EQ(regs.SR & 0x80FF, 0x80D5) << "flags and bit 15 kept";
    EXPECT_FALSE(regs.halted);
}

TEST_F(InterruptEntry, IffSevenWrapsToZero)
{
    set_vector(5, 0x4000);
    set_XSP(0x6C00);
    // The wrap needs the mask at 7 after the fixture's set-up. request_interrupt does not refuse
    // by mask here: it enters even at IFF 7.
    ASSERT_EQ(IFF(), 7);
    request_interrupt(5);
    EXPECT_EQ(IFF(), 0);
    EXPECT_EQ(regs.PC, 0x4000u);
}

TEST_F(InterruptEntry, ZeroVectorDropsTheRequest)
{
    set_XSP(0x6C00);
    regs.PC = 0x4444;
    regs.SR = 0x9800;
    regs.halted = true;
    // A marker where a pushed SR would land, to show that nothing was written.
    internal_ram[0x6BFA] = 0x77;

    request_interrupt(8);

    EXPECT_EQ(XSP(), 0x6C00u);
    EXPECT_EQ(regs.PC, 0x4444u);
    EXPECT_EQ(regs.SR, 0x9800);
    EXPECT_TRUE(regs.halted);
    EXPECT_EQ(internal_ram[0x6BFA], 0x77);
}

TEST_F(InterruptEntry, PushesGoThroughTheAddressMap)
{
    // A stack in unmapped space: the pushes are dropped and flagged like any
    // CPU write, and the entry still happens.
    set_vector(9, 0x4000);
    // The 6-byte frame then covers 0x100000 to 0x100005.
    set_XSP(0x100006);
    memory_exception_raised = false;
    request_interrupt(9);
    EXPECT_TRUE(memory_exception_raised);
    EXPECT_EQ(XSP(), 0x100000u);
    EXPECT_EQ(regs.PC, 0x4000u);
}
