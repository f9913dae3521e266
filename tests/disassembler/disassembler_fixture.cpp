#include "tests/disassembler/disassembler_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "cartridge/rom.h"
#include "cartridge/system_rom.h"
#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "memory/memory.h"

void DisassemblerTest::SetUp()
{
    MachineTest::SetUp();
    rom_image = static_cast<uint8_t*>(std::calloc(ROM_BUFFER_SIZE, 1));
    rom_size = 0x10000;
    memory_map_cartridge();
}

void DisassemblerTest::TearDown()
{
    unload_rom();
    MachineTest::TearDown();
}

void DisassemblerTest::place(uint32_t address, const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes) {
        if (address < INTERNAL_RAM_SIZE) internal_ram[address] = b;
        else if (address >= 0x200000 && address < 0x400000) rom_image[address - 0x200000] = b;
        else if (address >= 0xFF0000 && address <= 0xFFFFFF) system_rom[address - 0xFF0000] = b;
        else ADD_FAILURE() << "no storage at " << std::hex << address;
        ++address;
    }
}

std::string DisassemblerTest::line_at(uint32_t address)
{
    const uint32_t saved = regs.PC;
    memory_exception_raised = false;
    memory_exceptions_muted = true;
    regs.PC = address;
    std::string line = disassemble();
    memory_exceptions_muted = false;
    regs.PC = saved;
    return line;
}

std::string DisassemblerTest::text_of(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> padded = bytes;
    padded.resize(bytes.size() + 8, 0); // whatever follows is not part of the instruction
    place(0x4000, padded);
    return text_column(line_at(0x4000));
}

void DisassemblerTest::expect_texts(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) EXPECT_EQ(text_of(c.bytes), c.text) << "bytes " << hex_bytes(c.bytes);
}

std::string hex_bytes(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    return s;
}

std::string text_column(const std::string& line)
{
    const size_t start = line.find(": ");
    const size_t quote = line.find('"');
    if (start == std::string::npos || quote == std::string::npos || quote < start) return "<malformed: " + line + ">";
    std::string text = line.substr(start + 2, quote - start - 2);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
