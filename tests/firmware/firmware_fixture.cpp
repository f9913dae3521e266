/*
 * Runs one firmware service from a small caller assembled into RAM. call() writes the caller,
 * steps the CPU until PC stands on the routine that the vector table names, records registers, SR
 * and RAM there, and runs on to the address behind the caller. Tests thus compare with the state
 * at the routine's entry, after the caller has loaded its registers and changed bank. Inputs must
 * be set before call(), and the stack pointer must be valid.
 */
#include "tests/firmware/firmware_fixture.h"

#include <cstring>

#include "core/machine.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "tools/assembler.h"

const char* convention_name(Convention c) { return c == Convention::Swi ? "SWI 1" : "direct CALL"; }

void FirmwareTest::SetUp()
{
    MachineTest::SetUp();
#ifndef VARNEL_OPEN_FIRMWARE
    // The skip returns from SetUp at once, and the test body does not run.
    GTEST_SKIP() << "built with a user's own system ROM image";
#endif
    set_XSP(STACK_TOP);
}

uint32_t FirmwareTest::assemble_at(uint32_t address, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(assemble_line(line, address, bytes, error)) << line << ": " << error;
        for (uint8_t b : bytes) internal_ram[address++] = b;
    }
    return address;
}

void FirmwareTest::put_caller(Convention convention, uint8_t function)
{
    if (convention == Convention::Swi) {
        // RW3 holds the number; the CPU selects bank 3 itself.
        write_code_byte(0x31, function);
        return_address = assemble_at(CALLER_ADDRESS, {"SWI 1"});
    } else {
        // The framework's sequence, with the vector's address worked out here.
        char load[64];
        // Vectors are four bytes each: function 5 has its own at 0xFFFE00 + 20 = 0xFFFE14.
        std::snprintf(load, sizeof load, "LD XIX,0x%08X", 0xFFFE00u + 4u * function);
        return_address = assemble_at(CALLER_ADDRESS, {"LDF 3", load, "LD XIX,(XIX)", "CALL T,XIX"});
    }
    regs.PC = CALLER_ADDRESS;
}

bool FirmwareTest::run_until(uint32_t address, long max_steps)
{
    // PC is tested before each step, so no step is taken when it is already there. The test after
    // the loop covers the last step.
    for (long i = 0; i < max_steps; ++i) {
        if (regs.PC == address) return true;
        emulate_step();
    }
    return regs.PC == address;
}

bool FirmwareTest::call(Convention convention, uint8_t function)
{
    put_caller(convention, function);
    // The caller has at most four instructions, so a small limit is enough to notice one that went
    // astray.
    if (!run_until(vector(function), 100)) return false;
    entry_registers = register_bytes();
    entry_SR = regs.SR;
    entry_ram.assign(internal_ram, internal_ram + INTERNAL_RAM_SIZE);
    return run_until(return_address);
}

uint32_t FirmwareTest::vector(uint8_t function) { return read_long(0xFFFE00 + 4u * function); }

std::array<uint8_t, 80> register_bytes()
{
    std::array<uint8_t, 80> bytes;
    std::memcpy(bytes.data(), regs.bytes, bytes.size());
    return bytes;
}

std::vector<int> changed_register_bytes(const std::array<uint8_t, 80>& before, const std::array<uint8_t, 80>& after)
{
    std::vector<int> changed;
    for (int i = 0; i < 80; ++i)
        if (before[i] != after[i]) changed.push_back(i);
    return changed;
}
