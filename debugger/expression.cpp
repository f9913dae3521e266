/*
 * Condition text is parsed once into a flat list of nodes, which can then be evaluated repeatedly
 * against the current registers, flags and memory. A recursive-descent parser appends operands
 * before the operator that uses them and links them by index, so the root ends up last. Evaluation
 * starts from that last node and recurses down the links, reading memory through the same
 * side-effect-free peek that other debugger code can call. Names are resolved while compiling, but
 * register and memory contents are read at each evaluation.
 */
#include "debugger/expression.h"

#include <cctype>
#include <cstring>

#include "cpu/register_names.h"
#include "cpu/registers.h"
#include "debugger/symbols.h"
#include "memory/memory.h"

namespace {

// Register specials beyond the register codes.
enum : uint32_t { REG_PC = 0x100, REG_SR, REG_RFP, REG_IFF, REG_BANKED };

// Two-character operators are stored as one code.
enum : uint8_t { OP_OR = 'o', OP_AND = 'a', OP_EQ = '=', OP_NE = 'n', OP_LE = 'l', OP_GE = 'g', OP_SHL = 'L', OP_SHR = 'R' };

// The parse methods return the index of the node they built, or -1 after a failure. Callers pass
// -1 straight up, so the first message stored in error survives to compile_expression.
struct Parser {
    const std::string& text;
    size_t at = 0;
    Expression& out;
    std::string error;

    void skip() { while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at; }
    // Blanks are consumed even when the token doesn't match, but nothing else is, so callers can
    // try one token after another from the same place. The position must not exceed the text's
    // length, because compare throws beyond it.
    bool take(const char* token)
    {
        skip();
        const size_t n = std::strlen(token);
        if (text.compare(at, n, token) != 0) return false;
        // "<" must not take the first half of "<<" or "<=", "&" of "&&", and so on.
        if (n == 1 && at + 1 < text.size()) {
            const char next = text[at + 1];
            if ((token[0] == '<' || token[0] == '>') && (next == token[0] || next == '=')) return false;
            if ((token[0] == '&' || token[0] == '|') && next == token[0]) return false;
            if ((token[0] == '!' || token[0] == '=') && next == '=') return false;
        }
        at += n;
        return true;
    }
    // The cap keeps every index within the int16_t links of a node, whose largest value is 32767.
    int add(ExpressionNode node)
    {
        if (out.nodes.size() >= 4000) {
            error = "expression too long";
            return -1;
        }
        out.nodes.push_back(node);
        return int(out.nodes.size()) - 1;
    }
    // A failed operand on either side stops here, before -1 could be stored as a link.
    int binary(uint8_t op, int left, int right)
    {
        if (left < 0 || right < 0) return -1;
        return add({ExpressionNode::Binary, op, 0, int16_t(left), int16_t(right), 0});
    }

    // Levels from loosest to tightest; each is a list of (token, code).
    struct Level {
        const char* tokens[4];
        uint8_t codes[4];
    };
    static constexpr Level levels[] = {
        {{"||"}, {OP_OR}},
        {{"&&"}, {OP_AND}},
        {{"|"}, {'|'}},
        {{"^"}, {'^'}},
        {{"&"}, {'&'}},
        {{"==", "!="}, {OP_EQ, OP_NE}},
        {{"<=", ">=", "<", ">"}, {OP_LE, OP_GE, '<', '>'}},
        {{"<<", ">>"}, {OP_SHL, OP_SHR}},
        {{"+", "-"}, {'+', '-'}},
    };

    // Precedence climbing: each level first parses its operands one level tighter, and the level
    // past the table is the unary one. In "1 + 2 << 3" the shift level receives 1 + 2 as its left
    // operand, giving 24.
    int parse_level(size_t level)
    {
        if (level == std::size(levels)) return parse_unary();
        int left = parse_level(level + 1);
        for (;;) {
            if (left < 0) return -1;
            bool found = false;
            for (int i = 0; i < 4 && levels[level].tokens[i]; ++i) {
                if (take(levels[level].tokens[i])) {
                    // The result becomes the new left operand, which makes operators of one level
                    // left-associative: "10 - 3 - 2" is (10 - 3) - 2 = 5.
                    left = binary(levels[level].codes[i], left, parse_level(level + 1));
                    found = true;
                    break;
                }
            }
            if (!found) return left;
        }
    }

    // Recursing into itself lets prefixes stack, as in "!!SF" or "-~1", and the innermost is
    // applied first. Prefixes bind tighter than any binary operator, so "-1 + 2" is (-1) + 2.
    int parse_unary()
    {
        for (const char op : {'!', '-', '~'}) {
            const char token[2] = {op, 0};
            if (take(token)) {
                const int operand = parse_unary();
                if (operand < 0) return -1;
                return add({ExpressionNode::Unary, uint8_t(op), 0, int16_t(operand), -1, 0});
            }
        }
        return parse_primary();
    }

