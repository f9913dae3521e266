#pragma once
#include "resources/dialogs.h"

// Controls dialog (dialog 103): the drop-down lists and their bindings.
constexpr int IDC_JOY_A = 1017;
constexpr int IDC_JOY_B = 1020;
constexpr int IDC_JOY_OPTION = 1014;
constexpr int IDC_KEY_UP = 1018;
constexpr int IDC_KEY_DOWN = 1019;
constexpr int IDC_KEY_LEFT = 1021;
constexpr int IDC_KEY_RIGHT = 1022;
constexpr int IDC_KEY_A = 1023;
constexpr int IDC_KEY_B = 1024;
constexpr int IDC_KEY_OPTION = 1025;
constexpr int IDC_AUTOFIRE_A = 1012;
constexpr int IDC_AUTOFIRE_B = 1015;
constexpr int IDC_DEFAULT = 3;
// The fast-forward key and the attached controller's name, below the bindings.
constexpr int IDC_KEY_FAST = 1026;
constexpr int IDC_CONTROLLER_NAME = 1027;
// The dialog cancel command: "OK" in the controls and About dialogs.
constexpr int IDC_CANCEL = 2;
// About dialog (dialog 105).
constexpr int IDC_ABOUT_LOGO = 1000;
constexpr int IDC_ABOUT_TEXT = 1001;

extern const DialogTemplate controls_dialog_template;
extern const DialogTemplate about_dialog_template;
