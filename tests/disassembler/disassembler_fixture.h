// A machine with a blank cartridge mapped, and helpers that place code anywhere in the
// address map and disassemble it under the debugger's calling convention.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

struct TextCase {
    std::vector<uint8_t> bytes;
    const char* text;
};

class DisassemblerTest : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Bytes at an address in internal RAM, the cartridge (0x200000-) or the system ROM (0xFF0000-).
    void place(uint32_t address, const std::vector<uint8_t>& bytes);
    // One line for the code at address (PC saved and restored, exceptions muted).
    std::string line_at(uint32_t address);
    // The instruction text alone (no address, padding or byte dump), of code placed at 0x4000.
    std::string text_of(const std::vector<uint8_t>& bytes);
    void expect_texts(const std::vector<TextCase>& cases);
};


// The text column of a line: between "ADDRESS: " and the opening quote, padding removed.
std::string text_column(const std::string& line);

// The sweep's operand bytes between the first and the second byte: a few per addressing form.
std::vector<std::vector<uint8_t>> operand_variants(uint8_t first);
// Bytes placed after each swept instruction, for its immediates.
extern const std::vector<uint8_t> tail;
