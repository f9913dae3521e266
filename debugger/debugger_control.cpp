/*
 * Runs the debugger window: it turns buttons, shortcut keys and typed entries into run-mode
 * changes, and executes the machine one instruction at a time. A command first has the viewers
 * take snapshots, then sets the run target and debugger_running, and executes through
 * debugger_step. That function checks the target and breakpoints before an instruction, and
 * exceptions, alerts, watchpoints and the target after it. A stop logs its reason, clears
 * debugger_running and refreshes the windows. Execution history is folded lazily from the
 * machine's ring into eight slots when it is asked for.
 */
#include "debugger/debugger_control.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "core/machine.h"
#include "cpu/registers.h"
#include <cstdlib>
#include <iterator>

#include "debugger/breakpoints.h"
#include "debugger/code_viewer.h"
#include "debugger/disassembler.h"
#include "cpu/instructions.h"
#include "debugger/expression.h"
#include "debugger/hex_entry.h"
#include "debugger/memory_viewer.h"
#include "debugger/message_log.h"
#include "debugger/register_viewer.h"
#include "debugger/symbols.h"
#include "debugger/video_viewer.h"
#include "resources/debugger_dialog.h"

bool debugger_open = false;
bool debugger_running = false;
int32_t breakpoint_address = -1;
platform::Window debugger_window = platform::NO_WINDOW;

// Applied when the window opens and read back from it on closing, so the position carries over to
// the next opening.
int debugview_x = 10;
int debugview_y = 10;

