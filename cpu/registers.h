// TLCS-900/H register file: four banks of XWA/XBC/XDE/XHL, the shared XIX/XIY/XIZ/XSP,
// PC, SR (flags, bank pointer RFP, interrupt mask IFF), F' and the halt flag.
//
//   cpu_reset();
//   write_reg_long(0, 0x1234);       // XWA of the current bank (3-bit opcode field)
//   uint8_t w = read_code_byte(0x31); // register code: W of bank 3
//
// Storage is byte-addressable little-endian, because register codes name single bytes.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "register views assume a little-endian host");

struct RegisterFile {
    // bytes 0-63: banks 0-3, each XWA, XBC, XDE, XHL; bytes 64-79: XIX, XIY, XIZ, XSP.
    uint8_t bytes[80];
    uint32_t PC;
    uint16_t SR;
    uint8_t F_alt; // F'
    bool halted;
};

extern RegisterFile regs;

// Every register code that names no register lands here.
constexpr uint32_t REGISTER_SENTINEL_VALUE = 0xCAFEBEEF;
extern uint32_t register_sentinel;

void cpu_reset();

// ---- SR fields and flags ----
enum : uint8_t { FLAG_C = 0x01, FLAG_N = 0x02, FLAG_V = 0x04, FLAG_H = 0x10, FLAG_Z = 0x40, FLAG_S = 0x80 };

// SR's low byte holds the flags, its high byte IFF and RFP. The flags are
// changed through their byte alone and RFP is read from the high byte, so the
// compiler sees that setting flags leaves the bank as it was: a handler that
// reads a register, sets flags and writes it back looks its place up once.
inline uint8_t& flag_byte() { return reinterpret_cast<uint8_t*>(&regs.SR)[0]; }
inline uint8_t sr_high_byte() { return reinterpret_cast<const uint8_t*>(&regs.SR)[1]; }

inline int S() { return (flag_byte() >> 7) & 1; }
inline int Z() { return (flag_byte() >> 6) & 1; }
inline int H() { return (flag_byte() >> 4) & 1; }
inline int V() { return (flag_byte() >> 2) & 1; }
inline int N() { return (flag_byte() >> 1) & 1; }
inline int C() { return flag_byte() & 1; }
inline void set_flag_bit(uint8_t mask, int on)
{
    uint8_t& f = flag_byte();
    f = uint8_t(on ? (f | mask) : (f & ~mask));
}
inline void set_S(int on) { set_flag_bit(FLAG_S, on); }
inline void set_Z(int on) { set_flag_bit(FLAG_Z, on); }
inline void set_H(int on) { set_flag_bit(FLAG_H, on); }
inline void set_V(int on) { set_flag_bit(FLAG_V, on); }
inline void set_N(int on) { set_flag_bit(FLAG_N, on); }
inline void set_C(int on) { set_flag_bit(FLAG_C, on); }

inline int RFP() { return sr_high_byte() & 3; }
inline void set_RFP(int n) { regs.SR = uint16_t((regs.SR & 0xF8FF) | ((n & 3) << 8)); }
inline int IFF() { return (regs.SR >> 12) & 7; }
inline void set_IFF(int n) { regs.SR = (regs.SR & 0x8FFF) | ((n & 7) << 12); }
// The mask level that interrupt priorities are compared against: IFF 1 counts as 0.
inline int interrupt_level() { int l = IFF(); return l == 1 ? 0 : l; }

// ---- raw little-endian access to register storage ----
inline uint32_t load32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
inline uint16_t load16(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// ---- bank registers: the 3-bit register field of an opcode ----
// long/word r: 0 XWA 1 XBC 2 XDE 3 XHL (current bank), 4 XIX 5 XIY 6 XIZ 7 XSP.
// Looked up by bank and field, so that a field known only at run time costs no branch.
inline constexpr uint8_t bank_long_offset[4][8] = {
    {0, 4, 8, 12, 64, 68, 72, 76},
    {16, 20, 24, 28, 64, 68, 72, 76},
    {32, 36, 40, 44, 64, 68, 72, 76},
    {48, 52, 56, 60, 64, 68, 72, 76},
};
inline uint8_t* bank_long_ptr(int r)
{
    if (__builtin_constant_p(r) && r >= 4) return &regs.bytes[64 + (r - 4) * 4];
    return &regs.bytes[bank_long_offset[RFP()][r & 7]];
}
// byte r: 0 W 1 A 2 B 3 C 4 D 5 E 6 H 7 L (all of the current bank).
inline constexpr uint8_t bank_byte_offset[4][8] = {
    {1, 0, 5, 4, 9, 8, 13, 12},
    {17, 16, 21, 20, 25, 24, 29, 28},
    {33, 32, 37, 36, 41, 40, 45, 44},
    {49, 48, 53, 52, 57, 56, 61, 60},
};
inline uint8_t* bank_byte_ptr(int r) { return &regs.bytes[bank_byte_offset[RFP()][r & 7]]; }
inline uint32_t read_reg_long(int r) { return load32(bank_long_ptr(r)); }
inline uint16_t read_reg_word(int r) { return load16(bank_long_ptr(r)); }
inline uint8_t read_reg_byte(int r) { return *bank_byte_ptr(r); }
inline void write_reg_long(int r, uint32_t v) { store32(bank_long_ptr(r), v); }
inline void write_reg_word(int r, uint16_t v) { store16(bank_long_ptr(r), v); }
inline void write_reg_byte(int r, uint8_t v) { *bank_byte_ptr(r) = v; }

inline uint32_t XSP() { return load32(&regs.bytes[76]); }
inline void set_XSP(uint32_t v) { store32(&regs.bytes[76], v); }

// ---- register codes (register_map): a pure function of (code, width, RFP) ----
// Built once as tables of pointers; invalid codes point at register_sentinel.
struct RegisterMap {
    uint8_t* byte_map[4][256];
    uint8_t* word_map[4][128];
    uint8_t* long_map[4][64];
};
extern RegisterMap register_map;

inline uint8_t* code_byte_ptr(uint8_t code) { return register_map.byte_map[RFP()][code]; }
inline uint8_t* code_word_ptr(uint8_t code) { return register_map.word_map[RFP()][code >> 1]; }
inline uint8_t* code_long_ptr(uint8_t code) { return register_map.long_map[RFP()][code >> 2]; }
inline uint8_t read_code_byte(uint8_t code) { return *code_byte_ptr(code); }
inline uint16_t read_code_word(uint8_t code) { return load16(code_word_ptr(code)); }
inline uint32_t read_code_long(uint8_t code) { return load32(code_long_ptr(code)); }
inline void write_code_byte(uint8_t code, uint8_t v) { *code_byte_ptr(code) = v; }
inline void write_code_word(uint8_t code, uint16_t v) { store16(code_word_ptr(code), v); }
inline void write_code_long(uint8_t code, uint32_t v) { store32(code_long_ptr(code), v); }
