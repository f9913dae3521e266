/*
 * Shows the CPU registers in a dialog and writes typed or clicked changes back to them.
 * snapshot_register_viewer copies the registers into `before`; a later refresh at a stop goes
 * through show_values, which marks the boxes that differ from that copy. While debugger_running is
 * set a refresh blanks the texts instead, and refresh_register_viewer_live shows current values
 * without marks. Edits go straight into regs and end in a refresh, so what is shown is read back
 * from the registers.
 */
#include "debugger/register_viewer.h"

#include <cstdio>
#include <cstring>

#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/hex_entry.h"
#include "debugger/viewer_window.h"
#include "resources/viewer_dialogs.h"

bool register_viewer_open = false;
platform::Window register_viewer_window = platform::NO_WINDOW;

int regview_x = 30;
int regview_y = 30;

namespace {

// The twenty 32-bit registers in the order "Apply" reads them, each with its
// edit box and its place in the register file.
struct RegisterBox {
    int id;
    int offset; // byte offset in regs.bytes
};
// A bank takes 16 bytes and the four unbanked registers follow at 64, so XDE of bank 2 is at 2 x
// 16 + 8 = 40. Both show_values and apply_typed_values use these offsets, so each must leave four
// bytes inside regs.bytes.
constexpr RegisterBox register_boxes[20] = {
    {1113, 64}, {1114, 68}, {1115, 72}, {1116, 76},   // XIX XIY XIZ XSP
    {1097, 0},  {1098, 4},  {1099, 8},  {1100, 12},   // bank 0 XWA XBC XDE XHL
    {1101, 16}, {1102, 20}, {1103, 24}, {1104, 28},   // bank 1
    {1105, 32}, {1106, 36}, {1107, 40}, {1108, 44},   // bank 2
    {1109, 48}, {1110, 52}, {1111, 56}, {1112, 60},   // bank 3
};

struct FlagButton {
    int id;
    int (*get)();
    void (*set)(int);
};
constexpr FlagButton flag_buttons[6] = {
    {IDC_REG_FLAG_S, S, set_S}, {IDC_REG_FLAG_Z, Z, set_Z}, {IDC_REG_FLAG_H, H, set_H},
    {IDC_REG_FLAG_V, V, set_V}, {IDC_REG_FLAG_N, N, set_N}, {IDC_REG_FLAG_C, C, set_C},
};

void set_text(int id, const char* text) { platform::set_control_text(register_viewer_window, id, text); }

// The register file when execution last started, to highlight what changed.
struct Snapshot {
    bool taken = false;
    uint8_t bytes[sizeof regs.bytes];
    uint32_t pc;
    uint16_t sr;
};
Snapshot before;

void show_values(bool mark_changes)
{
    const platform::Window w = register_viewer_window;
    char text[16];
    std::snprintf(text, sizeof text, "%06X", regs.PC);
    set_text(IDC_REG_PC, text);
    std::snprintf(text, sizeof text, "%04X", regs.SR);
    set_text(IDC_REG_SR_TEXT, text);
    // Mask levels 0 and 1 behave alike, so both read "0/1".
    const int level = interrupt_level();
    if (level == 0) std::snprintf(text, sizeof text, "0/1");
    else std::snprintf(text, sizeof text, "%01X", level);
    set_text(IDC_REG_IFF_TEXT, text);
    std::snprintf(text, sizeof text, "%01X", RFP());
    set_text(IDC_REG_RFP_TEXT, text);
    // Without a snapshot there is nothing to compare with, so no box is marked. The calls below
    // still pass false, which removes marks left from an earlier stop.
    const bool marks = mark_changes && before.taken;
    for (const RegisterBox& box : register_boxes) {
        const uint32_t value = load32(&regs.bytes[box.offset]);
        std::snprintf(text, sizeof text, "%08X", value);
        set_text(box.id, text);
        platform::set_control_marked(w, box.id, marks && value != load32(&before.bytes[box.offset]));
    }
    platform::set_control_marked(w, IDC_REG_PC, marks && regs.PC != before.pc);
    platform::set_control_marked(w, IDC_REG_SR_TEXT, marks && regs.SR != before.sr);
    set_text(IDC_REG_FLAG_TEXT, flag_text().c_str());
}

void apply_typed_values()
{
    const int32_t pc = read_hex_entry(register_viewer_window, IDC_REG_PC, 6);
    // A result of -1 leaves PC as it is; other values are cut to 24 bits.
    if (pc != -1) regs.PC = uint32_t(pc) & 0xFFFFFF;
    for (const RegisterBox& box : register_boxes) {
        uint32_t value;
        // Every 32-bit pattern is a valid register value, so none could signal failure; success
        // comes back separately, and on failure the register keeps its value.
        if (read_hex_entry_unsigned(register_viewer_window, box.id, 8, value)) store32(&regs.bytes[box.offset], value);
    }
}

void register_viewer_proc(platform::Window, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) {
        close_register_viewer();
        return;
    }
    // control_id holds the shortcut here, so this must return before it is compared with control
    // ids.
    if (notification == platform::NOTIFY_SHORTCUT) {
        debugger_shortcut(control_id);
        return;
    }
    for (const FlagButton& f : flag_buttons) {
        if (f.id == control_id) {
            // The negation yields 0 or 1 whatever non-zero value the getter returns. The refresh
            // that follows also replaces typed values not yet applied.
            f.set(!f.get());
            refresh_register_viewer();
            return;
        }
    }
    if (control_id == IDC_REG_APPLY) {
        apply_typed_values();
        refresh_register_viewer();
    } else if (control_id == IDC_REG_RESTORE) {
        refresh_register_viewer();
    }
}

} // namespace

std::string flag_text()
{
    const auto letter = [](int set, char upper) { return set ? upper : char(upper - 'A' + 'a'); };
    // The colons at positions 2 and 4 stay; the letters fill the other six places. With S and H
    // alone set the result is "Sz:H:vnc".
    std::string text = "  : :   ";
    text[0] = letter(S(), 'S');
    text[1] = letter(Z(), 'Z');
    text[3] = letter(H(), 'H');
    text[5] = letter(V(), 'V');
    text[6] = letter(N(), 'N');
    text[7] = letter(C(), 'C');
    return text;
}

void open_register_viewer()
{
    if (!open_viewer(DIALOG_REGISTERS, register_viewer_proc, register_viewer_open, register_viewer_window, regview_x,
                     regview_y))
        return;
    install_debugger_window_keys(register_viewer_window);
    refresh_register_viewer();
}

void close_register_viewer() { close_viewer(register_viewer_open, register_viewer_window, regview_x, regview_y); }

void refresh_register_viewer()
{
    if (!register_viewer_open) return;
    if (debugger_running) {
        // While the emulation runs only the labels show.
        for (int id : {IDC_REG_PC, IDC_REG_SR_TEXT, IDC_REG_IFF_TEXT, IDC_REG_RFP_TEXT, IDC_REG_FLAG_TEXT}) set_text(id, "");
        for (const RegisterBox& box : register_boxes) set_text(box.id, "");
        return;
    }
    show_values(true);
}

void refresh_register_viewer_live()
{
    // Passing false also clears the highlights of the last stop.
    if (register_viewer_open) show_values(false);
}

// Call this before the first instruction runs, or that instruction's changes become part of the
// baseline and go unmarked.
void snapshot_register_viewer()
{
    std::memcpy(before.bytes, regs.bytes, sizeof before.bytes);
    before.pc = regs.PC;
    before.sr = regs.SR;
    before.taken = true;
}
