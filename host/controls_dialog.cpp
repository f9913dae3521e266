/*
 * Connects each list of a modal dialog to the global setting it edits, through two small tables of
 * control ids and pointers. Events arrive at controls_proc: opening fills the lists, a timer
 * watches for controller changes, and a selection is written straight through the pointer. No
 * pending copy is kept, so closing or cancelling leaves the choices made. List rows match button
 * indices or key_names rows, which lets a row number be turned back into a binding.
 */
#include "host/controls_dialog.h"

#include <cstdio>
#include <string>

#include "host/fast_forward.h"
#include "host/input.h"
#include "host/main_window.h"
#include "resources/host_dialogs.h"

bool autofire_a = false;
bool autofire_b = false;

namespace {

struct ButtonList {
    int id;
    int* binding;
};
const ButtonList button_lists[] = {{IDC_JOY_A, &button_a}, {IDC_JOY_B, &button_b}, {IDC_JOY_OPTION, &button_o}};

struct KeyList {
    int id;
    int* binding;
};
const KeyList key_lists[] = {
    {IDC_KEY_UP, &key_u}, {IDC_KEY_DOWN, &key_d}, {IDC_KEY_LEFT, &key_l}, {IDC_KEY_RIGHT, &key_r},
    {IDC_KEY_A, &key_a},  {IDC_KEY_B, &key_b},    {IDC_KEY_OPTION, &key_o}, {IDC_KEY_FAST, &key_fast},
};

// Counts the rows before the -1 entry, which is not itself a key.
int key_name_count()
{
    int n = 0;
    while (key_names[n].code != -1) ++n;
    return n;
}

// How often the open dialog looks for a controller plugged in or pulled out.
constexpr int PLUG_CHECK_MS = 500;

// The controller's name and its button lists.
void fill_controller(platform::Window w)
{
    // Emptied even when no controller is left, so the old one's buttons do not stay listed.
    for (const ButtonList& l : button_lists) platform::list_clear(w, l.id);
    // -1 means no controller; 0 is one without buttons, which still shows its name but has its
    // lists disabled.
    const int buttons = joystick_button_count();
    const std::string name = platform::controller_name();
    platform::set_control_text(w, IDC_CONTROLLER_NAME,
                               buttons < 0 ? "No controller" : "Controller: " + (name.empty() ? "unnamed" : name));
    for (const ButtonList& l : button_lists) platform::enable_control(w, l.id, buttons > 0);
    if (buttons > 0) {
        for (int i = 0; i < buttons; ++i) {
            char text[40];
            // A controller SDL knows names its buttons ("A", "Start"); others are numbered.
            const std::string button = platform::controller_button_name(i);
            if (button.empty()) std::snprintf(text, sizeof text, "Button %d", i + 1);
            else std::snprintf(text, sizeof text, "%s", button.c_str());
            for (const ButtonList& l : button_lists) {
                platform::list_add(w, l.id, text);
                // Rows are added in button order, so row i is button i; a binding past the last
                // button selects nothing here.
                if (*l.binding == i) platform::list_set_current(w, l.id, i);
            }
        }
    }
}

void fill(platform::Window w)
{
    platform::set_checked(w, IDC_AUTOFIRE_A, autofire_a);
    platform::set_checked(w, IDC_AUTOFIRE_B, autofire_b);
    for (const KeyList& l : key_lists) platform::list_clear(w, l.id);
    // Takes a pending plug change first, so the button count read by fill_controller is current.
    check_controller_plug();
    fill_controller(w);
    for (int row = 0; key_names[row].code != -1; ++row)
        for (const KeyList& l : key_lists) {
            platform::list_add(w, l.id, key_names[row].name);
            if (*l.binding == key_names[row].code) platform::list_set_current(w, l.id, row);
        }
}

// Repeats the starting values given in host/input.cpp and host/fast_forward.cpp, so both places
// must change together. The autofire marks are left as they are.
void restore_defaults()
{
    key_u = 200;
    key_d = 208;
    key_l = 203;
    key_r = 205;
    key_a = 44;
    key_b = 45;
    key_o = 15;
    button_a = 0;
    button_b = 1;
    button_o = 5;
    key_fast = 57;
}

void selection(platform::Window w, int id)
{
    // A negative row means nothing is chosen, and the binding stays.
    const int chosen = platform::list_current(w, id);
    if (chosen < 0) return;
    for (const ButtonList& l : button_lists)
        if (l.id == id) *l.binding = chosen;
    // The bound keeps the -1 end entry from being stored as a key.
    for (const KeyList& l : key_lists)
        if (l.id == id && chosen < key_name_count()) *l.binding = key_names[chosen].code;
}

void controls_proc(platform::Window w, int id, int notification)
{
    switch (notification) {
    case platform::NOTIFY_INIT:
        fill(w);
        platform::set_window_timer(w, PLUG_CHECK_MS);
        break;
    case platform::NOTIFY_TIMER:
        // The game loop stands still while the dialog is open, so the dialog looks itself.
        if (check_controller_plug()) fill_controller(w);
        break;
    case platform::NOTIFY_CLOSE: platform::end_dialog(w, 0); break;
    case platform::NOTIFY_SELECTION: selection(w, id); break;
    case platform::NOTIFY_CLICKED:
        if (id == IDC_CANCEL) {
            platform::end_dialog(w, 0);
        } else if (id == IDC_DEFAULT) {
            if (platform::message_box(w, "Are you sure you want to revert to the default control setup?", APP_TITLE,
                                      platform::MESSAGE_QUESTION_YES_NO) == platform::ANSWER_YES)
                restore_defaults();
            // Runs after either answer; after Yes it shows the restored bindings.
            fill(w);
        } else if (id == IDC_AUTOFIRE_A) {
            autofire_a = !autofire_a;
        } else if (id == IDC_AUTOFIRE_B) {
            autofire_b = !autofire_b;
        }
        break;
    default: break;
    }
}

} // namespace

void show_controls_dialog(platform::Window owner) { platform::run_modal_dialog(DIALOG_CONTROLS, owner, controls_proc); }