namespace {

// ---- instruction history ----
// emulate_step records every instruction into the machine's ring (core/hooks.h);
// the eight slots are brought up to date only when someone looks. A slot
// emptied by the code viewer is refilled by the next record, and at most eight
// such refills are pending, so sixteen records always decide the slots.
uint32_t history_folded = 0;   // records already folded into history_slots
// Oldest first. Callers of instruction_history get a pointer to this very array, so a -1 they
// write is seen by the next fold.
int32_t history_slots[HISTORY_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};

void fold_history_record(int32_t address)
{
    for (int32_t& slot : history_slots) {
        if (slot == -1) {
            slot = address;
            return;
        }
    }
    std::memmove(&history_slots[0], &history_slots[1], sizeof history_slots[0] * (HISTORY_SLOTS - 1));
    history_slots[HISTORY_SLOTS - 1] = address;
}

// Record numbers count up without limit, so the remainder finds the place in the ring. The answer
// is right only for the latest HISTORY_RING records; older ones have been overwritten.
int32_t ring_entry(uint32_t record) { return int32_t(history_ring[record % HISTORY_RING]); }

// ---- run targets: step over, step out, run to ----

enum class Target { None, Over, Out, Until };
// What run mode is heading for. With kind None it runs freely until a breakpoint or another stop
// reason; Out leaves address unused, since the place of return is not known beforehand.
struct RunTarget {
    Target kind = Target::None;
    uint32_t address = 0;  // Over: the next instruction; Until: the cursor
    uint32_t stack = 0;    // XSP when the command started
};
RunTarget target;

// The mnemonic of a disassembly line "200040: CALL 0x200100   \"..\"".
std::string mnemonic_of(const std::string& line)
{
    // For "200040: CALL 0x200100" the colon is at 6, the mnemonic begins at 8 and ends before 12,
    // giving "CALL".
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) return {};
    const size_t begin = colon + 2;
    // Ending at a dot drops a size suffix, so a name such as "LDIR.B" still compares equal to
    // "LDIR" in debugger_step_over.
    const size_t end = line.find_first_of(" .\"", begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A return of any kind at the address (RET, RET cc, RETD, RETI).
bool is_return_at(uint32_t address)
{
    const uint8_t first = uint8_t(peek_memory(address, 1));
    if (first == 0x0E || first == 0x0F || first == 0x07) return true;
    // Only this group needs the disassembler to tell a return from its other instructions; leaving
    // early keeps the check cheap while stepping out.
    if (first_byte_group(first).group != Group::Dst) return false;
    // disassemble_at moves its argument on to the following instruction, so it is given a copy.
    uint32_t at = address;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "RETD" passes as well as "RET".
    return mnemonic_of(disassemble_at(at).line).rfind("RET", 0) == 0;
}

// A breakpoint hit, a watched access or a run target reached: one line (with
// the address it names) and the stop.
void stop_at(const char* text, int32_t address)
{
    // The address must be set before the line is logged, because it attaches to the next line.
    // Choosing that line later puts the address into the entry box; -1 leaves it without one.
    set_next_line_address(address);
    debug_log("%s", text);
    target.kind = Target::None;
    debugger_running = false;
    update_debugger_status();
}

// Logs two lines, the access and the instruction that made it. PC has already moved on by now, so
// the instruction is found through start.
void stop_for_watch(uint32_t start)
{
    char text[160];
    // Two hex digits for each byte: with a width of 2, the value 0x1F prints as 001F.
    const int digits = watch_hit.width * 2;
    std::snprintf(text, sizeof text, "Watchpoint %d: %s%s of %0*X at %06X by the instruction at 0x%06X", watch_hit.index + 1,
                  watch_hit.z80 ? "Z80 " : "", watch_hit.write ? "write" : "read", digits, watch_hit.value,
                  watch_hit.address & 0xFFFFFF, start);
    uint32_t at = start;
    const std::string line = disassemble_at(at).line;
    // Cleared here so that the same hit is not reported again after the next step.
    watch_hit.hit = false;
    set_next_line_address(int32_t(start));
    debug_log("%s", text);
    // An address belongs to one line only, so it is set again for the second.
    set_next_line_address(int32_t(start));
    debug_log("     %s\n", line.c_str());
    target.kind = Target::None;
    debugger_running = false;
    update_debugger_status();
}

// After a step: has the run target been reached?
void check_target(bool was_return)
{
    char text[64];
    switch (target.kind) {
    case Target::None: return;
    case Target::Over:
        // The address alone is not enough: a recursive call can reach the same instruction deeper
        // in the stack. If XSP was 0x6C00 at the start, arriving with 0x6BFC runs on, and arriving
        // with 0x6C00 stops.
        if (regs.PC == target.address && XSP() >= target.stack) {
            target.kind = Target::None;
            debugger_running = false;
            update_debugger_status();
        }
        return;
    case Target::Out:
        // The stack must be strictly higher than at the start. From XSP 0x6BF0, a function called
        // from here returns to 0x6BF0 and is passed over; the current function's own return leaves
        // it higher and stops.
        if (was_return && XSP() > target.stack) {
            std::snprintf(text, sizeof text, "Returned to 0x%06X.", regs.PC);
            stop_at(text, int32_t(regs.PC));
        }
        return;
    case Target::Until: return; // checked before the instruction
    }
}

// Starts run mode towards a target; the first instruction always executes, as "Go" does.
void run_towards(RunTarget t)
{
    // The snapshots must come before the first instruction, or the next stop could not show what
    // that instruction changed.
    debugger_execution_starting();
    target = t;
    debugger_running = true;
    // Forced, so a breakpoint or the target at the current PC does not stop the run before it
    // begins. This step may already reach the target and end run mode.
    debugger_step(1);
    update_debugger_status();
}

// ---- stopping ----

enum class StopReason { MemoryException, Instruction };

// Logs why run mode stopped, with the instruction at start disassembled; PC
// ends up where the executed instruction left it.
void stop_with_reason(StopReason reason, uint32_t start)
{
    // Both flags are cleared before anything else, otherwise the next step would find them set and
    // stop again.
    memory_exception_raised = false;
    instruction_alert = false;
    uint32_t at = start;
    const Disassembly d = disassemble_at(at);
    const std::string& line = d.line;
    const bool exception = reason == StopReason::MemoryException;
    if (d.unreadable) {
        // The instruction cannot even be read again: name its address instead.
        set_next_line_address(int32_t(start));
        if (exception) debug_log("Stopped due to memory exception caused at 0x%06X\n", start);
        else debug_log("Stopped due to instruction at 0x%06X\n", start);
    } else {
        // This heading is logged before the address is set, so the address goes to the disassembly
        // line below it.
        if (exception) debug_log("Stopped due to memory exception caused by");
        else debug_log("Stopped due to instruction");
        set_next_line_address(int32_t(start));
        debug_log("     %s\n", line.c_str());
    }
    debugger_running = false;
    update_debugger_status();
}

// ---- commands ----

void step_command()
{
    // Unlike step over and step out, this also acts during run mode: the target is dropped and run
    // mode is off after the one instruction.
    debugger_execution_starting();
    uint32_t at = regs.PC;
    set_next_line_address(int32_t(at));
    // Logged: an unreadable instruction logs its memory exception first (under
    // filter_mem), and that line then carries the address.
    const Disassembly d = disassemble_at(at, DisassemblyReads::Logged);
    debug_log("STEP %s", d.line.c_str());
    target.kind = Target::None;
    // debugger_step does nothing while run mode is off, so it is switched on just for this call.
    debugger_running = true;
    debugger_step(1);
    debugger_running = false;
    update_debugger_status();
}

// Lists up to 16 instructions from the typed address. Each call to disassemble_at advances next to
// the following instruction, and the listing ends early at the first one that cannot be read.
void disassemble_command()
{
    const int32_t a = read_address_entry();
    if (a < 0) {
        debug_log("No address specified.");
        return;
    }
    debug_log(" ");
    uint32_t next = uint32_t(a);
    for (int i = 0; i < 16; ++i) {
        const uint32_t at = next;
        const Disassembly d = disassemble_at(next);
        if (d.unreadable) break;
        set_next_line_address(int32_t(at));
        debug_log("DIS  %s", d.line.c_str());
    }
}

void log_line_chosen()
{
    // The view is brought up to date first, so the row number is looked up against the lines now
    // shown. A line without an address empties the entry box.
    refresh_log_view();
    const int row = platform::list_current(debugger_window, IDC_MESSAGE_LOG);
    if (row < 0) return;
    set_address_entry(log_line_address(log_view_line_number(row)));
}

// ---- the breakpoint list ----

// The list shows the breakpoints, then the watchpoints ("Watch N: ...").
int chosen_breakpoint()
{
    const int i = platform::list_current(debugger_window, IDC_BREAKPOINT_LIST);
    return i >= 0 && i < int(breakpoints.size()) ? i : -1;
}

// Watchpoint rows follow the breakpoint rows: with three breakpoints, row 4 is watchpoint 1. A
// breakpoint row gives a negative difference and so -1, which means one row never counts as both
// kinds.
int chosen_watchpoint()
{
    const int i = platform::list_current(debugger_window, IDC_BREAKPOINT_LIST) - int(breakpoints.size());
    return i >= 0 && i < int(watchpoints.size()) ? i : -1;
}

void show_breakpoint_list()
{
    if (!debugger_open) return;
    // Clearing the list loses the selection, so the row is remembered and chosen again after the
    // rebuild. It is a row number, not an item: after a removal it may point at the next entry.
    const int chosen = platform::list_current(debugger_window, IDC_BREAKPOINT_LIST);
    platform::list_clear(debugger_window, IDC_BREAKPOINT_LIST);
    for (int i = 0; i < int(breakpoints.size()); ++i)
        platform::list_add(debugger_window, IDC_BREAKPOINT_LIST, describe_breakpoint(i));
    for (int i = 0; i < int(watchpoints.size()); ++i)
        platform::list_add(debugger_window, IDC_BREAKPOINT_LIST, "Watch " + describe_watchpoint(i));
    platform::list_set_current(debugger_window, IDC_BREAKPOINT_LIST, chosen);
}

// The entry's second word tells a watchpoint ("ADDR[-END] r|w|rw ...") from a breakpoint.
bool is_watch_entry(const std::string& entry)
{
    const size_t first = entry.find_first_not_of(" \t");
    // A missing position is handed down through gap and second, so an empty or one-word entry ends
    // at the check below and counts as a breakpoint.
    const size_t gap = first == std::string::npos ? first : entry.find_first_of(" \t", first);
    const size_t second = gap == std::string::npos ? gap : entry.find_first_not_of(" \t", gap);
    if (second == std::string::npos) return false;
    // When nothing follows the word the length comes out huge, and substr cuts it at the end of
    // the text. "200100-2001FF w" gives "w"; "200100 if ..." gives "if" and is a breakpoint.
    const std::string word = entry.substr(second, entry.find_first_of(" \t", second) - second);
    return word == "r" || word == "w" || word == "rw";
}

// On an error the entry keeps its text so it can be corrected; it is emptied only after success.
void add_breakpoint_command()
{
    const std::string entry = platform::control_text(debugger_window, IDC_BREAKPOINT_ENTRY);
    std::string error;
    if (is_watch_entry(entry)) {
        if (add_watchpoint_text(entry, error) < 0) {
            debug_log("Watchpoint not added: %s", error.c_str());
            return;
        }
    } else if (add_breakpoint_text(entry, error) < 0) {
        debug_log("Breakpoint not added: %s", error.c_str());
        return;
    }
    platform::set_control_text(debugger_window, IDC_BREAKPOINT_ENTRY, "");
    update_debugger_status();
}

// Works on breakpoint rows only; with a watchpoint or nothing chosen it does nothing. An entry
// that is empty or blank is passed on as an empty condition.
void edit_breakpoint_command()
{
    const int i = chosen_breakpoint();
    if (i < 0) return;
    // The entry holds the new condition, with or without a leading "if".
    std::string condition = platform::control_text(debugger_window, IDC_BREAKPOINT_ENTRY);
    const size_t begin = condition.find_first_not_of(" \t");
    condition = begin == std::string::npos ? "" : condition.substr(begin);
    if (condition.rfind("if ", 0) == 0) condition = condition.substr(3);
    std::string error;
    if (!set_breakpoint_condition(i, condition, error)) {
        debug_log("Condition not changed: %s", error.c_str());
        return;
    }
    platform::set_control_text(debugger_window, IDC_BREAKPOINT_ENTRY, "");
    update_debugger_status();
}

// ---- shortcuts and tooltips, the same in every debugger window ----

void install_shortcuts(platform::Window w)
{
    platform::Shortcut keys[std::size(debugger_shortcuts)];
    for (size_t i = 0; i < std::size(debugger_shortcuts); ++i)
        keys[i] = {debugger_shortcuts[i].keys, debugger_shortcuts[i].command};
    platform::set_shortcuts(w, keys, int(std::size(keys)));
}

void save_log_command()
{
    platform::OpenFileRequest request;
    request.title = "Save Log...";
    request.filter_name = "Text Files (*.txt)";
    request.patterns = "*.txt";
    std::string path;
    // Cancelling the dialog is not an error and leaves without a message.
    if (!platform::save_file_dialog(debugger_window, request, path)) return;
    if (!save_log(path))
        platform::message_box(debugger_window, "The log could not be written to " + path + ".", "Varnel (Debug)",
                              platform::MESSAGE_ERROR);
}

// Close and shortcut notifications are sorted out first, because for a shortcut control_id carries
// the command. The rest are clicks and choices, told apart by control.
void debugger_proc(platform::Window, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) {
        close_debugger();
        return;
    }
    if (notification == platform::NOTIFY_SHORTCUT) {
        debugger_shortcut(control_id);
        return;
    }
    switch (control_id) {
    case IDC_GO: debugger_go(); return;
    case IDC_STEP: step_command(); return;
    case IDC_STEP_OVER: debugger_step_over(); return;
    case IDC_STEP_OUT: debugger_step_out(); return;
    case IDC_STOP:
        if (debugger_running) {
            stop_debugger_run();
            update_debugger_status();
        }
        return;
    case IDC_SET_BREAKPOINT: {
        const int32_t a = read_address_entry();
        // An empty box gives -1, which would clear the breakpoint; that is left to the Clear
        // button.
        if (a != -1) {
            set_first_breakpoint(a);
            update_debugger_status();
        }
        return;
    }
    case IDC_CLEAR_BREAKPOINT:
        set_first_breakpoint(-1);
        update_debugger_status();
        return;
    case IDC_ENTER_PC: {
        char text[16];
        std::snprintf(text, sizeof text, "%06X", regs.PC);
        platform::set_control_text(debugger_window, IDC_ADDRESS_ENTRY, text);
        return;
    }
    case IDC_DISASSEMBLE: disassemble_command(); return;
    case IDC_CLEAR_LOG: clear_debug_log(); refresh_log_view(); return;
    case IDC_SAVE: save_log_command(); return;
    case IDC_RESET:
        debug_log("Reset, emulation stopped.");
        machine_reset();
        return;
    case IDC_TOGGLE_CODE:
        if (code_viewer_open) close_code_viewer();
        else open_code_viewer();
        return;
    case IDC_TOGGLE_MEMORY:
        if (memory_viewer_open) close_memory_viewer();
        else open_memory_viewer();
        return;
    case IDC_TOGGLE_REGISTERS:
        if (register_viewer_open) close_register_viewer();
        else open_register_viewer();
        return;
    case IDC_TOGGLE_VIDEO:
        if (video_viewer_open) close_video_viewer();
        else open_video_viewer();
        return;
    case IDC_MESSAGE_LOG: log_line_chosen(); return;
    case IDC_BREAKPOINT_ADD: add_breakpoint_command(); return;
    case IDC_BREAKPOINT_REMOVE:
        if (chosen_watchpoint() >= 0) remove_watchpoint(chosen_watchpoint());
        else remove_breakpoint(chosen_breakpoint());
        update_debugger_status();
        return;
    case IDC_BREAKPOINT_ENABLE: {
        // Both are read before either is changed. At most one is 0 or more, so only one of the two
        // lines below acts.
        const int i = chosen_breakpoint(), w = chosen_watchpoint();
        if (i >= 0) enable_breakpoint(i, !breakpoints[size_t(i)].enabled);
        if (w >= 0) enable_watchpoint(w, !watchpoints[size_t(w)].enabled);
        update_debugger_status();
        return;
    }
    case IDC_BREAKPOINT_EDIT: edit_breakpoint_command(); return;
    case IDC_BREAKPOINT_LIST: {
        // The chosen breakpoint's address and condition go into the entry for editing.
        const int i = chosen_breakpoint();
        if (i >= 0) platform::set_control_text(debugger_window, IDC_BREAKPOINT_ENTRY, breakpoints[size_t(i)].condition_text);
        return;
    }
    default: break;
    }
    // A control not handled above may be a filter checkbox; its flag is flipped to follow the box,
    // which open_debugger set from the same flag.
    for (const MessageFilter& f : message_filters)
        if (f.checkbox_id == control_id) *f.flag = !*f.flag;
}

// Live refresh while running: about ten times a second.
constexpr uint64_t LIVE_REFRESH_US = 100000;
// Also set by every full status update while the window is open, so a live refresh does not follow
// right behind one.
uint64_t last_live_refresh_us = 0;

} // namespace

