/*
 * Turns one assembly instruction, a mnemonic and its operand text, into machine code by running
 * the instruction list backwards: the print format of each row becomes a pattern that source text
 * is matched against. encode_instruction finds the candidate forms by mnemonic and tries each one
 * at each size it allows. For every try a Matcher reads the operands into a fresh Build, and
 * assemble then joins prefix, opcode and operand bytes from it. The encoding that stays closest to
 * how the numbers were written wins, then the shortest. One Failure is shared by all tries, so
 * that when nothing matches the most telling reason can be reported. The form table is built once,
 * on first use, and is constant afterwards.
 */
#include "tools/asm_encoder.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "cpu/instructions.h"
#include "tools/asm_names.h"
#include "tools/asm_text.h"

namespace {

// ---------------------------------------------------------------------------
// The instruction forms: one per row of the instruction list (cpu/instructions.h),
// its text taken apart into the mnemonic and the comma-separated operand pieces.
// ---------------------------------------------------------------------------

std::string squeeze_upper(std::string_view s)
{
    // Whitespace is dropped inside the text as well as at its ends, so "( xde + )" and "(XDE+)"
    // compare equal. Both the fixed text of a form and the text written by the user go through
    // here before they are compared.
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// How a piece of text holds its operand.
enum class Shape : uint8_t {
    Bare,      // %s, 0x%04X, %d
    Paren,     // (%s), (0x%02X)
    ParenInc,  // (%s+): block compare pointer
    ParenDec,  // (%s-)
};

// One operand position of a form. Either op is None and text must match, or op names the kind of
// operand and text stays empty.
struct Piece {
    Operand op = Operand::None; // None: the fixed text below
    std::string text;           // fixed text, upper case without spaces: A, F', (XDE+) ...
    Shape shape = Shape::Bare;
    char conversion = 0;        // s, d or X
    int skips_before = 0;       // Skip8 bytes fetched before this operand's bytes
};

// One pattern to match source text against. The row pointer refers into the instruction list and
// is not owned; assemble reads the opcode, the first-byte rule and the sizes through it.
struct Form {
    std::string mnemonic;       // upper case, as printed
    InstructionTable table;
    const InstructionRow* row;
    std::vector<Piece> pieces;  // in text order
    int trailing_skips = 0;
    int implied_size = -1;      // [SGL], [DST]: the size its fixed registers or immediate name
};

// Tells whether an operand kind carries its size in itself. On false, size is left as it was, so
// the caller must not read it then.
bool fixed_size_operand(Operand op, int& size)
{
    switch (op) {
    case Operand::Reg8R: case Operand::Reg8First: case Operand::Imm8: size = SIZE_BYTE; return true;
    case Operand::Reg16R: case Operand::Reg16First: case Operand::Imm16: size = SIZE_WORD; return true;
    case Operand::Reg32R: case Operand::Reg32First: case Operand::Imm32: size = SIZE_LONG; return true;
    default: return false;
    }
}

Form form_of(InstructionTable table, const InstructionRow& row)
{
    // The format text and the row's operand list are walked side by side. A piece with a '%' takes
    // the next operand from the list, while a piece without one is fixed text and takes none, so
    // the two must stay in step.
    Form f{"", table, &row, {}, 0, -1};
    const std::string_view format = row.format;
    const size_t space = format.find(' ');
    f.mnemonic = upper_case(format.substr(0, space));
    const Operand* next = row.operands;
    const Operand* const end = row.operands + ROW_OPERANDS;
    auto skips = [&]() {
        // Skip8 entries have no place in the printed text. They are counted here so that encoding
        // can put a zero byte at the same position, and so that they are not mistaken for the
        // operand of the next '%'.
        int n = 0;
        while (next < end && *next == Operand::Skip8) ++n, ++next;
        return n;
    };
    if (space != std::string_view::npos) {
        for (std::string_view text : split_at_commas(format.substr(space + 1))) {
            Piece p;
            const size_t percent = text.find('%');
            if (percent == std::string_view::npos) {
                p.text = squeeze_upper(text);
            } else {
                p.skips_before = skips();
                p.op = *next++;
                // The search starts at the '%', so letters in front of it do not count. In
                // "(0x%04X)" it passes over "04" and finds X; the rest, ")", is then compared with
                // the endings "+)" and "-)" before the opening parenthesis decides for Paren.
                p.conversion = text[text.find_first_of("sdX", percent)];
                const std::string_view after = text.substr(text.find_first_of("sdX", percent) + 1);
                p.shape = after == "+)" ? Shape::ParenInc : after == "-)" ? Shape::ParenDec
                        : text.front() == '(' ? Shape::Paren : Shape::Bare;
                int size = -1;
                // The first operand of a fixed size settles the form's size. Immediates printed
                // with %d are passed over, since their width need not be the size of the
                // operation.
                if (p.conversion != 'd' && f.implied_size < 0 && fixed_size_operand(p.op, size)) f.implied_size = size;
            }
            f.pieces.push_back(p);
        }
    }
    f.trailing_skips = skips();
    // Forms of these two tables are tried at each size in the row's size mask, so a single implied
    // size would be misleading.
    if (table == InstructionTable::Src || table == InstructionTable::Reg) f.implied_size = -1;
    return f;
}

// The index lists hold positions in forms, in table order. That order matters, because of two
// equally good encodings the one tried first is kept.
struct FormTable {
    std::vector<Form> forms;
    std::unordered_map<std::string, std::vector<int>> by_mnemonic;

    FormTable()
    {
        // [SGL] first: the shortest encodings, tried before the others.
        for (InstructionTable t : {InstructionTable::Sgl, InstructionTable::Reg, InstructionTable::Src, InstructionTable::Dst})
            for (const InstructionRow& row : instruction_rows(t)) forms.push_back(form_of(t, row));
        for (int i = 0; i < int(forms.size()); ++i) by_mnemonic[forms[i].mnemonic].push_back(i);
    }
};

const FormTable& form_table()
{
    // Built on the first call and kept until the program ends, which is why Lookup may hold plain
    // pointers into it.
    static const FormTable table;
    return table;
}

// ---------------------------------------------------------------------------
// Operand text helpers
// ---------------------------------------------------------------------------

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }


// "(...)" with the first parenthesis closing at the end: a memory operand.
bool parenthesized(std::string_view s, std::string_view& inner)
{
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    // The depth count tells "(A+B)" from "(A)+(B)". In the second the depth returns to 0 at the
    // first ')', which is not the last character, so the text is an expression and not a memory
    // operand. inner is set only when the result is true.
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
    // The name ends at a '.' although word_char accepts one. Without a name at the start the
    // result is empty, and callers check for that where it matters.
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
    // Starts below SHAPE, so that even the weakest failure is recorded.
    int severity = -1;
    std::string message;

    void note(EncodeStatus st, int sev, std::string msg)
    {
        // Strictly greater: among failures of equal severity the first one noted keeps its
        // message.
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

// A memory operand already encoded: the low nibble that joins the prefix byte, and the bytes that
// follow the prefix. The high nibble depends on table and size and is added in assemble.
struct MemoryOperand {
    bool extended = false; // 0xC0-0xC5 forms (else 0x80-0x8F register forms)
    uint8_t low = 0;       // low nibble of the prefix
    std::vector<uint8_t> bytes;
    int penalty = 0;
};

// What one try of one form at one size has gathered so far. Operands may come in any text order,
// so each leaves its part here and assemble puts the parts into byte order. A new Build is needed
// for each try, because the register bits are ORed in and would otherwise mix with those of the
// try before.
struct Build {
    int size = -1;
    uint8_t first_or = 0, second_or = 0;
    bool has_mem = false;
    MemoryOperand mem;
    // For a [REG] form one of the two is set: r_field when the register fits the 3-bit field of
    // the prefix, r_code when it needs a code byte after the prefix.
    int r_field = -1, r_code = -1; // [REG] operand register
    // Register field of a block compare pointer, used as the prefix's low nibble when the text
    // holds no other memory operand.
    int block_low = -1;
    std::vector<uint8_t> tail;
    bool has_rel = false;
    int rel_width = 0;
    // Counted from the start of tail, not of the instruction, because the prefix length is not
    // known yet when the operand is read.
    size_t rel_offset = 0;
    int64_t rel_target = 0;
    bool rel_known = true;
    int penalty = 0;
};

// Reads operand texts into a Build and makes bytes from it. It holds references only, so the
// context and the Failure must outlive it. Its bool methods return false when the form does not
// apply, in most cases after noting why.
struct Matcher {
    const ExprContext& ctx;
    uint32_t address;
    Failure& failure;

    bool shape(const std::string& why = "")
    {
        // The result is always false, so a caller can note the mismatch and leave in one
        // expression, as in "return shape()" or "k >= 0 || shape()".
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
        // A parenthesized text is refused here so that "(0x10)" cannot match an immediate slot and
        // is left to the memory and address forms, which take the parentheses off first.
        if (text.empty() || parenthesized(text, inner)) return shape();
        // A register name standing alone is not a symbol. Without this test "A" would be looked up
        // as one and reported as undefined, hiding the simple mismatch.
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

    // An unknown value fits every range, so a form is not thrown out before its symbol has a
    // value.
    static bool fits(const ExprValue& v, int64_t lo, int64_t hi) { return !v.known || (v.value >= lo && v.value <= hi); }

    // 1 when the number is written in another form than the slot prints.
    static int hex_penalty(const ExprValue& v, int digits)
    {
        // With two digits expected, 0x12 costs 0 while 0x0012 and 18 cost 1 each. A value written
        // as neither hexadecimal nor decimal, such as one from a symbol, costs nothing.
        if (v.form == LiteralForm::decimal) return 1;
        return v.form == LiteralForm::hex && v.hex_digits != digits ? 1 : 0;
    }
    static int decimal_penalty(const ExprValue& v) { return v.form == LiteralForm::hex ? 1 : 0; }

    static void put(std::vector<uint8_t>& out, int64_t v, int bytes)
    {
        // Low byte first: 0x1234 in two bytes gives 34 12. Negative numbers come out in two's
        // complement, so -2 in one byte gives FE.
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    }

    // Immediate of a width in bytes, printed with 2 x width hexadecimal digits.
    bool immediate(std::string_view text, int width, Build& b)
    {
        ExprValue v;
        if (!value(text, v)) return false;
        // Both the signed and the unsigned reading are accepted: one byte takes -128 to 255, two
        // bytes take -32768 to 65535. The 64-bit shifts are needed for a width of 4, where the
        // upper limit is 0xFFFFFFFF.
        const int64_t lo = -(int64_t(1) << (8 * width - 1)), hi = (int64_t(1) << (8 * width)) - 1;
        if (!fits(v, lo, hi)) return range("value " + std::to_string(v.value) + " does not fit in " + std::to_string(8 * width) + " bits");
        b.penalty += hex_penalty(v, 2 * width);
        put(b.tail, v.value, width);
        return true;
    }

    bool address_value(std::string_view text, int width, Build& b)
    {
        // Unlike an immediate, an address has no negative reading, so the range starts at 0.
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
        // An unknown value becomes the lower limit, which keeps the later arithmetic in range: for
        // Minc4, lo is 4 and the stored n - step is 0. The number of bytes is the same as with the
        // final value.
        out = v.known ? v.value : lo;
        return true;
    }

    static std::string hex_text(int64_t v)
    {
        // Negative values are printed as a minus sign and the magnitude, so -128 reads -0x80 and
        // not a 64-bit pattern.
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
            // A digit 1, 2 or 4 may just as well begin a plain number, so nothing is decided until
            // "--" follows it. Otherwise the text goes on to the checks below.
            std::string_view rest = trim(t.substr(1));
            if (rest.substr(0, 2) == "--") {
                const int code = code_register(trim(rest.substr(2)), SIZE_LONG);
                if (code < 0) return shape();
                // The step is ORed into the low bits of the register code as its power of two: 1
                // gives 0, 2 gives 1 and 4 gives 2. Post-increment below uses the same coding with
                // low nibble 5.
                m = MemoryOperand{true, 4, {uint8_t(code | (t[0] == '1' ? 0 : t[0] == '2' ? 1 : 2))}, 0};
                return true;
            }
        }
        // Looked for before the general register case, which would take the first '+' as the start
        // of a displacement.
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
            // Each register with a code can be used in the extended form, but only those with a
            // 3-bit field can use the shorter prefix without a code byte. A negative field
            // therefore selects the extended form here and for displacements.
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
            // The text after '+' is tried as an index register when it is one whole name. A number
            // or a symbol passes this test too, has no register code, and falls through to the
            // displacement. A reserved name that cannot be an index is refused before that.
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
            // rest still includes its sign, so "XWA -4" evaluates "-4" and needs no separate
            // subtraction.
            if (!value(rest, d)) return false;
            // The one-byte displacement is shorter and is used whenever it can be: +5 is stored as
            // 05 and -1 as FF. Beyond -128 to 127, or for a register without a field, the 16-bit
            // form below is used, marked by the low bit set in the code byte.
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
        // Each width that can hold the address is weighed, and a wider one must have a smaller
        // penalty to replace a narrower one. 0x12 takes one byte; 0x0012 costs 1 at one byte and 0
        // at two, so it takes two. The range check above ensures that three bytes always fit, so
        // best is set.
        int best = -1, best_penalty = 0;
        for (int width = 1; width <= 3; ++width) {
            if (!fits(a, 0, (int64_t(1) << (8 * width)) - 1)) continue;
            const int p = a.form == LiteralForm::hex && a.hex_digits != 2 * width ? 1 : 0;
            if (best < 0 || p < best_penalty) { best = width; best_penalty = p; }
        }
        // The low nibble names the address width: 0, 1 and 2 for one, two and three bytes.
        m = MemoryOperand{true, uint8_t(best - 1), {}, best_penalty};
        put(m.bytes, a.value, best);
        return true;
    }

    // Register of a 3-bit field at a size: into the first byte in [SGL], the second otherwise.
    bool field_operand(const Form& f, std::string_view text, int size, Build& b)
    {
        // The field is looked up at the given size, so a register of another size does not match
        // and the form is dropped.
        const int k = field_register(text, size);
        if (k < 0) return shape();
        (f.table == InstructionTable::Sgl ? b.first_or : b.second_or) |= uint8_t(k);
        return true;
    }

    // Matches one source operand with one piece of the form and adds its bits or bytes to the
    // Build. Operands that need bytes append them to tail in text order, so the pieces must be
    // handled from left to right.
    bool operand(const Form& f, const Piece& p, std::string_view text, Build& b)
    {
        // The table decides which byte receives small fields, not the operand's name. An [SGL]
        // form has no prefix, so they go into its only opcode byte; in the other tables they go
        // into the opcode after the prefix.
        uint8_t& field = f.table == InstructionTable::Sgl ? b.first_or : b.second_or;
        std::string_view inner;
        int64_t n = 0;
        if (p.op == Operand::None) return squeeze_upper(text) == p.text || shape();
        if (p.shape == Shape::Paren) {
            // The parentheses are required where the row prints them and are taken off into inner.
            // The ParenInc and ParenDec shapes keep the whole text and check it themselves.
            if (!parenthesized(text, inner)) return shape();
        } else {
            inner = text;
        }
        switch (p.op) {
        case Operand::None:
        case Operand::Skip8: return shape();
        case Operand::RegR: return field_operand(f, text, b.size, b);
        case Operand::Reg8R:
        case Operand::Reg8First: return field_operand(f, text, SIZE_BYTE, b);
        case Operand::Reg16R:
        case Operand::Reg16First: return field_operand(f, text, SIZE_WORD, b);
        case Operand::Reg32R:
        case Operand::Reg32First:
            if (p.shape == Shape::ParenInc || p.shape == Shape::ParenDec) {
                // (XHL+), (XIX-): the pointer is the prefix's register field.
                const std::string t = squeeze_upper(text);
                const char step = p.shape == Shape::ParenInc ? '+' : '-';
                if (t.size() < 4 || t.front() != '(' || t[t.size() - 2] != step || t.back() != ')') return shape();
                // For "(XHL+)" the length is 6, so three characters from position 1 are taken:
                // "XHL".
                b.block_low = field_register(t.substr(1, t.size() - 3), SIZE_LONG);
                return b.block_low >= 0 || shape();
            }
            return field_operand(f, text, SIZE_LONG, b);
        case Operand::DoubleR: {
            // The register is twice as wide as the operation. At byte size the word pairs take the
            // odd fields, so WA is 1, BC is 3, DE is 5 and HL is 7; at word size a long register
            // is used. At long size k stays -1 and the form is refused.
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
        case Operand::Regr:
            // The 3-bit field is tried first because it saves the code byte. The full code is
            // looked up only when the register has no field at this size.
            b.r_field = field_register(text, b.size);
            if (b.r_field < 0) b.r_code = code_register(text, b.size);
            return b.r_field >= 0 || b.r_code >= 0 || shape();
        case Operand::Doubler:
            // Byte size: WA BC DE HL (the odd fields) or a word register code after
            // 0xC7; word size: XWA ... XSP or a long register code after 0xD7.
            if (b.size == SIZE_BYTE) {
                static const char* const pairs[8] = {nullptr, "WA", nullptr, "BC", nullptr, "DE", nullptr, "HL"};
                for (int k = 1; k < 8; k += 2)
                    if (upper_case(text) == pairs[k]) b.r_field = k;
                if (b.r_field < 0) b.r_code = code_register(text, SIZE_WORD);
            } else {
                b.r_field = field_register(text, SIZE_LONG);
                if (b.r_field < 0) b.r_code = code_register(text, SIZE_LONG);
            }
            return b.r_field >= 0 || b.r_code >= 0 || shape();
        case Operand::Mem:
            // Printed bare after LDA, JP cc and CALL cc; the parenthesized spelling is taken there as well.
            if (p.shape == Shape::Bare && !parenthesized(text, inner)) inner = text;
            // memory notes its own reason for failing, so none is added here.
            if (inner.empty() || !memory(inner, b.mem)) return false;
            b.has_mem = true;
            b.penalty += b.mem.penalty;
            return true;
        case Operand::Imm8:
        case Operand::Imm16:
        case Operand::Imm32: {
            const int width = p.op == Operand::Imm8 ? 1 : p.op == Operand::Imm16 ? 2 : 4;
            if (p.conversion != 'd') return immediate(inner, width, b);
            // A one-byte decimal takes 0 to 255 and no negative number, unlike the hexadecimal
            // immediate above.
            if (!decimal(inner, width == 1 ? 0 : -32768, width == 1 ? 255 : 65535, n, b)) return false;
            put(b.tail, n, width);
            return true;
        }
        case Operand::Addr8: return address_value(inner, 1, b);
        case Operand::Addr16: return address_value(inner, 2, b);
        case Operand::Addr24: return address_value(inner, 3, b);
        case Operand::First3:
        case Operand::Second3:
            if (!decimal(text, 0, 7, n, b)) return false;
            field |= uint8_t(n);
            return true;
        case Operand::Count3: // INC/DEC: 8 is written as 0
            if (!decimal(text, 0, 8, n, b)) return false;
            field |= uint8_t(n & 7);
            return true;
        case Operand::Bit4:
            if (!decimal(text, 0, 15, n, b)) return false;
            put(b.tail, n, 1);
            return true;
        case Operand::Count4: // a shift count of 16 is written as 0
            if (!decimal(text, 0, 16, n, b)) return false;
            put(b.tail, n & 15, 1);
            return true;
        case Operand::Minc1:
        case Operand::Minc2:
        case Operand::Minc4: {
            const int step = p.op == Operand::Minc1 ? 1 : p.op == Operand::Minc2 ? 2 : 4;
            if (!decimal(text, step, 0xFFFF + step, n, b)) return false;
            // The text gives the full step but the encoding holds it less the operand size. For
            // Minc4, 32 is stored as 28, bytes 1C 00. This is also why the range runs from step to
            // 0xFFFF + step: what is stored then just fills 16 bits.
            put(b.tail, n - step, 2);
            return true;
        }
        case Operand::CondFirst:
        case Operand::CondSecond: {
            const int cc = condition_code(text);
            if (cc < 0) return shape();
            field |= uint8_t(cc);
            return true;
        }
        case Operand::Control: {
            // The name is looked up at the size now being tried, so a control register that does
            // not exist at that size rules out only this try.
            const int code = control_register(text, b.size);
            if (code < 0) return shape();
            put(b.tail, code, 1);
            return true;
        }
        case Operand::Rel8:
        case Operand::Rel16: {
            ExprValue v;
            if (!value(text, v)) return false;
            if (!fits(v, INT32_MIN, UINT32_MAX)) return range("target " + hex_text(v.value) + " out of range");
            b.has_rel = true;
            b.rel_width = p.op == Operand::Rel8 ? 1 : 2;
            // The displacement counts from the end of the instruction, whose length is not known
            // yet. The place is noted and zero bytes are reserved; assemble fills them in once all
            // bytes are there.
            b.rel_offset = b.tail.size();
            b.rel_target = v.value;
            b.rel_known = v.known;
            put(b.tail, 0, b.rel_width);
            return true;
        }
        }
        return shape();
    }

    // All bytes of a matched form, or false when a relative target is out of reach or the
    // first byte is not one the row stands for.
    bool assemble(const Form& f, Build& b, std::vector<uint8_t>& out)
    {
        out.clear();
        // Without a size, s is 0. That is harmless, since [REG] and [SRC] forms are always tried
        // with one and the [DST] prefixes do not depend on it.
        const int s = b.size < 0 ? 0 : b.size;
        const InstructionRow& row = *f.row;
        switch (f.table) {
        case InstructionTable::Sgl:
            out.push_back(uint8_t(row.first | b.first_or));
            break;
        case InstructionTable::Src:
        case InstructionTable::Dst: {
            const bool dst = f.table == InstructionTable::Dst;
            // [SRC] prefixes carry the size in steps of 0x10: 0x80, 0x90 and 0xA0 for register
            // forms, 0xC0, 0xD0 and 0xE0 for extended ones. [DST] has one base of each kind.
            const int reg_base = dst ? 0xB0 : 0x80 + 0x10 * s;
            const int ext_base = dst ? 0xF0 : 0xC0 + 0x10 * s;
            if (b.has_mem) {
                out.push_back(uint8_t((b.mem.extended ? ext_base : reg_base) + b.mem.low));
                out.insert(out.end(), b.mem.bytes.begin(), b.mem.bytes.end());
            } else {
                // No memory operand in the text: the block compare pointer, the pair the
                // row names ((XIX) for IS5), else (XHL) in [SRC] as CPI's pointer; RET cc
                // decodes an operand it ignores, (XWA).
                const int low = b.block_low >= 0                      ? b.block_low
                                : row.rule == FirstByteRule::Is5      ? 5
                                : dst                                 ? 0
                                                                      : 3;
                out.push_back(uint8_t(reg_base + low));
            }
            // In a prefixed table row.first is the opcode after the prefix, although it is the
            // very first byte in [SGL].
            out.push_back(uint8_t(row.first | b.second_or));
            break;
        }
        case InstructionTable::Reg:
            if (b.r_field >= 0) {
                // Field 1 gives 0xC9 at byte size and 0xD9 at word size. The other branch uses the
                // value just below field 0, 0xC7 or 0xD7, to announce a code byte.
                out.push_back(uint8_t(0xC8 + 0x10 * s + b.r_field));
            } else {
                out.push_back(uint8_t(0xC7 + 0x10 * s));
                out.push_back(uint8_t(b.r_code));
            }
            out.push_back(uint8_t(row.first | b.second_or));
            break;
        }
        // The size and register chosen may give a prefix that this row does not cover, and the
        // bytes would then mean another instruction. [SGL] forms have no prefix to check.
        if (f.table != InstructionTable::Sgl && !first_byte_fits(row.rule, out[0])) return shape();
        // Taken before the tail is added, because rel_offset counts from here.
        const size_t tail_start = out.size();
        out.insert(out.end(), b.tail.begin(), b.tail.end());
        if (b.has_rel) {
            // Displacement from the byte after the instruction, in 32-bit arithmetic.
            const uint32_t next = address + uint32_t(out.size());
            // A two-byte jump at 0x1000 to itself has next = 0x1002, so d is -2 and the byte is
            // FE. The unsigned subtraction wraps, and the cast back to signed gives the short way
            // round.
            const int64_t d = int32_t(uint32_t(b.rel_target) - next);
            const int64_t limit = b.rel_width == 1 ? 128 : 32768;
            if (b.rel_known && (d < -limit || d >= limit))
                return range("relative target " + hex_text(b.rel_target) + " out of reach (displacement " + std::to_string(d) + ")");
            // An unknown target leaves a displacement of 0 and skips the reach check above, so the
            // instruction still has its length.
            put_at(out, tail_start + b.rel_offset, b.rel_known ? d : 0, b.rel_width);
        }
        return true;
    }

    // Overwrites bytes that already exist, low byte first; the caller must have reserved them.
    static void put_at(std::vector<uint8_t>& out, size_t at, int64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(uint64_t(v) >> (8 * i));
    }
};

// "unknown", "(null)" and "???" are what the disassembler prints for bytes it
// cannot name; such a text stands for no instruction.
bool undecodable_text(std::string_view text)
{
    // Applied to the mnemonic and to the operands before any matching, since these words could
    // otherwise be taken for symbol names.
    const std::string u = upper_case(text);
    if (u.find("???") != std::string::npos || squeeze_upper(u).find("(NULL)") != std::string::npos) return true;
    for (size_t at = u.find("UNKNOWN"); at != std::string::npos; at = u.find("UNKNOWN", at + 1)) {
        // The word must stand alone. A symbol such as UNKNOWN_PORT continues with a word character
        // and is let through, and the loop goes on to the next occurrence.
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

// Looks a mnemonic up in both ways at once. The choice between them is left to the caller, and
// both pointers are null when the word is no mnemonic.
Lookup find_forms(std::string_view mnemonic)
{
    const FormTable& t = form_table();
    const std::string u = upper_case(trim(mnemonic));
    Lookup l;
    if (auto it = t.by_mnemonic.find(u); it != t.by_mnemonic.end()) l.exact = &it->second;
    if (u.size() > 2 && u[u.size() - 2] == '.') {
        const char s = u.back();
        // "LD.W" gives the size word and the base name "LD". With any other letter after the dot
        // the size stays -1 and sized stays null.
        l.suffix_size = s == 'B' ? SIZE_BYTE : s == 'W' ? SIZE_WORD : s == 'L' ? SIZE_LONG : -1;
        if (auto it = t.by_mnemonic.find(u.substr(0, u.size() - 2)); it != t.by_mnemonic.end() && l.suffix_size >= 0)
            l.sized = &it->second;
    }
    return l;
}

} // namespace

bool is_mnemonic(std::string_view word)
{
    // A word with a size suffix counts as soon as its base name exists, without checking that a
    // form of that size does.
    const Lookup l = find_forms(word);
    return l.exact || l.sized;
}

// Encodes one instruction placed at address. On success out holds the bytes; otherwise out is
// empty and error says why. min_length makes longer encodings preferred but is no guarantee: if
// every match is shorter, the longest of them is returned.
EncodeStatus encode_instruction(std::string_view mnemonic, std::string_view operands, uint32_t address,
                                const ExprContext& ctx, size_t min_length, std::vector<uint8_t>& out,
                                std::string& error)
{
    out.clear();
    if (undecodable_text(mnemonic) || undecodable_text(operands)) {
        // The question marks are escaped because two of them followed by a quote form a trigraph
        // in older C++ standards.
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
    // Shared by all tries below. Failures noted by forms that did not fit are ignored as soon as
    // any form matches.
    Failure failure;
    Matcher m{ctx, address, failure};

    bool found = false;
    int best_penalty = 0;
    std::vector<uint8_t> bytes;
    auto consider = [&](const Form& f, int suffix_size) {
        // A different number of operands rules the form out without noting a failure, as it says
        // nothing about the operands themselves.
        if (f.pieces.size() != ops.size()) return;
        // [SRC] and [REG] forms at each size they stand for; [SGL] and [DST] at the size
        // their own registers or immediate name (none: no size suffix fits them).
        const bool sized = f.table == InstructionTable::Src || f.table == InstructionTable::Reg;
        // Sized forms run through 0, 1 and 2. The others run exactly once, at their implied size,
        // which may be -1; with a suffix that -1 never equals the wanted size and the form is
        // skipped.
        for (int size = sized ? 0 : f.implied_size; size < (sized ? 3 : f.implied_size + 1); ++size) {
            if (sized && !(f.row->sizes >> size & 1)) continue;
            if (suffix_size >= 0 && size != suffix_size) continue;
            Build b;
            b.size = size;
            bool ok = true;
            for (size_t i = 0; ok && i < ops.size(); ++i) {
                const Piece& p = f.pieces[i];
                // Zero bytes stand in for the skipped ones. They must go in before the operand's
                // own bytes to keep the order in which the row fetches them.
                for (int k = 0; k < p.skips_before; ++k) b.tail.push_back(0);
                ok = m.operand(f, p, ops[i], b);
            }
            for (int k = 0; k < f.trailing_skips; ++k) b.tail.push_back(0);
            if (!ok || !m.assemble(f, b, bytes)) continue;
            // Best: fewest differences in how numbers are written, then the
            // shortest; while sizes settle, nothing shorter than min_length.
            auto better = [&]() {
                if (!found) return true;
                // With min_length 3, a 4-byte encoding beats a 2-byte one whatever their
                // penalties. If both are too short the longer wins; if both are long enough the
                // penalty decides, then the length. Equal candidates do not replace each other, so
                // the earlier form stays.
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

    // A mere shape mismatch says only that some form did not apply, so the general message below
    // is used for it. A range, symbol or syntax problem names the operand's real trouble and is
    // reported with its own status.
    if (failure.severity > SHAPE && !failure.message.empty()) {
        error = failure.message;
        return failure.status;
    }
    error = "bad operands for " + upper_case(trim(mnemonic));
    if (!ops.empty() || !operands.empty()) error += ": '" + std::string(trim(operands)) + "'";
    return EncodeStatus::bad_operands;
}