    int parse_primary()
    {
        skip();
        if (at >= text.size()) {
            error = "expression ends too early";
            return -1;
        }
        if (take("(")) {
            // Parentheses restart at the loosest level, so any operator may appear inside them.
            const int inner = parse_level(0);
            if (inner < 0) return -1;
            if (!take(")")) {
                error = "missing ')'";
                return -1;
            }
            // (ADDRESS).b / .w / .l reads memory; plain parentheses group.
            skip();
            if (at + 1 < text.size() && text[at] == '.') {
                const char w = char(std::tolower(static_cast<unsigned char>(text[at + 1])));
                const uint8_t width = w == 'b' ? 1 : w == 'w' ? 2 : w == 'l' ? 4 : 0;
                if (width == 0) {
                    error = "memory width must be .b, .w or .l";
                    return -1;
                }
                at += 2;
                // The width goes into op, where eval expects it, and the address stays an
                // expression: "(XIX + 4).w" follows XIX at each evaluation.
                return add({ExpressionNode::Memory, width, 0, int16_t(inner), -1, 0});
            }
            return inner;
        }
        const size_t begin = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' ||
                                    text[at] == '\'' || text[at] == '@' || text[at] == '$'))
            ++at;
        // A symbol may contain dots (local labels) when one follows a name character.
        while (at + 1 < text.size() && text[at] == '.' && std::isalpha(static_cast<unsigned char>(text[at + 1])) &&
               !(std::isdigit(static_cast<unsigned char>(text[begin])))) {
            const size_t save = at;
            ++at;
            while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
            uint32_t ignored;
            // Only whether the symbol exists matters here. If "name.part" is unknown, the position
            // returns to the dot, the shorter "name" is looked up alone, and the dot is left for
            // the caller to reject.
            if (!symbol_address(text.substr(begin, at - begin), ignored)) {
                at = save;
                break;
            }
        }
        const std::string word = text.substr(begin, at - begin);
        if (word.empty()) {
            error = "unexpected '" + text.substr(at, 1) + "'";
            return -1;
        }
        return name_or_number(word);
    }

    // Lookup order decides clashes: `value`, then flags, then registers, then symbols, so a symbol
    // spelled like a register can't be reached. The fixed names are compared in upper case, while
    // the symbol lookup gets the word as typed.
    int name_or_number(const std::string& word)
    {
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
            const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
            uint64_t v = 0;
            for (size_t i = hex ? 2 : 0; i < word.size(); ++i) {
                const int c = std::toupper(static_cast<unsigned char>(word[i]));
                int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                // Checking v before it grows keeps the 64-bit sum from wrapping, however many
                // digits follow. Letters count as digits only after 0x, so "1F" is an error while
                // "0x1F" gives 1 * 16 + 15 = 31.
                if (digit < 0 || v > 0xFFFFFFFFull) {
                    error = "bad number '" + word + "'";
                    return -1;
                }
                v = v * (hex ? 16 : 10) + uint64_t(digit);
            }
            if ((hex && word.size() == 2) || v > 0xFFFFFFFFull) {
                error = "bad number '" + word + "'";
                return -1;
            }
            return add({ExpressionNode::Number, 0, 0, -1, -1, uint32_t(v)});
        }
        std::string upper = word;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "VALUE") return add({ExpressionNode::Value, 0, 0, -1, -1, 0});
        // The string runs from bit 7 down to bit 0 of SR, with '-' for bits that have no name
        // here. "ZF" matches index 1, so the node stores shift 7 - 1 = 6.
        static const char* const flags = "SZ-H-VNC";
        if (upper.size() == 2 && upper[1] == 'F') {
            for (int bit = 0; bit < 8; ++bit)
                if (flags[bit] != '-' && upper[0] == flags[bit])
                    return add({ExpressionNode::Flag, uint8_t(7 - bit), 0, -1, -1, 0});
        }
        uint32_t code;
        uint8_t width;
        if (register_named(upper, code, width)) return add({ExpressionNode::Register, 0, width, -1, -1, code});
        uint32_t address;
        // A symbol turns into a plain number, its address at compile time. Reading what is stored
        // there takes the "(name).b" form.
        if (symbol_address(word, address)) return add({ExpressionNode::Number, 0, 0, -1, -1, address});
        error = "unknown name '" + word + "'";
        return -1;
    }

    // Three ranges share the code without overlapping: plain register codes up to 0xFF, the
    // specials from 0x100, and bank registers from REG_BANKED (0x104). A bank register with code
    // 0x10 is therefore stored as 0x114.
    static bool register_named(const std::string& name, uint32_t& code, uint8_t& width)
    {
        struct Special { const char* name; uint32_t code; uint8_t width; };
        static const Special specials[] = {{"PC", REG_PC, 4}, {"SR", REG_SR, 2}, {"RFP", REG_RFP, 1}, {"IFF", REG_IFF, 1}};
        for (const Special& s : specials)
            if (name == s.name) { code = s.code; width = s.width; return true; }
        int named_width = 0;
        uint8_t named_code = 0;
        if (!named_register_code(name, named_width, named_code)) return false;
        // A bank's register (code below 0x40) is read from the bank, the others through the current one.
        code = named_code < 0x40 ? REG_BANKED + named_code : named_code;
        width = uint8_t(named_width);
        return true;
    }
};

