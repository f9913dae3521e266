// execute_instruction, the memory-operand and register-code decoding of the
// prefix bytes, and the three second-level dispatchers.
#include "cpu/decoder.h"

#include "cpu/execute.h"

// Handlers take no arguments and return nothing, so these globals carry the decoded operands to
// them. A nested `execute_instruction` would overwrite them.
uint8_t first_opcode;
uint8_t second_opcode;
uint32_t effective_address;
uint8_t register_code;
uint8_t operand_size;
uint8_t R_field;
uint8_t cycle_count;
uint32_t instruction_address;

namespace {

// Evaluates the conditions for each flag byte ahead of time, so a test is one lookup and a shift.
// Exactly one of bits cc and cc + 8 is set: with only Z set, conditions 2, 3 and 6 hold, plus the
// negations 8, 9, 12, 13 and 15, giving 0xB34C.
constexpr std::array<uint16_t, 256> build_condition_masks()
{
    std::array<uint16_t, 256> masks{};
    for (int f = 0; f < 256; ++f) {
        const bool s = f & FLAG_S, z = f & FLAG_Z, v = f & FLAG_V, c = f & FLAG_C;
        // cc 0-7; cc 8-15 are their negations (F/T, LT/GE, LE/GT, ...).
        const bool low[8] = {false, s != v, (s != v) || z, c || z, v, s, z, c};
        uint16_t m = 0;
        for (int cc = 0; cc < 8; ++cc) {
            if (low[cc]) m |= uint16_t(1u << cc);
            else m |= uint16_t(1u << (cc + 8));
        }
        masks[f] = m;
    }
    return masks;
}

} // namespace

constinit const std::array<uint16_t, 256> condition_masks = build_condition_masks();

uint8_t execute_instruction()
{
    // Only what every instruction reads: the byte record and the states. The
    // operand address, second byte and register code are set by the prefixes
    // whose handlers read them.
    cycle_count = 0;
    const uint32_t pc = regs.PC;
    instruction_address = pc;
    // A halted CPU fetches nothing and leaves PC where it is; the call still reports one state.
    if (regs.halted) [[unlikely]] {
        instruction_byte_count = 0;
        cycle_count = 1;
        return 1;
    }
    uint8_t op;
    // With a directly readable page, the first byte is taken and recorded here by hand; otherwise
    // `fetch_byte` gets it. Either way PC is already past that byte when the handler runs, and
    // `instruction_address` still holds the start.
    if (const uint8_t* page = window_page(pc)) [[likely]] {
        instruction_window = page + (pc & 0xFFFF);
        op = instruction_window[0];
        regs.PC = pc + 1;
        instruction_bytes[0] = op;
        instruction_byte_count = 1;
    } else {
        instruction_byte_count = 0;
        op = fetch_byte();
    }
    first_opcode = op;
    sgl_table[op]();
    // The slow path above never assigns the window, so it relies on this null; a leftover pointer
    // would still refer to the previous instruction's bytes.
    instruction_window = nullptr;
    return cycle_count ? cycle_count : 8;
}

// ---- unknown instructions: only the bytes already fetched are consumed ----
void sgl_unknown() { log_unimplemented("\nUnknown [single] instruction %02X", first_opcode); }
// The second-level tables report `second_opcode`, stored just before dispatch. `sgl_unknown`
// prints the first byte because the second would be left from an earlier instruction.
void src_unknown() { log_unimplemented("\nUnknown [src] instruction %02X", second_opcode); }
void dst_unknown() { log_unimplemented("\nUnknown [dst] instruction %02X", second_opcode); }
void reg_unknown() { log_unimplemented("\nUnknown [reg] instruction %02X", second_opcode); }

