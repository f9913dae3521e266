// Names the TLCS-900/H assembler reads: registers (by 3-bit field and by
// register code), condition codes and the micro-DMA control registers. The
// spellings are those the disassembler prints, looked up without regard to case.
//
//   int code = code_register("QIXL", 0);   // 0xF2 (byte register code)
//   int k = field_register("XIY", 2);      // 5 (3-bit field, long size)
//   int cc = condition_code("NZ");         // 14
#pragma once
#include <string>
#include <string_view>

#include "cpu/instructions.h" // the operand sizes SIZE_BYTE, SIZE_WORD, SIZE_LONG

// Register of a 3-bit opcode field in the current bank (W A B C D E H L,
// WA ... SP, XWA ... XSP): the field 0-7, or -1.
int field_register(std::string_view name, int size);

// Register named through a register code: the code (for words and longs the
// lowest code of the slot, bits 0 and 1 clear as the CPU ignores them), or -1.
int code_register(std::string_view name, int size);

// Condition field 0-15 (F LT LE ULE OV MI Z C T GE GT UGT NOV PL NZ NC), or -1.
int condition_code(std::string_view name);

// Control-register code byte of an LDC at the size (DMAM0 byte, DMAC0 word,
// DMAS0 and DMAD0 long ...), or -1.
int control_register(std::string_view name, int size);

// Words that can never be a symbol: every register and condition name, SR,
// and the placeholder words of undecodable disassembly ("unknown", "null").
bool is_reserved_name(std::string_view name);

std::string upper_case(std::string_view text);
