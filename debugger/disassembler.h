// The TLCS-900/H disassembler: one text line for an instruction.
//
//   uint32_t a = 0x200040;
//   Disassembly d = disassemble_at(a);  // "200040: LD XWA,0x00001234       \"40 34 12 00 00\""
//   if (!d.unreadable) show(d.line);    // a is now the address of the next instruction
//
// The texts, sizes and first-byte rules come from the instruction list the interpreter
// is built from (cpu/instructions.h), so a listing has the CPU's instruction boundaries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Whether reading code outside the address map is logged (under the memory filter) as a
// CPU access would be, or only noticed.
enum class DisassemblyReads { Muted, Logged };

struct Disassembly {
    std::string line;
    bool unreadable = false; // a byte came from outside the address map
};

// The line for the instruction at `address`, which then holds the address after it.
// Borrows the CPU's PC, fetch path and instruction byte record, and leaves them, the
// memory-exception flags and instruction_alert as they were.
Disassembly disassemble_at(uint32_t& address, DisassemblyReads reads = DisassemblyReads::Muted);

// The bare step under disassemble_at: the instruction at PC, leaving PC after it and
// raising memory_exception_raised on an unmapped read. Callers use disassemble_at.
std::string disassemble();

// The text of an address operand (absolute memory operands, jump and call targets, the
// addresses of LD (n),n and LD (nn),(mem)): "0x" and `digits` hexadecimal digits.
void address_operand_text(char* out, size_t size, uint32_t address, int digits);
