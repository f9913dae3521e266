/*
 * Turns one operand expression into a 64-bit value by recursive descent, in a single pass without
 * building a tree. evaluate_expression sets up a Parser and starts expr, which reads operands
 * through primary and folds each operator with apply as soon as its right side is complete.
 * Position, status and the known flag live in the Parser, so nested calls share them and a failure
 * unwinds as a chain of false returns. Before the final pass an undefined symbol counts as 0 and
 * clears known, so the caller can tell a provisional value from a settled one.
 */
#include "tools/asm_expression.h"

#include <cctype>

#include "tools/asm_names.h"

namespace {

// The cast matters: the ctype functions are undefined for negative values, which a plain char
// holds for bytes above 0x7F where char is signed.
bool symbol_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool symbol_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Recursive-descent evaluator over one expression text.
struct Parser {
    std::string_view s;
    size_t pos = 0;
    const ExprContext& ctx;
    std::string& error;
    ExprStatus status = ExprStatus::ok;
    // Covers the whole expression, not one operand: once an undefined symbol has been read it
    // stays false to the end.
    bool known = true;
    int tokens = 0; // primaries and operators seen, to tell a lone literal

    bool failed() const { return status != ExprStatus::ok; }

    // Keeps the first failure only, and returns false so that callers can report and unwind in one
    // statement.
    bool fail(ExprStatus st, std::string message)
    {
        if (!failed()) {
            status = st;
            error = std::move(message);
        }
        return false;
    }

    void skip_spaces()
    {
        while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    }

    // Expects pos on a digit. Letters are consumed along with digits, so 12AB is rejected as a bad
    // number rather than split into 12 and a leftover.
    bool number(ExprValue& v)
    {
        const size_t start = pos;
        int base = 10;
        // The length test demands something after the prefix; a bare "0x" stays decimal and fails
        // on the x.
        if (s.size() - pos > 2 && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) base = 16;
        if (s.size() - pos > 2 && s[pos] == '0' && (s[pos + 1] == 'b' || s[pos + 1] == 'B')) base = 2;
        if (base != 10) pos += 2;
        const size_t digits_start = pos;
        uint64_t value = 0;
        bool overflow = false;
        while (pos < s.size() && std::isalnum(static_cast<unsigned char>(s[pos]))) {
            const char c = char(std::tolower(static_cast<unsigned char>(s[pos])));
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
            if (d >= base) return fail(ExprStatus::syntax, "bad number '" + std::string(s.substr(start, pos + 1 - start)) + "'");
            // Tests before multiplying, so the value cannot wrap. Literals stop at INT64_MAX, and
            // scanning goes on after an overflow so that a bad digit further on is reported first.
            if (value > (uint64_t(INT64_MAX) - uint64_t(d)) / uint64_t(base)) overflow = true;
            else value = value * uint64_t(base) + uint64_t(d);
            ++pos;
        }
        if (pos == digits_start) return fail(ExprStatus::syntax, "bad number '" + std::string(s.substr(start, pos - start)) + "'");
        if (overflow) return fail(ExprStatus::arithmetic, "number too large");
        v.value = int64_t(value);
        // Binary literals are marked as plain expressions, so how they were written has no
        // influence later.
        v.form = base == 16 ? LiteralForm::hex : base == 10 ? LiteralForm::decimal : LiteralForm::expression;
        // Leading zeros count: 0x0003 gives value 3 with 4 digits, while 0x03 gives 2.
        v.hex_digits = base == 16 ? int(pos - digits_start) : 0;
        return true;
    }

    bool character(ExprValue& v)
    {
        // 'c' or an escape '\n' '\t' '\0' '\\' '\''
        if (pos + 2 >= s.size()) return fail(ExprStatus::syntax, "bad character constant");
        char c = s[pos + 1];
        size_t end = pos + 2;
        if (c == '\\') {
            const char e = s[pos + 2];
            c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
            end = pos + 3;
        }
        if (end >= s.size() || s[end] != '\'') return fail(ExprStatus::syntax, "bad character constant");
        pos = end + 1;
        // Going through unsigned char keeps the value in 0..255 instead of sign-extending high
        // bytes.
        v.value = static_cast<unsigned char>(c);
        return true;
    }

    bool primary(int64_t& out)
    {
        skip_spaces();
        // Parentheses and signs count too, so "(5)" and "-5" both reach 2 tokens and are not taken
        // for lone literals.
        ++tokens;
        if (pos >= s.size()) return fail(ExprStatus::syntax, "missing value");
        const char c = s[pos];
        if (c == '(') {
            ++pos;
            if (!expr(out, 0)) return false;
            skip_spaces();
            if (pos >= s.size() || s[pos] != ')') return fail(ExprStatus::syntax, "missing ')'");
            ++pos;
            return true;
        }
        if (c == '-' || c == '+' || c == '~') {
            ++pos;
            int64_t v = 0;
            // Recursing into primary rather than expr makes a sign bind tighter than any binary
            // operator: -2+3 is 1, not -5.
            if (!primary(v)) return false;
            // Negating as unsigned avoids signed overflow for INT64_MIN.
            out = c == '-' ? int64_t(0 - uint64_t(v)) : c == '~' ? ~v : v;
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ExprValue v;
            if (!number(v)) return false;
            lone = v;
            out = v.value;
            return true;
        }
        if (c == '\'') {
            ExprValue v;
            if (!character(v)) return false;
            out = v.value;
            return true;
        }
        if (c == '$') {
            ++pos;
            out = ctx.here;
            return true;
        }
        if (symbol_start(c)) {
            const size_t start = pos;
            while (pos < s.size() && symbol_char(s[pos])) ++pos;
            const std::string name(s.substr(start, pos - start));
            // A quote directly after a name marks an alternate register such as A', so this is
            // tested before any lookup.
            if (pos < s.size() && s[pos] == '\'') return fail(ExprStatus::syntax, "register name where a value belongs");
            // Reserved names are refused before the lookup, so a symbol with such a name can never
            // be reached from an expression.
            if (is_reserved_name(name)) {
                const std::string u = upper_case(name);
                if (u == "UNKNOWN" || u == "NULL") return fail(ExprStatus::syntax, "'" + name + "' is not a value");
                return fail(ExprStatus::syntax, "register name '" + name + "' where a value belongs");
            }
            int64_t value = 0;
            if (ctx.lookup && ctx.lookup(name, value)) {
                out = value;
                return true;
            }
            if (ctx.final_pass) return fail(ExprStatus::undefined, "undefined symbol '" + name + "'");
            known = false;
            out = 0;
            return true;
        }
        return fail(ExprStatus::syntax, "unexpected '" + std::string(1, c) + "'");
    }

