#include "tools/asm_encoder.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "tools/asm_names.h"
#include "tools/asm_text.h"

namespace {

// ---------------------------------------------------------------------------
// The instruction forms: one row per text the disassembler prints, with the
// table it belongs to, its opcode byte, the sizes it is printed for and the
// kinds of its operands.
// ---------------------------------------------------------------------------

enum class Group : uint8_t { SGL, SRC, DST, REG };

enum Kind : uint8_t {
    LIT,     // fixed text: A, WA, F, F', SR, (XDE+) ...
    R,       // bank register of the size, in the opcode's register field
    RR_MUL,  // double-width register of the register field (MUL/DIV RR)
    r,       // [REG] operand register: field of the first byte, or an extended code
    rr_MUL,  // double-width register of the operand register (MUL/DIV by immediate)
    M,       // memory operand, in parentheses
    MB,      // memory operand without parentheses (LDA, JP cc, CALL cc)
    BLK_INC, // (XHL+): pointer register in the prefix's register field
    BLK_DEC, // (XHL-)
    IMM,     // hexadecimal value of the size
    PADDR8,  // (0x12)
    PADDR16, // (0x1234)
    ADDR16,  // absolute jump and call targets
    ADDR24,
    DEC8,    // decimal byte (EI)
    DEC16,   // decimal word (RETD, LINK)
    NUM3,    // 0-7 in the opcode's low three bits
    NUM3_8,  // INC/DEC count 0-7; 8 is written as 0
    BIT4,    // bit number 0-15 in the byte after the opcode
    COUNT4,  // shift count 0-15 in the byte after the opcode; 16 is written as 0
    MINC1,   // MINC/MDEC value, stored minus 1, 2 or 4
    MINC2,
    MINC4,
    CC,      // condition in the opcode's low four bits
    CR,      // control register, a byte after the opcode
    REL8,    // relative target
    REL16,
};

constexpr uint8_t B = 1, W = 2, L = 4, ALL = 7, NOSIZE = 0;

struct Form {
    std::string mnemonic;  // upper case, as printed
    Group group;
    uint8_t opcode;        // first byte ([SGL]) or second byte
    uint8_t sizes;
    std::vector<Kind> kinds;
    std::vector<std::string> lits; // text of the LIT operands, in order
    int low = -1;          // [SRC]/[DST] forms without a memory operand: the prefix's low nibble
    bool ldx = false;      // LDX (n),n: padded with ignored bytes
};

const char* const alu_names[8] = {"ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"};
const char* const shift_names[8] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
const char* const carry_names[5] = {"ANDCF", "ORCF", "XORCF", "LDCF", "STCF"};

struct FormTable {
    std::vector<Form> forms;
    std::unordered_map<std::string, std::vector<int>> by_mnemonic;

    void add(const char* mn, Group g, int op, uint8_t sizes, std::vector<Kind> kinds = {},
             std::vector<std::string> lits = {}, int low = -1)
    {
        forms.push_back(Form{mn, g, uint8_t(op), sizes, std::move(kinds), std::move(lits), low});
    }

