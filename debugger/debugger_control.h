// The debugger window (dialog 110): run mode, stepping, the single breakpoint,
// the stop reasons, the address entry box and the instruction history.
//
//   open_debugger();                           // at start: the machine waits for Go
//   while (debugger_open) debugger_step(0);    // the host loop while the window is open
//   close_debugger();                          // the host loop then runs emulate_step
//
// Public: open_debugger, close_debugger, debugger_step, debugger_go, the hooks
// of core/hooks.h (record_history, clear_history, stop_debugger_run,
// update_debugger_status), read_address_entry, set_address_entry, instruction_history.
#pragma once
#include <cstdint>
#include <string>

#include "core/hooks.h"
#include "platform/platform.h"

extern bool debugger_open;
extern bool debugger_running;
// A CPU address, or -1 when no breakpoint is set.
extern int32_t breakpoint_address;
extern platform::Window debugger_window;
// Settings: the screen positions of the debugger window and its three viewers.
extern int debugview_x, debugview_y;
extern int codeview_x, codeview_y;
extern int regview_x, regview_y;
extern int memview_x, memview_y;

void open_debugger();
void close_debugger();
// One debugger-checked step while run mode is on; force = 1 executes even the
// instruction at the breakpoint. Stops run mode at the breakpoint, after a
// memory exception (filter_mem on) and after an instruction alert.
void debugger_step(int force);
// The "Go" button: start run mode.
void debugger_go();
// "Step" (into), "Step Over", "Step Out" and the code viewer's "Run to". Over,
// out and run-to start run mode towards their target; the host loop (or
// varnel-cli) keeps calling debugger_step until it stops there, or earlier at a
// breakpoint, a watchpoint or a stop reason.
void debugger_step_into();
void debugger_step_over();
void debugger_step_out();
void debugger_run_to(uint32_t address);
// One forced step without a log line (a step over of an instruction that is not a call).
void step_command_quiet();
// A debugger shortcut key (resources/debugger_dialog.h) pressed in any debugger window.
void debugger_shortcut(int command);
// Shortcut keys and tooltips for a debugger window.
void install_debugger_window_keys(platform::Window window);
// While running: the log, memory and registers are brought up to date about
// ten times a second (the host loop calls this between slices).
void debugger_live_refresh();
// Before any execution command: the viewers remember what they show, so the
// next stop can highlight what changed.
void debugger_execution_starting();
// "ADDRESS [#HITS] [if CONDITION]" (address in hex or a symbol); the new
// breakpoint's index, or -1 with a reason.
int add_breakpoint_text(const std::string& text, std::string& error);
// "ADDRESS[-END] r|w|rw [if CONDITION]" (the same addresses); the new
// watchpoint's index, or -1 with a reason.
int add_watchpoint_text(const std::string& text, std::string& error);
// The debugger's hooks of core/hooks.h (machine_hooks.clear_history,
// .stop_debugger_run, .update_debugger_status).
void debugger_clear_history();
void debugger_stop_run();
void debugger_update_status();

// The address entry box: at most 6 hex characters, absolute value, box emptied;
// -1 when no digit was typed.
int32_t read_address_entry();
// Writes an address as "%X" into the address entry box, or empties it for -1.
void set_address_entry(int32_t address);

constexpr int HISTORY_SLOTS = 8;
// The addresses of the last eight instructions executed, oldest first, -1 for
// an empty slot. Writing -1 into a slot empties it; the next recorded
// instruction then fills that slot.
int32_t* instruction_history();

// The debugger's windows, for Help > Debugger Windows.
enum class DebuggerWindow { Debugger, Code, Memory, Registers, Video };
// Opens the debugger window and the chosen one if they are closed, and brings
// the chosen one to the front.
void show_debugger_window(DebuggerWindow which);
