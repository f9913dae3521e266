/*
 * Holds the instruction texts as four row tables, one for single-byte instructions and three for
 * the groups that a prefix byte opens, together with the register and condition names they need. A
 * caller first classifies the first byte with first_byte_group, then asks text_forms for the rows
 * of a code, and chooses among them by size and first-byte nibble. That lookup goes through an
 * index of 256 runs per table, built once from the rows on first use. Everything handed out points
 * into static data, so callers own nothing and may keep the pointers.
 */
#include "debugger/disassembler_tables.h"

#include <array>

namespace {

using enum Operand;
// Fourth column of a row: the low nibble that the first byte must have. In these tables only the
// block transfers 0x10 to 0x13 of [SRC] restrict it, with 3 for the XDE/XHL pair and 5 for
// XIX/XIY; all other rows accept any first byte.
constexpr int8_t ANY = ANY_FIRST_NIBBLE;
// Third column of a row: the operand sizes it covers. Where the immediate's width depends on the
// size, a code has one row per size, since both the format and the operand differ: [REG] 0x03
// prints two digits from Imm8 for bytes, four from Imm16 for words and eight from Imm32 for longs.
// A size that no row covers has no text, such as long for [REG] 0x08.
constexpr uint8_t ALL = SIZES_ALL, BW = SIZES_BW, B = SIZES_B, W = SIZES_W, L = SIZES_L;

// clang-format off

// [SGL]: the first byte. The group prefixes (0x80-0xF5 except the 0x?6 bytes) have no rows
// here; first_byte_group sends them on.
constexpr TextRow sgl_rows[] = {
    {0x00, 0x00, ALL, ANY, "NOP", {}},
    {0x01, 0x01, ALL, ANY, "NORMAL", {}},
    {0x02, 0x02, ALL, ANY, "PUSH SR", {}},
    {0x03, 0x03, ALL, ANY, "POP SR", {}},
    {0x04, 0x04, ALL, ANY, "MAX", {}},
    {0x05, 0x05, ALL, ANY, "HALT", {}},
    {0x06, 0x06, ALL, ANY, "EI %d", {Imm8}},
    {0x07, 0x07, ALL, ANY, "RETI", {}},
    {0x08, 0x08, ALL, ANY, "LD (0x%02X),0x%02X", {Imm8, Imm8}},
    {0x09, 0x09, ALL, ANY, "PUSH 0x%02X", {Imm8}},
    {0x0A, 0x0A, ALL, ANY, "LD.w (0x%02X),0x%04X", {Imm8, Imm16}},
    {0x0B, 0x0B, ALL, ANY, "PUSH 0x%04X", {Imm16}},
    {0x0C, 0x0C, ALL, ANY, "INCF", {}},
    {0x0D, 0x0D, ALL, ANY, "DECF", {}},
    {0x0E, 0x0E, ALL, ANY, "RET", {}},
    {0x0F, 0x0F, ALL, ANY, "RETD %d", {Imm16}},
    {0x10, 0x10, ALL, ANY, "RCF", {}},
    {0x11, 0x11, ALL, ANY, "SCF", {}},
    {0x12, 0x12, ALL, ANY, "CCF", {}},
    {0x13, 0x13, ALL, ANY, "ZCF", {}},
    {0x14, 0x14, ALL, ANY, "PUSH A", {}},
    {0x15, 0x15, ALL, ANY, "POP A", {}},
    {0x16, 0x16, ALL, ANY, "EX F,F'", {}},
    {0x17, 0x17, ALL, ANY, "LDF 0x%02X", {Imm8}},
    {0x18, 0x18, ALL, ANY, "PUSH F", {}},
    {0x19, 0x19, ALL, ANY, "POP F", {}},
    {0x1A, 0x1A, ALL, ANY, "JP 0x%04X", {Imm16}},
    {0x1B, 0x1B, ALL, ANY, "JP 0x%06X", {Imm24}},
    {0x1C, 0x1C, ALL, ANY, "CALL 0x%04X", {Imm16}},
    {0x1D, 0x1D, ALL, ANY, "CALL 0x%06X", {Imm24}},
    {0x1E, 0x1E, ALL, ANY, "CALR 0x%06X", {Rel16}},
    {0x20, 0x27, ALL, ANY, "LD %s,0x%02X", {Reg8First, Imm8}},
    {0x28, 0x2F, ALL, ANY, "PUSH %s", {Reg16First}},
    {0x30, 0x37, ALL, ANY, "LD %s,0x%04X", {Reg16First, Imm16}},
    {0x38, 0x3F, ALL, ANY, "PUSH %s", {Reg32First}},
    {0x40, 0x47, ALL, ANY, "LD %s,0x%08X", {Reg32First, Imm32}},
    {0x48, 0x4F, ALL, ANY, "POP %s", {Reg16First}},
    {0x58, 0x5F, ALL, ANY, "POP %s", {Reg32First}},
    {0x60, 0x6F, ALL, ANY, "JR %s,0x%06X", {CondFirst, Rel8}},
    {0x70, 0x7F, ALL, ANY, "JRL %s,0x%06X", {CondFirst, Rel16}},
    // LDX carries five bytes: only the second (address) and fourth (value) mean anything.
    {0xF7, 0xF7, ALL, ANY, "LDX (0x%02X),0x%02X", {Skip8, Imm8, Skip8, Imm8, Skip8}},
    {0xF8, 0xFF, ALL, ANY, "SWI %d", {First3}},
};

// [SRC]: memory source, sized by the first byte.
constexpr TextRow src_rows[] = {
    {0x04, 0x04, ALL, ANY, "PUSH (%s)", {Mem}},
    {0x06, 0x06, ALL, ANY, "RLD A,(%s)", {Mem}},
    {0x07, 0x07, ALL, ANY, "RRD A,(%s)", {Mem}},
    // Block transfers take their register pair from the first byte's low nibble.
    {0x10, 0x10, B, 3, "LDI (XDE+),(XHL+)", {}},
    {0x10, 0x10, W, 3, "LDI.w (XDE+),(XHL+)", {}},
    {0x10, 0x10, B, 5, "LDI (XIX+),(XIY+)", {}},
    {0x10, 0x10, W, 5, "LDI.w (XIX+),(XIY+)", {}},
    {0x11, 0x11, B, 3, "LDIR (XDE+),(XHL+)", {}},
    {0x11, 0x11, W, 3, "LDIR.w (XDE+),(XHL+)", {}},
    {0x11, 0x11, B, 5, "LDIR (XIX+),(XIY+)", {}},
    {0x11, 0x11, W, 5, "LDIR.w (XIX+),(XIY+)", {}},
    {0x12, 0x12, B, 3, "LDD (XDE-),(XHL-)", {}},
    {0x12, 0x12, W, 3, "LDD.w (XDE-),(XHL-)", {}},
    {0x12, 0x12, B, 5, "LDD (XIX-),(XIY-)", {}},
    {0x12, 0x12, W, 5, "LDD.w (XIX-),(XIY-)", {}},
    {0x13, 0x13, B, 3, "LDDR (XDE-),(XHL-)", {}},
    {0x13, 0x13, W, 3, "LDDR.w (XDE-),(XHL-)", {}},
    {0x13, 0x13, B, 5, "LDDR (XIX-),(XIY-)", {}},
    {0x13, 0x13, W, 5, "LDDR.w (XIX-),(XIY-)", {}},
    {0x14, 0x14, ALL, ANY, "CPI", {}},
    // Block compares use the long register of the first byte's field as the pointer.
    {0x15, 0x15, B, ANY, "CPIR A,(%s+)", {Reg32First}},
    {0x15, 0x15, W, ANY, "CPIR.w WA,(%s+)", {Reg32First}},
    {0x16, 0x16, B, ANY, "CPD A,(%s-)", {Reg32First}},
    {0x16, 0x16, W, ANY, "CPD.w WA,(%s-)", {Reg32First}},
    {0x17, 0x17, B, ANY, "CPDR A,(%s-)", {Reg32First}},
    {0x17, 0x17, W, ANY, "CPDR.w WA,(%s-)", {Reg32First}},
    {0x19, 0x19, ALL, ANY, "LD (0x%04X),(%s)", {Imm16, Mem}},
    {0x20, 0x27, ALL, ANY, "LD %s,(%s)", {RegR, Mem}},
    {0x30, 0x37, ALL, ANY, "EX (%s),%s", {Mem, RegR}},
    // The memory-immediate ALU forms have a space after the comma.
    {0x38, 0x38, B, ANY, "ADD (%s), 0x%02X", {Mem, Imm8}},
    {0x38, 0x38, W, ANY, "ADD (%s), 0x%04X", {Mem, Imm16}},
    {0x39, 0x39, B, ANY, "ADC (%s), 0x%02X", {Mem, Imm8}},
    {0x39, 0x39, W, ANY, "ADC (%s), 0x%04X", {Mem, Imm16}},
    {0x3A, 0x3A, B, ANY, "SUB (%s), 0x%02X", {Mem, Imm8}},
    {0x3A, 0x3A, W, ANY, "SUB (%s), 0x%04X", {Mem, Imm16}},
    {0x3B, 0x3B, B, ANY, "SBC (%s), 0x%02X", {Mem, Imm8}},
    {0x3B, 0x3B, W, ANY, "SBC (%s), 0x%04X", {Mem, Imm16}},
    {0x3C, 0x3C, B, ANY, "AND (%s), 0x%02X", {Mem, Imm8}},
    {0x3C, 0x3C, W, ANY, "AND (%s), 0x%04X", {Mem, Imm16}},
    {0x3D, 0x3D, B, ANY, "XOR (%s), 0x%02X", {Mem, Imm8}},
    {0x3D, 0x3D, W, ANY, "XOR (%s), 0x%04X", {Mem, Imm16}},
    {0x3E, 0x3E, B, ANY, "OR (%s), 0x%02X", {Mem, Imm8}},
    {0x3E, 0x3E, W, ANY, "OR (%s), 0x%04X", {Mem, Imm16}},
    {0x3F, 0x3F, B, ANY, "CP (%s), 0x%02X", {Mem, Imm8}},
    {0x3F, 0x3F, W, ANY, "CP (%s), 0x%04X", {Mem, Imm16}},
    {0x40, 0x47, ALL, ANY, "MUL %s,(%s)", {DoubleR, Mem}},
    {0x48, 0x4F, ALL, ANY, "MULS %s,(%s)", {DoubleR, Mem}},
    {0x50, 0x57, ALL, ANY, "DIV %s,(%s)", {DoubleR, Mem}},
    {0x58, 0x5F, ALL, ANY, "DIVS %s,(%s)", {DoubleR, Mem}},
    {0x60, 0x67, BW, ANY, "INC %d,(%s)", {Second3, Mem}},
    {0x68, 0x6F, BW, ANY, "DEC %d,(%s)", {Second3, Mem}},
    {0x78, 0x78, ALL, ANY, "RLC (%s)", {Mem}},
    {0x79, 0x79, ALL, ANY, "RRC (%s)", {Mem}},
    {0x7A, 0x7A, ALL, ANY, "RL (%s)", {Mem}},
    {0x7B, 0x7B, ALL, ANY, "RR (%s)", {Mem}},
    {0x7C, 0x7C, ALL, ANY, "SLA (%s)", {Mem}},
    {0x7D, 0x7D, ALL, ANY, "SRA (%s)", {Mem}},
    {0x7E, 0x7E, ALL, ANY, "SLL (%s)", {Mem}},
    {0x7F, 0x7F, ALL, ANY, "SRL (%s)", {Mem}},
    {0x80, 0x87, ALL, ANY, "ADD %s,(%s)", {RegR, Mem}},
    {0x88, 0x8F, ALL, ANY, "ADD (%s),%s", {Mem, RegR}},
    {0x90, 0x97, ALL, ANY, "ADC %s,(%s)", {RegR, Mem}},
    {0x98, 0x9F, ALL, ANY, "ADC (%s),%s", {Mem, RegR}},
    {0xA0, 0xA7, ALL, ANY, "SUB %s,(%s)", {RegR, Mem}},
    {0xA8, 0xAF, ALL, ANY, "SUB (%s),%s", {Mem, RegR}},
    {0xB0, 0xB7, ALL, ANY, "SBC %s,(%s)", {RegR, Mem}},
    {0xB8, 0xBF, ALL, ANY, "SBC (%s),%s", {Mem, RegR}},
    {0xC0, 0xC7, ALL, ANY, "AND %s,(%s)", {RegR, Mem}},
    {0xC8, 0xCF, ALL, ANY, "AND (%s),%s", {Mem, RegR}},
    {0xD0, 0xD7, ALL, ANY, "XOR %s,(%s)", {RegR, Mem}},
    {0xD8, 0xDF, ALL, ANY, "XOR (%s),%s", {Mem, RegR}},
    {0xE0, 0xE7, ALL, ANY, "OR %s,(%s)", {RegR, Mem}},
    {0xE8, 0xEF, ALL, ANY, "OR (%s),%s", {Mem, RegR}},
    {0xF0, 0xF7, ALL, ANY, "CP %s,(%s)", {RegR, Mem}},
    {0xF8, 0xFF, ALL, ANY, "CP (%s),%s", {Mem, RegR}},
};

// [DST]: memory destination; each row has its own size.
constexpr TextRow dst_rows[] = {
    {0x00, 0x00, ALL, ANY, "LD (%s),0x%02X", {Mem, Imm8}},
    {0x02, 0x02, ALL, ANY, "LD (%s),0x%04X", {Mem, Imm16}},
    {0x04, 0x04, ALL, ANY, "POP.b (%s)", {Mem}},
    {0x05, 0x05, ALL, ANY, "POP.w (%s)", {Mem}},
    {0x14, 0x14, ALL, ANY, "LD.b (%s),(0x%04X)", {Mem, Imm16}},
    {0x16, 0x16, ALL, ANY, "LD.w (%s),(0x%04X)", {Mem, Imm16}},
    {0x20, 0x27, ALL, ANY, "LDA %s,%s", {Reg16R, Mem}},
    {0x28, 0x28, ALL, ANY, "ANDCF A,(%s)", {Mem}},
    {0x29, 0x29, ALL, ANY, "ORCF A,(%s)", {Mem}},
    {0x2A, 0x2A, ALL, ANY, "XORCF A,(%s)", {Mem}},
    {0x2B, 0x2B, ALL, ANY, "LDCF A,(%s)", {Mem}},
    {0x2C, 0x2C, ALL, ANY, "STCF A,(%s)", {Mem}},
    {0x30, 0x37, ALL, ANY, "LDA %s,%s", {Reg32R, Mem}},
    {0x40, 0x47, ALL, ANY, "LD (%s),%s", {Mem, Reg8R}},
    {0x50, 0x57, ALL, ANY, "LD (%s),%s", {Mem, Reg16R}},
    {0x60, 0x67, ALL, ANY, "LD (%s),%s", {Mem, Reg32R}},
    {0x80, 0x87, ALL, ANY, "ANDCF %d,(%s)", {Second3, Mem}},
    {0x88, 0x8F, ALL, ANY, "ORCF %d,(%s)", {Second3, Mem}},
    {0x90, 0x97, ALL, ANY, "XORCF %d,(%s)", {Second3, Mem}},
    {0x98, 0x9F, ALL, ANY, "LDCF %d,(%s)", {Second3, Mem}},
    {0xA0, 0xA7, ALL, ANY, "STCF %d,(%s)", {Second3, Mem}},
    {0xA8, 0xAF, ALL, ANY, "TSET %d,(%s)", {Second3, Mem}},
    {0xB0, 0xB7, ALL, ANY, "RES %d,(%s)", {Second3, Mem}},
    {0xB8, 0xBF, ALL, ANY, "SET %d,(%s)", {Second3, Mem}},
    {0xC0, 0xC7, ALL, ANY, "CHG %d,(%s)", {Second3, Mem}},
    {0xC8, 0xCF, ALL, ANY, "BIT %d,(%s)", {Second3, Mem}},
    {0xD0, 0xDF, ALL, ANY, "JP %s,%s", {CondSecond, Mem}},
    {0xE0, 0xEF, ALL, ANY, "CALL %s,%s", {CondSecond, Mem}},
    {0xF0, 0xFF, ALL, ANY, "RET %s", {CondSecond}},
};

// [REG]: register operand r, sized by the first byte; R is the second byte's field.
constexpr TextRow reg_rows[] = {
    {0x03, 0x03, B, ANY, "LD %s,0x%02X", {Regr, Imm8}},
    {0x03, 0x03, W, ANY, "LD %s,0x%04X", {Regr, Imm16}},
    {0x03, 0x03, L, ANY, "LD %s,0x%08X", {Regr, Imm32}},
    {0x04, 0x04, ALL, ANY, "PUSH %s", {Regr}},
    {0x05, 0x05, ALL, ANY, "POP %s", {Regr}},
    {0x06, 0x06, ALL, ANY, "CPL %s", {Regr}},
    {0x07, 0x07, ALL, ANY, "NEG %s", {Regr}},
    {0x08, 0x08, B, ANY, "MUL %s,0x%02X", {Doubler, Imm8}},
    {0x08, 0x08, W, ANY, "MUL %s,0x%04X", {Doubler, Imm16}},
    {0x09, 0x09, B, ANY, "MULS %s,0x%02X", {Doubler, Imm8}},
    {0x09, 0x09, W, ANY, "MULS %s,0x%04X", {Doubler, Imm16}},
    {0x0A, 0x0A, B, ANY, "DIV %s,0x%02X", {Doubler, Imm8}},
    {0x0A, 0x0A, W, ANY, "DIV %s,0x%04X", {Doubler, Imm16}},
    {0x0B, 0x0B, B, ANY, "DIVS %s,0x%02X", {Doubler, Imm8}},
    {0x0B, 0x0B, W, ANY, "DIVS %s,0x%04X", {Doubler, Imm16}},
    {0x0C, 0x0C, ALL, ANY, "LINK %s,%d", {Regr, Imm16}},
    {0x0D, 0x0D, ALL, ANY, "UNLK %s", {Regr}},
    {0x0E, 0x0E, ALL, ANY, "BS1F A,%s", {Regr}},
    {0x0F, 0x0F, ALL, ANY, "BS1B A,%s", {Regr}},
    {0x10, 0x10, ALL, ANY, "DAA %s", {Regr}},
    {0x12, 0x12, ALL, ANY, "EXTZ %s", {Regr}},
    {0x13, 0x13, ALL, ANY, "EXTS %s", {Regr}},
    {0x14, 0x14, ALL, ANY, "PAA %s", {Regr}},
    {0x16, 0x16, ALL, ANY, "MIRR %s", {Regr}},
    {0x19, 0x19, ALL, ANY, "MULA %s", {Regr}},
    {0x1C, 0x1C, ALL, ANY, "DJNZ %s,0x%06X", {Regr, Rel8}},
    {0x20, 0x20, ALL, ANY, "ANDCF %d,%s", {Next4, Regr}},
    {0x21, 0x21, ALL, ANY, "ORCF %d,%s", {Next4, Regr}},
    {0x22, 0x22, ALL, ANY, "XORCF %d,%s", {Next4, Regr}},
    {0x23, 0x23, ALL, ANY, "LDCF %d,%s", {Next4, Regr}},
    {0x24, 0x24, ALL, ANY, "STCF %d,%s", {Next4, Regr}},
    {0x28, 0x28, ALL, ANY, "ANDCF A,%s", {Regr}},
    {0x29, 0x29, ALL, ANY, "ORCF A,%s", {Regr}},
    {0x2A, 0x2A, ALL, ANY, "XORCF A,%s", {Regr}},
    {0x2B, 0x2B, ALL, ANY, "LDCF A,%s", {Regr}},
    {0x2C, 0x2C, ALL, ANY, "STCF A,%s", {Regr}},
    {0x2E, 0x2E, ALL, ANY, "LDC %s,%s", {Control, Regr}},
    {0x2F, 0x2F, ALL, ANY, "LDC %s,%s", {Regr, Control}},
    {0x30, 0x30, ALL, ANY, "RES %d,%s", {Next4, Regr}},
    {0x31, 0x31, ALL, ANY, "SET %d,%s", {Next4, Regr}},
    {0x32, 0x32, ALL, ANY, "CHG %d,%s", {Next4, Regr}},
    {0x33, 0x33, ALL, ANY, "BIT %d,%s", {Next4, Regr}},
    {0x34, 0x34, ALL, ANY, "TSET %d,%s", {Next4, Regr}},
    {0x38, 0x38, ALL, ANY, "MINC1 %d,%s", {Minc1, Regr}},
    {0x39, 0x39, ALL, ANY, "MINC2 %d,%s", {Minc2, Regr}},
    {0x3A, 0x3A, ALL, ANY, "MINC4 %d,%s", {Minc4, Regr}},
    {0x3C, 0x3C, ALL, ANY, "MDEC1 %d,%s", {Minc1, Regr}},
    {0x3D, 0x3D, ALL, ANY, "MDEC2 %d,%s", {Minc2, Regr}},
    {0x3E, 0x3E, ALL, ANY, "MDEC4 %d,%s", {Minc4, Regr}},
    {0x40, 0x47, BW, ANY, "MUL %s,%s", {DoubleR, Regr}},
    {0x48, 0x4F, BW, ANY, "MULS %s,%s", {DoubleR, Regr}},
    {0x50, 0x57, BW, ANY, "DIV %s,%s", {DoubleR, Regr}},
    {0x58, 0x5F, BW, ANY, "DIVS %s,%s", {DoubleR, Regr}},
    {0x60, 0x67, ALL, ANY, "INC %d,%s", {Second3, Regr}},
    {0x68, 0x6F, ALL, ANY, "DEC %d,%s", {Second3, Regr}},
    {0x70, 0x7F, ALL, ANY, "SCC %s,%s", {CondSecond, Regr}},
    {0x80, 0x87, ALL, ANY, "ADD %s,%s", {RegR, Regr}},
    {0x88, 0x8F, ALL, ANY, "LD %s,%s", {RegR, Regr}},
    {0x90, 0x97, ALL, ANY, "ADC %s,%s", {RegR, Regr}},
    {0x98, 0x9F, ALL, ANY, "LD %s,%s", {Regr, RegR}},
    {0xA0, 0xA7, ALL, ANY, "SUB %s,%s", {RegR, Regr}},
    {0xA8, 0xAF, ALL, ANY, "LD %s,%d", {Regr, Second3}},
    {0xB0, 0xB7, ALL, ANY, "SBC %s,%s", {RegR, Regr}},
    {0xB8, 0xBF, ALL, ANY, "EX %s,%s", {RegR, Regr}},
    {0xC0, 0xC7, ALL, ANY, "AND %s,%s", {RegR, Regr}},
    {0xC8, 0xC8, B, ANY, "ADD %s,0x%02X", {Regr, Imm8}},
    {0xC8, 0xC8, W, ANY, "ADD %s,0x%04X", {Regr, Imm16}},
    {0xC8, 0xC8, L, ANY, "ADD %s,0x%08X", {Regr, Imm32}},
    {0xC9, 0xC9, B, ANY, "ADC %s,0x%02X", {Regr, Imm8}},
    {0xC9, 0xC9, W, ANY, "ADC %s,0x%04X", {Regr, Imm16}},
    {0xC9, 0xC9, L, ANY, "ADC %s,0x%08X", {Regr, Imm32}},
    {0xCA, 0xCA, B, ANY, "SUB %s,0x%02X", {Regr, Imm8}},
    {0xCA, 0xCA, W, ANY, "SUB %s,0x%04X", {Regr, Imm16}},
    {0xCA, 0xCA, L, ANY, "SUB %s,0x%08X", {Regr, Imm32}},
    {0xCB, 0xCB, B, ANY, "SBC %s,0x%02X", {Regr, Imm8}},
    {0xCB, 0xCB, W, ANY, "SBC %s,0x%04X", {Regr, Imm16}},
    {0xCB, 0xCB, L, ANY, "SBC %s,0x%08X", {Regr, Imm32}},
    {0xCC, 0xCC, B, ANY, "AND %s,0x%02X", {Regr, Imm8}},
    {0xCC, 0xCC, W, ANY, "AND %s,0x%04X", {Regr, Imm16}},
    {0xCC, 0xCC, L, ANY, "AND %s,0x%08X", {Regr, Imm32}},
    {0xCD, 0xCD, B, ANY, "XOR %s,0x%02X", {Regr, Imm8}},
    {0xCD, 0xCD, W, ANY, "XOR %s,0x%04X", {Regr, Imm16}},
    {0xCD, 0xCD, L, ANY, "XOR %s,0x%08X", {Regr, Imm32}},
    {0xCE, 0xCE, B, ANY, "OR %s,0x%02X", {Regr, Imm8}},
    {0xCE, 0xCE, W, ANY, "OR %s,0x%04X", {Regr, Imm16}},
    {0xCE, 0xCE, L, ANY, "OR %s,0x%08X", {Regr, Imm32}},
    {0xCF, 0xCF, B, ANY, "CP %s,0x%02X", {Regr, Imm8}},
    {0xCF, 0xCF, W, ANY, "CP %s,0x%04X", {Regr, Imm16}},
    {0xCF, 0xCF, L, ANY, "CP %s,0x%08X", {Regr, Imm32}},
    {0xD0, 0xD7, ALL, ANY, "XOR %s,%s", {RegR, Regr}},
    {0xD8, 0xDF, BW, ANY, "CP %s,%d", {Regr, Second3}},
    {0xE0, 0xE7, ALL, ANY, "OR %s,%s", {RegR, Regr}},
    {0xE8, 0xE8, ALL, ANY, "RLC %d,%s", {Next4, Regr}},
    {0xE9, 0xE9, ALL, ANY, "RRC %d,%s", {Next4, Regr}},
    {0xEA, 0xEA, ALL, ANY, "RL %d,%s", {Next4, Regr}},
    {0xEB, 0xEB, ALL, ANY, "RR %d,%s", {Next4, Regr}},
    {0xEC, 0xEC, ALL, ANY, "SLA %d,%s", {Next4, Regr}},
    {0xED, 0xED, ALL, ANY, "SRA %d,%s", {Next4, Regr}},
    {0xEE, 0xEE, ALL, ANY, "SLL %d,%s", {Next4, Regr}},
    {0xEF, 0xEF, ALL, ANY, "SRL %d,%s", {Next4, Regr}},
    {0xF0, 0xF7, ALL, ANY, "CP %s,%s", {RegR, Regr}},
    {0xF8, 0xF8, ALL, ANY, "RLC A,%s", {Regr}},
    {0xF9, 0xF9, ALL, ANY, "RRC A,%s", {Regr}},
    {0xFA, 0xFA, ALL, ANY, "RL A,%s", {Regr}},
    {0xFB, 0xFB, ALL, ANY, "RR A,%s", {Regr}},
    {0xFC, 0xFC, ALL, ANY, "SLA A,%s", {Regr}},
    {0xFD, 0xFD, ALL, ANY, "SRA A,%s", {Regr}},
    {0xFE, 0xFE, ALL, ANY, "SLL A,%s", {Regr}},
    {0xFF, 0xFF, ALL, ANY, "SRL A,%s", {Regr}},
};

// Register codes 0x00-0x3F: the four banks, 16 bytes each, with the bank digit.
constexpr const char* bank_byte_names[64] = {
    "RA0", "RW0", "QA0", "QW0", "RC0", "RB0", "QC0", "QB0", "RE0", "RD0", "QE0", "QD0", "RL0", "RH0", "QL0", "QH0",
    "RA1", "RW1", "QA1", "QW1", "RC1", "RB1", "QC1", "QB1", "RE1", "RD1", "QE1", "QD1", "RL1", "RH1", "QL1", "QH1",
    "RA2", "RW2", "QA2", "QW2", "RC2", "RB2", "QC2", "QB2", "RE2", "RD2", "QE2", "QD2", "RL2", "RH2", "QL2", "QH2",
    "RA3", "RW3", "QA3", "QW3", "RC3", "RB3", "QC3", "QB3", "RE3", "RD3", "QE3", "QD3", "RL3", "RH3", "QL3", "QH3",
};
// 0xD0-0xDF previous bank, 0xE0-0xEF current bank, 0xF0-0xFF XIX..XSP.
constexpr const char* high_byte_names[48] = {
    "A'",  "W'",  "QA'",  "QW'",  "C'",  "B'",  "QC'",  "QB'",  "E'",  "D'",  "QE'",  "QD'",  "L'",  "H'",  "QL'",  "QH'",
    "A",   "W",   "QA",   "QW",   "C",   "B",   "QC",   "QB",   "E",   "D",   "QE",   "QD",   "L",   "H",   "QL",   "QH",
    "IXL", "IXH", "QIXL", "QIXH", "IYL", "IYH", "QIYL", "QIYH", "IZL", "IZH", "QIZL", "QIZH", "SPL", "SPH", "QSPL", "QSPH",
};
// Word slots (code >> 1) 0x00-0x1F, then 0x68-0x7F.
constexpr const char* bank_word_names[32] = {
    "RWA0", "QWA0", "RBC0", "QBC0", "RDE0", "QDE0", "RHL0", "QHL0",
    "RWA1", "QWA1", "RBC1", "QBC1", "RDE1", "QDE1", "RHL1", "QHL1",
    "RWA2", "QWA2", "RBC2", "QBC2", "RDE2", "QDE2", "RHL2", "QHL2",
    "RWA3", "QWA3", "RBC3", "QBC3", "RDE3", "QDE3", "RHL3", "QHL3",
};
// Starts at slot 0x68, which is register code 0xD0 halved. Each group of eight slots matches
// sixteen byte codes: previous bank, current bank, then the index registers and SP. Neighbouring
// slots share one long register: WA at 0x70 and QWA at 0x71 together cover codes 0xE0 to 0xE3, the
// same four as XWA.
constexpr const char* high_word_names[24] = {
    "WA'", "QWA'", "BC'", "QBC'", "DE'", "QDE'", "HL'", "QHL'",
    "WA",  "QWA",  "BC",  "QBC",  "DE",  "QDE",  "HL",  "QHL",
    "IX",  "QIX",  "IY",  "QIY",  "IZ",  "QIZ",  "SP",  "QSP",
};
// Long slots (code >> 2) 0x00-0x0F, then 0x34-0x3F.
constexpr const char* bank_long_names[16] = {
    "XWA0", "XBC0", "XDE0", "XHL0", "XWA1", "XBC1", "XDE1", "XHL1",
    "XWA2", "XBC2", "XDE2", "XHL2", "XWA3", "XBC3", "XDE3", "XHL3",
};
// Starts at slot 0x34, which is register code 0xD0 divided by four, and keeps the bank order of
// the byte and word tables: four names each for the previous bank, the current bank and the index
// registers with XSP.
constexpr const char* high_long_names[12] = {
    "XWA'", "XBC'", "XDE'", "XHL'", "XWA", "XBC", "XDE", "XHL", "XIX", "XIY", "XIZ", "XSP",
};

// clang-format on

// Slot index: for every code of a table, the contiguous run of its rows.
struct SlotRun {
    // Position of the first row and number of rows. The zero defaults stand for a code without
    // rows and give an empty span in text_forms.
    uint16_t begin = 0, count = 0;
};

// One table's rows with their lookup. It views the constexpr arrays above and copies no rows,
// which works because those arrays live as long as the program.
struct TableIndex {
    std::span<const TextRow> rows;
    // Indexed directly by the code byte, so all 256 values have an entry and a uint8_t cannot
    // reach past the end.
    std::array<SlotRun, 256> runs{};
};

// Spreads each row over the codes it covers. A run can describe only neighbouring rows, so rows
// that share a code must stand together in the table. If one were placed further down, the count
// would still grow, and the run would take in an unrelated row that follows the first one while
// missing the distant one.
TableIndex build_index(std::span<const TextRow> rows)
{
    TableIndex index{rows, {}};
    for (size_t i = 0; i < rows.size(); ++i) {
        // The counter is an int because last can be 0xFF: a uint8_t would wrap from 255 to 0 and
        // the loop would not end. Both ends are included, so a single-code row has first equal to
        // last.
        for (int slot = rows[i].first; slot <= rows[i].last; ++slot) {
            SlotRun& run = index.runs[slot];
            // Only the first row seen for a code sets the start. In [SRC], code 0x10 has four rows
            // after the three for 0x04, 0x06 and 0x07, so its run ends up with begin 3 and count
            // 4.
            if (run.count == 0) run.begin = uint16_t(i);
            ++run.count;
        }
    }
    return index;
}

// Gives the shared index of a table; the reference stays valid until the program ends.
const TableIndex& table_index(TextTable table)
{
    // Built on the first call, and C++ guarantees that this happens once even if several threads
    // arrive together. The order of the four entries must match the numeric values of TextTable,
    // because the enumerator is used as the array position below.
    static const TableIndex indexes[4] = {build_index(sgl_rows), build_index(src_rows), build_index(dst_rows),
                                          build_index(reg_rows)};
    return indexes[int(table)];
}

} // namespace

