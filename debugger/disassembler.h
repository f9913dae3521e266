// The TLCS-900/H disassembler: one text line for the instruction at PC.
//
//   uint32_t saved = regs.PC;          // the caller saves and restores PC
//   memory_exceptions_muted = true;    // reads are flagged, not logged
//   std::string line = disassemble();  // "200040: LD XWA,0x00001234       \"40 34 12 00 00\""
//   memory_exceptions_muted = false; regs.PC = saved;
//
// Leaves PC after the bytes consumed, so consecutive calls list consecutive code.
#pragma once
#include <string>

std::string disassemble();