    FormTable()
    {
        using G = Group;
        // [SGL]: single-byte opcodes, shortest of all, so they come first.
        add("NOP", G::SGL, 0x00, NOSIZE);
        add("NORMAL", G::SGL, 0x01, NOSIZE);
        add("PUSH", G::SGL, 0x02, NOSIZE, {LIT}, {"SR"});
        add("POP", G::SGL, 0x03, NOSIZE, {LIT}, {"SR"});
        add("MAX", G::SGL, 0x04, NOSIZE);
        add("HALT", G::SGL, 0x05, NOSIZE);
        add("EI", G::SGL, 0x06, NOSIZE, {DEC8});
        add("RETI", G::SGL, 0x07, NOSIZE);
        add("LD", G::SGL, 0x08, B, {PADDR8, IMM});
        add("PUSH", G::SGL, 0x09, B, {IMM});
        add("LD.W", G::SGL, 0x0A, W, {PADDR8, IMM});
        add("PUSH", G::SGL, 0x0B, W, {IMM});
        add("INCF", G::SGL, 0x0C, NOSIZE);
        add("DECF", G::SGL, 0x0D, NOSIZE);
        add("RET", G::SGL, 0x0E, NOSIZE);
        add("RETD", G::SGL, 0x0F, NOSIZE, {DEC16});
        add("RCF", G::SGL, 0x10, NOSIZE);
        add("SCF", G::SGL, 0x11, NOSIZE);
        add("CCF", G::SGL, 0x12, NOSIZE);
        add("ZCF", G::SGL, 0x13, NOSIZE);
        add("PUSH", G::SGL, 0x14, NOSIZE, {LIT}, {"A"});
        add("POP", G::SGL, 0x15, NOSIZE, {LIT}, {"A"});
        add("EX", G::SGL, 0x16, NOSIZE, {LIT, LIT}, {"F", "F'"});
        add("LDF", G::SGL, 0x17, B, {IMM});
        add("PUSH", G::SGL, 0x18, NOSIZE, {LIT}, {"F"});
        add("POP", G::SGL, 0x19, NOSIZE, {LIT}, {"F"});
        add("JP", G::SGL, 0x1A, NOSIZE, {ADDR16});
        add("JP", G::SGL, 0x1B, NOSIZE, {ADDR24});
        add("CALL", G::SGL, 0x1C, NOSIZE, {ADDR16});
        add("CALL", G::SGL, 0x1D, NOSIZE, {ADDR24});
        add("CALR", G::SGL, 0x1E, NOSIZE, {REL16});
        add("LD", G::SGL, 0x20, B, {R, IMM});
        add("PUSH", G::SGL, 0x28, W, {R});
        add("LD", G::SGL, 0x30, W, {R, IMM});
        add("PUSH", G::SGL, 0x38, L, {R});
        add("LD", G::SGL, 0x40, L, {R, IMM});
        add("POP", G::SGL, 0x48, W, {R});
        add("POP", G::SGL, 0x58, L, {R});
        add("JR", G::SGL, 0x60, NOSIZE, {CC, REL8});
        add("JRL", G::SGL, 0x70, NOSIZE, {CC, REL16});
        add("LDX", G::SGL, 0xF7, B, {PADDR8, IMM});
        forms.back().ldx = true;
        add("SWI", G::SGL, 0xF8, NOSIZE, {NUM3});

        // [REG]: register operand, two bytes before any immediate.
        add("LD", G::REG, 0x03, ALL, {r, IMM});
        add("PUSH", G::REG, 0x04, ALL, {r});
        add("POP", G::REG, 0x05, ALL, {r});
        add("CPL", G::REG, 0x06, ALL, {r});
        add("NEG", G::REG, 0x07, ALL, {r});
        add("MUL", G::REG, 0x08, B | W, {rr_MUL, IMM});
        add("MULS", G::REG, 0x09, B | W, {rr_MUL, IMM});
        add("DIV", G::REG, 0x0A, B | W, {rr_MUL, IMM});
        add("DIVS", G::REG, 0x0B, B | W, {rr_MUL, IMM});
        add("LINK", G::REG, 0x0C, ALL, {r, DEC16});
        add("UNLK", G::REG, 0x0D, ALL, {r});
        add("BS1F", G::REG, 0x0E, ALL, {LIT, r}, {"A"});
        add("BS1B", G::REG, 0x0F, ALL, {LIT, r}, {"A"});
        add("DAA", G::REG, 0x10, ALL, {r});
        add("EXTZ", G::REG, 0x12, ALL, {r});
        add("EXTS", G::REG, 0x13, ALL, {r});
        add("PAA", G::REG, 0x14, ALL, {r});
        add("MIRR", G::REG, 0x16, ALL, {r});
        add("MULA", G::REG, 0x19, ALL, {r});
        add("DJNZ", G::REG, 0x1C, ALL, {r, REL8});
        for (int i = 0; i < 5; ++i) add(carry_names[i], G::REG, 0x20 + i, ALL, {BIT4, r});
        for (int i = 0; i < 5; ++i) add(carry_names[i], G::REG, 0x28 + i, ALL, {LIT, r}, {"A"});
        add("LDC", G::REG, 0x2E, ALL, {CR, r});
        add("LDC", G::REG, 0x2F, ALL, {r, CR});
        const char* const bit_ops[5] = {"RES", "SET", "CHG", "BIT", "TSET"};
        for (int i = 0; i < 5; ++i) add(bit_ops[i], G::REG, 0x30 + i, ALL, {BIT4, r});
        add("MINC1", G::REG, 0x38, ALL, {MINC1, r});
        add("MINC2", G::REG, 0x39, ALL, {MINC2, r});
        add("MINC4", G::REG, 0x3A, ALL, {MINC4, r});
        add("MDEC1", G::REG, 0x3C, ALL, {MINC1, r});
        add("MDEC2", G::REG, 0x3D, ALL, {MINC2, r});
        add("MDEC4", G::REG, 0x3E, ALL, {MINC4, r});
        const char* const mul_names[4] = {"MUL", "MULS", "DIV", "DIVS"};
        for (int i = 0; i < 4; ++i) add(mul_names[i], G::REG, 0x40 + 8 * i, B | W, {RR_MUL, r});
        add("INC", G::REG, 0x60, ALL, {NUM3_8, r});
        add("DEC", G::REG, 0x68, ALL, {NUM3_8, r});
        add("SCC", G::REG, 0x70, ALL, {CC, r});
        add("ADD", G::REG, 0x80, ALL, {R, r});
        add("LD", G::REG, 0x88, ALL, {R, r});
        add("ADC", G::REG, 0x90, ALL, {R, r});
        add("LD", G::REG, 0x98, ALL, {r, R});
        add("SUB", G::REG, 0xA0, ALL, {R, r});
        add("LD", G::REG, 0xA8, ALL, {r, NUM3});
        add("SBC", G::REG, 0xB0, ALL, {R, r});
        add("EX", G::REG, 0xB8, ALL, {R, r});
        add("AND", G::REG, 0xC0, ALL, {R, r});
        for (int i = 0; i < 8; ++i) add(alu_names[i], G::REG, 0xC8 + i, ALL, {r, IMM});
        add("XOR", G::REG, 0xD0, ALL, {R, r});
        add("CP", G::REG, 0xD8, B | W, {r, NUM3});
        add("OR", G::REG, 0xE0, ALL, {R, r});
        for (int i = 0; i < 8; ++i) add(shift_names[i], G::REG, 0xE8 + i, ALL, {COUNT4, r});
        add("CP", G::REG, 0xF0, ALL, {R, r});
        for (int i = 0; i < 8; ++i) add(shift_names[i], G::REG, 0xF8 + i, ALL, {LIT, r}, {"A"});

        // [SRC]: memory source at the size of the prefix.
        add("PUSH", G::SRC, 0x04, ALL, {M});
        add("RLD", G::SRC, 0x06, ALL, {LIT, M}, {"A"});
        add("RRD", G::SRC, 0x07, ALL, {LIT, M}, {"A"});
        const char* const block_names[4][2] = {{"LDI", "LDI.W"}, {"LDIR", "LDIR.W"}, {"LDD", "LDD.W"}, {"LDDR", "LDDR.W"}};
        for (int i = 0; i < 4; ++i) {
            const char* step = i < 2 ? "+)" : "-)";
            for (int s = 0; s < 2; ++s) {
                add(block_names[i][s], G::SRC, 0x10 + i, s ? W : B, {LIT, LIT},
                    {std::string("(XDE") + step, std::string("(XHL") + step}, 3);
                add(block_names[i][s], G::SRC, 0x10 + i, s ? W : B, {LIT, LIT},
                    {std::string("(XIX") + step, std::string("(XIY") + step}, 5);
            }
        }
        add("CPI", G::SRC, 0x14, ALL, {}, {}, 3);
        add("CPIR", G::SRC, 0x15, B, {LIT, BLK_INC}, {"A"});
        add("CPIR.W", G::SRC, 0x15, W, {LIT, BLK_INC}, {"WA"});
        add("CPD", G::SRC, 0x16, B, {LIT, BLK_DEC}, {"A"});
        add("CPD.W", G::SRC, 0x16, W, {LIT, BLK_DEC}, {"WA"});
        add("CPDR", G::SRC, 0x17, B, {LIT, BLK_DEC}, {"A"});
        add("CPDR.W", G::SRC, 0x17, W, {LIT, BLK_DEC}, {"WA"});
        add("LD", G::SRC, 0x19, ALL, {PADDR16, M});
        add("LD", G::SRC, 0x20, ALL, {R, M});
        add("EX", G::SRC, 0x30, ALL, {M, R});
        for (int i = 0; i < 8; ++i) add(alu_names[i], G::SRC, 0x38 + i, B | W, {M, IMM});
        for (int i = 0; i < 4; ++i) add(mul_names[i], G::SRC, 0x40 + 8 * i, B | W, {RR_MUL, M});
        add("INC", G::SRC, 0x60, B | W, {NUM3_8, M});
        add("DEC", G::SRC, 0x68, B | W, {NUM3_8, M});
        for (int i = 0; i < 8; ++i) add(shift_names[i], G::SRC, 0x78 + i, ALL, {M});
        for (int i = 0; i < 8; ++i) {
            add(alu_names[i], G::SRC, 0x80 + 16 * i, ALL, {R, M});
            add(alu_names[i], G::SRC, 0x88 + 16 * i, ALL, {M, R});
        }

        // [DST]: memory destination; each row has its own fixed size.
        add("LD", G::DST, 0x00, B, {M, IMM});
        add("LD", G::DST, 0x02, W, {M, IMM});
        add("POP.B", G::DST, 0x04, NOSIZE, {M});
        add("POP.W", G::DST, 0x05, NOSIZE, {M});
        add("LD.B", G::DST, 0x14, NOSIZE, {M, PADDR16});
        add("LD.W", G::DST, 0x16, NOSIZE, {M, PADDR16});
        add("LDA", G::DST, 0x20, W, {R, MB});
        for (int i = 0; i < 5; ++i) add(carry_names[i], G::DST, 0x28 + i, NOSIZE, {LIT, M}, {"A"});
        add("LDA", G::DST, 0x30, L, {R, MB});
        add("LD", G::DST, 0x40, B, {M, R});
        add("LD", G::DST, 0x50, W, {M, R});
        add("LD", G::DST, 0x60, L, {M, R});
        const char* const mem_bit_ops[10] = {"ANDCF", "ORCF", "XORCF", "LDCF", "STCF",
                                             "TSET", "RES", "SET", "CHG", "BIT"};
        for (int i = 0; i < 10; ++i) add(mem_bit_ops[i], G::DST, 0x80 + 8 * i, NOSIZE, {NUM3, M});
        add("JP", G::DST, 0xD0, NOSIZE, {CC, MB});
        add("CALL", G::DST, 0xE0, NOSIZE, {CC, MB});
        add("RET", G::DST, 0xF0, NOSIZE, {CC}, {}, 0); // decodes an addressing prefix it ignores: (XWA)

        for (int i = 0; i < int(forms.size()); ++i) by_mnemonic[forms[i].mnemonic].push_back(i);
    }
};

const FormTable& form_table()
{
    static const FormTable table;
    return table;
}

// ---------------------------------------------------------------------------
// Operand text helpers
// ---------------------------------------------------------------------------

std::string squeeze_upper(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }


// "(...)" with the first parenthesis closing at the end: a memory operand.
bool parenthesized(std::string_view s, std::string_view& inner)
{
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0 && i != s.size() - 1) return false;
    }
    inner = trim(s.substr(1, s.size() - 2));
    return true;
}

