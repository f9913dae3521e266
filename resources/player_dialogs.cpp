/*
 * Describes three of the player's windows as constant data: where each control sits, which id it
 * answers to and what text and styles it starts with. A row reads id, kind, text, style, x, y,
 * width, height, and id -1 marks a fixed label. The control tables are private here; the public
 * templates at the end point at them and give their lengths.
 */
#include "resources/player_dialogs.h"

#include <iterator>

namespace {

using K = ControlKind;
// The sideways scrolling lets a folder path longer than its 180-unit box be typed in full. The
// cheat address and value boxes add STYLE_UPPERCASE to this set.
constexpr uint32_t EDIT = STYLE_BORDER | STYLE_AUTO_HSCROLL;

// Dialog units; font "MS Sans Serif" 8 pt.
const ControlTemplate paths_controls[] = {
    {-1, K::Static, "Battery saves:", STYLE_NONE, 5, 8, 60, 10},
    {IDC_PATH_SAVES, K::Edit, "", EDIT, 70, 6, 180, 12},
    {IDC_PATH_SAVES_BROWSE, K::Button, "Browse...", STYLE_NONE, 255, 5, 50, 14},
    {IDC_PATH_SAVES_DEFAULT, K::Static, "", STYLE_NONE, 70, 20, 235, 10},
    {-1, K::Static, "Saved states:", STYLE_NONE, 5, 36, 60, 10},
    {IDC_PATH_STATES, K::Edit, "", EDIT, 70, 34, 180, 12},
    {IDC_PATH_STATES_BROWSE, K::Button, "Browse...", STYLE_NONE, 255, 33, 50, 14},
    {IDC_PATH_STATES_DEFAULT, K::Static, "", STYLE_NONE, 70, 48, 235, 10},
    {-1, K::Static, "Screenshots:", STYLE_NONE, 5, 64, 60, 10},
    {IDC_PATH_SCREENSHOTS, K::Edit, "", EDIT, 70, 62, 180, 12},
    {IDC_PATH_SCREENSHOTS_BROWSE, K::Button, "Browse...", STYLE_NONE, 255, 61, 50, 14},
    {IDC_PATH_SCREENSHOTS_DEFAULT, K::Static, "", STYLE_NONE, 70, 76, 235, 10},
    {-1, K::Static, "A folder left empty is the default one.", STYLE_NONE, 5, 92, 240, 10},
    {IDC_PATHS_OK, K::DefaultButton, "OK", STYLE_NONE, 200, 106, 50, 14},
    {IDC_PATHS_CANCEL, K::Button, "Cancel", STYLE_NONE, 255, 106, 50, 14},
};

// The ampersand marks a button's access key, and the letters must differ within the dialog: Remove
// uses m because Replace has r. The size list's height of 40 is the room for its opened list,
// which is why it may reach from 110 to 150 across the Name row.
const ControlTemplate cheats_controls[] = {
    {IDC_CHEAT_LIST, K::List, "", STYLE_NOTIFY | STYLE_VSCROLL, 5, 5, 290, 100},
    {-1, K::Static, "Address", STYLE_NONE, 5, 112, 33, 10},
    {IDC_CHEAT_ADDRESS, K::Edit, "", EDIT | STYLE_UPPERCASE, 40, 110, 45, 12},
    {-1, K::Static, "Value", STYLE_NONE, 92, 112, 23, 10},
    {IDC_CHEAT_VALUE, K::Edit, "", EDIT | STYLE_UPPERCASE, 117, 110, 35, 12},
    {IDC_CHEAT_SIZE, K::DropDownList, "", STYLE_NONE, 160, 110, 45, 40},
    {IDC_CHEAT_ENABLED, K::AutoCheckBox, "Enabled", STYLE_NONE, 215, 111, 60, 10},
    {-1, K::Static, "Name", STYLE_NONE, 5, 130, 33, 10},
    {IDC_CHEAT_NAME, K::Edit, "", EDIT, 40, 128, 255, 12},
    {IDC_CHEAT_ADD, K::Button, "&Add", STYLE_NONE, 5, 148, 50, 14},
    {IDC_CHEAT_REPLACE, K::Button, "&Replace", STYLE_NONE, 60, 148, 50, 14},
    {IDC_CHEAT_REMOVE, K::Button, "Re&move", STYLE_NONE, 115, 148, 50, 14},
    {IDC_CHEAT_TOGGLE, K::Button, "&On/Off", STYLE_NONE, 170, 148, 50, 14},
    {IDC_CHEAT_STATUS, K::Static, "", STYLE_NONE, 5, 170, 235, 18},
    {IDC_CHEATS_OK, K::DefaultButton, "OK", STYLE_NONE, 245, 170, 50, 14},
};

// Close has no access key because c belongs to Changed. The count line starts out with a hint on
// how to search, and is 18 units high so that it can wrap onto a second line.
const ControlTemplate cheat_search_controls[] = {
    {-1, K::Static, "Size", STYLE_NONE, 5, 7, 20, 10},
    {IDC_SEARCH_SIZE, K::DropDownList, "", STYLE_NONE, 27, 5, 45, 40},
    {IDC_SEARCH_START, K::Button, "&Start", STYLE_NONE, 77, 5, 50, 14},
    {IDC_SEARCH_COUNT, K::Static, "Start a search, play, then narrow it.", STYLE_NONE, 132, 7, 123, 18},
    {-1, K::Static, "Number", STYLE_NONE, 5, 27, 30, 10},
    {IDC_SEARCH_VALUE, K::Edit, "", EDIT, 40, 25, 40, 12},
    {IDC_SEARCH_EQUAL, K::Button, "&Equal to", STYLE_NONE, 85, 25, 50, 14},
    {IDC_SEARCH_CHANGED, K::Button, "&Changed", STYLE_NONE, 5, 43, 50, 14},
    {IDC_SEARCH_UNCHANGED, K::Button, "&Unchanged", STYLE_NONE, 57, 43, 50, 14},
    {IDC_SEARCH_INCREASED, K::Button, "&Increased", STYLE_NONE, 109, 43, 50, 14},
    {IDC_SEARCH_DECREASED, K::Button, "&Decreased", STYLE_NONE, 161, 43, 50, 14},
    {IDC_SEARCH_RESULTS, K::List, "", STYLE_NOTIFY | STYLE_VSCROLL, 5, 62, 250, 110},
    {IDC_SEARCH_ADD, K::Button, "&Add as Cheat", STYLE_NONE, 5, 178, 70, 14},
    {IDC_SEARCH_CLOSE, K::Button, "Close", STYLE_NONE, 205, 178, 50, 14},
};

} // namespace

// The true before the table marks a modal dialog. std::size takes the length from the table, so a
// new row needs no count changed here.
const DialogTemplate paths_dialog_template = {
    DIALOG_PATHS, "Varnel - Paths", 0, 0, 310, 126, "MS Sans Serif", 8, true,
    paths_controls, int(std::size(paths_controls)),
};

// The height must be raised by hand if rows are added: the status text already ends at 170 + 18 =
// 188 of 190.
const DialogTemplate cheats_dialog_template = {
    DIALOG_CHEATS, "Varnel - Cheats", 0, 0, 300, 190, "MS Sans Serif", 8, true,
    cheats_controls, int(std::size(cheats_controls)),
};

// False makes this one modeless, so the game can be played between two narrowing steps.
const DialogTemplate cheat_search_dialog_template = {
    DIALOG_CHEAT_SEARCH, "Varnel - Cheat Search", 20, 20, 260, 198, "MS Sans Serif", 8, false,
    cheat_search_controls, int(std::size(cheat_search_controls)),
};
