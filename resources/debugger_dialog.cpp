/*
 * Holds the debugger window's layout and its keys as constant data, with no code that runs. The
 * template points at the control table and takes its length from std::size, so a row can be added
 * without touching a count. find_dialog_template hands the template out for DIALOG_DEBUGGER, and
 * the ids in the rows tie buttons and keys to the same commands. Rows with id -1 are group boxes,
 * which are frames that can't be looked up by id. The controls reach 400 units across and 270 down
 * inside a 404 x 273 window, so anything placed further out needs a larger template.
 */
#include "resources/debugger_dialog.h"

#include <iterator>

namespace {

// Keeping the exact height makes the log end at 5 + 113 = 118, clear of the button row at 125. The
// breakpoint list spells out its own style without STYLE_NO_HIGHLIGHT, because its buttons act on
// the chosen line and that line has to be visible.
constexpr uint32_t LOG_LIST = STYLE_NOTIFY | STYLE_VSCROLL | STYLE_NO_INTEGRAL_HEIGHT | STYLE_NO_HIGHLIGHT;
// Shared by the two status fields, whose table texts "Emulation Stopped" and "Not Set" are what
// they say until the program changes them.
constexpr uint32_t SUNKEN_TEXT = STYLE_CENTER | STYLE_SUNKEN;

// Dialog units; font "Courier New" 8 pt for the whole window.
const ControlTemplate controls[] = {
    {IDC_MESSAGE_LOG, ControlKind::List, "", LOG_LIST | STYLE_SOURCE, 5, 5, 260, 113},
    {IDC_GO, ControlKind::Button, "Go", STYLE_NONE, 5, 125, 40, 15},
    {IDC_STEP, ControlKind::Button, "Step", STYLE_NONE, 50, 125, 40, 15},
    {IDC_STOP, ControlKind::Button, "Stop", STYLE_NONE, 95, 125, 40, 15},
    {IDC_RUN_STATUS, ControlKind::Static, "Emulation Stopped", SUNKEN_TEXT, 140, 125, 125, 15},
    {-1, ControlKind::GroupBox, "Address Entry", STYLE_NONE, 5, 145, 130, 30},
    {IDC_ADDRESS_ENTRY, ControlKind::Edit, "", STYLE_AUTO_HSCROLL, 15, 157, 40, 12},
    {IDC_ENTER_PC, ControlKind::Button, "PC", STYLE_NONE, 60, 155, 20, 15},
    {IDC_DISASSEMBLE, ControlKind::Button, "Disassem.", STYLE_NONE, 85, 155, 45, 15},
    {IDC_CLEAR_LOG, ControlKind::Button, "Clear", STYLE_NONE, 140, 155, 45, 15},
    {IDC_RESET, ControlKind::Button, "Reset", STYLE_NONE, 140, 175, 45, 15},
    {IDC_SAVE, ControlKind::Button, "Save", STYLE_NONE, 140, 195, 45, 15},
    {-1, ControlKind::GroupBox, "Breakpoint", STYLE_NONE, 5, 180, 130, 30},
    {IDC_BREAKPOINT_TEXT, ControlKind::Static, "Not Set", SUNKEN_TEXT, 15, 192, 40, 12},
    {IDC_SET_BREAKPOINT, ControlKind::Button, "Set", STYLE_NONE, 60, 190, 30, 15},
    {IDC_CLEAR_BREAKPOINT, ControlKind::Button, "Clear", STYLE_NONE, 95, 190, 30, 15},
    {-1, ControlKind::GroupBox, "Toggle Views", STYLE_NONE, 190, 145, 75, 70},
    // Four buttons share the group's height.
    {IDC_TOGGLE_CODE, ControlKind::Button, "Code", STYLE_NONE, 200, 155, 55, 13},
    {IDC_TOGGLE_MEMORY, ControlKind::Button, "Memory", STYLE_NONE, 200, 169, 55, 13},
    {IDC_TOGGLE_REGISTERS, ControlKind::Button, "Registers", STYLE_NONE, 200, 183, 55, 13},
    {IDC_TOGGLE_VIDEO, ControlKind::Button, "Video", STYLE_NONE, 200, 197, 55, 13},
    {-1, ControlKind::GroupBox, "Messages", STYLE_NONE, 5, 215, 260, 55},
    {IDC_FILTER_MEM, ControlKind::AutoCheckBox, "Memory Exceptions", STYLE_NONE, 15, 225, 84, 10},
    {IDC_FILTER_INSTR, ControlKind::AutoCheckBox, "Unimplemented Instructions", STYLE_NONE, 15, 235, 115, 10},
    {IDC_FILTER_FLAGS, ControlKind::AutoCheckBox, "Unemulated Flags", STYLE_NONE, 15, 245, 80, 10},
    {IDC_FILTER_SOUND, ControlKind::AutoCheckBox, "Sound Output", STYLE_NONE, 15, 255, 65, 10},
    {IDC_FILTER_BIOS, ControlKind::AutoCheckBox, "Bios Calls", STYLE_NONE, 145, 225, 52, 10},
    {IDC_FILTER_DMA, ControlKind::AutoCheckBox, "DMA Access", STYLE_NONE, 145, 235, 52, 10},
    {IDC_FILTER_EEPROM, ControlKind::AutoCheckBox, "EEPROM Commands", STYLE_NONE, 145, 245, 79, 10},
    {IDC_FILTER_CYCLE, ControlKind::AutoCheckBox, "Incorrect Timing", STYLE_NONE, 145, 255, 80, 10},
    // A column of its own to the right, so the window keeps its height.
    {IDC_STEP_OVER, ControlKind::Button, "Step Over", STYLE_NONE, 270, 125, 62, 15},
    {IDC_STEP_OUT, ControlKind::Button, "Step Out", STYLE_NONE, 337, 125, 62, 15},
    {-1, ControlKind::GroupBox, "Breakpoints", STYLE_NONE, 270, 145, 130, 125},
    {IDC_BREAKPOINT_LIST, ControlKind::List, "", STYLE_NOTIFY | STYLE_VSCROLL | STYLE_NO_INTEGRAL_HEIGHT, 275, 155, 120, 70},
    {IDC_BREAKPOINT_ENTRY, ControlKind::Edit, "", STYLE_AUTO_HSCROLL, 275, 229, 120, 12},
    {IDC_BREAKPOINT_ADD, ControlKind::Button, "Add", STYLE_NONE, 275, 247, 28, 14},
    {IDC_BREAKPOINT_REMOVE, ControlKind::Button, "Remove", STYLE_NONE, 305, 247, 32, 14},
    {IDC_BREAKPOINT_ENABLE, ControlKind::Button, "On/Off", STYLE_NONE, 339, 247, 30, 14},
    {IDC_BREAKPOINT_EDIT, ControlKind::Button, "Edit", STYLE_NONE, 371, 247, 24, 14},
};

} // namespace

// Modeless, caption bar with a close box, not resizable.
const DialogTemplate debugger_dialog_template = {
    DIALOG_DEBUGGER, "Debugger - Varnel", 0, 0, 404, 273, "Courier New", 8, false, controls, int(std::size(controls)),
};

// The length 6 is repeated in the header, so a new key means changing both. F9 has no button in
// the window, hence its null tooltip, which readers of the table must test for. The other commands
// are button ids from the table above: F10 gives IDC_STEP_OVER, the same id as the Step Over
// button.
const DebuggerShortcut debugger_shortcuts[6] = {
    {"F5", IDC_GO, "Go (F5)"},
    {"Shift+F5", IDC_STOP, "Stop (Shift+F5)"},
    {"F9", CMD_TOGGLE_BREAKPOINT, nullptr},
    {"F10", IDC_STEP_OVER, "Step over a call (F10)"},
    {"F11", IDC_STEP, "Step into (F11)"},
    {"Shift+F11", IDC_STEP_OUT, "Step out of the routine (Shift+F11)"},
};