// Names for a three-bit register field, by size (byte, word, long) and then field. The byte row
// does not line up with the other two: it lists the halves of four registers, so field 1 is A for
// bytes but BC for words and XBC for longs. The size index must be 0 to 2.
const char* const field_register_names[3][8] = {
    {"W", "A", "B", "C", "D", "E", "H", "L"},
    {"WA", "BC", "DE", "HL", "IX", "IY", "IZ", "SP"},
    {"XWA", "XBC", "XDE", "XHL", "XIX", "XIY", "XIZ", "XSP"},
};

// Indexed by the four-bit condition field. Entries eight apart are opposites, such as Z at 6 and
// NZ at 14, so bit 3 inverts the condition. First byte 0x6E has field 14 and reads as JR NZ.
const char* const condition_names[16] = {"F", "LT", "LE", "ULE", "OV", "MI", "Z", "C",
                                         "T", "GE", "GT", "UGT", "NOV", "PL", "NZ", "NC"};

// The word register that contains a byte register, by byte field. Odd fields are the low halves A,
// C, E and L and name WA, BC, DE and HL. Even fields are null, so a caller has to test the entry
// before printing it.
const char* const byte_double_names[8] = {nullptr, "WA", nullptr, "BC", nullptr, "DE", nullptr, "HL"};

