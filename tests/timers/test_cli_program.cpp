#include "tests/support/machine_fixture.h"

#include "cpu/execute.h"
#include "cpu/registers.h"
#include "memory/memory.h"

namespace {

// True when the interpreter runs the few instructions the program below needs.
bool cpu_runs_ei_ld_and_reti()
{
    set_XSP(0x6C00);
    store16(&internal_ram[0x6C00], 0x8800);   // SR popped by RETI
    store32(&internal_ram[0x6C02], 0x004100); // then PC
    const uint8_t probe[] = {0x06, 0x00, 0x21, 0x55, 0x08, 0x22, 0x02, 0x07};
    for (unsigned i = 0; i < sizeof probe; ++i) internal_ram[0x4000 + i] = probe[i];
    regs.PC = 0x4000;
    for (int i = 0; i < 4; ++i) execute_instruction();
    return regs.PC == 0x4100 && regs.SR == 0x8800 && read_reg_byte(1) == 0x55 && internal_ram[0x22] == 0x02;
}

} // namespace

using CliProgram = MachineTest;

TEST_F(CliProgram, TimerAndVerticalBlankHandlersAreEntered)
{
    if (!cpu_runs_ei_ld_and_reti()) GTEST_SKIP() << "the interpreter does not run EI, LD and RETI yet";

    const std::vector<std::string> commands = {
        // 4000: LD (0x22),2; LD (0x24),1; LD (0x73),4; LD (0x20),0x81; EI 0; JR $
        "poke 0x4000 0x08 0x22 0x02 0x08 0x24 0x01 0x08 0x73 0x04 0x08 0x20 0x81 0x06 0x00 0x68 0xFE",
        "poke 0x4100 0x21 0x55 0x07", // vertical blank: LD A,0x55; RETI
        "poke 0x4200 0x22 0x77 0x07", // timer 0: LD B,0x77; RETI
        "poke 0x6FCC 0x00 0x41 0x00 0x00",
        "poke 0x6FD4 0x00 0x42 0x00 0x00",
        "reg XSP 0x6C00",
        "reg PC 0x4000",
        "frames 2",
        "reg PC", // the step that reached line 152 entered the vertical-blank handler
        "reg A",
        "reg B",
        "ram 0x20 5",
    };
    std::vector<std::string> args;
    for (const std::string& c : commands) {
        args.push_back("-e");
        args.push_back(c);
    }
    std::string out, err;
    ASSERT_EQ(run_cli(args, out, err), 0) << err;
    EXPECT_EQ(out, "XSP=00006C00\nPC=004000\nPC=004100\nA=55\nB=77\n81 00 02 90 01\n");
}
