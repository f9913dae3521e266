// [SRC]: instructions that read (and in the read-modify-write forms write back)
// the memory operand at effective_address, at operand_size; R is the bank
// register of the second byte's low three bits. Also the block transfer and
// block compare instructions.
#include <algorithm>
#include <cstring>

#include "core/machine.h"
#include "core/timers.h"
#include "cpu/decoder.h"
#include "cpu/execute.h"

namespace {

template<int Size> inline uint32_t get_mem() { return read_mem<Size>(effective_address); }
template<int Size> inline void set_mem(uint32_t v) { write_mem<Size>(effective_address, v); }
template<int Size> inline uint32_t get_R() { return read_R<Size>(second_opcode & 7); }
template<int Size> inline void set_R(uint32_t v) { write_R<Size>(second_opcode & 7, v); }
inline uint32_t small_amount() { return (second_opcode & 7) ? (second_opcode & 7) : 8; }

inline void not_emulated(const char* name)
{
    unimplemented(name, SRC);
    flags_wrong(name, SRC, "SZHVNC");
    timing(name, SRC);
}

void src_push()
{
    at_bw([](auto s) { push_sized<SIZE_OF(s)>(get_mem<SIZE_OF(s)>()); });
    cycle_count = 7;
}
void src_rld() { not_emulated("RLD"); }
void src_rrd() { not_emulated("RRD"); }
void src_rl() { not_emulated("RL"); }
void src_rr() { not_emulated("RR"); }

// ---- block transfer: (XDE) <- (XHL), or (XIX) <- (XIY) after a first byte with
// low nibble 5; BC counts down and V tells whether it is still non-zero ----
template<int Direction> inline void transfer_element()
{
    const bool index_pair = (first_opcode & 0xF) == 5;
    const int destination = index_pair ? 4 : 2;
    const int source = index_pair ? 5 : 3;
    at_bw([=](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t from = read_reg_long(source), to = read_reg_long(destination);
        write_mem<Size>(to, read_mem<Size>(from));
        const uint32_t step = uint32_t(Direction * (1 << Size));
        write_reg_long(destination, to + step);
        write_reg_long(source, from + step);
    });
    const uint16_t bc = uint16_t(read_reg_word(1) - 1);
    write_reg_word(1, bc);
    set_flags(FLAG_V | FLAG_H | FLAG_N, bc ? FLAG_V : 0);
}

// One element per instruction: a repeating form leaves PC on itself while BC
// is not 0 (and no memory exception came up), so it runs again as the next
// instruction and interrupts are taken between elements, as on the CPU, whose
// RETI then resumes the copy. Costs from the CPU book: LDI/LDD 8 states,
// LDIR/LDDR 7 per element and 1 more at the end (7n + 1). BC = 0 at the start
// means 65,536 elements.
template<int Direction, bool Repeat> void src_block_transfer()
{
    transfer_element<Direction>();
    if (Repeat && !memory_exception_raised && V()) {
        regs.PC = instruction_address;
        cycle_count = 7;
        block_transfer_repeating = Direction;
    } else {
        cycle_count = 8;
    }
}

} // namespace

int8_t block_transfer_repeating = 0;

// The element transfer_element does, for storage without side effects only:
// the source in internal RAM's fast range or a read page, the destination in
// internal RAM's fast range. Same bytes, registers, flags and bus states.
bool block_transfer_next_element(uint32_t& states)
{
    const int direction = block_transfer_repeating;
    block_transfer_repeating = 0;
    const bool index_pair = (first_opcode & 0xF) == 5;
    uint8_t* const source_reg = bank_long_ptr(index_pair ? 5 : 3);
    uint8_t* const destination_reg = bank_long_ptr(index_pair ? 4 : 2);
    const uint32_t from = load32(source_reg), to = load32(destination_reg);
    const bool word = operand_size == SIZE_WORD;
    const uint32_t bytes = word ? 2 : 1;
    if (!ram_fast_write(to, bytes)) return false;
    const uint8_t* in;
    uint32_t extra = 0;
    if (ram_fast_read(from, bytes)) {
        in = &internal_ram[from];
        if (word) extra = bus_extra_table[0][1][from & 1];
    } else {
        const uint8_t* page = from < 0x1000000 ? read_pages[from >> 16] : nullptr;
        if (page == nullptr) return false;
        in = page + (from & 0xFFFF);
        if (word) extra = bus_extra(from, 1);
    }
    effective_address = read_reg_long(first_opcode & 7);
    if (word) {
        uint16_t v;
        std::memcpy(&v, in, 2);
        bus_extra_states += extra + bus_extra(to, 1);
        std::memcpy(&internal_ram[to], &v, 2);
    } else {
        internal_ram[to] = *in;
    }
    const uint32_t step = uint32_t(direction * int(bytes));
    store32(destination_reg, to + step);
    store32(source_reg, from + step);
    uint8_t* const count_reg = bank_long_ptr(1);
    const uint16_t bc = uint16_t(load16(count_reg) - 1);
    store16(count_reg, bc);
    set_flags(FLAG_V | FLAG_H | FLAG_N, bc ? FLAG_V : 0);
    if (bc) {
        regs.PC = instruction_address;
        block_transfer_repeating = int8_t(direction);
        states = 7;
    } else {
        regs.PC = instruction_address + instruction_byte_count;
        states = 8;
    }
    return true;
}

