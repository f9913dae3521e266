/*
 * Describes the main window's menu bar as one flat list and returns it by menu id. Nesting comes
 * from the order of the rows alone: a Popup opens a level and the next unmatched End closes it,
 * while the indentation is only for the reader. A missing End would pull all the following menus
 * into the open one. For example, "Slot 2" sits two levels deep, inside Save State inside Game.
 * The check marks in the rows are starting states, set for Pause and 44khz.
 */
#include "resources/menus.h"

#include <iterator>

namespace {

using K = MenuItemKind;

// Menu 101, the main window's menu bar.
const MenuItemTemplate main_menu_items[] = {
    {K::Popup, 0, "&Game", MENU_NONE},
        {K::Command, CMD_LOAD_ROM, "&Load Rom...", MENU_NONE},
        {K::Command, CMD_UNLOAD_ROM, "&Unload Rom", MENU_NONE},
        {K::Command, CMD_RESET, "&Reset", MENU_NONE},
        {K::Separator, 0, "", MENU_NONE},
        {K::Command, CMD_PAUSE, "&Pause", MENU_CHECKED},
        {K::Separator, 0, "", MENU_NONE},
        // Text after a tab names the item's key.
        {K::Popup, 0, "Sa&ve State", MENU_NONE},
            {K::Command, CMD_SAVE_STATE_1, "Slot &1\tShift+F1", MENU_NONE},
            {K::Command, CMD_SAVE_STATE_1 + 1, "Slot &2\tShift+F2", MENU_NONE},
            {K::Command, CMD_SAVE_STATE_1 + 2, "Slot &3\tShift+F3", MENU_NONE},
            {K::Command, CMD_SAVE_STATE_1 + 3, "Slot &4\tShift+F4", MENU_NONE},
        {K::End, 0, "", MENU_NONE},
        {K::Popup, 0, "L&oad State", MENU_NONE},
            {K::Command, CMD_LOAD_STATE_1, "Slot &1\tF1", MENU_NONE},
            {K::Command, CMD_LOAD_STATE_1 + 1, "Slot &2\tF2", MENU_NONE},
            {K::Command, CMD_LOAD_STATE_1 + 2, "Slot &3\tF3", MENU_NONE},
            {K::Command, CMD_LOAD_STATE_1 + 3, "Slot &4\tF4", MENU_NONE},
        {K::End, 0, "", MENU_NONE},
        {K::Separator, 0, "", MENU_NONE},
        {K::Command, CMD_SCREENSHOT, "Screens&hot\tF12", MENU_NONE},
        {K::Separator, 0, "", MENU_NONE},
        {K::Command, CMD_EXIT, "E&xit", MENU_NONE},
        // The recent games, filled in and shown by the program.
        {K::Separator, CMD_RECENT_SEPARATOR, "", MENU_NONE},
        {K::Command, CMD_RECENT_1, "", MENU_NONE},
        {K::Command, CMD_RECENT_1 + 1, "", MENU_NONE},
        {K::Command, CMD_RECENT_1 + 2, "", MENU_NONE},
        {K::Command, CMD_RECENT_1 + 3, "", MENU_NONE},
        {K::Command, CMD_RECENT_1 + 4, "", MENU_NONE},
        {K::Command, CMD_RECENT_1 + 5, "", MENU_NONE},
        {K::Command, CMD_RECENT_1 + 6, "", MENU_NONE},
        {K::Command, CMD_RECENT_1 + 7, "", MENU_NONE},
    {K::End, 0, "", MENU_NONE},
    {K::Popup, 0, "&Options", MENU_NONE},
        {K::Command, CMD_CONTROLS, "&Controls...", MENU_NONE},
        {K::Command, CMD_LIMIT_SPEED, "&Limit Speed", MENU_NONE},
        {K::Command, CMD_ACCURATE_TIMING, "&Accurate Timing", MENU_NONE},
        {K::Command, CMD_AUTORUN, "&Run Games on Load", MENU_NONE},
        {K::Command, CMD_PAUSE_UNFOCUSED, "Pause When &Inactive", MENU_NONE},
        {K::Command, CMD_PATHS, "&Paths...", MENU_NONE},
        {K::Separator, 0, "", MENU_NONE},
        {K::Popup, 0, "&Display", MENU_NONE},
            {K::Command, CMD_FULL_SCREEN, "&Full-screen\tAlt+Enter", MENU_NONE},
            {K::Separator, 0, "", MENU_NONE},
            {K::Command, CMD_ZOOM_1, "Zoom x&1", MENU_NONE},
            {K::Command, CMD_ZOOM_2, "Zoom x&2", MENU_NONE},
            {K::Command, CMD_ZOOM_3, "Zoom x&3", MENU_NONE},
            {K::Command, CMD_ZOOM_4, "Zoom x&4", MENU_NONE},
        {K::End, 0, "", MENU_NONE},
        {K::Popup, 0, "&Sound", MENU_NONE},
            {K::Command, CMD_MUTE, "&Mute", MENU_NONE},
            {K::Separator, 0, "", MENU_NONE},
            {K::Command, CMD_SOUND_11KHZ, "&11khz", MENU_NONE},
            {K::Command, CMD_SOUND_22KHZ, "&22khz", MENU_NONE},
            {K::Command, CMD_SOUND_44KHZ, "&44khz", MENU_CHECKED},
        {K::End, 0, "", MENU_NONE},
        {K::Separator, 0, "", MENU_NONE},
        {K::Command, CMD_APPLY_CHEATS, "Apply &Cheats...", MENU_NONE},
        {K::Command, CMD_SEARCH, "Search...", MENU_NONE},
    {K::End, 0, "", MENU_NONE},
    {K::Popup, 0, "&Help", MENU_NONE},
        {K::Command, CMD_DEBUGGER, "De&bugger...", MENU_NONE},
        {K::Popup, 0, "Debugger &Windows", MENU_NONE},
            {K::Command, CMD_SHOW_DEBUGGER, "&Debugger", MENU_NONE},
            {K::Command, CMD_SHOW_CODE, "&Code", MENU_NONE},
            {K::Command, CMD_SHOW_MEMORY, "&Memory", MENU_NONE},
            {K::Command, CMD_SHOW_REGISTERS, "&Registers", MENU_NONE},
            {K::Command, CMD_SHOW_VIDEO, "&Video", MENU_NONE},
        {K::End, 0, "", MENU_NONE},
        {K::Separator, 0, "", MENU_NONE},
        {K::Command, CMD_ABOUT, "&About Varnel...", MENU_NONE},
    {K::End, 0, "", MENU_NONE},
};

// Several ids are a first id plus an offset, so their ranges must not meet. The save slots use
// 40120 to 40123 and the load slots begin at 40124, so a fifth save slot would collide with the
// first load slot. The recent games use 40110 to 40117, just after their separator at 40109. That
// separator has an id so that it can be addressed, while the other separators and the popups carry
// 0, which is therefore no command. The sound rates count the other way: 11khz is 40045 and 44khz
// is 40043. Key names after a tab are text only; a row binds no key.
const MenuTemplate main_menu = {MENU_MAIN, main_menu_items, int(std::size(main_menu_items))};

} // namespace

// MENU_MAIN is the one id known here, and any other gives nullptr, so callers with a variable id
// must test the result. The menu is static data that stays valid for the whole run and is not to
// be freed.
const MenuTemplate* find_menu_template(int menu_id) { return menu_id == MENU_MAIN ? &main_menu : nullptr; }
