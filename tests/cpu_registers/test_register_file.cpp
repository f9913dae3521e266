/*
 * Checks how register codes, current-bank register numbers and status fields map onto the 80 bytes
 * of regs: four banks of 16, then 16 shared bytes. The mapping tests fill those bytes with a known
 * pattern and compare each read with a value cut straight from storage by small helpers. Filling
 * also resets the CPU, so RFP has to be set afterwards. Codes that name no register are expected
 * to reach register_sentinel instead of regs.
 */
#include <gtest/gtest.h>

#include "cpu/registers.h"

namespace {

// Writes a distinct pattern into every register byte so a wrong mapping shows.
void fill_registers()
{
    cpu_reset();
    // Values run from 0x10 to 0x5F, none repeated and none zero. The reset must come first because
    // it writes XSP, which lies in these bytes.
    for (int i = 0; i < 80; ++i) regs.bytes[i] = uint8_t(0x10 + i);
}

uint32_t bank_long(int bank, int r) { return load32(&regs.bytes[bank * 16 + r * 4]); }
uint32_t shared_long(int r) { return load32(&regs.bytes[64 + r * 4]); }

struct CodeCase {
    uint8_t code;
    int rfp;
    int width;         // 1, 2, 4
    uint32_t expected; // computed from the pattern, or the sentinel part
    const char* what;
};

// byte is the code's low two bits; a word uses just the upper one and a long neither. With bank 0
// XWA = 0x13121110 and byte = 3, the results are 0x13, 0x1312 and the whole long.
uint32_t expected_for(int bank_or_shared, int r, int byte, int width, bool shared = false)
{
    const uint32_t whole = shared ? shared_long(r) : bank_long(bank_or_shared, r);
    if (width == 4) return whole;
    if (width == 2) return (whole >> (byte >= 2 ? 16 : 0)) & 0xFFFF;
    return (whole >> (8 * byte)) & 0xFF;
}

uint32_t read_code(uint8_t code, int width)
{
    return width == 4 ? read_code_long(code) : width == 2 ? read_code_word(code) : read_code_byte(code);
}

} // namespace

TEST(RegisterCodes, EveryCodeWidthAndBankResolvesAsTheTableSays)
{
    for (int rfp = 0; rfp < 4; ++rfp) {
        for (int width : {1, 2, 4}) {
            for (int code = 0; code < 256; ++code) {
                fill_registers();
                set_RFP(rfp);
                register_sentinel = REGISTER_SENTINEL_VALUE;
                const int r = (code / 4) % 4, byte = code % 4;
                uint32_t expected;
                // Codes below 0x40 name their bank outright: 0x31 is bank 3, r = 0, byte = 1. The
                // 0xD0 row means bank RFP - 1 and does not wrap, so with RFP = 0 it falls through
                // to the sentinel.
                if (code < 0x40)
                    expected = expected_for(code / 16, r, byte, width);
                else if (code >= 0xD0 && code < 0xE0 && rfp > 0)
                    expected = expected_for(rfp - 1, r, byte, width);
                else if (code >= 0xE0 && code < 0xF0)
                    expected = expected_for(rfp, r, byte, width);
                else if (code >= 0xF0)
                    expected = expected_for(0, (code - 0xF0) / 4, byte, width, true);
                else
                    expected = width == 4 ? 0xCAFEBEEF : width == 2 ? 0xBEEF : 0xEF; // invalid: sentinel
                EXPECT_EQ(read_code(uint8_t(code), width), expected)
                    << "code " << code << " width " << width << " rfp " << rfp;
            }
        }
    }
}

TEST(RegisterCodes, WritesThroughInvalidCodesLandInTheSentinel)
{
    cpu_reset();
    write_code_byte(0x40, 0x11);
    EXPECT_EQ(register_sentinel, 0xCAFEBE11u);
    write_code_word(0xD3, 0x2222); // previous bank while RFP = 0
    EXPECT_EQ(register_sentinel, 0xCAFE2222u);
    write_code_long(0xCF, 0x33333333);
    EXPECT_EQ(register_sentinel, 0x33333333u);
    // Bytes 76 and 77 hold XSP = 0x100 from the reset, low byte first; zeros elsewhere show that
    // no write reached a real register.
    for (int i = 0; i < 80; ++i) EXPECT_EQ(regs.bytes[i], i == 76 ? 0x00 : i == 77 ? 0x01 : 0) << i;
}

TEST(RegisterCodes, KnownExamples)
{
    fill_registers();
    set_RFP(2);
    EXPECT_EQ(read_code_long(0xD0), bank_long(1, 0));     // previous bank XWA
    EXPECT_EQ(read_code_word(0xE1), bank_long(2, 0) & 0xFFFF); // bit 0 ignored
    EXPECT_EQ(read_code_word(0xE2), bank_long(2, 0) >> 16);
    EXPECT_EQ(read_code_long(0xE3), bank_long(2, 0)); // bits 0-1 ignored
    EXPECT_EQ(read_code_long(0xE7), bank_long(2, 1)); // 0xE4-0xE7 is XBC
    for (int rfp = 0; rfp < 4; ++rfp) {
        set_RFP(rfp);
        EXPECT_EQ(read_code_byte(0x31), (bank_long(3, 0) >> 8) & 0xFF); // W of bank 3
    }
}

TEST(BankRegisters, ByteFieldsNameTheCurrentBanksBytes)
{
    fill_registers();
    set_RFP(1);
    const uint32_t xwa = bank_long(1, 0), xbc = bank_long(1, 1), xde = bank_long(1, 2), xhl = bank_long(1, 3);
    // Even numbers are bits 8-15 and odd ones bits 0-7 of long r / 2, so 0 is W and 1 is A.
    const uint32_t expected[8] = {(xwa >> 8) & 0xFF, xwa & 0xFF, (xbc >> 8) & 0xFF, xbc & 0xFF,
                                  (xde >> 8) & 0xFF, xde & 0xFF, (xhl >> 8) & 0xFF, xhl & 0xFF};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(read_reg_byte(r), expected[r]) << r;
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(read_reg_long(r), r < 4 ? bank_long(1, r) : shared_long(r - 4)) << r;

    write_reg_byte(0, 0xAB); // W: bits 8-15 of XWA only
    EXPECT_EQ(bank_long(1, 0), (xwa & 0xFFFF00FF) | 0xAB00);
}

TEST(StatusRegister, FieldsAndFlags)
{
    cpu_reset();
    EXPECT_EQ(regs.SR, 0xF800);
    EXPECT_EQ(interrupt_level(), 7);
    EXPECT_EQ(XSP(), 0x100u);
    set_IFF(1);
    EXPECT_EQ(interrupt_level(), 0);
    set_IFF(3);
    EXPECT_EQ(interrupt_level(), 3);

    set_RFP(3);
    set_RFP(RFP() + 1); // INCF from bank 3 wraps to 0
    EXPECT_EQ(RFP(), 0);
    regs.SR = 0x0700;   // bit 10 set by a whole-SR load
    EXPECT_EQ(RFP(), 3);
    set_RFP(1);
    EXPECT_EQ(regs.SR & 0x0700, 0x0100); // setting RFP clears bit 10

    regs.SR = 0;
    // 5 also has bit 2 set; storing it unreduced would give 0x45 below instead of 0x41.
    set_C(5);
    set_Z(1);
    EXPECT_EQ(regs.SR, 0x41);
    EXPECT_EQ(C(), 1);
    set_C(0);
    EXPECT_EQ(regs.SR, 0x40);
}