namespace {

// Leading elements of a_0 = a, a_i = a_(i-1) + d whose address stays in [lo, hi]
// (a itself inside).
inline uint32_t elements_within(uint32_t a, int d, uint32_t lo, uint32_t hi)
{
    return d > 0 ? (hi - a) / uint32_t(d) + 1 : (a - lo) / uint32_t(-d) + 1;
}

// Narrows [lo, hi], the first addresses a run's elements may have, to the side
// of [first, last] that the element of `bytes` bytes at a lies on (it lies clear).
inline void keep_apart(uint32_t a, uint32_t bytes, uint32_t first, uint32_t last, uint32_t& lo, uint32_t& hi)
{
    if (a + bytes - 1 < first) hi = std::min(hi, first - bytes);
    else lo = std::max(lo, last + 1);
}

// memcpy of n bytes that do not overlap, inline for the short copies of most
// runs (between two Z80 slices): a call and the registers it saves cost more.
// Two copies that may overlap in the middle cover each span of sizes.
template<typename Chunk> inline void copy_ends(uint8_t* to, const uint8_t* from, uint32_t n)
{
    Chunk head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}
struct Bytes16 {
    uint64_t low, high;
};
inline void copy_apart(uint8_t* to, const uint8_t* from, uint32_t n)
{
    if (n > 32) std::memcpy(to, from, n);
    else if (n >= 16) copy_ends<Bytes16>(to, from, n);
    else if (n >= 8) copy_ends<uint64_t>(to, from, n);
    else if (n >= 4) copy_ends<uint32_t>(to, from, n);
    else if (n >= 2) copy_ends<uint16_t>(to, from, n);
    else *to = *from;
}

} // namespace

bool block_transfer_plan(BlockTransferPlan& plan)
{
    const int direction = block_transfer_repeating;
    const bool index_pair = (first_opcode & 0xF) == 5;
    const uint32_t from = read_reg_long(index_pair ? 5 : 3), to = read_reg_long(index_pair ? 4 : 2);
    const bool word = operand_size == SIZE_WORD;
    const uint32_t bytes = word ? 2 : 1;
    const int d = direction * int(bytes);

    // Every element of the run writes fast RAM away from the Z80's RAM and the
    // raster line register, which the timers watch: [0x100, 0x7000),
    // [0x8000, 0x8009) or (0x8009, 0xC000).
    if (!ram_fast_write(to, bytes)) return false;
    if (!(to + bytes - 1 < RASTER_LINE_REGISTER || to > RASTER_LINE_REGISTER)) return false;
    uint32_t to_lo = 0x100, to_hi = INTERNAL_RAM_SIZE - bytes;
    keep_apart(to, bytes, 0x7000, 0x7FFF, to_lo, to_hi);
    keep_apart(to, bytes, RASTER_LINE_REGISTER, RASTER_LINE_REGISTER, to_lo, to_hi);
    uint32_t n = elements_within(to, d, to_lo, to_hi);

    // ...and reads one region: fast RAM away from the Z80's RAM and the pad
    // register (whose read has effects), or one read page. Each element then
    // costs the same bus states.
    const uint8_t* page = nullptr;
    uint32_t extra = 0;
    if (ram_fast_read(from, bytes)) {
        uint32_t lo = 0x100, hi = INTERNAL_RAM_SIZE - 1;
        keep_apart(from, bytes, 0x7000, 0x7FFF, lo, hi);
        // Read effects go by an access's first address.
        keep_apart(from, 1, 0x6F82, 0x6F82, lo, hi);
        n = std::min(n, elements_within(from, d, lo, hi));
        if (word) extra = bus_extra_table[0][1][from & 1];
    } else {
        page = from < 0x1000000 ? read_pages[from >> 16] : nullptr;
        if (page == nullptr) return false;
        n = std::min(n, elements_within(from, d, from & 0xFF0000, from | 0xFFFF));
        if (word) extra = bus_extra(from, 1);
    }
    if (word) extra += bus_extra(to, 1);

    // The last element (BC 1 -> 0) ends the instruction: it is left to a step.
    const uint16_t bc = read_reg_word(1);
    if (bc < 2) return false;
    plan.elements = std::min(n, uint32_t(bc) - 1);
    plan.bus_extra = extra;
    plan.step = d;
    plan.page = page;
    plan.source = bank_long_ptr(index_pair ? 5 : 3);
    plan.destination = bank_long_ptr(index_pair ? 4 : 2);
    plan.count = bank_long_ptr(1);
    plan.address = bank_long_ptr(first_opcode & 7);
    return true;
}

