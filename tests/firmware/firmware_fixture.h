// A machine with a game's caller in RAM that reaches a firmware service by
// SWI 1 or by a direct CALL through the vector table, and the register and
// memory snapshots that show what the service changed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

enum class Convention { Swi, DirectCall };
const char* convention_name(Convention c);

class FirmwareTest : public MachineTest {
protected:
    void SetUp() override;

    // Assembles the lines one after another from `address` into RAM; returns
    // the address after the last one.
    uint32_t assemble_at(uint32_t address, const std::vector<std::string>& lines);
    // Puts the caller at CALLER_ADDRESS (it ends at `return_address`) and PC there.
    void put_caller(Convention convention, uint8_t function);
    // Runs until PC reaches `address` (false after `max_steps`).
    bool run_until(uint32_t address, long max_steps = 2'000'000);
    // Runs the caller: records the registers on entry to the routine, then
    // runs to the return. False if either point is not reached.
    bool call(Convention convention, uint8_t function);

    // The BIOS routine of a function number, from the vector table.
    static uint32_t vector(uint8_t function);

    static constexpr uint32_t CALLER_ADDRESS = 0x4000;
    static constexpr uint32_t STACK_TOP = 0x6C00;
    uint32_t return_address = 0;
    std::array<uint8_t, 80> entry_registers{};
    std::vector<uint8_t> entry_ram;
    uint16_t entry_SR = 0;
};

// The register bytes (bank registers by their codes 0x00-0x3F, then XIX, XIY,
// XIZ, XSP) that differ between two snapshots.
std::vector<int> changed_register_bytes(const std::array<uint8_t, 80>& before, const std::array<uint8_t, 80>& after);
std::array<uint8_t, 80> register_bytes();