// The whole table in its written order, for callers that walk every row instead of looking up one
// code.
std::span<const TextRow> text_rows(TextTable table) { return table_index(table).rows; }

// The candidate rows for one code. More than one may come back, and they are not filtered here:
// the caller still has to compare size and first-byte nibble. For [SRC] 0x10 it returns four rows,
// of which a byte-sized first byte ending in 3 fits just the XDE/XHL one.
std::span<const TextRow> text_forms(TextTable table, uint8_t slot)
{
    const TableIndex& index = table_index(table);
    const SlotRun run = index.runs[slot];
    // A code without rows has begin 0 and count 0, which is a valid empty subspan and not an
    // error.
    return index.rows.subspan(run.begin, run.count);
}

// Decides from the first byte alone which table the second byte belongs to, and the operand size.
// The tests run from the outer ranges inward, and later ones rely on the earlier ones having
// returned, so their order matters.
FirstByteGroup first_byte_group(uint8_t first)
{
    // These bytes are looked up in the single-byte table. The size of 0 is only a filler, as that
    // table's rows accept all sizes.
    if (first < 0x80 || first >= 0xF7) return {Group::None, 0};
    // Bits 5-4 give the size of the sized groups; [DST] rows have their own (reported as byte).
    const uint8_t size = uint8_t((first >> 4) & 3);
    // 0x80 to 0xAF are memory sources whose bits 5-4 run from 0 to 2: 0x95 gives 1, a word. 0xB0
    // to 0xBF would give 3, which is no size, and are the memory destinations instead.
    if (first < 0xC0) return first < 0xB0 ? FirstByteGroup{Group::Src, size} : FirstByteGroup{Group::Dst, SIZE_BYTE};
    const int low = first & 0xF;
    // Low nibbles 0 to 5 are the longer memory forms, repeated for each size: 0xC1, 0xD1 and 0xE1
    // are byte, word and long sources, while 0xF1 is a destination.
    if (low <= 5) return first >= 0xF0 ? FirstByteGroup{Group::Dst, SIZE_BYTE} : FirstByteGroup{Group::Src, size};
    // 0xC6, 0xD6, 0xE6 and 0xF6 open no group and have no single-byte row either, so a lookup for
    // them comes back empty.
    if (low == 6) return {Group::None, 0};
    // What remains has a low nibble of 7 or more and names a register operand: 0xC8 is byte-sized,
    // 0xD8 word and 0xE8 long.
    return first >= 0xF0 ? FirstByteGroup{Group::None, 0} : FirstByteGroup{Group::Reg, size};
}

