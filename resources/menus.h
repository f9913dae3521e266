// Menus as data: one flat table per menu, popups opened and closed by markers,
// as a resource compiler lays them out. Both platform backends build menu bars
// from these tables.
//
//   const MenuTemplate* m = find_menu_template(MENU_MAIN);
//   for (int i = 0; i < m->item_count; ++i) ... m->items[i].command_id ...
#pragma once
#include <cstdint>

enum class MenuItemKind : uint8_t {
    Command,    // a command with an id
    Separator,
    Popup,      // opens a submenu; the items up to the matching End belong to it
    End,        // closes the innermost open popup
};

enum : uint32_t {
    MENU_NONE = 0,
    MENU_GRAYED = 1u << 0,   // shown disabled; for a popup, the whole popup
    MENU_CHECKED = 1u << 1,  // shown with a check mark
};

struct MenuItemTemplate {
    MenuItemKind kind;
    int command_id;      // 0 for separators and popups
    const char* text;    // '&' marks the mnemonic
    uint32_t flags;
};

struct MenuTemplate {
    int id;
    const MenuItemTemplate* items;
    int item_count;
};

const MenuTemplate* find_menu_template(int menu_id);

constexpr int MENU_MAIN = 101;

// Commands of the main menu.
constexpr int CMD_EXIT = 40001;
constexpr int CMD_ABOUT = 40009;
constexpr int CMD_CONTROLS = 40026;
constexpr int CMD_ZOOM_1 = 40027; // ... CMD_ZOOM_1 + 3 for zoom x4
constexpr int CMD_ZOOM_2 = 40028;
constexpr int CMD_ZOOM_3 = 40029;
constexpr int CMD_ZOOM_4 = 40030;
constexpr int CMD_LOAD_ROM = 40031;
constexpr int CMD_RESET = 40032;
constexpr int CMD_PAUSE = 40034;
constexpr int CMD_DEBUGGER = 40039;
constexpr int CMD_UNLOAD_ROM = 40040;
constexpr int CMD_FULL_SCREEN = 40042;
constexpr int CMD_SOUND_44KHZ = 40043;
constexpr int CMD_SOUND_22KHZ = 40044;
constexpr int CMD_SOUND_11KHZ = 40045;
constexpr int CMD_MUTE = 40046;
constexpr int CMD_APPLY_CHEATS = 40047;
constexpr int CMD_SEARCH = 40048;
constexpr int CMD_SAVE_STATE = 40049; // once single items; now the slots below
constexpr int CMD_LOAD_STATE = 40050;
constexpr int CMD_PATHS = 40051;
constexpr int CMD_LIMIT_SPEED = 40052;
constexpr int CMD_ACCURATE_TIMING = 40053;
// Save State and Load State, slots 1-4.
constexpr int CMD_SAVE_STATE_1 = 40120; // ... CMD_SAVE_STATE_1 + 3 for slot 4
constexpr int CMD_LOAD_STATE_1 = 40124; // ... CMD_LOAD_STATE_1 + 3 for slot 4
// Help > Debugger Windows: bring up one of the debugger's windows.
constexpr int CMD_SHOW_DEBUGGER = 40080;
constexpr int CMD_SHOW_CODE = 40081;
constexpr int CMD_SHOW_MEMORY = 40082;
constexpr int CMD_SHOW_REGISTERS = 40083;
constexpr int CMD_SHOW_VIDEO = 40084;
// The player's commands: screenshot, run on load, pause when inactive, and the
// recent games at the bottom of the Game menu (a separator with an id, so it
// can be hidden, and eight items).
constexpr int CMD_SCREENSHOT = 40100;
constexpr int CMD_AUTORUN = 40101;
constexpr int CMD_PAUSE_UNFOCUSED = 40102;
constexpr int CMD_RECENT_SEPARATOR = 40109;
constexpr int CMD_RECENT_1 = 40110; // ... CMD_RECENT_1 + 7 for the eighth