void open_debugger()
{
    if (debugger_open) return;
    const platform::Window w = platform::create_dialog(DIALOG_DEBUGGER, platform::main_window(), debugger_proc);
    // Nothing has been changed yet at this point, so a failed creation leaves the debugger closed
    // and a later call can try again.
    if (w == platform::NO_WINDOW) return;
    debugger_window = w;
    platform::move_window(w, debugview_x, debugview_y);
    platform::show_window(w, true);
    // Must be set before the status update below, which skips the debugger's own controls while
    // this is false.
    debugger_open = true;
    log_enabled = true;
    bind_log_view();
    install_debugger_window_keys(w);
    platform::set_tooltip(w, IDC_BREAKPOINT_ENTRY,
                          "Breakpoint: ADDRESS [#N] [if CONDITION]; watchpoint: ADDRESS[-END] r|w|rw [if CONDITION]");
    for (const MessageFilter& f : message_filters) platform::set_checked(w, f.checkbox_id, *f.flag != 0);
    update_debugger_status();
    // The log was emptied when the window last closed; it may hold notices since.
    refresh_log_view();
}

void close_debugger()
{
    if (!debugger_open) return;
    close_video_viewer();
    close_register_viewer();
    close_memory_viewer();
    close_code_viewer();
    // A minimized window does not report the place it would be restored to, so the last stored
    // position is kept.
    if (!platform::window_minimized(debugger_window))
        platform::window_position(debugger_window, debugview_x, debugview_y);
    platform::destroy_window(debugger_window);
    debugger_open = false;
    clear_debug_log(); // closing discards the log
    log_enabled = false;
    debugger_window = platform::NO_WINDOW;
}

