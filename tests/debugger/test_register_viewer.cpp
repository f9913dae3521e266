/*
 * Opens the register dialog on the headless platform and compares its boxes with the register file
 * in regs. SetUp fills the registers before opening it; the tests then type, press buttons or
 * change regs directly and check both sides. A direct change to regs is followed by Restore before
 * the boxes are read, and typed text is followed by Apply before regs is read.
 */
#include "tests/debugger/debugger_fixture.h"

#include <cstdio>
#include <cstring>

#include "cpu/registers.h"
#include "debugger/register_viewer.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"
#include "resources/viewer_dialogs.h"

namespace {

// Box ids of the twenty 32-bit registers and where each lives in the register file.
struct Field {
    int id;
    int offset;
};
// Each bank takes 16 bytes, four registers of 4, so bank 1's second register has id
// IDC_REG_BANK0_XWA + 5 and offset 20. The last four registers follow the banks at offsets 64 to
// 76. The ids must stay consecutive for this arithmetic to hold.
std::vector<Field> register_fields()
{
    std::vector<Field> f;
    for (int bank = 0; bank < 4; ++bank)
        for (int r = 0; r < 4; ++r) f.push_back({IDC_REG_BANK0_XWA + bank * 4 + r, bank * 16 + r * 4});
    for (int r = 0; r < 4; ++r) f.push_back({IDC_REG_XIX + r, 64 + r * 4});
    return f;
}

std::string hex8(uint32_t v)
{
    // Eight digits and the terminating null fit well within 16 bytes.
    char t[16];
    std::snprintf(t, sizeof t, "%08X", v);
    return t;
}

class RegisterViewer : public DebuggerTest {
protected:
    void SetUp() override
    {
        DebuggerTest::SetUp();
        // Distinct values in every register so a write to the wrong one shows.
        for (const Field& f : register_fields()) store32(&regs.bytes[f.offset], 0x11000000u + uint32_t(f.offset));
        click(IDC_TOGGLE_REGISTERS);
    }
    // Looked up on every call, since the window changes when a test closes and reopens the dialog.
    platform::Window viewer() const { return headless::find_dialog(DIALOG_REGISTERS); }
    std::string field(int id) const { return platform::control_text(viewer(), id); }
    void press(int id) { headless::click(viewer(), id); }
    void type(int id, const std::string& t) { headless::type_text(viewer(), id, t); }
    void expect_fields_show_the_register_file()
    {
        // The id printed on failure tells which box differs.
        for (const Field& f : register_fields()) EXPECT_EQ(field(f.id), hex8(load32(&regs.bytes[f.offset]))) << f.id;
    }
};

TEST_F(RegisterViewer, ShowsTheRegisterFileAfterReset)
{
    EXPECT_EQ(platform::window_title(viewer()), "CPU Registers - Varnel");
    EXPECT_EQ(field(IDC_REG_PC), "FFFFFE");
    EXPECT_EQ(field(IDC_REG_SR_TEXT), "F800");
    // A lower-case letter is a clear flag and an upper-case one a set flag; the colons stay at
    // positions 2 and 4.
    EXPECT_EQ(field(IDC_REG_FLAG_TEXT), "sz:h:vnc");
    EXPECT_EQ(field(IDC_REG_RFP_TEXT), "0");
    EXPECT_EQ(field(IDC_REG_IFF_TEXT), "7");
    expect_fields_show_the_register_file();
}

TEST_F(RegisterViewer, MaskLevelsZeroAndOneReadAlike)
{
    const struct { int iff; const char* shown; } cases[] = {{0, "0/1"}, {1, "0/1"}, {2, "2"}, {6, "6"}};
    for (const auto& c : cases) {
        set_IFF(c.iff);
        press(IDC_REG_RESTORE);
        EXPECT_EQ(field(IDC_REG_IFF_TEXT), c.shown) << c.iff;
    }
    set_RFP(3);
    press(IDC_REG_RESTORE);
    EXPECT_EQ(field(IDC_REG_RFP_TEXT), "3");
}

TEST_F(RegisterViewer, FlagButtonsToggleOneFlagEach)
{
    // position is the letter's index in the flag text, so it skips the colons at 2 and 4.
    const struct { int id; uint16_t bit; int position; } flags[] = {
        {IDC_REG_FLAG_S, FLAG_S, 0}, {IDC_REG_FLAG_Z, FLAG_Z, 1}, {IDC_REG_FLAG_H, FLAG_H, 3},
        {IDC_REG_FLAG_V, FLAG_V, 5}, {IDC_REG_FLAG_N, FLAG_N, 6}, {IDC_REG_FLAG_C, FLAG_C, 7}};
    for (const auto& f : flags) {
        const uint16_t before = regs.SR;
        const std::string text_before = field(IDC_REG_FLAG_TEXT);
        press(f.id);
        EXPECT_EQ(regs.SR, before ^ f.bit) << f.position;
        std::string want = text_before;
        want[f.position] = char(want[f.position] ^ 0x20); // the letter changes case
        EXPECT_EQ(field(IDC_REG_FLAG_TEXT), want);
        // The second press undoes the first, so each flag starts from the same SR.
        press(f.id);
        EXPECT_EQ(regs.SR, before);
    }
    regs.SR = 0xF800 | FLAG_S | FLAG_N;
    press(IDC_REG_RESTORE);
    EXPECT_EQ(field(IDC_REG_FLAG_TEXT), "Sz:h:vNc");
    // S and N together add 0x82 to 0xF800.
    EXPECT_EQ(field(IDC_REG_SR_TEXT), "F882");
}

TEST_F(RegisterViewer, ApplyWritesOnlyTheTypedRegisters)
{
    const uint32_t others_before = load32(&regs.bytes[64]);
    type(IDC_REG_BANK0_XWA + 4 + 1, "12345678"); // bank 1 XBC
    press(IDC_REG_APPLY);
    // Bank 1 starts at byte 16 and its second register is 4 further on, hence 20.
    EXPECT_EQ(load32(&regs.bytes[20]), 0x12345678u);
    EXPECT_EQ(load32(&regs.bytes[64]), others_before);
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
    expect_fields_show_the_register_file();
}

TEST_F(RegisterViewer, ApplyParsesEachBoxWithinItsWidth)
{
    type(IDC_REG_PC, "1234567");        // six characters read
    type(IDC_REG_XIX, "-1");            // strtoul: all ones
    type(IDC_REG_XIX + 1, "abcdef0123"); // eight characters read, typed in lower case
    type(IDC_REG_XIX + 2, "xyz");       // no digit: unchanged
    // Read before Apply, from offset 64 + 2 * 4, to show that text without a digit leaves the
    // register alone.
    const uint32_t xiz = load32(&regs.bytes[72]);
    press(IDC_REG_APPLY);
    EXPECT_EQ(regs.PC, 0x123456u);
    EXPECT_EQ(load32(&regs.bytes[64]), 0xFFFFFFFFu);
    EXPECT_EQ(load32(&regs.bytes[68]), 0xABCDEF01u);
    EXPECT_EQ(load32(&regs.bytes[72]), xiz);
    EXPECT_EQ(field(IDC_REG_PC), "123456");

    type(IDC_REG_PC, "-ABCD"); // absolute value
    press(IDC_REG_APPLY);
    // PC drops the minus sign, while the same sign in a 32-bit box above wrapped to 0xFFFFFFFF.
    EXPECT_EQ(regs.PC, 0xABCDu);
}

TEST_F(RegisterViewer, RestoreDropsTypedValues)
{
    // A full copy, because Restore must leave regs as it was and change only the boxes.
    const RegisterFile before = regs;
    type(IDC_REG_PC, "1234");
    type(IDC_REG_BANK0_XWA, "DEADBEEF");
    type(IDC_REG_XIX + 3, "55");
    press(IDC_REG_RESTORE);
    EXPECT_EQ(regs.PC, before.PC);
    EXPECT_EQ(std::memcmp(regs.bytes, before.bytes, sizeof regs.bytes), 0);
    EXPECT_EQ(field(IDC_REG_PC), "FFFFFE");
    expect_fields_show_the_register_file();
}

TEST_F(RegisterViewer, BlankWhileRunning)
{
    load_nop_loop();
    click(IDC_GO);
    for (int id : {IDC_REG_PC, IDC_REG_SR_TEXT, IDC_REG_FLAG_TEXT, IDC_REG_RFP_TEXT, IDC_REG_IFF_TEXT})
        EXPECT_EQ(field(id), "") << id;
    for (const Field& f : register_fields()) EXPECT_EQ(field(f.id), "") << f.id;

    // Copied after Go, so the checks below show that Apply on blank boxes writes nothing.
    const RegisterFile before = regs;
    press(IDC_REG_APPLY);
    EXPECT_EQ(regs.PC, before.PC);
    EXPECT_EQ(std::memcmp(regs.bytes, before.bytes, sizeof regs.bytes), 0);

    press(IDC_REG_FLAG_Z); // flags still toggle while running
    EXPECT_EQ(regs.SR, before.SR ^ FLAG_Z);
    EXPECT_EQ(field(IDC_REG_FLAG_TEXT), "");

    click(IDC_STOP);
    // The toggle made while the text was blank appears once the machine stops.
    EXPECT_EQ(field(IDC_REG_FLAG_TEXT), "sZ:h:vnc");
    EXPECT_EQ(field(IDC_REG_PC), "004000");
}

TEST_F(RegisterViewer, PositionComesFromAndGoesToTheSettings)
{
    platform::move_window(viewer(), 70, 80);
    // The first toggle closes the dialog and stores its position; the second opens it again.
    click(IDC_TOGGLE_REGISTERS);
    EXPECT_EQ(regview_x, 70);
    EXPECT_EQ(regview_y, 80);
    click(IDC_TOGGLE_REGISTERS);
    platform::move_window(viewer(), 1, 2);
    headless::set_minimized(viewer(), true);
    headless::close_box(viewer());
    EXPECT_FALSE(register_viewer_open);
    // Still 70 rather than 1: closing a minimized window does not store its position.
    EXPECT_EQ(regview_x, 70);
}

} // namespace
