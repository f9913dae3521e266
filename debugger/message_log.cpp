/*
 * Supplies the log list with rows worked out on demand from the log store, and saves the same
 * lines to a file. Once the store has discarded early lines, an extra row 0 stands for them and
 * pushes the rest down by one. bind_log_view records the store's counters, and refresh_log_view
 * compares against them to decide whether the list must be told.
 */
#include "debugger/message_log.h"

#include <cstdio>

#include "debugger/debugger_control.h"
#include "platform/platform.h"
#include "resources/debugger_dialog.h"

namespace {

// What the list showed at the last refresh, to tell a pure append from a change.
int32_t shown_count = 0;
int32_t shown_first = 0;
uint32_t shown_clears = 0;

int dropped_rows() { return log_first_kept() > 0 ? 1 : 0; }

int view_count() { return int(log_line_count - log_first_kept()) + dropped_rows(); }

std::string view_line(int row)
{
    if (dropped_rows() && row == 0) return log_dropped_line();
    return std::string(log_line(log_view_line_number(row)));
}

const platform::ListSource log_source = {view_count, view_line};

} // namespace

int log_view_row(int32_t line) { return int(line - log_first_kept()) + dropped_rows(); }

int32_t log_view_line_number(int row)
{
    const int32_t n = log_first_kept() + row - dropped_rows();
    return row >= dropped_rows() && n < log_line_count ? n : -1;
}

void bind_log_view()
{
    platform::list_bind(debugger_window, IDC_MESSAGE_LOG, &log_source);
    shown_count = log_line_count;
    shown_first = log_first_kept();
    shown_clears = log_clear_count;
}

void refresh_log_view()
{
    if (!debugger_open) return;
    if (shown_count == log_line_count && shown_first == log_first_kept() && shown_clears == log_clear_count) return;
    // Must be worked out before the shown_ values are overwritten below.
    const bool appended = shown_clears == log_clear_count && shown_first == log_first_kept();
    shown_count = log_line_count;
    shown_first = log_first_kept();
    shown_clears = log_clear_count;
    platform::list_source_changed(debugger_window, IDC_MESSAGE_LOG, appended);
}

bool save_log(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    if (log_first_kept() > 0) std::fprintf(f, "%s\n", log_dropped_line().c_str());
    for (int32_t n = log_first_kept(); n < log_line_count; ++n) {
        const std::string_view line = log_line(n);
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}
