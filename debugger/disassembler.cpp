/*
 * Turns the instruction at the CPU's PC into one listing line of address, text and quoted bytes.
 * It reads through the CPU's fetch functions, so decoding moves PC and fills the instruction byte
 * record, from which the dump is printed. A grouped first byte is followed by its addressing
 * bytes, then by a second byte that picks candidate rows; the first row that accepts the size and
 * first byte is rendered, fetching the operands still left. disassemble_at wraps this step and
 * puts PC and the record back afterwards.
 */
#include "debugger/disassembler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/fetch.h"
#include "cpu/instructions.h"
#include "cpu/register_names.h"
#include "debugger/quiet_reads.h"
#include "debugger/symbols.h"

namespace {

constexpr int LINE_TEXT_COLUMN = 32; // address (8 characters) plus a 24-character text column
constexpr int TEXT_CAPACITY = 96;    // longer than any text the tables can produce

// Decoding state of one instruction.
struct Decoding {
    uint8_t first = 0;
    uint8_t second = 0;
    int size = SIZE_BYTE;
    bool extended = false;     // r came from a register code byte (0xC7, 0xD7, 0xE7)
    uint8_t register_code = 0; // that code
    // Text of the memory operand, or the name of r when extended is set. It is seeded with the
    // unknown text before decoding, so a form that decode_operand does not recognise still prints
    // something.
    char operand[TEXT_CAPACITY];
};

// The register lookups give null for codes that name no register, and a null must not reach a %s
// conversion.
const char* named(const char* name) { return name ? name : UNNAMED_REGISTER_TEXT; }

// The operand text that the first byte calls for, fetching its bytes.
void decode_operand(Decoding& d)
{
    char* out = d.operand;
    const int field = d.first & 7;
    // In 0x80 to 0xBF the low three bits are a long register and bit 3 adds a signed displacement
    // byte. 0x8A is field 2 with bit 3 set, so a following 0xFE means XDE with displacement -2.
    if (d.first >= 0x80 && d.first < 0xC0) {
        const char* base = field_register_names[SIZE_LONG][field];
        if (d.first & 8)
            std::snprintf(out, TEXT_CAPACITY, MEM_DISPLACEMENT_FORMAT, base, int(int8_t(fetch_byte())));
        else
            std::snprintf(out, TEXT_CAPACITY, "%s", base);
        return;
    }
    if (d.first < 0xC0) return;
    // From 0xC0 up the low nibble selects the form. Values 8 to 15 fetch nothing here: r sits in
    // the low three bits, where operand_register finds it.
    switch (d.first & 0xF) {
    case 0: address_operand_text(out, TEXT_CAPACITY, fetch_byte(), 2); break;
    case 1: address_operand_text(out, TEXT_CAPACITY, fetch_word(), 4); break;
    case 2: address_operand_text(out, TEXT_CAPACITY, fetch_24(), 6); break;
    case 3: {
        // The upper six bits are a long register slot and the lower two the form. For m = 0xE1 the
        // slot is 0x38, which is XWA, and form 1 adds a signed 16-bit displacement.
        const uint8_t m = fetch_byte();
        const char* reg = named(long_register_name(m >> 2));
        switch (m & 3) {
        case 0: std::snprintf(out, TEXT_CAPACITY, "%s", reg); break;
        case 1: std::snprintf(out, TEXT_CAPACITY, MEM_DISPLACEMENT_FORMAT, reg, int(int16_t(fetch_word()))); break;
        case 3: {
            // Base and index are fetched in separate statements because C++ leaves the evaluation
            // order of call arguments open. Bit 2 of m makes the index a word register instead of
            // a byte register.
            const uint8_t base = fetch_byte();
            const uint8_t index = fetch_byte();
            const char* index_name = (m & 4) ? word_register_name(index >> 1) : byte_register_name(index);
            std::snprintf(out, TEXT_CAPACITY, MEM_INDEXED_FORMAT, named(long_register_name(base >> 2)),
                          named(index_name));
            break;
        }
        default: break; // 10 selects no addressing form
        }
        break;
    }
    case 4:
    case 5: {
        const uint8_t m = fetch_byte();
        // Only 0 to 2 index the format arrays; 3 leaves the operand text unknown, with its byte
        // already consumed.
        if ((m & 3) == 3) break;
        const char* const* forms = (d.first & 0xF) == 4 ? MEM_PREDECREMENT_FORMATS : MEM_POSTINCREMENT_FORMATS;
        std::snprintf(out, TEXT_CAPACITY, forms[m & 3], named(long_register_name(m >> 2)));
        break;
    }
    case 7: {
        if (d.first == 0xF7) break; // LDX, a single-byte-table instruction
        const uint8_t c = fetch_byte();
        d.extended = true;
        // The raw code is kept besides the name because double_of_r must shift it differently to
        // name the wider register.
        d.register_code = c;
        const char* name = d.first == 0xC7   ? byte_register_name(c)
                           : d.first == 0xD7 ? word_register_name(c >> 1)
                                             : long_register_name(c >> 2);
        std::snprintf(out, TEXT_CAPACITY, "%s", named(name));
        break;
    }
    default: break;
    }
}

// The operand register r of a [REG] instruction.
const char* operand_register(const Decoding& d)
{
    // For first byte 0xD9 the size is word and the field is 1, giving BC.
    return d.extended ? d.operand : field_register_names[d.size][d.first & 7];
}

// Double-width destination of MUL, MULS, DIV, DIVS named from the R field.
const char* double_of_R(const Decoding& d)
{
    const int k = d.second & 7;
    if (d.size == SIZE_BYTE) return byte_double_names[k] ? byte_double_names[k] : INVALID_DOUBLE_TEXT;
    if (d.size == SIZE_WORD) return field_register_names[SIZE_LONG][k];
    return INVALID_DOUBLE_TEXT;
}

// Double-width destination of the immediate forms, named from r. An extended register
// code names it directly, as the CPU decodes it; an even byte field keeps its own name.
const char* double_of_r(const Decoding& d)
{
    const int k = d.first & 7;
    if (d.size == SIZE_BYTE) {
        // Dropping the lowest bit turns a byte code into its word slot: 0xE0 and 0xE1 both give
        // 0x70, which is WA.
        if (d.extended) return named(word_register_name(d.register_code >> 1));
        return byte_double_names[k] ? byte_double_names[k] : INVALID_DOUBLE_TEXT; // even k: no such form
    }
    if (d.size == SIZE_WORD) {
        if (d.extended) return named(long_register_name(d.register_code >> 2));
        return field_register_names[SIZE_LONG][k];
    }
    return INVALID_DOUBLE_TEXT;
}

// One evaluated operand. Text is borrowed, from the name tables or from the Decoding, so it must
// not outlive the render call.
struct Shown {
    const char* text; // null for a number
    uint32_t value;
    bool address;     // an address or jump target: its text comes from address_operand_text
};

// Fetches the operands of a row in order and formats its text.
void render(const InstructionRow& row, const Decoding& d, char* out)
{
    Shown shown[ROW_OPERANDS];
    int count = 0;
    // Row order is fetch order, so it must follow the byte order of the instruction. All fetching
    // ends before any text is written.
    for (Operand op : row.operands) {
        Shown s{nullptr, 0, false};
        switch (op) {
        case Operand::None: continue;
        case Operand::Mem: s.text = d.operand; break;
        case Operand::RegR: s.text = field_register_names[d.size][d.second & 7]; break;
        case Operand::Reg8R: s.text = field_register_names[SIZE_BYTE][d.second & 7]; break;
        case Operand::Reg16R: s.text = field_register_names[SIZE_WORD][d.second & 7]; break;
        case Operand::Reg32R: s.text = field_register_names[SIZE_LONG][d.second & 7]; break;
        case Operand::Regr: s.text = operand_register(d); break;
        case Operand::Reg8First: s.text = field_register_names[SIZE_BYTE][d.first & 7]; break;
        case Operand::Reg16First: s.text = field_register_names[SIZE_WORD][d.first & 7]; break;
        case Operand::Reg32First: s.text = field_register_names[SIZE_LONG][d.first & 7]; break;
        case Operand::DoubleR: s.text = double_of_R(d); break;
        case Operand::Doubler: s.text = double_of_r(d); break;
        case Operand::CondFirst: s.text = condition_names[d.first & 0xF]; break;
        case Operand::CondSecond: s.text = condition_names[d.second & 0xF]; break;
        case Operand::First3: s.value = d.first & 7; break;
        case Operand::Second3:
        case Operand::Count3: s.value = d.second & 7; break;
        case Operand::Bit4:
        case Operand::Count4: s.value = fetch_byte() & 0xF; break;
        case Operand::Imm8: s.value = fetch_byte(); break;
        case Operand::Imm16: s.value = fetch_word(); break;
        case Operand::Imm32: s.value = fetch_long(); break;
        case Operand::Addr8: s.value = fetch_byte(); s.address = true; break;
        case Operand::Addr16: s.value = fetch_word(); s.address = true; break;
        case Operand::Addr24: s.value = fetch_24(); s.address = true; break;
        // Targets count from the next instruction and stay 32-bit, so a wrap shows all digits.
        case Operand::Rel8: { const int32_t disp = int8_t(fetch_byte()); s.value = regs.PC + uint32_t(disp); s.address = true; break; }
        case Operand::Rel16: { const int32_t disp = int16_t(fetch_word()); s.value = regs.PC + uint32_t(disp); s.address = true; break; }
        case Operand::Control: s.text = named(control_register_name(fetch_byte(), d.size)); break;
        // The instruction stores the count less the step, so a stored 7 shows as 8 here. The sum
        // is 32 bits wide, so 0xFFFF gives 65536 and does not wrap to 0.
        case Operand::Minc1: s.value = fetch_word() + 1u; break;
        case Operand::Minc2: s.value = fetch_word() + 2u; break;
        case Operand::Minc4: s.value = fetch_word() + 4u; break;
        // The byte is consumed, so it appears in the dump and PC moves on, but it takes no
        // conversion in the format.
        case Operand::Skip8: fetch_byte(); continue;
        }
        shown[count++] = s;
    }

    // Copy the format, replacing each conversion by the next shown operand.
    int next = 0;
    size_t used = 0;
    // Appends as much as fits and keeps one byte free for the terminator, which is written once at
    // the end of render.
    const auto put = [&](const char* piece) {
        const size_t n = std::strlen(piece);
        const size_t room = TEXT_CAPACITY - 1 - used;
        const size_t take = n < room ? n : room;
        std::memcpy(out + used, piece, take);
        used += take;
    };
    for (const char* p = row.format; *p;) {
        if (*p != '%') {
            const char c[2] = {*p++, 0};
            put(c);
            continue;
        }
        // Holds a single conversion for snprintf. For "%04X" the scan stops at len 3, four
        // characters are copied and p moves on by four. The length limit leaves room for the
        // conversion letter and the terminator.
        char conversion_spec[16];
        size_t len = 0;
        while (p[len] && !std::strchr("sdX", p[len]) && len < sizeof conversion_spec - 2) ++len;
        const char conversion = p[len];
        std::memcpy(conversion_spec, p, len + 1);
        conversion_spec[len + 1] = 0;
        p += conversion ? len + 1 : len;
        char piece[TEXT_CAPACITY];
        piece[0] = 0;
        // A conversion without an operand left prints as nothing.
        if (next < count) {
            const Shown& s = shown[next++];
            if (conversion == 's')
                std::snprintf(piece, sizeof piece, conversion_spec, s.text ? s.text : "");
            else if (conversion == 'd')
                std::snprintf(piece, sizeof piece, conversion_spec, int(s.value));
            else if (conversion == 'X' && s.address && used >= 2 && std::memcmp(out + used - 2, "0x", 2) == 0) {
                // The whole "0x..." of an address is the address text's.
                used -= 2;
                // The width is read back from the conversion: "%04X" gives 4. With "JP " left in
                // out, address 0x1234 becomes "JP 0x1234", or "JP " and the symbol name if there
                // is one.
                address_operand_text(piece, sizeof piece, s.value, std::atoi(conversion_spec + 1));
            } else if (conversion == 'X')
                std::snprintf(piece, sizeof piece, conversion_spec, unsigned(s.value));
        }
        put(piece);
    }
    out[used] = 0;
}

void disassemble_text(char* text)
{
    Decoding d;
    std::snprintf(d.operand, TEXT_CAPACITY, "%s", UNKNOWN_TEXT);
    std::snprintf(text, TEXT_CAPACITY, "%s", UNKNOWN_TEXT);

    d.first = fetch_byte();
    const FirstByteGroup group = first_byte_group(d.first);
    if (group.group == Group::None) {
        // Single-byte instructions use their first row without a size check. A first byte without
        // rows keeps the unknown text and has consumed one byte.
        const std::span<const InstructionRow> rows = instruction_forms(InstructionTable::Sgl, d.first);
        if (!rows.empty()) render(rows.front(), d, text);
        return;
    }

    d.size = group.size;
    // Addressing bytes lie between the first and second byte, so this must run before the next
    // fetch. In C1 34 12 20 the address 0x1234 is read first, then 0x20 selects the row.
    decode_operand(d);
    d.second = fetch_byte();
    const InstructionTable table = table_of(group.group);
    const std::span<const InstructionRow> rows = instruction_forms(table, d.second);
    if (rows.empty()) {
        const char* format = table == InstructionTable::Src   ? UNKNOWN_SRC_FORMAT
                             : table == InstructionTable::Dst ? UNKNOWN_DST_FORMAT
                                                              : UNKNOWN_REG_FORMAT;
        std::snprintf(text, TEXT_CAPACITY, format, unsigned(d.second));
        return;
    }
    for (const InstructionRow& row : rows) {
        if (row_handles(row, d.size, d.first)) {
            render(row, d, text);
            return;
        }
    }
    // A code without a form for this size or first byte keeps "unknown"; the CPU
    // consumes no more than its bytes so far there either.
}

} // namespace