uint32_t register_value(const ExpressionNode& n)
{
    switch (n.number) {
    case REG_PC: return regs.PC;
    case REG_SR: return regs.SR;
    case REG_RFP: return uint32_t(RFP());
    case REG_IFF: return uint32_t(IFF());
    default: break;
    }
    // Taking REG_BANKED off again leaves a byte offset into the register file, so 0x114 reads four
    // bytes from offset 0x10, whichever bank is current.
    if (n.number >= REG_BANKED) return load32(&regs.bytes[n.number - REG_BANKED]);
    const uint8_t code = uint8_t(n.number);
    return n.width == 4 ? read_code_long(code) : n.width == 2 ? read_code_word(code) : read_code_byte(code);
}

uint32_t eval(const Expression& e, int index, uint32_t value)
{
    const ExpressionNode& n = e.nodes[size_t(index)];
    switch (n.kind) {
    case ExpressionNode::Number: return n.number;
    case ExpressionNode::Value: return value;
    case ExpressionNode::Register: return register_value(n);
    // For a flag, op holds the bit's shift in SR, not an operator.
    case ExpressionNode::Flag: return (regs.SR >> n.op) & 1;
    case ExpressionNode::Memory: return peek_memory(eval(e, n.left, value), n.op);
    case ExpressionNode::Unary: {
        const uint32_t v = eval(e, n.left, value);
        // Negation wraps in 32 bits: -1 is 0xFFFFFFFF, so "-1 < 0" is false under the unsigned
        // comparisons below.
        return n.op == '!' ? uint32_t(v == 0) : n.op == '-' ? 0u - v : ~v;
    }
    case ExpressionNode::Binary: break;
    }
    const uint32_t a = eval(e, n.left, value);
    // The logical operators come before b is computed, so the right side is evaluated only when
    // the left hasn't settled the result.
    if (n.op == OP_AND) return a != 0 && eval(e, n.right, value) != 0;
    if (n.op == OP_OR) return a != 0 || eval(e, n.right, value) != 0;
    const uint32_t b = eval(e, n.right, value);
    switch (n.op) {
    case '|': return a | b;
    case '^': return a ^ b;
    case '&': return a & b;
    case OP_EQ: return a == b;
    case OP_NE: return a != b;
    case '<': return a < b;
    case '>': return a > b;
    case OP_LE: return a <= b;
    case OP_GE: return a >= b;
    // C++ leaves shifts of a 32-bit value by 32 or more undefined, so those counts yield 0
    // explicitly.
    case OP_SHL: return b >= 32 ? 0 : a << b;
    case OP_SHR: return b >= 32 ? 0 : a >> b;
    case '+': return a + b;
    case '-': return a - b;
    default: return 0;
    }
}

} // namespace

// On failure the node list is left empty and error holds the message; on success error isn't
// touched. Blank text is a failure too.
bool compile_expression(const std::string& text, Expression& out, std::string& error)
{
    out.nodes.clear();
    Parser p{text, 0, out, {}};
    const int root = p.parse_level(0);
    p.skip();
    // The parser stops at the first thing it can't continue with, so leftovers must be rejected
    // here: "1 2" parses as 1 and then reports "unexpected '2'".
    if (root >= 0 && p.at < text.size()) p.error = "unexpected '" + text.substr(p.at) + "'";
    if (root < 0 || !p.error.empty()) {
        error = p.error.empty() ? "bad expression" : p.error;
        out.nodes.clear();
        return false;
    }
    // The root must be the last node: a grouped sub-expression may have been added earlier.
    if (root != int(out.nodes.size()) - 1) out.nodes.push_back(out.nodes[size_t(root)]);
    return true;
}

uint32_t evaluate(const Expression& e, uint32_t value)
{
    // No condition counts as true.
    if (e.nodes.empty()) return 1;
    return eval(e, int(e.nodes.size()) - 1, value);
}

// Bytes are combined lowest address first: 0x34 at 0x4000 and 0x12 at 0x4001 read as 0x1234 with
// width 2.
uint32_t peek_memory(uint32_t address, int width)
{
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
        // Each byte's address is wrapped to 24 bits and looked up on its own, so a read may cross
        // a 64 KB page or run from 0xFFFFFF to 0.
        const uint32_t a = (address + uint32_t(i)) & 0xFFFFFF;
        uint8_t b = 0;
        if (a < INTERNAL_RAM_SIZE) b = internal_ram[a];
        else if (const uint8_t* page = read_pages[a >> 16]) b = page[a & 0xFFFF];
        v |= uint32_t(b) << (8 * i);
    }
    return v;
}
