/*
 * Lays out the debugger's register, memory and code windows as constant tables, each wrapped in a
 * public template that carries its title, size and font. Controls that code has to reach carry an
 * id, while frames and captions have -1. Positions are measured from the window and not from the
 * surrounding group box, so moving a group means moving each row inside it as well. The texts
 * given here are only what a control shows until code sets another.
 */
#include "resources/viewer_dialogs.h"

#include <iterator>

namespace {

// Shared by the register boxes and PC; the upper-case style turns typed hex digits a-f into A-F.
// The bank boxes below use bare numbers that must keep to 1097 + 4 * bank + register, with XWA,
// XBC, XDE, XHL as 0 to 3: bank 2's XDE is 1097 + 8 + 2 = 1107, the third box of that group.
// Swapping two ids would show a value beside the wrong name.
constexpr uint32_t REGISTER_EDIT = STYLE_BORDER | STYLE_UPPERCASE | STYLE_AUTO_HSCROLL;
// For values that are shown but can't be typed over: SR, the flag letters, RFP and IFF. The flag
// text starts as SZ-H-VNC, eight places with a dash at the two that have no button; the six
// buttons under it follow the same order from left to right.
constexpr uint32_t SUNKEN_TEXT = STYLE_CENTER | STYLE_SUNKEN;

// Dialog units; font "Courier New" 8 pt in all three windows.
const ControlTemplate register_controls[] = {
    {-1, ControlKind::GroupBox, "Bank 0", STYLE_NONE, 5, 5, 65, 55},
    {-1, ControlKind::Static, "XWA", STYLE_RIGHT, 10, 15, 13, 10},
    {-1, ControlKind::Static, "XBC", STYLE_RIGHT, 10, 25, 13, 10},
    {-1, ControlKind::Static, "XDE", STYLE_RIGHT, 10, 35, 13, 10},
    {-1, ControlKind::Static, "XHL", STYLE_RIGHT, 10, 45, 13, 10},
    {1097, ControlKind::Edit, "", REGISTER_EDIT, 25, 15, 40, 11},
    {1098, ControlKind::Edit, "", REGISTER_EDIT, 25, 25, 40, 11},
    {1099, ControlKind::Edit, "", REGISTER_EDIT, 25, 35, 40, 11},
    {1100, ControlKind::Edit, "", REGISTER_EDIT, 25, 45, 40, 11},
    {-1, ControlKind::GroupBox, "Bank 1", STYLE_NONE, 75, 5, 65, 55},
    {-1, ControlKind::Static, "XWA", STYLE_RIGHT, 80, 15, 13, 10},
    {-1, ControlKind::Static, "XBC", STYLE_RIGHT, 80, 25, 13, 10},
    {-1, ControlKind::Static, "XDE", STYLE_RIGHT, 80, 35, 13, 10},
    {-1, ControlKind::Static, "XHL", STYLE_RIGHT, 80, 45, 13, 10},
    {1101, ControlKind::Edit, "", REGISTER_EDIT, 95, 15, 40, 11},
    {1102, ControlKind::Edit, "", REGISTER_EDIT, 95, 25, 40, 11},
    {1103, ControlKind::Edit, "", REGISTER_EDIT, 95, 35, 40, 11},
    {1104, ControlKind::Edit, "", REGISTER_EDIT, 95, 45, 40, 11},
    {-1, ControlKind::GroupBox, "Bank 2", STYLE_NONE, 145, 5, 65, 55},
    {-1, ControlKind::Static, "XWA", STYLE_RIGHT, 150, 15, 13, 10},
    {-1, ControlKind::Static, "XBC", STYLE_RIGHT, 150, 25, 13, 10},
    {-1, ControlKind::Static, "XDE", STYLE_RIGHT, 150, 35, 13, 10},
    {-1, ControlKind::Static, "XHL", STYLE_RIGHT, 150, 45, 13, 10},
    {1105, ControlKind::Edit, "", REGISTER_EDIT, 165, 15, 40, 11},
    {1106, ControlKind::Edit, "", REGISTER_EDIT, 165, 25, 40, 11},
    {1107, ControlKind::Edit, "", REGISTER_EDIT, 165, 35, 40, 11},
    {1108, ControlKind::Edit, "", REGISTER_EDIT, 165, 45, 40, 11},
    {-1, ControlKind::GroupBox, "Bank 3", STYLE_NONE, 215, 5, 65, 55},
    {-1, ControlKind::Static, "XWA", STYLE_RIGHT, 220, 15, 13, 10},
    {-1, ControlKind::Static, "XBC", STYLE_RIGHT, 220, 25, 13, 10},
    {-1, ControlKind::Static, "XDE", STYLE_RIGHT, 220, 35, 13, 10},
    {-1, ControlKind::Static, "XHL", STYLE_RIGHT, 220, 45, 13, 10},
    {1109, ControlKind::Edit, "", REGISTER_EDIT, 235, 15, 40, 11},
    {1110, ControlKind::Edit, "", REGISTER_EDIT, 235, 25, 40, 11},
    {1111, ControlKind::Edit, "", REGISTER_EDIT, 235, 35, 40, 11},
    {1112, ControlKind::Edit, "", REGISTER_EDIT, 235, 45, 40, 11},
    {-1, ControlKind::GroupBox, "GPR", STYLE_NONE, 5, 65, 65, 55},
    {-1, ControlKind::Static, "XIX", STYLE_RIGHT, 10, 75, 13, 10},
    {-1, ControlKind::Static, "XIY", STYLE_RIGHT, 10, 85, 13, 10},
    {-1, ControlKind::Static, "XIZ", STYLE_RIGHT, 10, 95, 13, 10},
    {-1, ControlKind::Static, "XSP", STYLE_RIGHT, 10, 105, 13, 10},
    {1113, ControlKind::Edit, "", REGISTER_EDIT, 25, 75, 40, 11},
    {1114, ControlKind::Edit, "", REGISTER_EDIT, 25, 85, 40, 11},
    {1115, ControlKind::Edit, "", REGISTER_EDIT, 25, 95, 40, 11},
    {1116, ControlKind::Edit, "", REGISTER_EDIT, 25, 105, 40, 11},
    {-1, ControlKind::GroupBox, "Flags", STYLE_NONE, 75, 65, 90, 55},
    {-1, ControlKind::Static, "SR", STYLE_NONE, 81, 81, 10, 10},
    {IDC_REG_SR_TEXT, ControlKind::Static, "0000", SUNKEN_TEXT, 95, 81, 20, 10},
    {IDC_REG_FLAG_TEXT, ControlKind::Static, "SZ-H-VNC", SUNKEN_TEXT, 121, 81, 40, 10},
    {IDC_REG_FLAG_S, ControlKind::Button, "S", STYLE_FLAT, 91, 95, 10, 10},
    {IDC_REG_FLAG_Z, ControlKind::Button, "Z", STYLE_FLAT, 101, 95, 10, 10},
    {IDC_REG_FLAG_H, ControlKind::Button, "H", STYLE_FLAT, 111, 95, 10, 10},
    {IDC_REG_FLAG_V, ControlKind::Button, "V", STYLE_FLAT, 121, 95, 10, 10},
    {IDC_REG_FLAG_N, ControlKind::Button, "N", STYLE_FLAT, 131, 95, 10, 10},
    {IDC_REG_FLAG_C, ControlKind::Button, "C", STYLE_FLAT, 141, 95, 10, 10},
    {-1, ControlKind::Static, "(Click to toggle)", STYLE_CENTER, 81, 107, 80, 10},
    {-1, ControlKind::GroupBox, "Others", STYLE_NONE, 170, 65, 70, 55},
    {-1, ControlKind::Static, "RFP / Bank", STYLE_RIGHT, 175, 80, 40, 10},
    {IDC_REG_RFP_TEXT, ControlKind::Static, "0", SUNKEN_TEXT, 220, 80, 15, 10},
    {-1, ControlKind::Static, "IFF / Mask", STYLE_RIGHT, 175, 90, 40, 10},
    {IDC_REG_IFF_TEXT, ControlKind::Static, "0", SUNKEN_TEXT, 220, 90, 15, 10},
    {-1, ControlKind::Static, "PC", STYLE_NONE, 180, 105, 10, 10},
    {IDC_REG_PC, ControlKind::Edit, "", REGISTER_EDIT, 190, 105, 40, 12},
    {IDC_REG_RESTORE, ControlKind::Button, "Restore", STYLE_NONE, 245, 85, 35, 15},
    {IDC_REG_APPLY, ControlKind::Button, "Apply", STYLE_NONE, 245, 105, 35, 15},
};

// The six fixed-address buttons stand in address order, but their ids do not: 0x0000 is 1068,
// 0x4000 is 1071 and 0x8000 is 1067. Each id therefore has to be matched to its address one by
// one, never by counting up. The edit boxes lack the upper-case style, so lower-case hex digits
// stay as typed and whatever reads them has to accept both. The dump has no scroll bar of its own,
// and STYLE_NO_INTEGRAL_HEIGHT keeps it at exactly 260 units instead of shrinking it to a whole
// number of lines.
const ControlTemplate memory_controls[] = {
    {-1, ControlKind::GroupBox, "Address", STYLE_NONE, 5, 5, 50, 40},
    {IDC_MEM_ADDRESS, ControlKind::Edit, "", STYLE_AUTO_HSCROLL, 10, 15, 40, 12},
    {IDC_MEM_BACK, ControlKind::Button, "<", STYLE_NONE, 10, 30, 10, 10},
    {IDC_MEM_SET, ControlKind::Button, "Set", STYLE_NONE, 20, 30, 20, 10},
    {IDC_MEM_FORWARD, ControlKind::Button, ">", STYLE_NONE, 40, 30, 10, 10},
    {IDC_MEM_AT_0000, ControlKind::Button, "0x0000", STYLE_NONE, 5, 50, 50, 15},
    {IDC_MEM_AT_4000, ControlKind::Button, "0x4000", STYLE_NONE, 5, 70, 50, 15},
    {IDC_MEM_AT_6F00, ControlKind::Button, "0x6F00", STYLE_NONE, 5, 90, 50, 15},
    {IDC_MEM_AT_7000, ControlKind::Button, "0x7000", STYLE_NONE, 5, 110, 50, 15},
    {IDC_MEM_AT_8000, ControlKind::Button, "0x8000", STYLE_NONE, 5, 130, 50, 15},
    {IDC_MEM_AT_200000, ControlKind::Button, "0x200000", STYLE_NONE, 5, 150, 50, 15},
    {-1, ControlKind::GroupBox, "Alter", STYLE_NONE, 5, 200, 50, 60},
    {-1, ControlKind::Static, "0x", STYLE_NONE, 10, 212, 10, 10},
    {IDC_MEM_ALTER_ADDRESS, ControlKind::Edit, "", STYLE_AUTO_HSCROLL, 20, 210, 28, 12},
    {-1, ControlKind::Static, "byte", STYLE_RIGHT, 10, 227, 20, 10},
    {IDC_MEM_ALTER_BYTE, ControlKind::Edit, "", STYLE_AUTO_HSCROLL, 35, 225, 13, 12},
    {IDC_MEM_APPLY, ControlKind::Button, "Apply", STYLE_NONE, 10, 240, 40, 15},
    {IDC_MEM_DUMP, ControlKind::List, "", STYLE_NOTIFY | STYLE_NO_INTEGRAL_HEIGHT | STYLE_NO_HIGHLIGHT, 60, 5, 315, 260},
};

// Both lists need STYLE_NOTIFY, since without it a click on a line would not be reported to the
// dialog, and their captions promise that a click enters an address. They differ in the rest: the
// history expands tabs into columns and shows no selection, while the listing has a scroll bar,
// reports scrolling and keeps its selection visible. Tabs in a listing line would not be expanded,
// as that list lacks STYLE_TABSTOPS.
const ControlTemplate code_controls[] = {
    {-1, ControlKind::GroupBox, "Instruction History (Click Line to Enter an Address)", STYLE_NONE, 5, 5, 255, 80},
    {IDC_CODE_HISTORY, ControlKind::List, "",
     STYLE_NOTIFY | STYLE_TABSTOPS | STYLE_NO_INTEGRAL_HEIGHT | STYLE_NO_HIGHLIGHT, 10, 15, 245, 66},
    {-1, ControlKind::GroupBox, "Auto Disassemble (Click Line to Enter an Address)", STYLE_NONE, 5, 90, 255, 80},
    // The chosen line is drawn highlighted: F9 and "Run to" act on it.
    {IDC_CODE_LISTING, ControlKind::List, "",
     STYLE_NOTIFY | STYLE_VSCROLL | STYLE_NO_INTEGRAL_HEIGHT | STYLE_SCROLL_NOTIFY, 10, 100, 245, 66},
    {IDC_CODE_GOTO_ENTRY, ControlKind::Edit, "", STYLE_AUTO_HSCROLL, 10, 175, 70, 12},
    {IDC_CODE_GOTO, ControlKind::Button, "Go to", STYLE_NONE, 85, 174, 35, 14},
    {IDC_CODE_RUN_TO, ControlKind::Button, "Run to", STYLE_NONE, 125, 174, 40, 14},
    {IDC_CODE_BREAKPOINT, ControlKind::Button, "Breakpoint", STYLE_NONE, 170, 174, 50, 14},
};

} // namespace

// All three: modeless, caption bar with a close box, not resizable.
const DialogTemplate register_viewer_template = {
    DIALOG_REGISTERS, "CPU Registers - Varnel", 0, 0, 283, 128, "Courier New", 8, false,
    register_controls, int(std::size(register_controls)),
};

// The size follows from the dump, the control furthest right and down: it ends at 60 + 315 = 375
// and 5 + 260 = 265. A larger dump needs a larger window here, because the user can't resize it.
const DialogTemplate memory_viewer_template = {
    DIALOG_MEMORY, "Memory - Varnel", 0, 0, 379, 268, "Courier New", 8, false,
    memory_controls, int(std::size(memory_controls)),
};

// The bottom row of buttons ends at 174 + 14 = 188 of 193, so another row of controls needs more
// height here too.
const DialogTemplate code_viewer_template = {
    DIALOG_CODE, "Code Viewer - Varnel", 0, 0, 263, 193, "Courier New", 8, false,
    code_controls, int(std::size(code_controls)),
};
