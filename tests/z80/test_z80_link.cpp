// The Z80 in the machine: its map over sound RAM, the link byte, the sound-chip decoder,
// the main CPU's NMI and the run switch.
#include <initializer_list>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "debugger/message_log.h"
#include "memory/memory.h"
#include "sound/z80_link.h"
#include "sound/z80_map.h"
#include "sound/z80_slice.h"
#include "sound/z80core.h"
#include "tests/support/machine_fixture.h"

namespace {

class Z80Link : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        pending_tone = 0;
        pending_tone_low = 0;
        clear_log();
    }
    // Z80 code at its address 0x0000 (main CPU 0x7000); PC and SP set for a run.
    static void load_z80(std::initializer_list<uint8_t> bytes)
    {
        uint32_t a = SOUND_RAM;
        for (uint8_t b : bytes) internal_ram[a++] = b;
        z80.PC = 0x0000;
        z80.SP = 0x0F00;
    }
};

TEST_F(Z80Link, LinkByteIsSharedBothWays)
{
    filter_sound = 1;
    write_byte(Z80_COMM, 0x42);
    // LD A,(8000h); LD (0100h),A; LD A,17h; LD (8000h),A; HALT
    load_z80({0x3A, 0x00, 0x80, 0x32, 0x00, 0x01, 0x3E, 0x17, 0x32, 0x00, 0x80, 0x76});
    z80core_run(1000);
    EXPECT_EQ(internal_ram[SOUND_RAM + 0x100], 0x42);
    EXPECT_EQ(read_byte(Z80_COMM), 0x17);
    EXPECT_EQ(new_log_lines(),
              (std::vector<std::string>{"z80 <- TLCS900h: Read ... 42", "z80 -> TLCS900h: Write ... 17"}));
}

TEST_F(Z80Link, LinkIsSilentWithTheFilterOff)
{
    load_z80({0x3A, 0x00, 0x80, 0x3C, 0x32, 0x00, 0x80, 0x76}); // LD A,(8000h); INC A; LD (8000h),A
    internal_ram[Z80_COMM] = 0x41;
    z80core_run(1000);
    EXPECT_EQ(internal_ram[Z80_COMM], 0x42);
    EXPECT_TRUE(new_log_lines().empty());
}

TEST_F(Z80Link, SoundRamIsTheOnlyMemory)
{
    filter_sound = 1;
    internal_ram[SOUND_RAM + 0x0FFF] = 0x33;
    EXPECT_EQ(z80_read(0x0FFF), 0x33);
    EXPECT_EQ(z80_read(0x1000), 0xFF);
    EXPECT_EQ(z80_read(0x8001), 0xFF);
    EXPECT_EQ(z80_read(0x4000), 0xFF);
    // LD A,55h; LD (4002h),A; LD (1000h),A; IN A,(00h); LD (0200h),A; HALT
    load_z80({0x3E, 0x55, 0x32, 0x02, 0x40, 0x32, 0x00, 0x10, 0xDB, 0x00, 0x32, 0x00, 0x02, 0x76});
    z80core_run(1000);
    EXPECT_EQ(internal_ram[SOUND_RAM + 0x200], 0xFF); // every port reads 0xFF
    EXPECT_TRUE(new_log_lines().empty());
    EXPECT_EQ(z80_read(0x1000), 0xFF);
}