void install_debugger_window_keys(platform::Window w)
{
    install_shortcuts(w);
    for (const DebuggerShortcut& s : debugger_shortcuts)
        if (s.tooltip) platform::set_tooltip(w, s.command, s.tooltip);
}

void debugger_shortcut(int command)
{
    switch (command) {
    case IDC_GO: debugger_go(); return;
    case IDC_STOP:
        if (debugger_running) {
            stop_debugger_run();
            update_debugger_status();
        }
        return;
    case IDC_STEP: step_command(); return;
    case IDC_STEP_OVER: debugger_step_over(); return;
    case IDC_STEP_OUT: debugger_step_out(); return;
    case CMD_TOGGLE_BREAKPOINT: code_viewer_toggle_breakpoint(); return;
    default: return;
    }
}

// Everything that executes under the debugger comes through here. Without force, the target and
// the breakpoints are checked first and a stop leaves the instruction unexecuted; with force these
// checks are skipped.
void debugger_step(int force)
{
    if (!debugger_running) return;
    const uint32_t start = regs.PC;
    if (!force) {
        // Checked before execution, so the machine stops with the target instruction still to run.
        // Being first, it also takes precedence over a breakpoint at the same address.
        if (target.kind == Target::Until && start == target.address) {
            char text[48];
            std::snprintf(text, sizeof text, "Reached 0x%06X.", start);
            stop_at(text, int32_t(start));
            return;
        }
        int which = -1;
        if (breakpoint_stops_here(start, which)) {
            char text[48];
            if (which == 0) std::snprintf(text, sizeof text, "Breakpoint reached.");
            else std::snprintf(text, sizeof text, "Breakpoint %d reached.", which + 1);
            // Part of the old single breakpoint's meaning: the line carries no address.
            stop_at(text, which == 0 ? -1 : int32_t(start));
            return;
        }
    }
    // Decided before the step, since afterwards PC no longer points at the instruction. Only
    // stepping out needs it, so other runs save the work.
    const bool was_return = target.kind == Target::Out && is_return_at(start);
    // The watch is armed for the instruction alone, so memory read by the debugger itself, as in
    // disassembling, is not taken for an access by the program.
    if (!watchpoints.empty()) {
        arm_watchpoints();
        emulate_step();
        disarm_watchpoints();
    } else {
        emulate_step();
    }
    if (!debugger_open) return;
    // One step reports at most one reason, in this order. An exception or alert is therefore named
    // even if the run target was reached by the same instruction.
    if (memory_exception_raised && filter_mem) stop_with_reason(StopReason::MemoryException, start);
    else if (instruction_alert) stop_with_reason(StopReason::Instruction, start);
    else if (watch_hit.hit) stop_for_watch(start);
    else if (target.kind != Target::None) check_target(was_return);
}