// Takes the full register code, unlike the word and long lookups below, which take a shifted one.
// Null means that the code names no register, which is so for 0x40 to 0xCF, and callers must
// handle it.
const char* byte_register_name(uint8_t code)
{
    // The upper digit is the bank and the lower one the byte within it: 0x14 is entry 20, RC1.
    if (code < 0x40) return bank_byte_names[code];
    // No upper bound is needed, since 0xFF - 0xD0 is 47, the last entry. Code 0xE0 gives entry 16,
    // which is A.
    if (code >= 0xD0) return high_byte_names[code - 0xD0];
    return nullptr;
}

// Takes a register code shifted right by one, so an even code and the odd one after it name the
// same word. Passing the unshifted code would give a wrong name or null.
const char* word_register_name(uint8_t slot)
{
    if (slot < 0x20) return bank_word_names[slot];
    // The upper bound matters here because a uint8_t can exceed 0x7F, the largest slot a shifted
    // code can produce, and would run past the 24 names. Slot 0x70 is entry 8, WA.
    if (slot >= 0x68 && slot < 0x80) return high_word_names[slot - 0x68];
    return nullptr;
}

// Takes a register code shifted right by two, so four codes in a row share one long register.
// Slots 0x10 to 0x33 name nothing and give null.
const char* long_register_name(uint8_t slot)
{
    if (slot < 0x10) return bank_long_names[slot];
    // 0x3F is the largest slot a shifted code can produce, and the bound keeps anything above it
    // out of the 12 names. Code 0xE4 shifts to slot 0x39, entry 5, which is XBC.
    if (slot >= 0x34 && slot < 0x40) return high_long_names[slot - 0x34];
    return nullptr;
}

