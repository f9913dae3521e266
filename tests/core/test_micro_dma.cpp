// Micro-DMA: a channel whose start vector names an interrupt source serves
// that source's requests with transfers, counts down, and at 0 clears its
// start vector and asks for its end interrupt.
#include "tests/support/machine_fixture.h"

#include "core/interrupts.h"
#include "core/machine.h"
#include "core/micro_dma.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "memory/memory.h"

namespace {

class MicroDma : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        set_XSP(0x6000);
        regs.PC = 0x4000;
        internal_ram[0x4000] = 0x68; // JR to itself
        internal_ram[0x4001] = 0xFE;
        for (int n = 0; n < 18; ++n) store32(&internal_ram[0x6FB8 + 4 * n], 0x4100 + 0x10 * uint32_t(n));
        for (int n = 0; n < 18; ++n) internal_ram[0x4100 + 0x10 * n] = 0x07; // RETI
    }
    static bool entered(int n) { return regs.PC == 0x4100 + 0x10 * uint32_t(n); }
};

TEST_F(MicroDma, TimerTwoDrivesWordTransfersToTheDacUntilTheCountEnds)
{
    for (int i = 0; i < 4; ++i) store16(&internal_ram[0x5000 + 2 * i], uint16_t(0x1111 * (i + 1)));
    dma_channels[0] = {0x5000, 0xA2, 3, 0x09}; // words, source incrementing
    internal_ram[DMA_START_VECTORS] = 0x12;     // timer 2
    internal_ram[0x73] = 0x20;                  // channel 0's end interrupt at priority 2
    internal_ram[0x79] = 0x04;                  // timer 2's own priority
    set_IFF(0);
    internal_ram[0x28] = 0x01; // timer 2 on 128 clocks, compare 1
    internal_ram[0x26] = 1;
    write_byte(0x20, 0x84);

    for (int match = 1; match <= 2; ++match) {
        timers_advance(128);
        EXPECT_EQ(load16(&internal_ram[0xA2]), 0x1111 * match);
        EXPECT_EQ(regs.PC, 0x4000u) << "the channel took the request, not the CPU";
    }
    EXPECT_EQ(dma_states, 2u * (8 + 2)) << "8 states a word, 2 more for the I/O side's 8-bit bus";
    timers_advance(128);
    EXPECT_EQ(load16(&internal_ram[0xA2]), 0x3333);
    EXPECT_EQ(dma_channels[0].source, 0x5006u);
    EXPECT_EQ(dma_channels[0].count, 0);
    EXPECT_EQ(internal_ram[DMA_START_VECTORS], 0) << "the channel stops";
    EXPECT_TRUE(entered(14)) << "the end interrupt of channel 0";
    // Later matches go to the CPU again.
    regs.PC = 0x4000;
    set_IFF(0);
    timers_advance(128);
    EXPECT_TRUE(entered(9));
}

TEST_F(MicroDma, ModesStepTheAddressesBySizeAndDirection)
{
    const struct {
        uint8_t mode;
        uint32_t source, destination; // after one transfer from 0x5010 to 0x5110
        uint32_t states;
    } cases[] = {
        {0x00, 0x5010, 0x5111, 8},  // byte, destination incrementing
        {0x05, 0x5010, 0x510E, 8},  // word, destination decrementing
        {0x0A, 0x5014, 0x5110, 12}, // long, source incrementing
        {0x0C, 0x500F, 0x5110, 8},  // byte, source decrementing
        {0x11, 0x5010, 0x5110, 8},  // word, fixed
        {0x14, 0x5011, 0x5110, 5},  // counter mode: the source counts up, nothing moves
    };
    internal_ram[0x5010] = 0xAB;
    set_IFF(0);
    for (const auto& c : cases) {
        internal_ram[0x5110] = 0;
        dma_states = 0;
        dma_channels[1] = {0x5010, 0x5110, 10, c.mode};
        internal_ram[DMA_START_VECTORS + 1] = 0x10; // timer 0
        EXPECT_TRUE(micro_dma_takes(7));
        EXPECT_EQ(dma_channels[1].source, c.source) << int(c.mode);
        EXPECT_EQ(dma_channels[1].destination, c.destination) << int(c.mode);
        EXPECT_EQ(dma_channels[1].count, 9) << int(c.mode);
        EXPECT_EQ(dma_states, c.states) << int(c.mode);
        EXPECT_EQ(internal_ram[0x5110], c.mode == 0x14 ? 0 : 0xAB) << int(c.mode);
    }
    EXPECT_FALSE(micro_dma_takes(8)) << "timer 1 starts no channel";
    internal_ram[DMA_START_VECTORS + 3] = 0x0B;
    EXPECT_TRUE(micro_dma_takes(5)) << "the vertical blank starts channel 3";
}

TEST_F(MicroDma, RequestsAndEndInterruptsWaitForTheMask)
{
    dma_channels[2] = {0x5000, 0x5100, 1, 0x00};
    internal_ram[0x5000] = 0x42;
    internal_ram[DMA_START_VECTORS + 2] = 0x13; // timer 3
    internal_ram[0x79] = 0x30;                  // channel 2's end interrupt at priority 3
    set_IFF(7);
    EXPECT_TRUE(micro_dma_takes(10));
    EXPECT_EQ(internal_ram[0x5100], 0) << "no transfer while the mask is 7";
    set_IFF(5);
    emulate_step();
    EXPECT_EQ(internal_ram[0x5100], 0x42) << "served once the mask is below 7";
    EXPECT_EQ(regs.PC, 0x4000u) << "the end interrupt waits: priority 3 < mask 5";
    set_IFF(2);
    emulate_step();
    EXPECT_TRUE(entered(16));
    EXPECT_FALSE(micro_dma_waiting());
}

} // namespace
