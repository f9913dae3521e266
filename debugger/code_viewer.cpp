/*
 * Shows two lists of disassembled instructions, the recently executed ones and a listing that
 * starts at the program counter or a chosen address. refresh_code_viewer() rebuilds both when the
 * machine is stopped and puts notices in their place while it runs. User actions arrive in
 * code_viewer_proc(), which scrolls, jumps, runs to a line or toggles a breakpoint. Two tables
 * link the listing to memory: listing_rows goes by list row, auto_disassembly_address by
 * instruction, and they differ as soon as a label takes a row of its own.
 */
#include "debugger/code_viewer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/breakpoints.h"
#include "debugger/disassembler.h"
#include "debugger/hex_entry.h"
#include "debugger/symbols.h"
#include "debugger/viewer_window.h"
#include "resources/viewer_dialogs.h"

bool code_viewer_open = false;
platform::Window code_viewer_window = platform::NO_WINDOW;
// Entry j is the address of the listing's j-th instruction, or -1 where there is none. Scrolling
// down reads its new start from here.
int32_t auto_disassembly_address[LISTING_LINES];

int codeview_x = 20;
int codeview_y = 20;

namespace {

// Its initializer runs at program start to fill the table with -1. Static storage would otherwise
// hold 0, which reads as a real address.
const bool listing_starts_empty = [] {
    for (int32_t& a : auto_disassembly_address) a = -1;
    return true;
}();

// Does nothing while the window is closed, so the functions that build the lists can still run and
// keep the address tables current.
void add_line(int list, const std::string& line)
{
    if (code_viewer_open) platform::list_add(code_viewer_window, list, line);
}

void clear_list(int list)
{
    if (code_viewer_open) platform::list_clear(code_viewer_window, list);
}

// "Brk " marks a breakpoint, four spaces everything else.
std::string marked(uint32_t address, const std::string& line)
{
    return (breakpoint_at(address) ? "Brk " : "    ") + line;
}

// Where the listing starts: -1 follows the program counter; "Go to" and
// scrolling set an address until the next execution command.
int32_t listing_start = -1;
// The address each listing row shows (label rows carry their label's address).
std::vector<int32_t> listing_rows;

void show_running_notices()
{
    clear_list(IDC_CODE_HISTORY);
    add_line(IDC_CODE_HISTORY, "  Cannot list history while the emulator is running. ");
    // A run forgets the earlier history: the next stop shows only this run's instructions.
    int32_t* history = instruction_history();
    for (int j = 0; j < HISTORY_SLOTS; ++j) history[j] = -1;
    clear_list(IDC_CODE_LISTING);
    add_line(IDC_CODE_LISTING, "  Cannot auto disassemble while the emulator is running. ");
    for (int32_t& a : auto_disassembly_address) a = -1;
    // The notice is the only row and has no address, so choosing it cannot set a breakpoint or a
    // run target.
    listing_rows.assign(1, -1);
}

void show_history()
{
    clear_list(IDC_CODE_HISTORY);
    int32_t* history = instruction_history();
    for (int j = 0; j < HISTORY_SLOTS; ++j) {
        if (history[j] == -1) continue;
        // A copy, because disassemble_at() advances its argument past the instruction and the
        // history slot must keep the start address.
        uint32_t at = uint32_t(history[j]);
        const Disassembly d = disassemble_at(at);
        if (d.unreadable) {
            add_line(IDC_CODE_HISTORY, "    ???: Bad Execution Address");
            history[j] = -1;
        } else {
            add_line(IDC_CODE_HISTORY, marked(uint32_t(history[j]), d.line));
        }
    }
}

void show_listing()
{
    // Clearing the list loses the chosen row, so its number is kept and set again at the end. The
    // row number is what is restored, not the address it showed.
    const int chosen = code_viewer_open ? platform::list_current(code_viewer_window, IDC_CODE_LISTING) : -1;
    clear_list(IDC_CODE_LISTING);
    listing_rows.clear();
    const uint32_t pc = regs.PC;
    uint32_t next = listing_start < 0 ? pc : uint32_t(listing_start);
    for (int j = 0; j < LISTING_LINES; ++j) {
        // Saved before disassemble_at() moves next on to the following instruction.
        const uint32_t a = next;
        const Disassembly d = disassemble_at(next);
        const std::string& line = d.line;
        if (d.unreadable) {
            // Only an unreadable first instruction gets a message; further down, unreadable
            // entries add no row and just mark their slot as empty.
            if (j == 0) {
                char text[48];
                std::snprintf(text, sizeof text, "    ???: $PC = 0x%06x", a);
                add_line(IDC_CODE_LISTING, text);
                listing_rows.push_back(-1);
            }
            auto_disassembly_address[j] = -1;
            continue;
        }
        // A label gets a line of its own above its instruction.
        if (const char* label = symbol_at(a)) {
            // The label row carries the same address as its instruction, so choosing either acts
            // on the same place. A label on the first instruction makes rows 0 and 1 both stand
            // for entry 0.
            add_line(IDC_CODE_LISTING, std::string(label) + ":");
            listing_rows.push_back(int32_t(a));
        }
        auto_disassembly_address[j] = int32_t(a);
        // The arrow takes the four columns that "Brk " would use, so a breakpoint at the program
        // counter is not marked in this list.
        add_line(IDC_CODE_LISTING, a == pc ? "==> " + line : marked(a, line));
        listing_rows.push_back(int32_t(a));
    }
    if (code_viewer_open && chosen >= 0) platform::list_set_current(code_viewer_window, IDC_CODE_LISTING, chosen);
}

// The address of the listing's chosen line, or -1.
int32_t chosen_listing_address()
{
    if (!code_viewer_open) return -1;
    const int i = platform::list_current(code_viewer_window, IDC_CODE_LISTING);
    return i >= 0 && i < int(listing_rows.size()) ? listing_rows[size_t(i)] : -1;
}

// Scrolling back: the furthest start, at most eight instructions before, whose
// instructions end exactly where the listing starts now.
uint32_t earlier_start(uint32_t from)
{
    // The fallback when no start lines up: eight bytes back, or 0 near the bottom of memory.
    uint32_t best = from > 8 ? from - 8 : 0;
    // Instructions vary in length, so an earlier start can only be found by trial: decode forward
    // from each candidate, furthest first, and accept one that lands exactly on from within eight
    // instructions. If all were 2 bytes long, 18 back would need nine and be refused, and 16 back
    // would be taken.
    for (uint32_t back = 48; back > 0; --back) {
        // Avoids unsigned wraparound when the listing starts less than 48 bytes into memory.
        if (back > from) continue;
        uint32_t next = from - back;
        int count = 0;
        while (next < from && count <= 8) {
            disassemble_at(next);
            ++count;
        }
        if (next == from && count <= 8) {
            best = from - back;
            break;
        }
    }
    return best;
}

void scroll_listing(bool down)
{
    if (debugger_running) return;
    // A listing that follows the program counter is scrolled from there; setting listing_start
    // then pins it until code_viewer_follow_pc() or a reopening.
    const uint32_t from = listing_start < 0 ? regs.PC : uint32_t(listing_start);
    if (down) {
        // The eighth instruction of the listing becomes the first.
        const int32_t next = auto_disassembly_address[8];
        // The listing ended before this entry, so there is nothing to scroll to and the view stays
        // put.
        if (next < 0) return;
        listing_start = next;
    } else {
        listing_start = int32_t(earlier_start(from));
    }
    show_listing();
}

void line_chosen(int list)
{
    const int i = platform::list_current(code_viewer_window, list);
    if (i < 0 || !code_viewer_open || debugger_running) return;
    int32_t address = -1;
    if (list == IDC_CODE_LISTING) {
        if (i < int(listing_rows.size())) address = listing_rows[size_t(i)];
    } else if (i < HISTORY_SLOTS) {
        // The line index is the slot index, even after a slot was emptied.
        address = instruction_history()[i];
    }
    set_address_entry(address);
}

// The notification is checked before the control, because for a shortcut control_id is passed on
// to debugger_shortcut() and must not reach the switch.
void code_viewer_proc(platform::Window, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) {
        close_code_viewer();
        return;
    }
    if (notification == platform::NOTIFY_SHORTCUT) {
        debugger_shortcut(control_id);
        return;
    }
    if (notification == platform::NOTIFY_SCROLL_UP || notification == platform::NOTIFY_SCROLL_DOWN) {
        if (control_id == IDC_CODE_LISTING) scroll_listing(notification == platform::NOTIFY_SCROLL_DOWN);
        return;
    }
    switch (control_id) {
    case IDC_CODE_LISTING:
    case IDC_CODE_HISTORY: line_chosen(control_id); return;
    case IDC_CODE_GOTO: {
        const int32_t a = read_address_box(code_viewer_window, IDC_CODE_GOTO_ENTRY);
        // While the machine runs the lists hold notices, and building a listing would overwrite
        // them.
        if (a < 0 || debugger_running) return;
        listing_start = a;
        show_listing();
        return;
    }
    case IDC_CODE_RUN_TO: {
        const int32_t a = chosen_listing_address();
        if (a >= 0) debugger_run_to(uint32_t(a));
        return;
    }
    case IDC_CODE_BREAKPOINT: code_viewer_toggle_breakpoint(); return;
    default: return;
    }
}

} // namespace

