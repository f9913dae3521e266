// A reset machine with a program in RAM at 0x4000 and the stack at 0x6000.
#pragma once
#include <vector>

#include "core/machine.h"
#include "cpu/decoder.h"
#include "tests/support/machine_fixture.h"

constexpr uint32_t PROGRAM = 0x4000;
constexpr uint32_t STACK_TOP = 0x6000;

class CpuTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        set_XSP(STACK_TOP);
        clear_log();
    }
    // Places the bytes at 0x4000 and executes one instruction; returns its cycles.
    int run(const std::vector<uint8_t>& bytes)
    {
        for (size_t i = 0; i < bytes.size(); ++i) internal_ram[PROGRAM + i] = bytes[i];
        regs.PC = PROGRAM;
        return execute_instruction();
    }
    // The flag byte S Z - H - V N C.
    static uint8_t flags() { return uint8_t(regs.SR); }
    static void set_flag_byte(uint8_t f) { regs.SR = uint16_t((regs.SR & 0xFF00) | f); }
};