// A leading name, with the prime of previous-bank registers: "XWA'" in "XWA' +4".
std::string_view leading_name(std::string_view s)
{
    size_t n = 0;
    while (n < s.size() && word_char(s[n]) && s[n] != '.') ++n;
    if (n < s.size() && s[n] == '\'') ++n;
    return s.substr(0, n);
}

// ---------------------------------------------------------------------------
// Matching
// ---------------------------------------------------------------------------

struct Failure {
    EncodeStatus status = EncodeStatus::bad_operands;
    int severity = -1;
    std::string message;

    void note(EncodeStatus st, int sev, std::string msg)
    {
        if (sev > severity) {
            status = st;
            severity = sev;
            message = std::move(msg);
        }
    }
};

// How far a failure got: a shape mismatch says little; range and undefined
// symbols are what the user needs to hear.
constexpr int SHAPE = 0, SYNTAX = 1, RANGE = 2, UNDEFINED = 3;

struct MemoryOperand {
    bool extended = false; // 0xC0-0xC5 forms (else 0x80-0x8F register forms)
    uint8_t low = 0;       // low nibble of the prefix
    std::vector<uint8_t> bytes;
    int penalty = 0;
};

struct Build {
    int size = -1;
    uint8_t first_or = 0, second_or = 0;
    bool has_mem = false;
    MemoryOperand mem;
    int r_field = -1, r_code = -1; // [REG] operand register
    int block_low = -1;
    std::vector<uint8_t> tail;
    bool has_rel = false;
    int rel_width = 0;
    size_t rel_offset = 0;
    int64_t rel_target = 0;
    bool rel_known = true;
    int penalty = 0;
};

