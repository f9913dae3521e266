// The controls dialog (dialog 103): binds keys and controller buttons to the
// seven inputs. Bindings take effect as soon as they are chosen; "Default"
// asks, then restores the default bindings.
//
//   show_controls_dialog(main_window);   // modal over the main window
#pragma once
#include "platform/platform.h"

// The two "AutoFire" marks: shown and toggled by the dialog, no other effect.
extern bool autofire_a;
extern bool autofire_b;

void show_controls_dialog(platform::Window owner);