void debugger_go()
{
    if (debugger_running) return;
    debugger_execution_starting();
    target.kind = Target::None;
    debugger_running = true;
    // After a stop at a breakpoint, PC is still on it. Without this forced step, Go would stop
    // again at once on the same instruction.
    if (breakpoint_at(regs.PC)) debugger_step(1);
    update_debugger_status();
    // The game gets the keys while it runs.
    platform::set_focus(platform::main_window());
}

void debugger_step_into() { step_command(); }

void debugger_step_over()
{
    if (debugger_running) return;
    // disassemble_at moves this past the instruction, which makes it the address where a step over
    // a call has to stop.
    uint32_t next = regs.PC;
    const std::string line = disassemble_at(next).line;
    const std::string m = mnemonic_of(line);
    set_next_line_address(int32_t(regs.PC));
    debug_log("NEXT %s", line.c_str());
    // A call, a software interrupt or a repeated block instruction (which may
    // take one step per element) runs until the next instruction is reached
    // with the stack back where it was.
    const bool runs = m == "CALL" || m == "CALR" || m == "SWI" || m == "LDIR" || m == "LDDR" || m == "CPIR" ||
                      m == "CPDR";
    // Other instructions finish in one step, so no target is needed. The quiet form is used
    // because the NEXT line has already been logged.
    if (!runs) {
        step_command_quiet();
        return;
    }
    run_towards({Target::Over, next, XSP()});
}

