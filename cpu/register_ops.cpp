// [REG]: instructions on the register r named by register_code (the prefix's
// default register or the code byte after 0xC7/0xD7/0xE7), at operand_size;
// R is the bank register of the second byte's low three bits.
#include "cpu/control_registers.h"
#include "cpu/decoder.h"

namespace {

template<int Size> inline uint32_t get_r() { return read_code<Size>(register_code); }
template<int Size> inline void set_r(uint32_t v) { write_code<Size>(register_code, v); }
template<int Size> inline uint32_t get_R() { return read_R<Size>(R_field); }
template<int Size> inline void set_R(uint32_t v) { write_R<Size>(R_field, v); }

// Shift counts and bit numbers: the low four bits, a count of 0 meaning 16.
inline int shift_count(uint8_t v) { return (v & 0xF) ? (v & 0xF) : 16; }
// Register field 1 is A. A = 0x23 gives a count of 3, while A = 0x20 has a zero low nibble and
// gives 16.
inline int count_from_A() { return shift_count(read_reg_byte(1)); }
// Unlike a shift count, 0 stays 0 here, because bit 0 is a valid bit number. A = 0x1A names bit
// 10, which only a word register has.
inline int bit_from_A() { return read_reg_byte(1) & 0xF; }
// INC/DEC #3: the field 0 means 8.
inline uint32_t small_amount() { return (second_opcode & 7) ? (second_opcode & 7) : 8; }

// An unimplemented instruction: notices only, in the fixed order.
inline void not_emulated(const char* name, const char* flags)
{
    unimplemented(name, REG);
    // Handlers pass nullptr where no flag notice is due, as MULA and MINC2 do.
    if (flags) flags_wrong(name, REG, flags);
    timing(name, REG);
}

// ---- loads, stack, complement, negate ----
void reg_ld_imm()
{
    at_bwl([](auto s) { set_r<SIZE_OF(s)>(fetch_imm<SIZE_OF(s)>()); });
    timing("LDi", REG);
}
void reg_push()
{
    // r is read before push_sized moves the stack pointer, so pushing XSP stores the value it had
    // before the push.
    at_bwl([](auto s) { push_sized<SIZE_OF(s)>(get_r<SIZE_OF(s)>()); });
    timing("PUSH", REG);
}
void reg_pop()
{
    // The pop, with its change to XSP, is complete before r is written, so popping into XSP leaves
    // the popped value there.
    at_bwl([](auto s) { set_r<SIZE_OF(s)>(pop_sized<SIZE_OF(s)>()); });
    timing("POP", REG);
}
void reg_cpl()
{
    // The long form leaves the register unchanged and only sets H and N.
    if (operand_size == SIZE_LONG) set_flags(FLAG_H | FLAG_N, FLAG_H | FLAG_N);
    else at_bw([](auto s) { set_r<SIZE_OF(s)>(alu_cpl<SIZE_OF(s)>(get_r<SIZE_OF(s)>())); });
    timing("CPL", REG);
}
void reg_neg()
{
    // Negation is 0 - r with no borrow in, so the flags are those of a subtraction. A byte of 0x01
    // becomes 0xFF.
    at_bw([](auto s) { set_r<SIZE_OF(s)>(alu_sub<SIZE_OF(s)>(0, get_r<SIZE_OF(s)>(), 0)); });
    timing("NEG", REG);
}

// ---- multiply and divide by an immediate ----
// The destination is the prefix's register code (0xC7 at byte size, 0xD7 at
// word size), otherwise the double-width register of the first byte's field.
int immediate_mul_div_destination()
{
    // The low three bits of 0xC7 and 0xD7 are 7, so without this test these forms would be taken
    // for field 7 instead of the code that follows them.
    if ((operand_size == SIZE_BYTE && first_opcode == 0xC7) || (operand_size == SIZE_WORD && first_opcode == 0xD7))
        return register_code;
    // The result can be negative when the field has no double-width register. Callers must test
    // for that before they narrow it to uint8_t.
    return double_width_code_of_field(first_opcode & 7, operand_size);
}

// Op indexes both string tables, so their entries must stay in the order of MulDivOp.
template<MulDivOp Op> void reg_mul_div_imm()
{
    static constexpr const char* names[4] = {"MULi", "MULSi", "DIVi", "DIVSi"};
    static constexpr const char* bad[4] = {"reg: MULi bad 'rr' dst code", "reg: MULSi bad 'rr' dst code",
                                           "reg: DIVi bad 'rr' dst code", "reg: DIVSi bad 'rr' dst code"};
    const int rr = immediate_mul_div_destination();
    if (rr < 0) { // the immediate is left unread
        log_unimplemented("%s", bad[Op]);
        return;
    }
    // The immediate has the operand's width while rr names a register twice as wide, so a byte
    // immediate works on a word destination.
    at_bw([rr](auto s) { mul_div_into_code<Op, SIZE_OF(s)>(uint8_t(rr), fetch_imm<SIZE_OF(s)>()); });
    timing(names[Op], REG);
}

// ---- multiply and divide by r, into RR of the second byte's field ----
template<MulDivOp Op> void reg_mul_div_r()
{
    static constexpr const char* names[4] = {"MUL", "MULS", "DIV", "DIVS"};
    static constexpr const char* bad[4] = {"reg: MUL bad 'RR' dst code", "reg: MUL bad 'RR' dst code",
                                           "reg: DIV bad 'RR' dst code", "reg: DIVS bad 'RR' dst code"};
    const int rr = double_width_code_of_field(R_field, operand_size);
    if (rr < 0) {
        log_unimplemented("%s", bad[Op]);
        return;
    }
    // r is the multiplier or divisor at operand size. The wider register named by rr supplies the
    // other operand and takes the result.
    at_bw([rr](auto s) { mul_div_into_code<Op, SIZE_OF(s)>(uint8_t(rr), get_r<SIZE_OF(s)>()); });
    timing(names[Op], REG);
}

// ---- unimplemented rows; their operand bytes are still consumed ----
void reg_link() { fetch_word(); not_emulated("LINK", "SZHVNC"); }
void reg_unlk() { not_emulated("UNLK", "SZHVNC"); }
void reg_bs1f() { not_emulated("BS1F", "SZHVNC"); }
void reg_bs1b() { not_emulated("BS1B", "SZHVNC"); }
void reg_mirr() { not_emulated("MIRR", "SZHVNC"); }
void reg_mula() { not_emulated("MULA", nullptr); }
// Without this fetch PC would stop on the immediate, which would then be decoded as the next
// instruction.
void reg_andcf_imm() { fetch_byte(); not_emulated("ANDCFi", "C"); }
void reg_orcf_imm() { fetch_byte(); not_emulated("ORCFi", "C"); }
void reg_xorcf_imm() { fetch_byte(); not_emulated("XORCFi", "C"); }
// The forms that take their bit number from A have no byte after the opcode, so they fetch
// nothing.
void reg_andcf_a() { not_emulated("ANDCFA", "C"); }
void reg_orcf_a() { not_emulated("ORCFA", "C"); }
void reg_xorcf_a() { not_emulated("XORCFA", "C"); }
void reg_tset() { fetch_byte(); not_emulated("TSET", "SZHVNC"); }
void reg_minc2() { fetch_word(); not_emulated("MINC2", nullptr); }
void reg_minc4() { fetch_word(); not_emulated("MINC4", nullptr); }
void reg_mdec1() { fetch_word(); not_emulated("MDEC1", nullptr); }
void reg_mdec2() { fetch_word(); not_emulated("MDEC2", nullptr); }
void reg_mdec4() { fetch_word(); not_emulated("MDEC4", nullptr); }
void reg_rl_imm() { fetch_byte(); not_emulated("RLi", "SZHVNC"); }
void reg_rr_imm() { fetch_byte(); not_emulated("RRi", "SZHVNC"); }
void reg_rl_a() { not_emulated("RLA", "SZHVNC"); }
void reg_rr_a() { not_emulated("RRA", "SZHVNC"); }

// ---- decimal adjust, extension, PAA, MINC1 ----
// DAA works on the byte named by the code whatever the prefix's size.
void reg_daa()
{
    write_code_byte(register_code, alu_daa(read_code_byte(register_code)));
    timing("DAA", REG);
}
void reg_extz()
{
    // Clears the upper half of the register: word 0xAB34 becomes 0x0034. A byte operand is left as
    // it is.
    if (operand_size == SIZE_WORD) set_r<1>(get_r<1>() & 0x00FF);
    else if (operand_size == SIZE_LONG) set_r<2>(get_r<2>() & 0x0000FFFF);
    timing("EXTZ", REG);
}
void reg_exts()
{
    // The sign comes from the top bit of the lower half, and the old upper half is lost: word
    // 0x1280 becomes 0xFF80, and long 0x00018000 becomes 0xFFFF8000.
    if (operand_size == SIZE_WORD) set_r<1>(uint32_t(sign_extend<0>(get_r<1>())));
    else if (operand_size == SIZE_LONG) set_r<2>(uint32_t(sign_extend<1>(get_r<2>())));
    timing("EXTS", REG);
}
void reg_paa()
{
    // Rounds an odd value up to the next even one, so 0x1001 becomes 0x1002 and 0x1002 stays. Byte
    // size is switched off by the first template argument.
    at_sizes<false, true, true>([](auto s) {
        const uint32_t v = get_r<SIZE_OF(s)>();
        if (v & 1) set_r<SIZE_OF(s)>(v + 1);
    });
    timing("PAA", REG);
}
void reg_minc1()
{
    const uint16_t m = fetch_word(); // read at every size
    if (operand_size == SIZE_WORD) set_r<1>(alu_minc1(uint16_t(get_r<1>()), m));
    timing("MINC1", REG);
}

// ---- DJNZ: the displacement is read at every size ----
void reg_djnz()
{
    // Sign extension to 32 bits lets a plain unsigned add jump backwards: 0xFE becomes 0xFFFFFFFE,
    // which moves PC by -2. Once this byte is fetched PC is past the instruction, and the jump
    // counts from there.
    const uint32_t d = uint32_t(int32_t(int8_t(fetch_byte())));
    at_bw([d](auto s) {
        constexpr int Size = SIZE_OF(s);
        // The mask makes the counter wrap at its own width. A byte counter of 0 becomes 0xFF and
        // still jumps, so a loop entered with 0 runs 256 times.
        const uint32_t v = (get_r<Size>() - 1) & Width<Size>::mask;
        set_r<Size>(v);
        if (v != 0) regs.PC += d;
    });
    timing("DJNZ", REG);
}

// ---- bit operations on r; a byte register has no bits 8-15 ----
template<int Size> inline bool has_bit(int n) { return Size != 0 || n < 8; }

// The first four values index the name table in reg_bit_imm, so they must keep their order and
// stay in front.
enum BitOp { BIT_RES, BIT_SET, BIT_CHG, BIT_TEST, BIT_LDCF, BIT_STCF };
// n must be 0-15. Callers mask it with 0xF, which also keeps the shift below within range.
template<BitOp Op> inline void bit_op_on_r(int n)
{
    if (operand_size == SIZE_LONG) { // long registers: only BIT leaves a trace
        if constexpr (Op == BIT_TEST) set_flags(FLAG_H | FLAG_N, FLAG_H);
        return;
    }
    at_bw([n](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t v = get_r<Size>();
        if (!has_bit<Size>(n)) {
            // BIT reports a missing bit as 0 by setting Z. The other operations do nothing here,
            // so LDCF leaves C as it was.
            if constexpr (Op == BIT_TEST) set_flags(FLAG_Z | FLAG_H | FLAG_N, FLAG_Z | FLAG_H);
            return;
        }
        const uint32_t bit = 1u << n;
        // With v = 0x05 and n = 2, bit is 0x04: RES and CHG store 0x01, SET stores 0x05 again, BIT
        // clears Z and LDCF sets C.
        if constexpr (Op == BIT_RES) set_r<Size>(v & ~bit);
        else if constexpr (Op == BIT_SET) set_r<Size>(v | bit);
        else if constexpr (Op == BIT_CHG) set_r<Size>(v ^ bit);
        else if constexpr (Op == BIT_TEST) set_flags(FLAG_Z | FLAG_H | FLAG_N, uint8_t((v & bit ? 0 : FLAG_Z) | FLAG_H));
        else if constexpr (Op == BIT_LDCF) set_flags(FLAG_C, v & bit ? FLAG_C : 0);
        else set_r<Size>(C() ? (v | bit) : (v & ~bit));
    });
}
// The bit-number byte belongs to the byte and word forms only.
inline bool reads_bit_number() { return operand_size != 2; }

void reg_ldcf_imm()
{
    if (reads_bit_number()) bit_op_on_r<BIT_LDCF>(fetch_byte() & 0xF);
    cycle_count = 4;
}
void reg_stcf_imm()
{
    if (reads_bit_number()) bit_op_on_r<BIT_STCF>(fetch_byte() & 0xF);
    timing("STCFi", REG);
}
void reg_ldcf_a()
{
    // No size check is needed in the A forms: they have no operand byte to skip, and bit_op_on_r
    // itself returns early at long size.
    bit_op_on_r<BIT_LDCF>(bit_from_A());
    cycle_count = 4;
}
void reg_stcf_a()
{
    bit_op_on_r<BIT_STCF>(bit_from_A());
    timing("STCFA", REG);
}
template<BitOp Op> void reg_bit_imm()
{
    static constexpr const char* names[4] = {"RES", "SET", "CHG", "BIT"};
    // At long size no byte follows, but the call is still made with a dummy bit number so that BIT
    // can set H and clear N.
    if (reads_bit_number()) bit_op_on_r<Op>(fetch_byte() & 0xF);
    else bit_op_on_r<Op>(0);
    timing(names[Op], REG);
}

// ---- control registers (micro-DMA) ----
void reg_ldc_store()
{
    const uint8_t c = fetch_byte();
    // Store and load are named from the control register's side: this copies r into it, and
    // reg_ldc_load copies it back into r.
    at_bwl([c](auto s) { control_register_store(c, SIZE_OF(s), get_r<SIZE_OF(s)>()); });
    cycle_count = 8;
}
void reg_ldc_load()
{
    const uint8_t c = fetch_byte();
    at_bwl([c](auto s) { set_r<SIZE_OF(s)>(control_register_load(c, SIZE_OF(s))); });
    cycle_count = 8;
}

// ---- INC/DEC #3: flags only on byte registers ----
template<bool Increment> void reg_inc_dec()
{
    const uint32_t n = small_amount();
    at_bwl([n](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t v = get_r<Size>();
        // Word and long sums are made in 32 bits and cut to the operand's width when written, so
        // DEC by 1 of word 0 stores 0xFFFF.
        if constexpr (Size == SIZE_BYTE) set_r<0>(Increment ? alu_inc<0>(v, n) : alu_dec<0>(v, n));
        else set_r<Size>(Increment ? v + n : v - n);
    });
    timing(Increment ? "INC" : "DEC", REG);
}

void reg_scc()
{
    const uint32_t v = condition_true(second_opcode) ? 1 : 0;
    // The whole operand is written, so a word register ends as 0x0000 or 0x0001 with no old upper
    // byte left.
    at_bw([v](auto s) { set_r<SIZE_OF(s)>(v); });
    timing("SCC", REG);
}

// ---- the ALU groups: R = R op r, r = r op #, CP r,#3 ----
template<AluOp Op> void reg_alu_R_r()
{
    // Indexed by AluOp, so the order of the names must match that enum.
    static constexpr const char* names[8] = {"ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"};
    at_bwl([](auto s) {
        constexpr int Size = SIZE_OF(s);
        // R is the left operand, so SUB computes R - r. The call also sets the flags, which is all
        // that remains of an operation whose result is not stored.
        const uint32_t v = alu<Op, Size>(get_R<Size>(), get_r<Size>());
        if constexpr (alu_stores(Op)) set_R<Size>(v);
    });
    timing(names[Op], REG);
}
template<AluOp Op> void reg_alu_imm()
{
    static constexpr const char* names[8] = {"ADDi", "ADCi", "SUBi", "SBCi", "ANDi", "XORi", "ORi", "CPi"};
    at_bwl([](auto s) {
        constexpr int Size = SIZE_OF(s);
        const uint32_t v = alu<Op, Size>(get_r<Size>(), fetch_imm<Size>());
        if constexpr (alu_stores(Op)) set_r<Size>(v);
    });
    timing(names[Op], REG);
}
void reg_cp_r3()
{
    // The field is used as it stands, 0-7, so 0 compares with 0 and not with 8 as in INC and DEC.
    // The result is dropped and only the flags count.
    at_bw([](auto s) { alu<ALU_CP, SIZE_OF(s)>(get_r<SIZE_OF(s)>(), second_opcode & 7); });
    timing("CPr3", REG);
}

// ---- register moves ----
void reg_ld_R_r()
{
    at_bwl([](auto s) { set_R<SIZE_OF(s)>(get_r<SIZE_OF(s)>()); });
    timing("LDRr", REG);
}
void reg_ld_r_R()
{
    at_bwl([](auto s) { set_r<SIZE_OF(s)>(get_R<SIZE_OF(s)>()); });
    timing("LDrR", REG);
}
void reg_ld_r3()
{
    // The value 0-7 fills the full operand width, so the long form also clears the upper bits.
    at_bwl([](auto s) { set_r<SIZE_OF(s)>(second_opcode & 7); });
    timing("LDr3", REG);
}
void reg_ex()
{
    at_bwl([](auto s) {
        constexpr int Size = SIZE_OF(s);
        // Both values are read before either write. Otherwise the second write would only give
        // back what the first had just stored.
        const uint32_t a = get_R<Size>(), b = get_r<Size>();
        set_R<Size>(b);
        set_r<Size>(a);
    });
    timing("EX", REG);
}

// ---- shifts and rotates; SLA and SLL by an immediate have exact timing ----
template<ShiftOp Op> inline void shift_r(int k)
{
    at_bwl([k](auto s) { set_r<SIZE_OF(s)>(alu_shift<Op, SIZE_OF(s)>(get_r<SIZE_OF(s)>(), k)); });
}
// The two null names belong to SLA and SLL, which take the cycle_count branch and never look up a
// name.
template<ShiftOp Op> void reg_shift_imm()
{
    static constexpr const char* names[6] = {"RLCi", "RRCi", nullptr, "SRAi", nullptr, "SRLi"};
    shift_r<Op>(shift_count(fetch_byte()));
    if constexpr (Op == SHIFT_SLA || Op == SHIFT_SLL) cycle_count = 8;
    else timing(names[Op], REG);
}
template<ShiftOp Op> void reg_shift_a()
{
    static constexpr const char* names[6] = {"RLCA", "RRCA", "SLAA", "SRAA", "SLLA", "SRLA"};
    // All six operations report through timing here, so this table needs a name in each slot,
    // unlike the immediate form's.
    shift_r<Op>(count_from_A());
    timing(names[Op], REG);
}

constexpr std::array<Handler, 256> build_reg_table()
{
    TableBuild t;
#define REG(first, last, sizes, rule, cycles, handler, ...) put_handler(t, first, last, handler, #handler);
// The instruction list is shared by the four opcode tables. Defining the other groups' macros as
// empty drops their rows and leaves only the REG ones.
#define SGL(...)
#define SRC(...)
#define DST(...)
#include "cpu/instructions.inc"
#undef SGL
#undef SRC
#undef DST
#undef REG
    // Opcodes that no row claims are given reg_unknown, so dispatch needs no null test.
    return finish_table(t, &reg_unknown);
}

} // namespace

// constinit forces the table to be built at compile time, so it is complete before any dynamic
// initialiser runs.
constinit const std::array<Handler, 256> reg_table = build_reg_table();
