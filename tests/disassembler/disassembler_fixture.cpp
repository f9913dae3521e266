/*
 * Puts a zero-filled cartridge behind the machine fixture and turns instruction bytes into the
 * text the disassembler prints for them. A text check pads the bytes, stores them at 0x4000,
 * points the PC there for one disassemble() call and cuts the text column out of the line. The
 * memory arrays and registers are shared state, so placed bytes stay until something overwrites
 * them.
 */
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

// Writes the backing arrays directly instead of going through the memory bus, so 0x200040 lands in
// rom_image[0x40]. The region is chosen again for each byte, so a run that leaves a region fails
// at the exact address.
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
    // Cleared first, so that afterwards the flag speaks for this line alone.
    memory_exception_raised = false;
    memory_exceptions_muted = true;
    regs.PC = address;
    std::string line = disassemble();
    memory_exceptions_muted = false;
    regs.PC = saved;
    return line;
}

// The added zeros also cover what a longer earlier case left at 0x4000.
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

std::string text_column(const std::string& line)
{
    const size_t start = line.find(": ");
    const size_t quote = line.find('"');
    // Returning the whole line makes the failed comparison show what was printed.
    if (start == std::string::npos || quote == std::string::npos || quote < start) return "<malformed: " + line + ">";
    std::string text = line.substr(start + 2, quote - start - 2);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Operand bytes between the first and the second byte, a few per addressing form.
std::vector<std::vector<uint8_t>> operand_variants(uint8_t first)
{
    if (first >= 0x80 && first < 0xC0) {
        if (first & 8) return {{0x05}, {0xFE}};
        // One empty variant, not an empty list, so a loop over the variants still visits first
        // bytes that take no operand.
        return {{}};
    }
    switch (first & 0xF) {
    case 0: return {{0x12}};
    case 1: return {{0x34, 0x12}};
    case 2: return {{0x56, 0x34, 0x12}};
    // The low two bits choose the form: 0xE8 is a plain register, 0xF1 adds a 16-bit displacement,
    // 0x03 and 0x07 add an index register, and 0x02 selects nothing. The 0x40 codes name no
    // register.
    case 3: return {{0xE8}, {0x08}, {0xF1, 0xFE, 0xFF}, {0x03, 0xF0, 0xE0}, {0x07, 0xF4, 0xEC}, {0x02}, {0x43, 0x40, 0x40}};
    case 4: case 5: return {{0xF0}, {0xD5}, {0x06}, {0xF3}};
    case 7: return {{0xE0}, {0x31}, {0xF0}, {0x40}, {0xD0}, {0xFC}};
    default: return {{}};
    }
}

const std::vector<uint8_t> tail = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