struct Matcher {
    const ExprContext& ctx;
    uint32_t address;
    Failure& failure;

    bool shape(const std::string& why = "")
    {
        failure.note(EncodeStatus::bad_operands, SHAPE, why);
        return false;
    }

    bool range(const std::string& why)
    {
        failure.note(EncodeStatus::out_of_range, RANGE, why);
        return false;
    }

    // Evaluates a value operand. Memory-looking and register operands are not values.
    bool value(std::string_view text, ExprValue& v)
    {
        std::string_view inner;
        if (text.empty() || parenthesized(text, inner)) return shape();
        if (is_reserved_name(leading_name(text)) && leading_name(text).size() == text.size()) return shape();
        std::string error;
        switch (evaluate_expression(text, ctx, v, error)) {
        case ExprStatus::ok: return true;
        case ExprStatus::undefined: failure.note(EncodeStatus::undefined, UNDEFINED, error); return false;
        case ExprStatus::arithmetic: failure.note(EncodeStatus::out_of_range, RANGE, error); return false;
        case ExprStatus::syntax: break;
        }
        failure.note(EncodeStatus::bad_operands, SYNTAX, error);
        return false;
    }

    static bool fits(const ExprValue& v, int64_t lo, int64_t hi) { return !v.known || (v.value >= lo && v.value <= hi); }

