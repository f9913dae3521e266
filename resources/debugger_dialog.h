#pragma once
#include "resources/dialogs.h"

// Debugger window (dialog 110).
constexpr int IDC_MESSAGE_LOG = 1035;
constexpr int IDC_GO = 1028;
constexpr int IDC_STEP = 1029;
constexpr int IDC_STOP = 1026;
constexpr int IDC_RUN_STATUS = 1038;
constexpr int IDC_ADDRESS_ENTRY = 1034;
constexpr int IDC_ENTER_PC = 1037;
constexpr int IDC_DISASSEMBLE = 1032;
constexpr int IDC_CLEAR_LOG = 1033;
constexpr int IDC_RESET = 1041;
constexpr int IDC_SAVE = 1087;
constexpr int IDC_BREAKPOINT_TEXT = 1039;
constexpr int IDC_SET_BREAKPOINT = 1027;
constexpr int IDC_CLEAR_BREAKPOINT = 1040;
constexpr int IDC_TOGGLE_CODE = 1036;
constexpr int IDC_TOGGLE_MEMORY = 1030;
constexpr int IDC_TOGGLE_REGISTERS = 1031;
constexpr int IDC_TOGGLE_VIDEO = 1042;
constexpr int IDC_FILTER_SOUND = 1088;
constexpr int IDC_FILTER_FLAGS = 1089;
constexpr int IDC_FILTER_CYCLE = 1090;
constexpr int IDC_FILTER_INSTR = 1091;
constexpr int IDC_FILTER_BIOS = 1092;
constexpr int IDC_FILTER_DMA = 1093;
constexpr int IDC_FILTER_EEPROM = 1094;
constexpr int IDC_FILTER_MEM = 1095;

// Stepping over and out, and the breakpoint list (below the filters).
constexpr int IDC_STEP_OVER = 1300;
constexpr int IDC_STEP_OUT = 1301;
constexpr int IDC_BREAKPOINT_LIST = 1302;
constexpr int IDC_BREAKPOINT_ENTRY = 1303;   // "ADDRESS [#HITS] [if CONDITION]"
constexpr int IDC_BREAKPOINT_ADD = 1304;
constexpr int IDC_BREAKPOINT_REMOVE = 1305;
constexpr int IDC_BREAKPOINT_ENABLE = 1306;  // switches the chosen breakpoint on or off
constexpr int IDC_BREAKPOINT_EDIT = 1307;    // the entry's condition for the chosen breakpoint
// Shortcut-only command: toggle a breakpoint at the code viewer's chosen line (F9).
constexpr int CMD_TOGGLE_BREAKPOINT = 1310;

extern const DialogTemplate debugger_dialog_template;

// The debugger's keys, the same in each of its windows, and the tooltips that name them.
struct DebuggerShortcut {
    const char* keys;
    int command;
    const char* tooltip; // of the button with the command's id
};
extern const DebuggerShortcut debugger_shortcuts[6];