TEST_F(Z80Link, SoundChipDecoderLines)
{
    struct Case {
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{{0x4001, 0x80}, {0x4001, 0x12}}, {"sound: TONE1_FREQ 120"}},
        {{{0x4001, 0xA5}, {0x4001, 0xB1}, {0x4001, 0x3F}}, {"sound: TONE2_VOL 1", "sound: TONE2_FREQ 3f5"}},
        {{{0x4001, 0xCA}, {0x4001, 0xFF}, {0x4001, 0xE3}, {0x4001, 0x7F}},
         {"sound: NOISE_VOL 15", "sound: NOISE_CTRL 3", "sound: TONE3_FREQ 3fa"}},
        {{{0x4001, 0x9F}, {0x4001, 0xD0}}, {"sound: TONE1_VOL 15", "sound: TONE3_VOL 0"}},
        {{{0x4001, 0x05}}, {"sound: Write Unknown... 5"}},
        // The data byte ends the wait: a second one is unknown.
        {{{0x4001, 0x81}, {0x4001, 0x01}, {0x4001, 0x02}}, {"sound: TONE1_FREQ 011", "sound: Write Unknown... 2"}},
        // A later select replaces the pending tone.
        {{{0x4001, 0x81}, {0x4001, 0xA2}, {0x4001, 0x00}}, {"sound: TONE2_FREQ 002"}},
        {{{0x4000, 0xE7}}, {"sound: Noise (Op = 6), (FB = 1), (N = 3)"}},
        {{{0x4000, 0x12}}, {"sound: Noise (Op = 1), (FB = 0), (N = 2)"}},
        {{{0x4002, 0x12}, {0xC001, 0x9F}}, {}},
    };
    filter_sound = 1;
    for (const Case& c : cases) {
        pending_tone = 0;
        for (const auto& [address, value] : c.writes) sound_chip_write(address, value);
        EXPECT_EQ(new_log_lines(), c.lines);
    }
}

TEST_F(Z80Link, ToneSelectWrittenWithTheFilterOffIsForgotten)
{
    sound_chip_write(0x4001, 0x80);
    filter_sound = 1;
    sound_chip_write(0x4001, 0x12);
    EXPECT_EQ(new_log_lines(), (std::vector<std::string>{"sound: Write Unknown... 18"}));
}

TEST_F(Z80Link, Z80WritesReachTheDecoder)
{
    filter_sound = 1;
    // LD HL,4001h; LD (HL),9Fh; LD (HL),84h; LD (HL),01h; HALT
    load_z80({0x21, 0x01, 0x40, 0x36, 0x9F, 0x36, 0x84, 0x36, 0x01, 0x76});
    z80core_run(1000);
    EXPECT_EQ(new_log_lines(), (std::vector<std::string>{"sound: TONE1_VOL 15", "sound: TONE1_FREQ 014"}));
}

TEST_F(Z80Link, MainCpuSoundPortsNeedAa55)
{
    filter_sound = 1;
    write_byte(0xA1, 0xDF);
    EXPECT_TRUE(new_log_lines().empty());
    write_word(0xB8, 0xAA55);
    write_byte(0xA1, 0xDF);
    write_byte(0xA0, 0x10);
    EXPECT_EQ(new_log_lines(),
              (std::vector<std::string>{"sound: TONE3_VOL 15", "sound: Noise (Op = 1), (FB = 0), (N = 0)"}));
}

TEST_F(Z80Link, InterruptPulseEntersAtOnceWhileStopped)
{
    ASSERT_EQ(z80_enable(), 0xAAAA);
    z80.PC = 0x0123;
    z80.SP = 0x0F00;
    z80.IM = 1;
    z80.IFF1 = z80.IFF2 = Z80_IFF_ENABLED;
    // Timer 3's request: data 0xFF, raised and released at once.
    z80core_irq(0xFF);
    z80core_irq_release();
    EXPECT_EQ(z80.PC, 0x0038);
    EXPECT_EQ(internal_ram[SOUND_RAM + 0x0EFE], 0x23);
    EXPECT_EQ(internal_ram[SOUND_RAM + 0x0EFF], 0x01);
    EXPECT_EQ(z80.pending_cycles, 13u);
    z80.pending_cycles = 0;
    // With interrupts disabled the pulse is lost: a later EI finds no request.
    z80.PC = 0x0123;
    internal_ram[SOUND_RAM + 0x0123] = 0xFB; // EI
    z80core_irq(0xFF);
    z80core_irq_release();
    EXPECT_EQ(z80.PC, 0x0123);
    z80core_run(4);
    EXPECT_EQ(z80.PC, 0x0125);
}

