#include "debugger/memory_viewer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "debugger/expression.h"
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

// Address boxes: a symbol, or 6 hex characters with the low 24 bits; -1 when nothing was typed.
int32_t read_address_box(int id) { return ::read_address_box(memory_viewer_window, id); }

// The view's bytes when execution last started, to highlight what changed.
uint32_t snapshot_base = 0;
bool snapshot_taken = false;
uint8_t snapshot[ROWS * 16];
// The bytes the last refresh showed.
uint8_t shown[ROWS * 16];

// A byte as the CPU reads it, or, while the game runs (live refresh), without
// the read side effects a game could notice.
uint8_t view_byte(uint32_t a, bool live) { return live ? uint8_t(peek_memory(a, 1)) : read_byte(a); }

// One row of 77 characters, or false when a byte of it is unmapped. Every
// byte is read twice, as the CPU would, so read side effects fire twice.
bool format_row(uint32_t a, std::string& row, uint8_t* bytes, bool live)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X : ", a);
    row = text;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t b = view_byte(a + i, live);
        if (memory_exception_raised) return false; // under the caller's QuietReads
        std::snprintf(text, sizeof text, "%02x ", b);
        row += text;
        if (i == 7 || i == 15) row += ": ";
    }
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t b = view_byte(a + i, live);
        bytes[i] = b;
        row += b < 0x20 ? '.' : char(b);
    }
    return true;
}

// Column of byte i's two hex digits in a row.
int hex_column(int i) { return 9 + 3 * i + (i >= 8 ? 2 : 0); }

void show_view(bool live)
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
    int rows = 0;
    for (int r = 0; r < ROWS; ++r) {
        const uint32_t a = base + 16 * uint32_t(r);
        // Reads without side effects do not notice unmapped memory: the page map tells.
        const bool unmapped_page = live && a >= INTERNAL_RAM_SIZE && !read_pages[(a >> 16) & 0xFF];
        if (unmapped_page || !format_row(a, row, &shown[16 * r], live)) {
            std::snprintf(text, sizeof text, "%06X : ...no memory here...", a);
            platform::list_add(w, IDC_MEM_DUMP, text);
            break;
        }
        platform::list_add(w, IDC_MEM_DUMP, row);
        ++rows;
    }

    std::vector<platform::TextMark> marks;
    if (!live && snapshot_taken && snapshot_base == base) {
        for (int i = 0; i < rows * 16; ++i)
            if (shown[i] != snapshot[i]) marks.push_back({i / 16, hex_column(i % 16), 2});
    }
    platform::list_set_marks(w, IDC_MEM_DUMP, marks);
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
    if (notification == platform::NOTIFY_SHORTCUT) {
        debugger_shortcut(control_id);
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
    if (!open_viewer(DIALOG_MEMORY, memory_viewer_proc, memory_viewer_open, memory_viewer_window, memview_x, memview_y))
        return;
    install_debugger_window_keys(memory_viewer_window);
    refresh_memory_viewer();
}

void close_memory_viewer() { close_viewer(memory_viewer_open, memory_viewer_window, memview_x, memview_y); }

void refresh_memory_viewer() { show_view(false); }

void refresh_memory_viewer_live() { show_view(true); }

void snapshot_memory_viewer()
{
    snapshot_base = memory_view_base & ~0xFu;
    for (uint32_t i = 0; i < ROWS * 16; ++i) snapshot[i] = uint8_t(peek_memory(snapshot_base + i, 1));
    snapshot_taken = true;
}