void block_transfer_run(BlockTransferPlan& plan, uint32_t k)
{
    uint8_t* const source_reg = plan.source;
    uint8_t* const destination_reg = plan.destination;
    uint8_t* const count_reg = plan.count;
    const uint32_t from = load32(source_reg), to = load32(destination_reg);
    const int d = plan.step;
    const uint32_t bytes = d < 0 ? uint32_t(-d) : uint32_t(d);

    // The copy in element order: a page never overlaps RAM, RAM may overlap itself.
    const uint32_t span = k * bytes;
    const uint32_t to_first = d > 0 ? to : to - (span - bytes);
    const uint32_t from_first = d > 0 ? from : from - (span - bytes);
    if (plan.page != nullptr) {
        copy_apart(&internal_ram[to_first], plan.page + (from_first & 0xFFFF), span);
    } else if (from_first + span <= to_first || to_first + span <= from_first) {
        copy_apart(&internal_ram[to_first], &internal_ram[from_first], span);
    } else {
        for (uint32_t i = 0, f = from, t = to; i < k; ++i, f += uint32_t(d), t += uint32_t(d))
            std::memcpy(&internal_ram[t], &internal_ram[f], bytes);
    }

    // Registers as after k elements; the decoder's address as the last one set it
    // (the source register, but for first bytes outside the documented forms).
    const uint32_t last = uint32_t(d) * (k - 1);
    const uint16_t bc = load16(count_reg);
    if (plan.address == source_reg) [[likely]] {
        effective_address = from + last;
    } else {
        store32(destination_reg, to + last);
        store32(source_reg, from + last);
        store16(count_reg, uint16_t(bc - (k - 1)));
        effective_address = load32(plan.address);
    }
    store32(destination_reg, to + last + uint32_t(d));
    store32(source_reg, from + last + uint32_t(d));
    store16(count_reg, uint16_t(bc - k));
    set_flags(FLAG_V | FLAG_H | FLAG_N, FLAG_V);
    bus_extra_states = plan.bus_extra;
    plan.elements -= k;
}