void open_code_viewer()
{
    // On false nothing below runs, so a start address set by scrolling or "Go to" is kept.
    if (!open_viewer(DIALOG_CODE, code_viewer_proc, code_viewer_open, code_viewer_window, codeview_x, codeview_y))
        return;
    listing_start = -1;
    install_debugger_window_keys(code_viewer_window);
    platform::set_tooltip(code_viewer_window, IDC_CODE_BREAKPOINT, "Toggle a breakpoint at the chosen line (F9)");
    platform::set_tooltip(code_viewer_window, IDC_CODE_RUN_TO, "Run until the chosen line is reached");
    refresh_code_viewer();
}

void close_code_viewer() { close_viewer(code_viewer_open, code_viewer_window, codeview_x, codeview_y); }

// Goes by debugger_running, so that flag must already be up to date when this is called after a
// start or stop.
void refresh_code_viewer()
{
    if (debugger_running) {
        show_running_notices();
        return;
    }
    show_history();
    show_listing();
}

void clear_code_viewer_history_list() { clear_list(IDC_CODE_HISTORY); }

void code_viewer_toggle_breakpoint()
{
    if (debugger_running) return;
    const int32_t a = chosen_listing_address();
    // With no row chosen, or a row without an address, the breakpoint is toggled at the program
    // counter.
    toggle_breakpoint(a >= 0 ? uint32_t(a) : regs.PC);
    update_debugger_status();
}

// Changes only the start; the list itself moves at the next refresh.
void code_viewer_follow_pc() { listing_start = -1; }
