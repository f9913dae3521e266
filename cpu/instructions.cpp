// The rows of cpu/instructions.inc without their handlers: the texts, sizes, first-byte
// rules and costs that the disassembler and the assembler read. Pure data, so the
// assembler (a build tool) links it without the interpreter.
#include "cpu/instructions.h"

#include <array>

namespace {

using enum Operand;
constexpr uint8_t ALL = SIZES_ALL, BW = SIZES_BW, B = SIZES_B, W = SIZES_W, L = SIZES_L;
constexpr FirstByteRule ANY = FirstByteRule::Any, NOT5 = FirstByteRule::Not5, IS5 = FirstByteRule::Is5,
                        ODD = FirstByteRule::Odd;

constexpr InstructionCost cost(uint8_t states, uint8_t element_states = 0) { return {states, element_states}; }
// Swaps its arguments into the order cost() takes them: REPEATS(a, b) in the cycles column becomes
// cost(b, a), so the last element's states land in states and the repeating ones in
// element_states.
#define REPEATS(element, last) last, element
// The handler argument is dropped, so no handler needs a declaration here. The trailing arguments
// fill operands, at most ROW_OPERANDS of them; unfilled places are zero, which is Operand::None.
#define VARNEL_ROW(first, last, sizes, rule, cycles, handler, format, ...)                                            \
    InstructionRow{first, last, sizes, rule, cost(cycles), format, {__VA_ARGS__}},
#define VARNEL_NO_ROW(...)

constexpr InstructionRow sgl_rows[] = {
#define SGL VARNEL_ROW
#define SRC VARNEL_NO_ROW
#define DST VARNEL_NO_ROW
#define REG VARNEL_NO_ROW
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG
};

constexpr InstructionRow src_rows[] = {
#define SGL VARNEL_NO_ROW
#define SRC VARNEL_ROW
#define DST VARNEL_NO_ROW
#define REG VARNEL_NO_ROW
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG
};

constexpr InstructionRow dst_rows[] = {
#define SGL VARNEL_NO_ROW
#define SRC VARNEL_NO_ROW
#define DST VARNEL_ROW
#define REG VARNEL_NO_ROW
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG
};

constexpr InstructionRow reg_rows[] = {
#define SGL VARNEL_NO_ROW
#define SRC VARNEL_NO_ROW
#define DST VARNEL_NO_ROW
#define REG VARNEL_ROW
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG
};

#undef VARNEL_ROW
#undef VARNEL_NO_ROW
#undef REPEATS

// Slot index: for every code of a table, the contiguous run of its rows.
struct SlotRun {
    uint16_t begin = 0, count = 0;
};

struct TableIndex {
    std::span<const InstructionRow> rows;
    std::array<SlotRun, 256> runs{};
};

constexpr TableIndex build_index(std::span<const InstructionRow> rows)
{
    TableIndex index{rows, {}};
    for (size_t i = 0; i < rows.size(); ++i) {
        // The counter is an int because last may be 0xFF: a uint8_t would wrap to 0 and the loop
        // would not end.
        for (int slot = rows[i].first; slot <= rows[i].last; ++slot) {
            SlotRun& run = index.runs[size_t(slot)];
            // Only the first row sets begin; later ones just add to the count. If rows 3 and 5
            // covered a slot but row 4 did not, the run would be 3 and 4, so rows sharing a slot
            // must stay adjacent in the list.
            if (run.count == 0) run.begin = uint16_t(i);
            ++run.count;
        }
    }
    return index;
}

// Same order as InstructionTable, whose value is the index in both lookups below.
constexpr TableIndex indexes[4] = {build_index(sgl_rows), build_index(src_rows), build_index(dst_rows),
                                   build_index(reg_rows)};

} // namespace

const char* const byte_double_names[8] = {nullptr, "WA", nullptr, "BC", nullptr, "DE", nullptr, "HL"};

std::span<const InstructionRow> instruction_rows(InstructionTable table) { return indexes[int(table)].rows; }

// A slot without rows keeps begin 0 and count 0, which gives an empty span.
std::span<const InstructionRow> instruction_forms(InstructionTable table, uint8_t slot)
{
    const TableIndex& index = indexes[int(table)];
    const SlotRun run = index.runs[slot];
    return index.rows.subspan(run.begin, run.count);
}