std::string disassemble()
{
    char address[16];
    std::snprintf(address, sizeof address, "%06X: ", unsigned(regs.PC));
    // Must be cleared before the first fetch, or bytes of an earlier instruction would show up in
    // the dump. The address above is likewise taken before fetching moves PC.
    instruction_byte_count = 0;
    char text[TEXT_CAPACITY];
    disassemble_text(text);

    std::string line = address;
    line += text;
    // Pads but never cuts: a longer text pushes the dump to the right.
    if (line.size() < size_t(LINE_TEXT_COLUMN)) line.resize(LINE_TEXT_COLUMN, ' ');
    line += '"';
    for (int i = 0; i < instruction_byte_count; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X ", unsigned(instruction_bytes[i]));
        line += byte;
    }
    // With no bytes recorded, back() would be the opening quote, so the closing one is appended
    // instead.
    if (instruction_byte_count > 0) line.back() = '"'; // the last separator closes the dump
    else line += '"';
    return line;
}

Disassembly disassemble_at(uint32_t& address, DisassemblyReads reads)
{
    const uint32_t saved_pc = regs.PC;
    uint8_t saved_bytes[INSTRUCTION_RECORD_SIZE];
    std::memcpy(saved_bytes, instruction_bytes, sizeof saved_bytes);
    const uint8_t saved_count = instruction_byte_count;

    Disassembly d;
    {
        const QuietReads quiet(reads == DisassemblyReads::Logged);
        regs.PC = address;
        d.line = disassemble();
        d.unreadable = quiet.unmapped();
        // PC now stands after the instruction; it has to be copied out before the saved value
        // returns.
        address = regs.PC;
    }
    regs.PC = saved_pc;
    std::memcpy(instruction_bytes, saved_bytes, sizeof saved_bytes);
    instruction_byte_count = saved_count;
    return d;
}

// Output is cut to fit size. The digit count is a minimum: with 4, 0x80 prints as 0x0080, while a
// larger value shows all its digits.
void address_operand_text(char* out, size_t size, uint32_t address, int digits)
{
    // A loaded symbol names the address (debugger/symbols.h).
    if (const char* name = symbol_at(address)) std::snprintf(out, size, "%s", name);
    else std::snprintf(out, size, "0x%0*X", digits, unsigned(address));
}
