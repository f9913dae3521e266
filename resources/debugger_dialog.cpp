#include "resources/debugger_dialog.h"

#include <iterator>

namespace {

// Dialog units; font "Courier New" 8 pt for the whole window.
const ControlTemplate controls[] = {
    {IDC_MESSAGE_LOG, ControlKind::List, "", STYLE_NOTIFY | STYLE_VSCROLL | STYLE_NO_HIGHLIGHT, 5, 5, 260, 113},
    {-1, ControlKind::GroupBox, "Messages", STYLE_NONE, 5, 215, 260, 55},
    {IDC_FILTER_MEM, ControlKind::AutoCheckBox, "Memory Exceptions", STYLE_NONE, 15, 225, 84, 10},
    {IDC_FILTER_INSTR, ControlKind::AutoCheckBox, "Unimplemented Instructions", STYLE_NONE, 15, 235, 115, 10},
    {IDC_FILTER_FLAGS, ControlKind::AutoCheckBox, "Unemulated Flags", STYLE_NONE, 15, 245, 80, 10},
    {IDC_FILTER_SOUND, ControlKind::AutoCheckBox, "Sound Output", STYLE_NONE, 15, 255, 65, 10},
    {IDC_FILTER_BIOS, ControlKind::AutoCheckBox, "Bios Calls", STYLE_NONE, 145, 225, 52, 10},
    {IDC_FILTER_DMA, ControlKind::AutoCheckBox, "DMA Access", STYLE_NONE, 145, 235, 52, 10},
    {IDC_FILTER_EEPROM, ControlKind::AutoCheckBox, "EEPROM Commands", STYLE_NONE, 145, 245, 79, 10},
    {IDC_FILTER_CYCLE, ControlKind::AutoCheckBox, "Incorrect Timing", STYLE_NONE, 145, 255, 80, 10},
};

} // namespace

const DialogTemplate debugger_dialog_template = {
    DIALOG_DEBUGGER, "Debugger", 0, 0, 270, 275, "Courier New", 8, false, controls, int(std::size(controls)),
};
