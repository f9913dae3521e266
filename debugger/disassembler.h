// The TLCS-900/H disassembler: one text line for the instruction at PC.
//
//   uint32_t saved = regs.PC;          // the caller saves and restores PC
//   memory_exceptions_muted = true;    // reads are flagged, not logged
//   std::string line = disassemble();  // "200040: LD XWA,0x00001234       \"40 34 12 00 00\""
//   memory_exceptions_muted = false; regs.PC = saved;
//
// Leaves PC after the bytes consumed, so consecutive calls list consecutive code.
// The texts come from debugger/disassembler_tables.h, shared with the assembler.
#pragma once
#include <cstdint>
#include <string>

std::string disassemble();

// Whether the text tables have an entry for a first byte ([SGL], group prefixes included)
// or for a second byte of the [SRC], [DST] and [REG] groups; the CPU's decode tables
// must know exactly the same codes.
bool disassembler_knows_sgl(uint8_t first);
bool disassembler_knows_src(uint8_t second);
bool disassembler_knows_dst(uint8_t second);
bool disassembler_knows_reg(uint8_t second);
