#pragma once
#include "resources/dialogs.h"

// Debugger window (dialog 110).
constexpr int IDC_MESSAGE_LOG = 1035;
constexpr int IDC_FILTER_SOUND = 1088;
constexpr int IDC_FILTER_FLAGS = 1089;
constexpr int IDC_FILTER_CYCLE = 1090;
constexpr int IDC_FILTER_INSTR = 1091;
constexpr int IDC_FILTER_BIOS = 1092;
constexpr int IDC_FILTER_DMA = 1093;
constexpr int IDC_FILTER_EEPROM = 1094;
constexpr int IDC_FILTER_MEM = 1095;

extern const DialogTemplate debugger_dialog_template;
