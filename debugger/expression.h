// Conditions of breakpoints and watchpoints: a small expression language over
// the CPU's registers and flags, memory and the value a watched access moved.
//
//   Expression e;
//   if (!compile_expression("XWA == 0x1234 && (0x4000).b != 0", e, error)) ...
//   if (evaluate(e, 0)) ...              // the second argument is `value`
//
// Operands: numbers (decimal, or hexadecimal after 0x), register names (XWA, WA,
// A, ..., XWA0-XHL3, XIX-XSP, IX, SP, PC, SR, RFP, IFF), the flags SF ZF HF VF NF CF
// (0 or 1), `value`, symbol names, and memory as (ADDRESS).b, .w or .l. Operators,
// loosest first: || && | ^ & == != < <= > >= << >> + - and the unary ! - ~.
// Arithmetic is unsigned 32-bit; comparisons and ! give 0 or 1. Names are
// case-insensitive; memory is read without side effects (unmapped reads 0).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ExpressionNode {
    enum Kind : uint8_t { Number, Register, Flag, Value, Memory, Unary, Binary } kind;
    uint8_t op;        // operator character code, or the memory width (1, 2, 4)
    uint8_t width;     // register width in bytes (Register)
    int16_t left, right;
    uint32_t number;   // Number: the value; Register: the register code or a special
};

struct Expression {
    std::vector<ExpressionNode> nodes; // the root is the last node
    bool empty() const { return nodes.empty(); }
};

bool compile_expression(const std::string& text, Expression& out, std::string& error);
uint32_t evaluate(const Expression& e, uint32_t value);
// The byte, word or long at an address as the debugger sees it: no side effects.
uint32_t peek_memory(uint32_t address, int width);