void debugger_step_out()
{
    if (debugger_running) return;
    char text[48];
    std::snprintf(text, sizeof text, "FINISH from 0x%06X", regs.PC);
    set_next_line_address(int32_t(regs.PC));
    debug_log("%s", text);
    // The stack pointer is taken now, before the first instruction runs, as the level that the
    // return must rise above.
    run_towards({Target::Out, 0, XSP()});
}

void debugger_run_to(uint32_t address)
{
    if (debugger_running) return;
    set_next_line_address(int32_t(address));
    debug_log("UNTIL 0x%06X", address);
    // The target is compared for equality with PC, so it is cut to 24 bits: 0x1200040 becomes
    // 0x200040. If it equals the current PC, the forced first step leaves it and the run stops on
    // coming back.
    run_towards({Target::Until, address & 0xFFFFFF, XSP()});
}

void step_command_quiet()
{
    debugger_execution_starting();
    target.kind = Target::None;
    debugger_running = true;
    debugger_step(1);
    debugger_running = false;
    update_debugger_status();
}

// Only changes the state and drops the target; callers that want the windows to show it update the
// status afterwards.
void debugger_stop_run()
{
    debugger_running = false;
    target.kind = Target::None;
}

// The viewers and the picture are refreshed even with the debugger window closed; only its own
// controls depend on it being open.
void debugger_update_status()
{
    refresh_code_viewer();
    refresh_register_viewer();
    refresh_memory_viewer();
    refresh_video_viewer();
    if (debugger_open) {
        platform::set_control_text(debugger_window, IDC_RUN_STATUS,
                                   debugger_running ? "Emulation Running" : "Emulation Stopped");
        char text[16];
        if (breakpoint_address == -1) std::snprintf(text, sizeof text, "Not Set");
        else std::snprintf(text, sizeof text, "%06X", unsigned(breakpoint_address));
        platform::set_control_text(debugger_window, IDC_BREAKPOINT_TEXT, text);
        show_breakpoint_list();
        refresh_log_view();
        last_live_refresh_us = platform::time_us();
    }
    present_frame();
}