    // 1 when the number is written in another form than the slot prints.
    static int hex_penalty(const ExprValue& v, int digits)
    {
        if (v.form == LiteralForm::decimal) return 1;
        return v.form == LiteralForm::hex && v.hex_digits != digits ? 1 : 0;
    }
    static int decimal_penalty(const ExprValue& v) { return v.form == LiteralForm::hex ? 1 : 0; }

    static void put(std::vector<uint8_t>& out, int64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    }

    // Immediate of a width in bytes, printed with 2 x width hexadecimal digits.
    bool immediate(std::string_view text, int width, Build& b)
    {
        ExprValue v;
        if (!value(text, v)) return false;
        const int64_t lo = -(int64_t(1) << (8 * width - 1)), hi = (int64_t(1) << (8 * width)) - 1;
        if (!fits(v, lo, hi)) return range("value " + std::to_string(v.value) + " does not fit in " + std::to_string(8 * width) + " bits");
        b.penalty += hex_penalty(v, 2 * width);
        put(b.tail, v.value, width);
        return true;
    }

    bool address_value(std::string_view text, int width, Build& b)
    {
        ExprValue v;
        if (!value(text, v)) return false;
        if (!fits(v, 0, (int64_t(1) << (8 * width)) - 1)) return range("address " + hex_text(v.value) + " does not fit in " + std::to_string(8 * width) + " bits");
        b.penalty += hex_penalty(v, 2 * width);
        put(b.tail, v.value, width);
        return true;
    }

