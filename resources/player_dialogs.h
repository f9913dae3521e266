/*
 * Gives the dialogs and their controls the numbers that tie the layout tables to the code handling
 * them. A control id has meaning only together with its dialog: 2 is Cancel in Paths, but OK in
 * Cheats and Close in the search.
 */
#pragma once
#include "resources/dialogs.h"

// The player's dialogs: Paths, Cheats and the cheat finder.
constexpr int DIALOG_PATHS = 130;
constexpr int DIALOG_CHEATS = 131;
constexpr int DIALOG_CHEAT_SEARCH = 132;

// Paths (dialog 130, modal).
constexpr int IDC_PATHS_OK = 1;
constexpr int IDC_PATHS_CANCEL = 2;
constexpr int IDC_PATH_SAVES = 1301;
constexpr int IDC_PATH_STATES = 1302;
constexpr int IDC_PATH_SCREENSHOTS = 1303;
// The default-folder lines begin with screenshots, so their ids can't be computed from the edit
// box's. The Browse ids can: edit id + 6, as 1301 gives 1307.
constexpr int IDC_PATH_SCREENSHOTS_DEFAULT = 1304;
constexpr int IDC_PATH_SAVES_DEFAULT = 1305;
constexpr int IDC_PATH_STATES_DEFAULT = 1306;
constexpr int IDC_PATH_SAVES_BROWSE = 1307;
constexpr int IDC_PATH_STATES_BROWSE = 1308;
constexpr int IDC_PATH_SCREENSHOTS_BROWSE = 1309;

// Cheats (dialog 131, modal).
constexpr int IDC_CHEATS_OK = 2;
constexpr int IDC_CHEAT_LIST = 1311;
constexpr int IDC_CHEAT_ADDRESS = 1312;
constexpr int IDC_CHEAT_VALUE = 1313;
constexpr int IDC_CHEAT_SIZE = 1314;
constexpr int IDC_CHEAT_ENABLED = 1315;
constexpr int IDC_CHEAT_NAME = 1316;
constexpr int IDC_CHEAT_ADD = 1317;
constexpr int IDC_CHEAT_REPLACE = 1318;
constexpr int IDC_CHEAT_REMOVE = 1319;
constexpr int IDC_CHEAT_TOGGLE = 1320;
constexpr int IDC_CHEAT_STATUS = 1321;

// Cheat search (dialog 132, modeless).
constexpr int IDC_SEARCH_CLOSE = 2;
constexpr int IDC_SEARCH_SIZE = 1331;
constexpr int IDC_SEARCH_START = 1332;
constexpr int IDC_SEARCH_COUNT = 1333;
constexpr int IDC_SEARCH_VALUE = 1334;
constexpr int IDC_SEARCH_EQUAL = 1335;
constexpr int IDC_SEARCH_CHANGED = 1336;
constexpr int IDC_SEARCH_UNCHANGED = 1337;
constexpr int IDC_SEARCH_INCREASED = 1338;
constexpr int IDC_SEARCH_DECREASED = 1339;
constexpr int IDC_SEARCH_RESULTS = 1340;
constexpr int IDC_SEARCH_ADD = 1341;

// A namespace-scope const is local to its source file unless declared extern first, so the
// defining file must include this header.
extern const DialogTemplate paths_dialog_template;
extern const DialogTemplate cheats_dialog_template;
extern const DialogTemplate cheat_search_dialog_template;
