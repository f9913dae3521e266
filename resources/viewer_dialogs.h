// The debugger's three viewers: registers (dialog 112), memory (113) and code (114).
#pragma once
#include "resources/dialogs.h"

// Register viewer (dialog 112). Edit boxes by bank: XWA, XBC, XDE, XHL.
constexpr int IDC_REG_BANK0_XWA = 1097;   // bank b register r: 1097 + 4b + r
constexpr int IDC_REG_XIX = 1113;         // XIX, XIY, XIZ, XSP: 1113-1116
constexpr int IDC_REG_PC = 1117;
constexpr int IDC_REG_SR_TEXT = 1043;
constexpr int IDC_REG_FLAG_TEXT = 1044;
constexpr int IDC_REG_FLAG_S = 1078;      // S, Z, H, V, N, C: 1078-1083
constexpr int IDC_REG_FLAG_Z = 1079;
constexpr int IDC_REG_FLAG_H = 1080;
constexpr int IDC_REG_FLAG_V = 1081;
constexpr int IDC_REG_FLAG_N = 1082;
constexpr int IDC_REG_FLAG_C = 1083;
constexpr int IDC_REG_RFP_TEXT = 1040;
constexpr int IDC_REG_IFF_TEXT = 1041;
constexpr int IDC_REG_RESTORE = 1120;
constexpr int IDC_REG_APPLY = 1119;

// Memory viewer (dialog 113).
constexpr int IDC_MEM_ADDRESS = 1034;
constexpr int IDC_MEM_BACK = 1077;
constexpr int IDC_MEM_SET = 1074;
constexpr int IDC_MEM_FORWARD = 1076;
constexpr int IDC_MEM_AT_0000 = 1068;
constexpr int IDC_MEM_AT_4000 = 1071;
constexpr int IDC_MEM_AT_6F00 = 1069;
constexpr int IDC_MEM_AT_7000 = 1070;
constexpr int IDC_MEM_AT_8000 = 1067;
constexpr int IDC_MEM_AT_200000 = 1072;
constexpr int IDC_MEM_ALTER_ADDRESS = 1036;
constexpr int IDC_MEM_ALTER_BYTE = 1037;
constexpr int IDC_MEM_APPLY = 1075;
constexpr int IDC_MEM_DUMP = 1035;

// Code viewer (dialog 114).
constexpr int IDC_CODE_HISTORY = 1085;
constexpr int IDC_CODE_LISTING = 1025;
constexpr int IDC_CODE_GOTO_ENTRY = 1320;  // address or symbol
constexpr int IDC_CODE_GOTO = 1321;
constexpr int IDC_CODE_RUN_TO = 1322;      // run to the chosen listing line
constexpr int IDC_CODE_BREAKPOINT = 1323;  // toggle a breakpoint at the chosen line (F9)

extern const DialogTemplate register_viewer_template;
extern const DialogTemplate memory_viewer_template;
extern const DialogTemplate code_viewer_template;