    // A decimal number in a range; its value is returned for the caller to place.
    bool decimal(std::string_view text, int64_t lo, int64_t hi, int64_t& out, Build& b)
    {
        ExprValue v;
        if (!value(text, v)) return false;
        if (!fits(v, lo, hi)) return range("value " + std::to_string(v.value) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        b.penalty += decimal_penalty(v);
        out = v.known ? v.value : lo;
        return true;
    }

    static std::string hex_text(int64_t v)
    {
        char text[32];
        std::snprintf(text, sizeof text, v < 0 ? "-0x%llX" : "0x%llX", static_cast<unsigned long long>(v < 0 ? -v : v));
        return text;
    }

    // The memory operand text inside the parentheses.
    bool memory(std::string_view t, MemoryOperand& m)
    {
        t = trim(t);
        if (t.empty()) return shape();
        // Pre-decrement "1--XWA", post-increment "XWA++1".
        if (t.size() > 3 && (t[0] == '1' || t[0] == '2' || t[0] == '4')) {
            std::string_view rest = trim(t.substr(1));
            if (rest.substr(0, 2) == "--") {
                const int code = code_register(trim(rest.substr(2)), SIZE_LONG);
                if (code < 0) return shape();
                m = MemoryOperand{true, 4, {uint8_t(code | (t[0] == '1' ? 0 : t[0] == '2' ? 1 : 2))}, 0};
                return true;
            }
        }
        const size_t inc = t.find("++");
        if (inc != std::string_view::npos) {
            const int code = code_register(trim(t.substr(0, inc)), SIZE_LONG);
            const std::string_view step = trim(t.substr(inc + 2));
            if (code < 0 || step.size() != 1 || (step[0] != '1' && step[0] != '2' && step[0] != '4')) return shape();
            m = MemoryOperand{true, 5, {uint8_t(code | (step[0] == '1' ? 0 : step[0] == '2' ? 1 : 2))}, 0};
            return true;
        }
        const std::string_view name = leading_name(t);
        const int code = name.empty() ? -1 : code_register(name, SIZE_LONG);
        if (code >= 0) {
            const int field = field_register(name, SIZE_LONG);
            const std::string_view rest = trim(t.substr(name.size()));
            if (rest.empty()) {
                if (field >= 0) m = MemoryOperand{false, uint8_t(field), {}, 0};
                else m = MemoryOperand{true, 3, {uint8_t(code)}, 0};
                return true;
            }
            if (rest[0] != '+' && rest[0] != '-') return shape();
            // "XWA + A" (index register) or "XWA +5" (displacement).
            const std::string_view after = trim(rest.substr(1));
            if (rest[0] == '+' && leading_name(after).size() == after.size() && !after.empty()) {
                const int byte_index = code_register(after, SIZE_BYTE);
                const int word_index = code_register(after, SIZE_WORD);
                if (byte_index >= 0) {
                    m = MemoryOperand{true, 3, {0x03, uint8_t(code), uint8_t(byte_index)}, 0};
                    return true;
                }
                if (word_index >= 0) {
                    m = MemoryOperand{true, 3, {0x07, uint8_t(code), uint8_t(word_index)}, 0};
                    return true;
                }
                if (is_reserved_name(after)) return shape();
            }
            ExprValue d;
            if (!value(rest, d)) return false;
            if (field >= 0 && fits(d, -128, 127)) {
                m = MemoryOperand{false, uint8_t(8 + field), {uint8_t(d.value)}, 0};
                return true;
            }
            if (!fits(d, -32768, 32767)) return range("displacement " + std::to_string(d.value) + " out of range");
            m = MemoryOperand{true, 3, {uint8_t(code | 1), uint8_t(d.value), uint8_t(d.value >> 8)}, 0};
            return true;
        }
        if (!name.empty() && name.size() == t.size() && is_reserved_name(name)) return shape();
        // An absolute address: 8, 16 or 24 bits, the shortest that fits unless
        // the digits written ask for a wider field.
        ExprValue a;
        if (!value(t, a)) return false;
        if (!fits(a, 0, 0xFFFFFF)) return range("address " + hex_text(a.value) + " out of range");
        int best = -1, best_penalty = 0;
        for (int width = 1; width <= 3; ++width) {
            if (!fits(a, 0, (int64_t(1) << (8 * width)) - 1)) continue;
            const int p = a.form == LiteralForm::hex && a.hex_digits != 2 * width ? 1 : 0;
            if (best < 0 || p < best_penalty) { best = width; best_penalty = p; }
        }
        m = MemoryOperand{true, uint8_t(best - 1), {}, best_penalty};
        put(m.bytes, a.value, best);
        return true;
    }

    bool operand(const Form& f, Kind kind, std::string_view text, Build& b, int& lit_index)
    {
        uint8_t& field = f.group == Group::SGL ? b.first_or : b.second_or;
        std::string_view inner;
        int64_t n = 0;
        switch (kind) {
        case LIT: return squeeze_upper(text) == f.lits[size_t(lit_index++)] || shape();
        case R: {
            const int k = field_register(text, b.size);
            if (k < 0) return shape();
            field |= uint8_t(k);
            return true;
        }
        case RR_MUL: {
            int k = -1;
            if (b.size == SIZE_BYTE) {
                static const char* const pairs[4] = {"WA", "BC", "DE", "HL"};
                for (int i = 0; i < 4; ++i)
                    if (upper_case(text) == pairs[i]) k = 2 * i + 1;
            } else if (b.size == SIZE_WORD) {
                k = field_register(text, SIZE_LONG);
            }
            if (k < 0) return shape();
            b.second_or |= uint8_t(k);
            return true;
        }
        case r:
            b.r_field = field_register(text, b.size);
            if (b.r_field < 0) b.r_code = code_register(text, b.size);
            return b.r_field >= 0 || b.r_code >= 0 || shape();
        case rr_MUL:
            // Byte size: WA BC DE HL (odd fields) or W B D H (even fields, as
            // printed), or a word register code; word size: XWA ... XSP or a long code.
            if (b.size == SIZE_BYTE) {
                static const char* const names[8] = {"W", "WA", "B", "BC", "D", "DE", "H", "HL"};
                for (int k = 0; k < 8; ++k)
                    if (upper_case(text) == names[k]) b.r_field = k;
                if (b.r_field < 0) b.r_code = code_register(text, SIZE_WORD);
            } else {
                b.r_field = field_register(text, SIZE_LONG);
                if (b.r_field < 0) b.r_code = code_register(text, SIZE_LONG);
            }
            return b.r_field >= 0 || b.r_code >= 0 || shape();
        case M:
            if (!parenthesized(text, inner)) return shape();
            if (!memory(inner, b.mem)) return false;
            b.has_mem = true;
            b.penalty += b.mem.penalty;
            return true;
        case MB:
            // Printed bare; the parenthesized spelling is taken as well.
            if (!parenthesized(text, inner)) inner = text;
            if (inner.empty() || !memory(inner, b.mem)) return false;
            b.has_mem = true;
            b.penalty += b.mem.penalty;
            return true;
        case BLK_INC:
        case BLK_DEC: {
            const std::string t = squeeze_upper(text);
            const char step = kind == BLK_INC ? '+' : '-';
            if (t.size() < 4 || t.front() != '(' || t[t.size() - 2] != step || t.back() != ')') return shape();
            b.block_low = field_register(t.substr(1, t.size() - 3), SIZE_LONG);
            return b.block_low >= 0 || shape();
        }
        case IMM: return immediate(text, b.size == SIZE_LONG ? 4 : b.size + 1, b);
        case PADDR8:
        case PADDR16:
            if (!parenthesized(text, inner)) return shape();
            return address_value(inner, kind == PADDR8 ? 1 : 2, b);
        case ADDR16: return address_value(text, 2, b);
        case ADDR24: return address_value(text, 3, b);
        case DEC8:
            if (!decimal(text, 0, 255, n, b)) return false;
            put(b.tail, n, 1);
            return true;
        case DEC16:
            if (!decimal(text, -32768, 65535, n, b)) return false;
            put(b.tail, n, 2);
            return true;
        case NUM3:
            if (!decimal(text, 0, 7, n, b)) return false;
            field |= uint8_t(n);
            return true;
        case NUM3_8:
            if (!decimal(text, 0, 8, n, b)) return false;
            field |= uint8_t(n & 7);
            return true;
        case BIT4:
            if (!decimal(text, 0, 15, n, b)) return false;
            put(b.tail, n, 1);
            return true;
        case COUNT4:
            if (!decimal(text, 0, 16, n, b)) return false;
            put(b.tail, n & 15, 1);
            return true;
        case MINC1:
        case MINC2:
        case MINC4: {
            const int step = kind == MINC1 ? 1 : kind == MINC2 ? 2 : 4;
            if (!decimal(text, step, 0xFFFF + step, n, b)) return false;
            put(b.tail, n - step, 2);
            return true;
        }
        case CC: {
            const int cc = condition_code(text);
            if (cc < 0) return shape();
            field |= uint8_t(cc);
            return true;
        }
        case CR: {
            const int code = control_register(text, b.size);
            if (code < 0) return shape();
            put(b.tail, code, 1);
            return true;
        }
        case REL8:
        case REL16: {
            ExprValue v;
            if (!value(text, v)) return false;
            if (!fits(v, INT32_MIN, UINT32_MAX)) return range("target " + hex_text(v.value) + " out of range");
            b.has_rel = true;
            b.rel_width = kind == REL8 ? 1 : 2;
            b.rel_offset = b.tail.size();
            b.rel_target = v.value;
            b.rel_known = v.known;
            put(b.tail, 0, b.rel_width);
            return true;
        }
        }
        return shape();
    }

    // All bytes of a matched form, or false when a relative target is out of reach.
    bool assemble(const Form& f, Build& b, std::vector<uint8_t>& out)
    {
        out.clear();
        const int s = b.size < 0 ? 0 : b.size;
        switch (f.group) {
        case Group::SGL:
            out.push_back(uint8_t(f.opcode | b.first_or));
            if (f.ldx) {
                // Bytes 0, address, 0, value, 0: the CPU reads the second and the fourth.
                const std::vector<uint8_t> t = b.tail;
                b.tail = {0, t[0], 0, t[1], 0};
            }
            break;
        case Group::SRC:
        case Group::DST: {
            const int reg_base = f.group == Group::DST ? 0xB0 : 0x80 + 0x10 * s;
            const int ext_base = f.group == Group::DST ? 0xF0 : 0xC0 + 0x10 * s;
            if (b.has_mem) {
                out.push_back(uint8_t((b.mem.extended ? ext_base : reg_base) + b.mem.low));
                out.insert(out.end(), b.mem.bytes.begin(), b.mem.bytes.end());
            } else {
                out.push_back(uint8_t(reg_base + (b.block_low >= 0 ? b.block_low : f.low)));
            }
            out.push_back(uint8_t(f.opcode | b.second_or));
            break;
        }
        case Group::REG:
            if (b.r_field >= 0) {
                out.push_back(uint8_t(0xC8 + 0x10 * s + b.r_field));
            } else {
                out.push_back(uint8_t(0xC7 + 0x10 * s));
                out.push_back(uint8_t(b.r_code));
            }
            out.push_back(uint8_t(f.opcode | b.second_or));
            break;
        }
        const size_t tail_start = out.size();
        out.insert(out.end(), b.tail.begin(), b.tail.end());
        if (b.has_rel) {
            // Displacement from the byte after the instruction, in 32-bit arithmetic.
            const uint32_t next = address + uint32_t(out.size());
            const int64_t d = int32_t(uint32_t(b.rel_target) - next);
            const int64_t limit = b.rel_width == 1 ? 128 : 32768;
            if (b.rel_known && (d < -limit || d >= limit))
                return range("relative target " + hex_text(b.rel_target) + " out of reach (displacement " + std::to_string(d) + ")");
            put_at(out, tail_start + b.rel_offset, b.rel_known ? d : 0, b.rel_width);
        }
        return true;
    }

    static void put_at(std::vector<uint8_t>& out, size_t at, int64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(uint64_t(v) >> (8 * i));
    }
};

// "unknown", "(null)" and "???" are what the disassembler prints for bytes it
// cannot name; such a text stands for no instruction.
bool undecodable_text(std::string_view text)
{
    const std::string u = upper_case(text);
    if (u.find("???") != std::string::npos || squeeze_upper(u).find("(NULL)") != std::string::npos) return true;
    for (size_t at = u.find("UNKNOWN"); at != std::string::npos; at = u.find("UNKNOWN", at + 1)) {
        const bool start = at == 0 || !word_char(u[at - 1]);
        const bool end = at + 7 >= u.size() || !word_char(u[at + 7]);
        if (start && end) return true;
    }
    return false;
}

// Forms for a mnemonic as written: exact, or a plain mnemonic with a size
// suffix (.b .w .l) that keeps only the forms of that size.
struct Lookup {
    const std::vector<int>* exact = nullptr;
    const std::vector<int>* sized = nullptr;
    int suffix_size = -1;
};

Lookup find_forms(std::string_view mnemonic)
{
    const FormTable& t = form_table();
    const std::string u = upper_case(trim(mnemonic));
    Lookup l;
    if (auto it = t.by_mnemonic.find(u); it != t.by_mnemonic.end()) l.exact = &it->second;
    if (u.size() > 2 && u[u.size() - 2] == '.') {
        const char s = u.back();
        l.suffix_size = s == 'B' ? SIZE_BYTE : s == 'W' ? SIZE_WORD : s == 'L' ? SIZE_LONG : -1;
        if (auto it = t.by_mnemonic.find(u.substr(0, u.size() - 2)); it != t.by_mnemonic.end() && l.suffix_size >= 0)
            l.sized = &it->second;
    }
    return l;
}

} // namespace