    // Binary operators by precedence level, lowest first.
    static int precedence(std::string_view op)
    {
        if (op == "|") return 1;
        if (op == "^") return 2;
        if (op == "&") return 3;
        if (op == "<<" || op == ">>") return 4;
        if (op == "+" || op == "-") return 5;
        return 6; // * / %
    }

    // Only peeks: pos stays on the operator, so an expr call that declines it leaves it for its
    // caller.
    bool next_operator(std::string_view& op)
    {
        skip_spaces();
        static const std::string_view ops[] = {"<<", ">>", "|", "^", "&", "+", "-", "*", "/", "%"};
        for (std::string_view o : ops)
            if (s.substr(pos, o.size()) == o) {
                op = o;
                return true;
            }
        return false;
    }

    // Precedence climbing: takes only operators above min_level. In 1+2*3 the right side of + is
    // parsed at level 5, absorbs the * (level 6) and returns 6, giving 7. An equal level stops the
    // inner call, which makes operators left-associative: 10-3-2 is (10-3)-2 = 5.
    bool expr(int64_t& out, int min_level)
    {
        if (!primary(out)) return false;
        for (;;) {
            std::string_view op;
            if (!next_operator(op) || precedence(op) <= min_level) return true;
            pos += op.size();
            ++tokens;
            int64_t rhs = 0;
            if (!expr(rhs, precedence(op))) return false;
            if (!apply(op, out, rhs)) return false;
        }
    }

    // Folds b into a. Sums, products and left shifts are done unsigned, so they wrap modulo 2^64
    // instead of hitting undefined signed overflow.
    bool apply(std::string_view op, int64_t& a, int64_t b)
    {
        const uint64_t ua = uint64_t(a), ub = uint64_t(b);
        if (op == "+") a = int64_t(ua + ub);
        else if (op == "-") a = int64_t(ua - ub);
        else if (op == "*") a = int64_t(ua * ub);
        else if (op == "&") a &= b;
        else if (op == "|") a |= b;
        else if (op == "^") a ^= b;
        else if (op == "<<" || op == ">>") {
            // Shifting a 64-bit value by a negative count or by 64 and more is undefined in C++.
            if (b < 0 || b > 63) return fail(ExprStatus::arithmetic, "shift count out of range");
            // The right shift works on the signed value and keeps the sign: -8 >> 1 is -4.
            a = op == "<<" ? int64_t(ua << b) : a >> b;
        } else {
            if (b == 0) {
                if (!known) { a = 0; return true; } // an undefined operand may not be zero later
                return fail(ExprStatus::arithmetic, "division by zero");
            }
            // The one quotient that does not fit in 64 bits; the division is undefined in C++, and
            // so is the remainder.
            if (a == INT64_MIN && b == -1) return fail(ExprStatus::arithmetic, "arithmetic overflow");
            a = op == "/" ? a / b : a % b;
        }
        return true;
    }

    // Overwritten by each number read, so it is meaningful only when tokens ends at 1.
    ExprValue lone; // the literal, when the whole expression is one number
};

} // namespace

ExprStatus evaluate_expression(std::string_view text, const ExprContext& ctx, ExprValue& out, std::string& error)
{
    // Positional initialization: the values must follow the order in which Parser declares its
    // fields.
    Parser p{text, 0, ctx, error, ExprStatus::ok, true, 0, ExprValue{}};
    int64_t value = 0;
    // On any failure out is left untouched and error holds the message.
    if (!p.expr(value, 0)) return p.status;
    p.skip_spaces();
    // expr stops quietly at anything that is not an operator, so leftovers such as the 2 in "1 2"
    // are caught here.
    if (p.pos != text.size()) {
        p.fail(ExprStatus::syntax, "unexpected '" + std::string(text.substr(p.pos, 1)) + "' in expression");
        return p.status;
    }
    out = ExprValue{};
    out.value = value;
    out.known = p.known;
    if (p.tokens == 1 && p.lone.form != LiteralForm::expression) {
        out.form = p.lone.form;
        out.hex_digits = p.lone.hex_digits;
    }
    return ExprStatus::ok;
}

// Checks spelling only: register names pass as well, because neither the reserved names nor the
// symbol table is consulted.
bool is_symbol_name(std::string_view text)
{
    if (text.empty() || !symbol_start(text[0])) return false;
    for (char c : text)
        if (!symbol_char(c)) return false;
    return true;
}
