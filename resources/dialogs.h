// Dialog templates as data: every control's id, kind, text, style, position and
// size in dialog units. Both platform backends build windows from these tables.
//
//   const DialogTemplate* t = find_dialog_template(110);
//   for (int i = 0; i < t->control_count; ++i) ... t->controls[i].id ...
#pragma once
#include <cstdint>

enum class ControlKind : uint8_t {
    Button,
    DefaultButton,
    AutoCheckBox,
    CheckBox,
    Edit,
    Static,
    GroupBox,
    List,
    DropDownList,
    Picture,
    Canvas,   // pixels set at run time (platform::set_control_picture)
};

// Style bits that backends honour.
enum : uint32_t {
    STYLE_NONE = 0,
    STYLE_UPPERCASE = 1u << 0,   // edit box upper-cases what is typed
    STYLE_READONLY = 1u << 1,
    STYLE_NOTIFY = 1u << 2,      // list notifies its owner
    STYLE_VSCROLL = 1u << 3,     // vertical scroll bar always shown
    STYLE_NO_HIGHLIGHT = 1u << 4,// list lines never drawn highlighted
    STYLE_DISABLED = 1u << 5,
    STYLE_CENTER = 1u << 6,
    STYLE_RIGHT = 1u << 7,
    STYLE_SORT = 1u << 8,
    STYLE_SUNKEN = 1u << 9,          // static text with a sunken edge
    STYLE_AUTO_HSCROLL = 1u << 10,   // edit box scrolls horizontally as text is typed
    STYLE_BORDER = 1u << 11,         // edit box drawn with a border
    STYLE_FLAT = 1u << 12,           // button drawn flat
    STYLE_TABSTOPS = 1u << 13,       // list expands tab characters
    STYLE_NO_INTEGRAL_HEIGHT = 1u << 14, // list keeps its exact height (a partial last line may show)
    STYLE_SOURCE = 1u << 15,         // list whose lines the program keeps (platform::list_bind)
    STYLE_SCROLL_NOTIFY = 1u << 16,  // list tells its owner when scrolled past either end
};

struct ControlTemplate {
    int id; // -1 for controls without an id
    ControlKind kind;
    const char* text;
    uint32_t style;
    int x, y, width, height;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int x, y, width, height;
    const char* font_name;
    int font_points;
    bool modal;
    const ControlTemplate* controls;
    int control_count;
};

const DialogTemplate* find_dialog_template(int dialog_id);

// Dialog ids.
constexpr int DIALOG_CONTROLS = 103;
constexpr int DIALOG_ABOUT = 105;
constexpr int DIALOG_DEBUGGER = 110;
constexpr int DIALOG_REGISTERS = 112;
constexpr int DIALOG_MEMORY = 113;
constexpr int DIALOG_CODE = 114;