namespace {

// ---- block compare of A (byte) or WA (word) with (pointer), the long bank
// register of the first byte's low three bits ----
template<int Direction> inline void compare_element()
{
    const int pointer = first_opcode & 7;
    const uint32_t p = read_reg_long(pointer);
    if (operand_size == SIZE_BYTE) {
        alu_sub<0>(read_reg_byte(1), read_byte(p), 0);
        write_reg_long(pointer, p + uint32_t(Direction));
    } else if (operand_size == SIZE_WORD) {
        alu_sub<1>(read_reg_word(0), read_word(p), 0);
        write_reg_long(pointer, p + uint32_t(2 * Direction));
    }
    const uint16_t bc = uint16_t(read_reg_word(1) - 1);
    write_reg_word(1, bc);
    set_flags(FLAG_V | FLAG_N, uint8_t((bc ? FLAG_V : 0) | FLAG_N));
}

// CPI/CPD 6 states; CPIR/CPDR 6 per element and 1 more at the end (6n + 1).
// The repeat ends on a match, BC = 0 or a memory exception.
template<int Direction, bool Repeat> void src_block_compare()
{
    compare_element<Direction>();
    if (Repeat && !memory_exception_raised && V() && !Z()) {
        regs.PC = instruction_address;
        cycle_count = 6;
    } else {
        cycle_count = Repeat ? 7 : 6;
    }
}

// ---- loads and exchange ----
void src_ld_to_absolute16()
{
    at_bw([](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t v = get_mem<Size>(); // the operand first, then the address
        write_mem<Size>(fetch_word(), v);
    });
    timing("LD16m", SRC);
}
void src_ld_R()
{
    at_bwl([](auto s) { set_R<SIZE_OF(s)>(get_mem<SIZE_OF(s)>()); });
    timing("LD", SRC);
}
void src_ex()
{
    at_bwl([](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t t = get_R<Size>();
        set_R<Size>(get_mem<Size>());
        set_mem<Size>(t);
    });
    timing("EX", SRC);
}

// ---- (mem) op #; the logical forms at long size leave only their fixed flags ----
template<AluOp Op> void src_alu_imm()
{
    static constexpr const char* names[8] = {"ADDi", "ADCi", "SUBi", "SBCi", "ANDi", "XORi", "ORi", "CPi"};
    if (operand_size == SIZE_LONG) {
        if constexpr (Op == ALU_AND) set_flags(FLAG_H | FLAG_N | FLAG_C, FLAG_H);
        else if constexpr (Op == ALU_XOR || Op == ALU_OR) set_flags(FLAG_H | FLAG_N | FLAG_C, 0);
    } else {
        at_bw([](auto s) {
            constexpr int Size = SIZE_OF(s);
            const uint32_t a = get_mem<Size>();
            const uint32_t v = alu<Op, Size>(a, fetch_imm<Size>());
            if constexpr (alu_stores(Op)) set_mem<Size>(v);
        });
    }
    timing(names[Op], SRC);
}

// ---- multiply and divide by (mem); the destination is checked before memory is read ----
template<MulDivOp Op> void src_mul_div()
{
    static constexpr const char* names[4] = {"MUL", "MULS", "DIV", "DIVS"};
    static constexpr const char* bad[4] = {"src: MUL bad 'RR' dst code", "src: MUL bad 'RR' dst code",
                                           "src: DIV bad 'RR' dst code", "src: DIVS bad 'RR' dst code"};
    const int rr = double_width_code_of_field(second_opcode & 7, operand_size);
    if (rr < 0) {
        log_unimplemented("%s", bad[Op]);
        return;
    }
    at_bw([rr](auto s) { mul_div_into_code<Op, SIZE_OF(s)>(uint8_t(rr), get_mem<SIZE_OF(s)>()); });
    timing(names[Op], SRC);
}

// ---- INC/DEC #3,(mem): memory words get flags too ----
template<bool Increment> void src_inc_dec()
{
    const uint32_t n = small_amount();
    at_bw([n](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t v = get_mem<Size>();
        set_mem<Size>(Increment ? alu_inc<Size>(v, n) : alu_dec<Size>(v, n));
    });
    timing(Increment ? "INC" : "DEC", SRC);
}

// ---- shifts and rotates of (mem) by one ----
template<ShiftOp Op> void src_shift()
{
    static constexpr const char* names[6] = {"RLC", "RRC", "SLA", "SRA", "SLL", "SRL"};
    at_bw([](auto s) { set_mem<SIZE_OF(s)>(alu_shift<Op, SIZE_OF(s)>(get_mem<SIZE_OF(s)>(), 1)); });
    timing(names[Op], SRC);
}

// ---- the ALU groups: R op (mem) and (mem) op R ----
template<AluOp Op> void src_alu_R_mem()
{
    static constexpr const char* names[8] = {"ADDRm", "ADCRm", "SUBRm", "SBCRm", nullptr, "XORRm", "ORRm", "CPRm"};
    at_bwl([](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t v = alu<Op, Size>(get_R<Size>(), get_mem<Size>());
        if constexpr (alu_stores(Op)) set_R<Size>(v);
    });
    if constexpr (Op == ALU_AND) cycle_count = 8; // AND R,(mem) has exact timing
    else timing(names[Op], SRC);
}
template<AluOp Op> void src_alu_mem_R()
{
    static constexpr const char* names[8] = {"ADDmR", "ADCmR", "SUBmR", "SBCmR", "ANDmR", "XORmR", "ORmR", "CPmR"};
    at_bwl([](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t v = alu<Op, Size>(get_mem<Size>(), get_R<Size>());
        if constexpr (alu_stores(Op)) set_mem<Size>(v);
    });
    timing(names[Op], SRC);
}

constexpr std::array<Handler, 256> build_src_table()
{
    TableBuild t;
#define SRC(first, last, sizes, rule, cycles, handler, ...) put_handler(t, first, last, handler, #handler);
#define SGL(...)
#define DST(...)
#define REG(...)
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG
    return finish_table(t, &src_unknown);
}

} // namespace

constinit const std::array<Handler, 256> src_table = build_src_table();
