// The names of the TLCS-900/H's registers, conditions and micro-DMA control
// registers, spelt as the debugger prints them and the assembler reads them.
// Pure data: the interpreter, the disassembler and the assembler share it.
//
//   const char* n = byte_register_name(0xF2);        // "QIXL"
//   const char* c = condition_names[14];             // "NZ"
//   const char* d = control_register_name(0x24, 1);  // "DMAC1"; nullptr for no name
#pragma once
#include <cstdint>
#include <string_view>

// Register of a 3-bit opcode field, by size (byte W A B C D E H L; word WA..SP; long XWA..XSP).
extern const char* const field_register_names[3][8];
extern const char* const condition_names[16];
// Register codes: nullptr where a code has no name.
const char* byte_register_name(uint8_t code); // 256 codes
const char* word_register_name(uint8_t slot); // code >> 1, 128 slots
const char* long_register_name(uint8_t slot); // code >> 2, 64 slots
// A control-register code at a size (0 byte, 1 word, 2 long); nullptr when the
// code names no register at that size (including slots of 64 or more).
const char* control_register_name(uint8_t code, int size);

// A register as the debugger and varnel-cli name it: XWA0-XHL3 (a bank's long register, code
// bank x 16 + 4 x r, below 0x40) or a current-bank or index register (A, BC, XIX...: its code
// 0xE0-0xFF), with its width in bytes; false for any other name (the spelling must match).
bool named_register_code(std::string_view name, int& width, uint8_t& code);