namespace {

// Long register of a register code for the extended and step modes.
inline uint8_t* code_long(uint8_t code) { return code_long_ptr(code & 0xFC); }

template<int Mode> inline void decode_memory_operand()
{
    if constexpr (Mode == MODE_R32) {
        effective_address = read_reg_long(first_opcode & 7);
    } else if constexpr (Mode == MODE_R32_D8) {
        const int8_t d = int8_t(fetch_byte());
        effective_address = read_reg_long(first_opcode & 7) + uint32_t(int32_t(d));
    } else if constexpr (Mode == MODE_ABS8) {
        effective_address = fetch_byte();
    } else if constexpr (Mode == MODE_ABS16) {
        effective_address = fetch_word();
    } else if constexpr (Mode == MODE_ABS24) {
        effective_address = fetch_24();
    } else if constexpr (Mode == MODE_EXTENDED) {
        // The low two bits of m choose the form and the upper six name the register, which is why
        // `code_long` masks with 0xFC.
        const uint8_t m = fetch_byte();
        switch (m & 3) {
        case 0:
            effective_address = load32(code_long(m));
            break;
        case 1: {
            const int16_t d = int16_t(fetch_word());
            effective_address = load32(code_long(m)) + uint32_t(int32_t(d));
            break;
        }
        case 2: // no such form: the address is 0
            effective_address = 0;
            break;
        default: {
            // Base and index codes follow m in that order. Bit 2 of m picks the index width: 0x07
            // reads a word, 0x03 a byte.
            const uint8_t base = fetch_byte();
            const uint8_t index = fetch_byte();
            // The index register is signed (the CPU book's addressing table):
            // (XWA+BC) with BC = 0xFFF0 reaches XWA - 16.
            const uint32_t offset = (m & 4) ? uint32_t(int32_t(int16_t(read_code_word(index))))
                                            : uint32_t(int32_t(int8_t(read_code_byte(index))));
            effective_address = load32(code_long(base)) + offset;
            break;
        }
        }
    } else {
        const uint8_t m = fetch_byte();
        if ((m & 3) == 3) { // no such step: nothing happens, the address is 0
            effective_address = 0;
            return;
        }
        // The step is 1, 2 or 4 and comes from m, not from the operand size. With m = 0xE6 the
        // register code is 0xE4 and the step 4: from 0x1000, pre-decrement uses and stores 0xFFC,
        // while post-increment uses 0x1000 and stores 0x1004.
        const uint32_t step = 1u << (m & 3);
        uint8_t* reg = code_long(m);
        const uint32_t value = load32(reg);
        if constexpr (Mode == MODE_PRE_DEC) {
            // The register changes before the second byte is dispatched, so a handler that reads
            // the same register sees the stepped value.
            store32(reg, value - step);
            effective_address = value - step;
        } else {
            effective_address = value;
            store32(reg, value + step);
        }
    }
}

template<int Size> inline void src_dispatch(uint8_t second)
{
    second_opcode = second;
    operand_size = Size;
    src_table[second]();
}

// Unlike `src_dispatch`, this leaves `operand_size` as an earlier instruction set it, so a [DST]
// handler can't take its size from there.
inline void dst_dispatch(uint8_t second)
{
    second_opcode = second;
    dst_table[second]();
}

template<int Group> inline void second_dispatch(uint8_t second)
{
    if constexpr (Group == GROUP_DST) dst_dispatch(second);
    else src_dispatch<Group>(second);
}

// Default operand registers of 0xC8-0xCF (byte) and 0xD8-0xDF/0xE8-0xEF (word, long).
constexpr uint8_t default_byte_codes[8] = {0xE1, 0xE0, 0xE5, 0xE4, 0xE9, 0xE8, 0xED, 0xEC};
// Word and long share these codes: 0xD9 and 0xE9 both have index 1 and name 0xE4.
constexpr uint8_t default_word_codes[8] = {0xE0, 0xE4, 0xE8, 0xEC, 0xF0, 0xF4, 0xF8, 0xFC};

// `register_code` must be set before this runs, since in the 0xC7 forms its byte precedes the
// second opcode in the instruction stream.
template<int Size> inline void reg_dispatch()
{
    second_opcode = fetch_byte();
    operand_size = Size;
    R_field = second_opcode & 7;
    reg_table[second_opcode]();
}

} // namespace

// The forms whose second byte follows an 8- or 16-bit operand fetch both at once.
template<int Group, int Mode> void memory_prefix()
{
    if constexpr (Mode == MODE_R32_D8) {
        // The first byte fetched is the low one: 0x20FE means displacement -2 and second opcode
        // 0x20. The displacement is sign-extended, so a base of 0x1000 gives 0xFFE.
        const uint16_t v = fetch_two_bytes();
        effective_address = read_reg_long(first_opcode & 7) + uint32_t(int32_t(int8_t(v)));
        second_dispatch<Group>(uint8_t(v >> 8));
    } else if constexpr (Mode == MODE_ABS8) {
        const uint16_t v = fetch_two_bytes();
        effective_address = v & 0xFF;
        second_dispatch<Group>(uint8_t(v >> 8));
    } else if constexpr (Mode == MODE_ABS16) {
        // Two address bytes and the second opcode arrive as one value: 0x201234 splits into
        // address 0x1234 and opcode 0x20.
        const uint32_t v = fetch_24();
        effective_address = v & 0xFFFF;
        second_dispatch<Group>(uint8_t(v >> 16));
    } else {
        // The operand must be decoded first, because the extended form varies in length and the
        // second opcode comes after its last byte.
        decode_memory_operand<Mode>();
        second_dispatch<Group>(fetch_byte());
    }
}

template<int Size> void reg_prefix_code()
{
    register_code = fetch_byte();
    reg_dispatch<Size>();
}

// The register comes from the low three bits of the first byte, so no code byte is fetched and the
// instruction is one byte shorter than with `reg_prefix_code`.
template<int Size> void reg_prefix_default()
{
    register_code = (Size == SIZE_BYTE ? default_byte_codes : default_word_codes)[first_opcode & 7];
    reg_dispatch<Size>();
}

// The header declares these instances `extern template`, so other files emit no code for them and
// link to the ones here. Dropping one leaves its users with an unresolved symbol.
template void reg_prefix_code<SIZE_BYTE>();
template void reg_prefix_code<SIZE_WORD>();
template void reg_prefix_code<SIZE_LONG>();
template void reg_prefix_default<SIZE_BYTE>();
template void reg_prefix_default<SIZE_WORD>();
template void reg_prefix_default<SIZE_LONG>();
#define VARNEL_MEMORY_PREFIX_INSTANCES(group)                                                                         \
    template void memory_prefix<group, MODE_R32>();                                                                   \
    template void memory_prefix<group, MODE_R32_D8>();                                                                \
    template void memory_prefix<group, MODE_ABS8>();                                                                  \
    template void memory_prefix<group, MODE_ABS16>();                                                                 \
    template void memory_prefix<group, MODE_ABS24>();                                                                 \
    template void memory_prefix<group, MODE_EXTENDED>();                                                              \
    template void memory_prefix<group, MODE_PRE_DEC>();                                                               \
    template void memory_prefix<group, MODE_POST_INC>();
// Groups 0-2 double as the [SRC] operand size and 3 is `GROUP_DST`; a new memory mode needs a line
// in this macro and in the header's.
VARNEL_MEMORY_PREFIX_INSTANCES(0)
VARNEL_MEMORY_PREFIX_INSTANCES(1)
VARNEL_MEMORY_PREFIX_INSTANCES(2)
VARNEL_MEMORY_PREFIX_INSTANCES(3)
#undef VARNEL_MEMORY_PREFIX_INSTANCES
