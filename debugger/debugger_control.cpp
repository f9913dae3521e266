#include "debugger/debugger_control.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/code_viewer.h"
#include "debugger/disassembler.h"
#include "debugger/hex_entry.h"
#include "debugger/memory_viewer.h"
#include "debugger/message_log.h"
#include "debugger/register_viewer.h"
#include "debugger/video_viewer.h"
#include "resources/debugger_dialog.h"

bool debugger_open = false;
bool debugger_running = false;
int32_t breakpoint_address = -1;
platform::Window debugger_window = platform::NO_WINDOW;

int debugview_x = 10;
int debugview_y = 10;

namespace {

// ---- instruction history ----
// emulate_step records every instruction, so recording is one store into a
// ring; the eight slots are brought up to date only when someone looks. A slot
// emptied by the code viewer is refilled by the next record, and at most eight
// such refills are pending, so sixteen records always decide the slots.
constexpr uint32_t HISTORY_RING = 16;
uint32_t history_ring[HISTORY_RING];
uint32_t history_recorded = 0; // records ever made (wraps harmlessly)
uint32_t history_folded = 0;   // records already folded into history_slots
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

int32_t ring_entry(uint32_t record) { return int32_t(history_ring[record % HISTORY_RING]); }

// ---- stopping ----

enum class StopReason { MemoryException, Instruction };

// Logs why run mode stopped, with the instruction at start disassembled; PC
// ends up where the executed instruction left it.
void stop_with_reason(StopReason reason, uint32_t start)
{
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
    uint32_t at = regs.PC;
    set_next_line_address(int32_t(at));
    // Logged: an unreadable instruction logs its memory exception first (under
    // filter_mem), and that line then carries the address.
    const Disassembly d = disassemble_at(at, DisassemblyReads::Logged);
    debug_log("STEP %s", d.line.c_str());
    debugger_running = true;
    debugger_step(1);
    debugger_running = false;
    update_debugger_status();
}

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
    const int index = platform::list_current(debugger_window, IDC_MESSAGE_LOG);
    if (index < 0) return;
    set_address_entry(index < LINE_ADDRESS_ENTRIES ? line_address[index] : -1);
}

void debugger_proc(platform::Window, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) {
        close_debugger();
        return;
    }
    switch (control_id) {
    case IDC_GO: debugger_go(); return;
    case IDC_STEP: step_command(); return;
    case IDC_STOP:
        if (debugger_running) {
            stop_debugger_run();
            update_debugger_status();
        }
        return;
    case IDC_SET_BREAKPOINT: {
        const int32_t a = read_address_entry();
        if (a != -1) {
            breakpoint_address = a;
            update_debugger_status();
        }
        return;
    }
    case IDC_CLEAR_BREAKPOINT:
        breakpoint_address = -1;
        update_debugger_status();
        return;
    case IDC_ENTER_PC: {
        char text[16];
        std::snprintf(text, sizeof text, "%06X", regs.PC);
        platform::set_control_text(debugger_window, IDC_ADDRESS_ENTRY, text);
        return;
    }
    case IDC_DISASSEMBLE: disassemble_command(); return;
    case IDC_CLEAR_LOG: clear_debug_log(); return;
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
    default: break;
    }
    for (const MessageFilter& f : message_filters)
        if (f.checkbox_id == control_id) *f.flag = !*f.flag;
}

} // namespace

void open_debugger()
{
    if (debugger_open) return;
    const platform::Window w = platform::create_dialog(DIALOG_DEBUGGER, platform::main_window(), debugger_proc);
    if (w == platform::NO_WINDOW) return;
    debugger_window = w;
    platform::move_window(w, debugview_x, debugview_y);
    platform::show_window(w, true);
    debugger_open = true;
    for (int32_t& a : line_address) a = -1;
    for (const MessageFilter& f : message_filters) platform::set_checked(w, f.checkbox_id, *f.flag != 0);
    update_debugger_status();
    clear_debug_log();
}

void close_debugger()
{
    if (!debugger_open) return;
    close_video_viewer();
    close_register_viewer();
    close_memory_viewer();
    close_code_viewer();
    if (!platform::window_minimized(debugger_window))
        platform::window_position(debugger_window, debugview_x, debugview_y);
    platform::destroy_window(debugger_window);
    debugger_open = false;
    debugger_window = platform::NO_WINDOW;
}

void debugger_step(int force)
{
    if (!debugger_running) return;
    const uint32_t start = regs.PC;
    if (int64_t(start) == breakpoint_address && !force && breakpoint_address != -1) {
        debug_log("Breakpoint reached.");
        debugger_running = false;
        update_debugger_status();
        return;
    }
    emulate_step();
    if (!debugger_open) return;
    if (memory_exception_raised && filter_mem) stop_with_reason(StopReason::MemoryException, start);
    else if (instruction_alert) stop_with_reason(StopReason::Instruction, start);
}

void debugger_go()
{
    if (debugger_running) return;
    debugger_running = true;
    if (int64_t(regs.PC) == breakpoint_address) debugger_step(1);
    update_debugger_status();
    // The game gets the keys while it runs.
    platform::set_focus(platform::main_window());
}

void stop_debugger_run() { debugger_running = false; }

void update_debugger_status()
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
    }
    present_frame();
}

int32_t read_address_entry()
{
    if (!debugger_open) return -1;
    return read_hex_entry(debugger_window, IDC_ADDRESS_ENTRY, 6);
}

void set_address_entry(int32_t address)
{
    if (!debugger_open) return;
    char text[16] = "";
    if (address >= 0) std::snprintf(text, sizeof text, "%X", unsigned(address));
    platform::set_control_text(debugger_window, IDC_ADDRESS_ENTRY, text);
}

void set_next_line_address(int32_t address)
{
    if (log_line_count >= 0 && log_line_count < LINE_ADDRESS_ENTRIES) line_address[log_line_count] = address;
}

void record_history() { history_ring[history_recorded++ % HISTORY_RING] = regs.PC; }

void clear_history()
{
    history_folded = history_recorded;
    for (int32_t& slot : history_slots) slot = -1;
    clear_code_viewer_history_list();
}

int32_t* instruction_history()
{
    const uint32_t pending = history_recorded - history_folded;
    if (pending >= HISTORY_RING) {
        for (uint32_t j = 0; j < HISTORY_SLOTS; ++j) history_slots[j] = ring_entry(history_recorded - HISTORY_SLOTS + j);
    } else {
        for (uint32_t k = pending; k > 0; --k) fold_history_record(ring_entry(history_recorded - k));
    }
    history_folded = history_recorded;
    return history_slots;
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
