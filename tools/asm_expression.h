// Expressions of the TLCS-900/H assembler: numbers (0x hexadecimal, 0b binary,
// decimal, 'c' characters), symbols, $ (the address of the current statement),
// unary + - ~, and * / % + - << >> & ^ | with C's precedence, in parentheses
// as needed. Arithmetic is 64-bit signed.
//
//   ExprContext ctx{lookup, 0x200040, true};
//   ExprValue v;
//   if (evaluate_expression("table + 2*4", ctx, v, error) == ExprStatus::ok) use(v.value);
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// How a value was written, so the encoder can honour "0x0012" (a 16-bit
// field) against "0x12" (an 8-bit one) and "3" against "0x03".
enum class LiteralForm { expression, decimal, hex };

struct ExprValue {
    int64_t value = 0;
    bool known = true;       // false while a symbol is still undefined (early passes)
    LiteralForm form = LiteralForm::expression;
    int hex_digits = 0;      // digits of a lone hex literal, leading zeros counted
};

// Returns true and the value when the symbol is defined.
using SymbolLookup = std::function<bool(const std::string& name, int64_t& value)>;

struct ExprContext {
    SymbolLookup lookup;      // may be empty: no symbols
    int64_t here = 0;         // value of $
    bool final_pass = true;   // undefined symbols are errors only in the final pass
};

enum class ExprStatus {
    ok,
    syntax,      // not an expression (or a register name where a value belongs)
    undefined,   // a symbol that is not defined (final pass only)
    arithmetic,  // division by zero, bad shift
};

ExprStatus evaluate_expression(std::string_view text, const ExprContext& ctx, ExprValue& out, std::string& error);

// A symbol name: a letter or '_', then letters, digits, '_' or '.'.
bool is_symbol_name(std::string_view text);
