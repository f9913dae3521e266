// Encoding of one TLCS-900/H instruction from the text the disassembler
// prints ("LD XWA,0x00001234", "ADD BC,(XIX -2)", "JR Z,0xFF1790"), without
// regard to case or spacing. Every value, address and displacement may be an
// expression. Where several encodings give back the same text, the shortest
// is chosen; how a number is written (3, 0x03, 0x0003) selects between forms
// whose texts differ only in that.
//
//   std::vector<uint8_t> bytes; std::string error;
//   if (!encode_instruction("JR", "Z,0xFF1790", 0xFF1800, ctx, 0, bytes, error)) report(error);
//   // bytes = 66 8E
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asm_expression.h"

enum class EncodeStatus {
    ok,
    unknown_mnemonic,
    bad_operands,  // no form takes these operands
    out_of_range,  // a value, address, displacement or target that does not fit
    undefined,     // an undefined symbol (final pass)
    refused,       // the text of an undecodable instruction: "unknown", "(null)", "???"
};

// Encodes the instruction that starts at `address`. `min_length` > 0 asks for
// an encoding at least that long where one exists (so sizes only grow while
// forward references settle). On failure `error` says why.
EncodeStatus encode_instruction(std::string_view mnemonic, std::string_view operands, uint32_t address,
                                const ExprContext& ctx, size_t min_length, std::vector<uint8_t>& out,
                                std::string& error);

// True when the word is a mnemonic the encoder knows (with or without a size suffix).
bool is_mnemonic(std::string_view word);