bool is_mnemonic(std::string_view word)
{
    const Lookup l = find_forms(word);
    return l.exact || l.sized;
}

EncodeStatus encode_instruction(std::string_view mnemonic, std::string_view operands, uint32_t address,
                                const ExprContext& ctx, size_t min_length, std::vector<uint8_t>& out,
                                std::string& error)
{
    out.clear();
    if (undecodable_text(mnemonic) || undecodable_text(operands)) {
        error = "'unknown', '(null)' and '\?\?\?' mark bytes the disassembler cannot decode; they do not assemble";
        return EncodeStatus::refused;
    }
    const Lookup lookup = find_forms(mnemonic);
    if (!lookup.exact && !lookup.sized) {
        error = "unknown mnemonic '" + std::string(trim(mnemonic)) + "'";
        return EncodeStatus::unknown_mnemonic;
    }
    const std::vector<std::string_view> ops = split_at_commas(operands);
    const FormTable& table = form_table();
    Failure failure;
    Matcher m{ctx, address, failure};

    bool found = false;
    int best_penalty = 0;
    std::vector<uint8_t> bytes;
    auto consider = [&](const Form& f, int suffix_size) {
        if (f.kinds.size() != ops.size()) return;
        for (int size = -1; size < 3; ++size) {
            if (size < 0 ? f.sizes != NOSIZE : !(f.sizes & (1 << size))) continue;
            if (suffix_size >= 0 && size != suffix_size) continue;
            Build b;
            b.size = size;
            int lit_index = 0;
            bool ok = true;
            for (size_t i = 0; ok && i < ops.size(); ++i) ok = m.operand(f, f.kinds[i], ops[i], b, lit_index);
            if (!ok || !m.assemble(f, b, bytes)) continue;
            // Best: fewest differences in how numbers are written, then the
            // shortest; while sizes settle, nothing shorter than min_length.
            auto better = [&]() {
                if (!found) return true;
                const bool long_enough = bytes.size() >= min_length, was = out.size() >= min_length;
                if (long_enough != was) return long_enough;
                if (!long_enough) return bytes.size() > out.size();
                if (b.penalty != best_penalty) return b.penalty < best_penalty;
                return bytes.size() < out.size();
            };
            if (better()) {
                found = true;
                best_penalty = b.penalty;
                out = bytes;
            }
        }
    };
    if (lookup.exact)
        for (int i : *lookup.exact) consider(table.forms[size_t(i)], -1);
    // A suffixed form only when no form prints this mnemonic as written, so
    // "LD.w" texts keep their own encodings.
    if (lookup.sized && !found)
        for (int i : *lookup.sized)
            if (table.forms[size_t(i)].mnemonic.find('.') == std::string::npos)
                consider(table.forms[size_t(i)], lookup.suffix_size);
    if (found) return EncodeStatus::ok;

    if (failure.severity > SHAPE && !failure.message.empty()) {
        error = failure.message;
        return failure.status;
    }
    error = "bad operands for " + upper_case(trim(mnemonic));
    if (!ops.empty() || !operands.empty()) error += ": '" + std::string(trim(operands)) + "'";
    return EncodeStatus::bad_operands;
}
