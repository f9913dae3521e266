#include "debugger/code_viewer.h"

#include <cstdio>
#include <string>

#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/viewer_window.h"
#include "debugger/disassembler.h"
#include "resources/viewer_dialogs.h"

bool code_viewer_open = false;
platform::Window code_viewer_window = platform::NO_WINDOW;
int32_t auto_disassembly_address[LISTING_LINES];

int codeview_x = 20;
int codeview_y = 20;

namespace {

const bool listing_starts_empty = [] {
    for (int32_t& a : auto_disassembly_address) a = -1;
    return true;
}();

void add_line(int list, const std::string& line)
{
    if (code_viewer_open) platform::list_add(code_viewer_window, list, line);
}

void clear_list(int list)
{
    if (code_viewer_open) platform::list_clear(code_viewer_window, list);
}

// "Brk " marks the breakpoint, four spaces everything else.
std::string marked(uint32_t address, const std::string& line)
{
    return (int64_t(address) == breakpoint_address ? "Brk " : "    ") + line;
}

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
}

void show_history()
{
    clear_list(IDC_CODE_HISTORY);
    int32_t* history = instruction_history();
    for (int j = 0; j < HISTORY_SLOTS; ++j) {
        if (history[j] == -1) continue;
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
    clear_list(IDC_CODE_LISTING);
    const uint32_t start = regs.PC;
    uint32_t next = start;
    for (int j = 0; j < LISTING_LINES; ++j) {
        const uint32_t a = next;
        const Disassembly d = disassemble_at(next);
        const std::string& line = d.line;
        if (d.unreadable) {
            if (j == 0) {
                char text[48];
                std::snprintf(text, sizeof text, "    ???: $PC = 0x%06x", a);
                add_line(IDC_CODE_LISTING, text);
            }
            auto_disassembly_address[j] = -1;
            continue;
        }
        auto_disassembly_address[j] = int32_t(a);
        add_line(IDC_CODE_LISTING, a == start ? "==> " + line : marked(a, line));
    }
}

void line_chosen(int list)
{
    const int i = platform::list_current(code_viewer_window, list);
    if (i < 0 || !code_viewer_open || debugger_running) return;
    int32_t address = -1;
    if (list == IDC_CODE_LISTING) {
        if (i < LISTING_LINES) address = auto_disassembly_address[i];
    } else if (i < HISTORY_SLOTS) {
        // The line index is the slot index, even after a slot was emptied.
        address = instruction_history()[i];
    }
    set_address_entry(address);
}

void code_viewer_proc(platform::Window, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) close_code_viewer();
    else if (control_id == IDC_CODE_LISTING || control_id == IDC_CODE_HISTORY) line_chosen(control_id);
}

} // namespace

void open_code_viewer()
{
    if (open_viewer(DIALOG_CODE, code_viewer_proc, code_viewer_open, code_viewer_window, codeview_x, codeview_y))
        refresh_code_viewer();
}

void close_code_viewer() { close_viewer(code_viewer_open, code_viewer_window, codeview_x, codeview_y); }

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