TEST_F(Z80Link, WriteAtBaRaisesTheNmi)
{
    z80.PC = 0x0456;
    z80.SP = 0x0F00;
    write_byte(0xBA, 0x00);
    EXPECT_EQ(z80.PC, 0x0066);
    EXPECT_EQ(internal_ram[SOUND_RAM + 0x0EFE], 0x56);
    z80.PC = 0x0456;
    write_word(0xBA, 0x1234); // a word write starting at 0xBA
    EXPECT_EQ(z80.PC, 0x0066);
}

TEST_F(Z80Link, StepsRunTheZ80Only5555)
{
    // INC A; JR -3: loops incrementing A.
    // The Z80 may owe the steps' time (sound/z80_slice.h): it runs that before its
    // registers are read.
    load_z80({0x3C, 0x18, 0xFD});
    for (int i = 0; i < 20; ++i) emulate_step();
    z80_catch_up();
    EXPECT_EQ(z80.AF >> 8, 0);
    write_word(0xB8, 0x5555);
    for (int i = 0; i < 20; ++i) emulate_step();
    z80_catch_up();
    EXPECT_GT(z80.AF >> 8, 0);
    // The write settles the Z80's time up to itself; from there on it is stopped.
    write_word(0xB8, 0xAAAA);
    const uint16_t a = z80.AF >> 8;
    for (int i = 0; i < 20; ++i) emulate_step();
    z80_catch_up();
    EXPECT_EQ(z80.AF >> 8, a);
}

TEST_F(Z80Link, CliShowsTheZ80Running)
{
    std::string out, err;
    const int status = run_cli({"-e", "z80", "-e", "poke 0x7000 0x3C 0x18 0xFD", "-e", "poke 0xB8 0x55 0x55", "-e",
                                "step 20", "-e", "z80"},
                               out, err);
    EXPECT_EQ(status, 0) << err;
    ASSERT_EQ(out.substr(0, out.find('\n')),
              "AF=0040 BC=0000 DE=0000 HL=0000 IX=FFFF IY=FFFF SP=0000 PC=0000 IFF1=0 IFF2=0 IM=0");
    const std::string second = out.substr(out.find('\n') + 1);
    EXPECT_NE(second.find("PC=000"), std::string::npos) << second;
    EXPECT_EQ(second.find("AF=0040"), std::string::npos) << second; // A has counted up
}

} // namespace

// Timer 3's compare match, through the timers themselves: the main CPU takes interrupt 10
// and the Z80, stopped (0xAAAA) but in IM 1 with interrupts enabled, enters 0x0038. The
// timer's flip-flop drives the Z80's interrupt line whatever the main CPU's mask.
TEST_F(Z80Link, TimerThreeMatchEntersTheZ80FromTheTimers)
{
    ASSERT_EQ(z80_enable(), 0xAAAA);
    z80.PC = 0x0123;
    z80.SP = 0x0F00;
    z80.IM = 1;
    z80.IFF1 = z80.IFF2 = Z80_IFF_ENABLED;
    internal_ram[0x6FE0] = 0x00; // vector of interrupt 10 at 0x004000
    internal_ram[0x6FE1] = 0x40;
    internal_ram[0x6FE2] = internal_ram[0x6FE3] = 0;
    internal_ram[0x28] = 0x04;  // timer 3 from the 128-cycle clock
    internal_ram[0x27] = 0x01;  // compare 1: a match on the first tick
    internal_ram[0x7A] = 0x07;  // priority 7, accepted at IFF 7
    internal_ram[0x20] = 0x88;  // run timer 3
    timers_advance(128);
    EXPECT_EQ(regs.PC, 0x4000u);
    EXPECT_EQ(z80.PC, 0x0038);

    // A match that the main CPU's mask refuses still reaches the Z80.
    z80.PC = 0x0123;
    z80.IFF1 = z80.IFF2 = Z80_IFF_ENABLED;
    set_IFF(7);
    internal_ram[0x7A] = 0x05;
    const uint32_t main_pc = regs.PC;
    timers_advance(128);
    EXPECT_EQ(regs.PC, main_pc);
    EXPECT_EQ(z80.PC, 0x0038);
}
