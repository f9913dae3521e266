#include "debugger/memory_viewer.h"

#include <cstdio>
#include <string>

#include "core/machine.h"
#include "debugger/hex_entry.h"
#include "debugger/quiet_reads.h"
#include "debugger/viewer_window.h"
#include "memory/memory.h"
#include "resources/viewer_dialogs.h"

bool memory_viewer_open = false;
platform::Window memory_viewer_window = platform::NO_WINDOW;
uint32_t memory_view_base = 0;

int memview_x = 40;
int memview_y = 40;

namespace {

constexpr int ROWS = 32;
constexpr uint32_t LAST_ROW = 0xFFFFF0;

// Address boxes: 6 characters, low 24 bits; -1 when nothing was typed.
int32_t read_address_box(int id)
{
    const int32_t a = read_hex_entry(memory_viewer_window, id, 6);
    return a < 0 ? -1 : a & 0xFFFFFF;
}

// One row of 77 characters, or false when a byte of it is unmapped. Every
// byte is read twice, as the CPU would, so read side effects fire twice.
bool format_row(uint32_t a, std::string& row)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X : ", a);
    row = text;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t b = read_byte(a + i);
        if (memory_exception_raised) return false; // under the caller's QuietReads
        std::snprintf(text, sizeof text, "%02x ", b);
        row += text;
        if (i == 7 || i == 15) row += ": ";
    }
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t b = read_byte(a + i);
        row += b < 0x20 ? '.' : char(b);
    }
    return true;
}

void show_from(uint32_t base)
{
    memory_view_base = base;
    refresh_memory_viewer();
}

void memory_viewer_proc(platform::Window, int control_id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE) {
        close_memory_viewer();
        return;
    }
    switch (control_id) {
    case IDC_MEM_AT_0000: show_from(0x000000); return;
    case IDC_MEM_AT_4000: show_from(0x004000); return;
    case IDC_MEM_AT_6F00: show_from(0x006F00); return;
    case IDC_MEM_AT_7000: show_from(0x007000); return;
    case IDC_MEM_AT_8000: show_from(0x008000); return;
    case IDC_MEM_AT_200000: show_from(0x200000); return;
    case IDC_MEM_SET: {
        const int32_t a = read_address_box(IDC_MEM_ADDRESS);
        if (a != -1) show_from(uint32_t(a) & ~0xFu);
        return;
    }
    case IDC_MEM_FORWARD:
        if (memory_view_base < LAST_ROW) memory_view_base += 16;
        refresh_memory_viewer();
        return;
    case IDC_MEM_BACK:
        if (memory_view_base != 0) memory_view_base -= 16;
        refresh_memory_viewer();
        return;
    case IDC_MEM_APPLY: {
        const int32_t address = read_address_box(IDC_MEM_ALTER_ADDRESS);
        const int32_t value = read_hex_entry(memory_viewer_window, IDC_MEM_ALTER_BYTE, 2);
        if (address == -1 || value == -1) return;
        write_byte(uint32_t(address), uint8_t(value));
        refresh_memory_viewer();
        return;
    }
    default: return;
    }
}

} // namespace

void open_memory_viewer()
{
    if (open_viewer(DIALOG_MEMORY, memory_viewer_proc, memory_viewer_open, memory_viewer_window, memview_x, memview_y))
        refresh_memory_viewer();
}

void close_memory_viewer() { close_viewer(memory_viewer_open, memory_viewer_window, memview_x, memview_y); }

void refresh_memory_viewer()
{
    if (!memory_viewer_open) return;
    const platform::Window w = memory_viewer_window;
    platform::list_clear(w, IDC_MEM_DUMP);
    const uint32_t base = memory_view_base & ~0xFu;
    char text[32];
    std::snprintf(text, sizeof text, "%06X", base);
    platform::set_control_text(w, IDC_MEM_ADDRESS, text);

    // The viewer's own reads of unmapped memory are detected, not logged.
    const QuietReads quiet;
    std::string row;
    for (int r = 0; r < ROWS; ++r) {
        const uint32_t a = base + 16 * uint32_t(r);
        if (!format_row(a, row)) {
            std::snprintf(text, sizeof text, "%06X : ...no memory here...", a);
            platform::list_add(w, IDC_MEM_DUMP, text);
            break;
        }
        platform::list_add(w, IDC_MEM_DUMP, row);
    }
}