void debugger_live_refresh()
{
    if (!debugger_open || !debugger_running) return;
    const uint64_t now = platform::time_us();
    // Returning before the time is stored keeps the interval measured from the last actual
    // refresh, however often the host loop calls.
    if (now - last_live_refresh_us < LIVE_REFRESH_US) return;
    last_live_refresh_us = now;
    refresh_log_view();
    refresh_memory_viewer_live();
    refresh_register_viewer_live();
}

int32_t read_address_entry()
{
    if (!debugger_open) return -1;
    return read_address_box(debugger_window, IDC_ADDRESS_ENTRY);
}

void set_address_entry(int32_t address)
{
    if (!debugger_open) return;
    char text[16] = "";
    // Any negative address leaves the text empty and so clears the box. No zeros are added in
    // front: 0x40 is shown as 40.
    if (address >= 0) std::snprintf(text, sizeof text, "%X", unsigned(address));
    platform::set_control_text(debugger_window, IDC_ADDRESS_ENTRY, text);
}

namespace {

// A symbol, or hexadecimal (0x optional) up to 0xFFFFFF.
bool entry_address(const std::string& text, uint32_t& address)
{
    // Symbols go first, so one whose name is also valid hex, such as "FACE", means the symbol.
    if (symbol_address(text, address)) return true;
    char* stop = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &stop, 16);
    // The whole text must be used up, so "20G" fails, and 1000000 is rejected as larger than 24
    // bits.
    if (text.empty() || *stop != 0 || v > 0xFFFFFF) return false;
    address = uint32_t(v);
    return true;
}

} // namespace

int add_watchpoint_text(const std::string& text, std::string& error)
{
    // "ADDRESS[-END] r|w|rw [if CONDITION]"
    std::istringstream in(text);
    std::string range, access, word;
    in >> range >> access;
    const size_t dash = range.find('-');
    uint32_t first, last;
    // "200100-2001FF" gives first 0x200100 and last 0x2001FF. Without a dash the whole word is the
    // first address, and last stays unset until it is copied from first below.
    if (!entry_address(range.substr(0, dash), first) ||
        (dash != std::string::npos && !entry_address(range.substr(dash + 1), last))) {
        error = "bad address '" + range + "'";
        return -1;
    }
    if (dash == std::string::npos) last = first;
    // A missing access word is an empty string here, so it ends in the same error as a wrong one.
    const uint8_t kind = access == "r" ? WATCH_READ : access == "w" ? WATCH_WRITE : access == "rw" ? WATCH_BOTH : 0;
    if (!kind) {
        error = "access must be r, w or rw";
        return -1;
    }
    std::string condition;
    if (in >> word) {
        // Takes the remainder of the line, so a condition containing spaces stays in one piece.
        std::getline(in, condition);
        const size_t begin = condition.find_first_not_of(" \t");
        if (word != "if" || begin == std::string::npos) {
            error = "expected 'if CONDITION'";
            return -1;
        }
        condition = condition.substr(begin);
    }
    return add_watchpoint(first, last, kind, condition, error);
}

