/*
 * Translates between TLCS-900/H register codes and their assembler names. The byte lookup takes a
 * code as it is, the word and long lookups take it already shifted right by 1 or 2, and the
 * control lookup does the shift itself. Codes in the gaps between the tables give null, which
 * callers have to handle. The reverse lookup searches names and returns a full, unshifted code
 * with a width in bytes.
 */
#include "cpu/register_names.h"

namespace {

// clang-format off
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
// Code 0xE4 as a word is slot 0x72, entry 0x72 - 0x68 = 10: "BC".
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
constexpr const char* high_long_names[12] = {
    "XWA'", "XBC'", "XDE'", "XHL'", "XWA", "XBC", "XDE", "XHL", "XIX", "XIY", "XIZ", "XSP",
};

// clang-format on

// One row of 64 slots per size, indexed by the code shifted right by the size.
struct ControlRegisterSlots {
    const char* slot[3][64];
};

constexpr ControlRegisterSlots build_control_slots()
{
    // Value-initialised, so a slot not filled below stays null and reads as no name.
    ControlRegisterSlots n{};
    const char* const mode[4] = {"DMAM0", "DMAM1", "DMAM2", "DMAM3"};
    const char* const count[4] = {"DMAC0", "DMAC1", "DMAC2", "DMAC3"};
    const char* const source[4] = {"DMAS0", "DMAS1", "DMAS2", "DMAS3"};
    const char* const destination[4] = {"DMAD0", "DMAD1", "DMAD2", "DMAD3"};
    for (int ch = 0; ch < 4; ++ch) {
        n.slot[0][0x22 + 4 * ch] = mode[ch];           // codes 0x22, 0x26, 0x2A, 0x2E
        n.slot[1][(0x20 + 4 * ch) >> 1] = count[ch];   // codes 0x20, 0x24, 0x28, 0x2C
        // Sources take slots 0-3 and destinations 4-7, so the two do not overlap.
        n.slot[2][(0x00 + 4 * ch) >> 2] = source[ch];  // codes 0x00-0x0C
        n.slot[2][(0x10 + 4 * ch) >> 2] = destination[ch]; // codes 0x10-0x1C
    }
    return n;
}

constexpr ControlRegisterSlots control_slots = build_control_slots();

} // namespace

// Indexed by size, then by the three-bit field. The byte row starts W, A while the codes run A
// (0xE0), W (0xE1), so a byte field is not an offset into the codes.
const char* const field_register_names[3][8] = {
    {"W", "A", "B", "C", "D", "E", "H", "L"},
    {"WA", "BC", "DE", "HL", "IX", "IY", "IZ", "SP"},
    {"XWA", "XBC", "XDE", "XHL", "XIX", "XIY", "XIZ", "XSP"},
};

// Entries eight apart are opposites: flipping bit 3 turns Z (6) into NZ (14).
const char* const condition_names[16] = {"F", "LT", "LE", "ULE", "OV", "MI", "Z", "C",
                                         "T", "GE", "GT", "UGT", "NOV", "PL", "NZ", "NC"};

const char* byte_register_name(uint8_t code)
{
    if (code < 0x40) return bank_byte_names[code];
    if (code >= 0xD0) return high_byte_names[code - 0xD0];
    return nullptr;
}

// Takes code >> 1: 0x70 gives "WA", whereas the unshifted 0xE0 is past the table and gives null.
const char* word_register_name(uint8_t slot)
{
    if (slot < 0x20) return bank_word_names[slot];
    if (slot >= 0x68 && slot < 0x80) return high_word_names[slot - 0x68];
    return nullptr;
}

const char* long_register_name(uint8_t slot)
{
    if (slot < 0x10) return bank_long_names[slot];
    if (slot >= 0x34 && slot < 0x40) return high_long_names[slot - 0x34];
    return nullptr;
}

const char* control_register_name(uint8_t code, int size)
{
    // Checked before the shift, since size is both the shift count and the row index.
    if (size < 0 || size > 2) return nullptr;
    // The same code means different things by size: 0x26 is "DMAM1" as a byte, but as a word it is
    // slot 0x13, which has no name. Byte codes from 0x40 and word codes from 0x80 fall outside the
    // 64 slots.
    const unsigned slot = unsigned(code) >> size;
    return slot < 64 ? control_slots.slot[size][slot] : nullptr;
}

// Matches exactly, case included. It knows the banked long names, the current bank and the index
// and stack registers, but not banked byte or word names, Q halves or primed names. On false,
// width and code are left untouched.
bool named_register_code(std::string_view name, int& width, uint8_t& code)
{
    for (int slot = 0; slot < 16; ++slot)
        if (name == bank_long_names[slot]) {
            width = 4;
            // Undoes the long slot's shift: "XBC2" is slot 9, code 0x24.
            code = uint8_t(slot * 4);
            return true;
        }
    struct Current { const char* name; uint8_t width; uint8_t code; };
    // XWA, WA and A share code 0xE0, so a caller needs the width as well to tell them apart.
    static const Current current[] = {
        {"XWA", 4, 0xE0}, {"XBC", 4, 0xE4}, {"XDE", 4, 0xE8}, {"XHL", 4, 0xEC},
        {"XIX", 4, 0xF0}, {"XIY", 4, 0xF4}, {"XIZ", 4, 0xF8}, {"XSP", 4, 0xFC},
        {"WA", 2, 0xE0}, {"BC", 2, 0xE4}, {"DE", 2, 0xE8}, {"HL", 2, 0xEC},
        {"IX", 2, 0xF0}, {"IY", 2, 0xF4}, {"IZ", 2, 0xF8}, {"SP", 2, 0xFC},
        {"A", 1, 0xE0}, {"W", 1, 0xE1}, {"C", 1, 0xE4}, {"B", 1, 0xE5},
        {"E", 1, 0xE8}, {"D", 1, 0xE9}, {"L", 1, 0xEC}, {"H", 1, 0xED},
    };
    for (const Current& c : current)
        if (name == c.name) {
            width = c.width;
            code = c.code;
            return true;
        }
    return false;
}
