/*
 * Holds the layouts of the controls dialog and the About dialog, both modal, as constant tables.
 * Each template points at its own control table and takes the count from std::size. The OK button
 * of both carries IDC_CANCEL, so pressing it sends the cancel command and there is no separate
 * accept command to handle.
 */
#include "resources/host_dialogs.h"

#include <iterator>


namespace {

using K = ControlKind;

// Dialog units; font "MS Sans Serif" 8 pt. A drop-down list's height is that of
// its open list.
const ControlTemplate controls_controls[] = {
    {-1, K::GroupBox, "D-Pad (Keyboard)", STYLE_NONE, 5, 5, 120, 75},
    {IDC_KEY_UP, K::DropDownList, "", STYLE_VSCROLL, 40, 20, 50, 50},
    {IDC_KEY_LEFT, K::DropDownList, "", STYLE_VSCROLL, 15, 40, 50, 50},
    {IDC_KEY_RIGHT, K::DropDownList, "", STYLE_VSCROLL, 70, 40, 50, 50},
    {IDC_KEY_DOWN, K::DropDownList, "", STYLE_VSCROLL, 40, 60, 50, 50},
    {-1, K::GroupBox, "Button A", STYLE_NONE, 20, 85, 100, 60},
    {IDC_JOY_A, K::DropDownList, "", STYLE_VSCROLL, 26, 96, 55, 50},
    {-1, K::Static, "Joystick", STYLE_NONE, 85, 99, 30, 10},
    {IDC_KEY_A, K::DropDownList, "", STYLE_VSCROLL, 26, 115, 55, 75},
    {-1, K::Static, "Keyboard", STYLE_NONE, 85, 118, 30, 10},
    {IDC_AUTOFIRE_A, K::AutoCheckBox, "AutoFire", STYLE_DISABLED, 35, 130, 40, 10},
    {-1, K::GroupBox, "Option", STYLE_NONE, 135, 5, 100, 50},
    {IDC_JOY_OPTION, K::DropDownList, "", STYLE_VSCROLL, 140, 15, 55, 50},
    {-1, K::Static, "Joystick", STYLE_NONE, 200, 18, 30, 10},
    {IDC_KEY_OPTION, K::DropDownList, "", STYLE_VSCROLL, 140, 35, 55, 75},
    {-1, K::Static, "Keyboard", STYLE_NONE, 199, 38, 30, 10},
    {-1, K::GroupBox, "Button B", STYLE_NONE, 130, 60, 100, 60},
    {IDC_JOY_B, K::DropDownList, "", STYLE_VSCROLL, 135, 70, 55, 50},
    {-1, K::Static, "Joystick", STYLE_NONE, 195, 73, 30, 10},
    {IDC_KEY_B, K::DropDownList, "", STYLE_VSCROLL, 135, 90, 55, 75},
    {-1, K::Static, "Keyboard", STYLE_NONE, 195, 93, 30, 10},
    {IDC_AUTOFIRE_B, K::AutoCheckBox, "AutoFire", STYLE_DISABLED, 145, 105, 40, 10},
    {IDC_DEFAULT, K::Button, "Default", STYLE_NONE, 130, 135, 50, 14},
    {IDC_CANCEL, K::DefaultButton, "OK", STYLE_NONE, 185, 135, 50, 14},
    {-1, K::Static, "Fast-forward", STYLE_NONE, 5, 156, 45, 10},
    {IDC_KEY_FAST, K::DropDownList, "", STYLE_VSCROLL, 52, 154, 55, 75},
    {IDC_CONTROLLER_NAME, K::Static, "", STYLE_NONE, 112, 156, 123, 10},
};

// The picture control names its image by number; it takes the image's own size.
const ControlTemplate about_controls[] = {
    {IDC_CANCEL, K::DefaultButton, "OK", STYLE_NONE, 95, 60, 50, 15},
    {IDC_ABOUT_LOGO, K::Picture, "109", STYLE_NONE, 12, 5, 128, 49},
    {IDC_ABOUT_TEXT, K::Static, "Version 0.31 by\nthe Varnel developers", STYLE_NONE, 5, 60, 85, 20},
};

} // namespace

// Some ids here repeat those of the debugger window: IDC_KEY_FAST and IDC_STOP are both 1026. An
// id therefore identifies a control only together with its dialog. The tables give the drop-down
// lists no choices. A list may reach past the window's 170 units, as IDC_KEY_FAST does with 154 +
// 75 = 229, since that height counts only when it is open.
const DialogTemplate controls_dialog_template = {
    DIALOG_CONTROLS, "Varnel - Controls", 0, 0, 240, 170, "MS Sans Serif", 8, true,
    controls_controls, int(std::size(controls_controls)),
};

// The logo's number is written as the text "109" and has to be kept equal to IMAGE_LOGO by hand.
const DialogTemplate about_dialog_template = {
    DIALOG_ABOUT, "Varnel - About", 0, 0, 152, 86, "MS Sans Serif", 8, true,
    about_controls, int(std::size(about_controls)),
};
