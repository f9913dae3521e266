// The BIOS call trace: one line per function number with the caller's address.
#include "cartridge/bios_trace.h"
#include "cpu/registers.h"
#include "tests/support/machine_fixture.h"

namespace {

using BiosTrace = MachineTest;

// A number missing from the table, such as 3 or 10, must fall back to the "Unknown function call"
// line with the number in decimal, while the caller's address stays hexadecimal.
TEST_F(BiosTrace, EveryFunctionNumberHasItsLine)
{
    const std::pair<int, const char*> named[] = {
        {0, "VECT_SHUTDOWN"},   {1, "VECT_CLOCKGEARSET"}, {2, "VECT_RTCGET"},        {4, "VECT_INTLVSET"},
        {5, "VECT_SYSFONTSET"}, {6, "VECT_FLASHWRITE"},   {7, "VECT_FLASHALLERS"},   {8, "VECT_FLASHERS"},
        {9, "VECT_ALARMSET"},   {11, "VECT_ALARMDOWNSET"}, {13, "VECT_FLASHPROTECT"}, {14, "VECT_GEMODESET"},
    };
    regs.PC = 0x200123;
    // Covers the whole range of the uint8_t argument; n is an int because a uint8_t counter would
    // wrap from 255 to 0 and never end the loop.
    for (int n = 0; n < 256; ++n) {
        std::string expected = "bios: Unknown function call " + std::to_string(n) + " (Called from 200123)";
        for (const auto& [number, name] : named)
            if (number == n) expected = std::string("bios: ") + name + " (Called from 200123)";
        // Each pass compares the whole log, so lines from the previous number have to go first.
        clear_log();
        bios_trace(uint8_t(n));
        EXPECT_EQ(log_lines(), std::vector<std::string>{expected}) << n;
    }
}

TEST_F(BiosTrace, ShowsTheCurrentPcInSixDigits)
{
    clear_log();
    // A small address shows the zero padding: 0xAB prints as 0000AB.
    regs.PC = 0x0000AB;
    bios_trace(5);
    regs.PC = 0xFFFFFE;
    bios_trace(3);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"bios: VECT_SYSFONTSET (Called from 0000AB)",
                                                     "bios: Unknown function call 3 (Called from FFFFFE)"}));
}

} // namespace