// For "200040 #5 if A==1" the address word is "200040", the hit count 5 and the condition "A==1".
// Each part is cut off the front of rest before the next is looked for.
int add_breakpoint_text(const std::string& text, std::string& error)
{
    // "ADDRESS [#HITS] [if CONDITION]"
    std::string rest = text;
    const size_t begin = rest.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        error = "no address";
        return -1;
    }
    rest = rest.substr(begin);
    const size_t word_end = rest.find_first_of(" \t");
    const std::string address_text = rest.substr(0, word_end);
    rest = word_end == std::string::npos ? "" : rest.substr(word_end);
    uint32_t address;
    if (!entry_address(address_text, address)) {
        error = "bad address '" + address_text + "'";
        return -1;
    }
    uint32_t hits = 0;
    size_t at = rest.find_first_not_of(" \t");
    if (at != std::string::npos && rest[at] == '#') {
        char* stop = nullptr;
        const unsigned long n = std::strtoul(rest.c_str() + at + 1, &stop, 10);
        // Rejects a "#" without digits, a count of zero and one that does not fit 32 bits. With no
        // "#" at all, hits stays 0.
        if (stop == rest.c_str() + at + 1 || n == 0 || n > 0xFFFFFFFFul) {
            error = "bad hit count";
            return -1;
        }
        hits = uint32_t(n);
        // Continues after the digits; the old position belonged to the longer text and has to be
        // found again.
        rest = stop;
        at = rest.find_first_not_of(" \t");
    }
    std::string condition;
    if (at != std::string::npos) {
        // compare cuts the length at the end of the string, so a remainder shorter than three
        // characters simply does not match. A bare "if" gets this error too.
        if (rest.compare(at, 3, "if ") != 0 && rest.compare(at, 3, "if\t") != 0) {
            error = "expected 'if CONDITION' after the address";
            return -1;
        }
        condition = rest.substr(at + 3);
        if (condition.find_first_not_of(" \t") == std::string::npos) {
            error = "empty condition";
            return -1;
        }
    }
    return add_breakpoint(address, condition, hits, error);
}

void debugger_clear_history()
{
    // Marks all earlier records as folded. Emptying the slots alone would let the next fold bring
    // the cleared instructions back.
    history_folded = history_recorded;
    for (int32_t& slot : history_slots) slot = -1;
    clear_code_viewer_history_list();
}

int32_t* instruction_history()
{
    // Unsigned subtraction gives the right distance even after the record counter wraps past zero.
    const uint32_t pending = history_recorded - history_folded;
    if (pending >= HISTORY_RING) {
        // So many records have passed that the old slots no longer matter and the latest eight
        // replace them. At 100 recorded, the slots get records 92 to 99.
        for (uint32_t j = 0; j < HISTORY_SLOTS; ++j) history_slots[j] = ring_entry(history_recorded - HISTORY_SLOTS + j);
    } else {
        // Goes from the oldest pending record to the newest to keep the slots in order. With 13
        // recorded and 10 folded, records 10, 11 and 12 are added.
        for (uint32_t k = pending; k > 0; --k) fold_history_record(ring_entry(history_recorded - k));
    }
    history_folded = history_recorded;
    return history_slots;
}

void debugger_execution_starting()
{
    code_viewer_follow_pc();
    snapshot_memory_viewer();
    snapshot_register_viewer();
}

void show_debugger_window(DebuggerWindow which)
{
    open_debugger();
    if (!debugger_open) return;
    platform::Window w = debugger_window;
    switch (which) {
    case DebuggerWindow::Debugger: break;
    case DebuggerWindow::Code:
        open_code_viewer();
        // Read only after the open call, which may just have created the window. If opening
        // failed, the check at the end skips the focus.
        w = code_viewer_window;
        break;
    case DebuggerWindow::Memory:
        open_memory_viewer();
        w = memory_viewer_window;
        break;
    case DebuggerWindow::Registers:
        open_register_viewer();
        w = register_viewer_window;
        break;
    case DebuggerWindow::Video:
        open_video_viewer();
        w = video_viewer_window;
        break;
    }
    if (w != platform::NO_WINDOW) platform::set_focus(w);
}
