// The settings store: every persisted choice is read once at start-up and
// written once at shut-down through the platform's per-user store. Between the
// two the values live in the variables of the parts that use them (zoom and dir
// in main_window.h, mute and sound_rate in audio_output.h, the bindings in input.h, the debugger windows' positions in
// debugger_control.h, the filters in message_log.h, throttle in host_loop.h, timing in core/time_base.h).
//
//   load_settings();    // before the main window exists
//   ...
//   save_settings();    // after the windows, display and input are closed
#pragma once

// Reads every value in the store's order; a missing or unreadable value takes
// its default, a stored one is brought into range.
void load_settings();
// Writes every value under its name; nothing when the store cannot be opened,
// or when the settings file is read-only: that file is left as it is, and the
// message log (or, with the debugger window closed, the standard error stream)
// says the settings were not saved.
void save_settings();
// A line in the message log when a save is already known to fail (a read-only
// settings file), so the user learns it while the program still runs.
void warn_if_settings_cannot_be_saved();

// The longest folder `dir` holds, in bytes (a stored text of more is unreadable).
constexpr int DIR_MAX_LENGTH = 259;
