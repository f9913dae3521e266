#include "debugger/message_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "platform/platform.h"
#include "resources/debugger_dialog.h"

int32_t log_line_count = 0;
int32_t line_address[LINE_ADDRESS_ENTRIES];
uint32_t log_clear_count = 0;

int filter_sound = 0;
int filter_flags = 0;
int filter_cycle = 0;
int filter_instr = 0;
int filter_bios = 0;
int filter_dma = 0;
int filter_eeprom = 0;
int filter_mem = 0;

const MessageFilter message_filters[8] = {
    {"filter_sound", &filter_sound, IDC_FILTER_SOUND},
    {"filter_flags", &filter_flags, IDC_FILTER_FLAGS},
    {"filter_cycle", &filter_cycle, IDC_FILTER_CYCLE},
    {"filter_instr", &filter_instr, IDC_FILTER_INSTR},
    {"filter_bios", &filter_bios, IDC_FILTER_BIOS},
    {"filter_dma", &filter_dma, IDC_FILTER_DMA},
    {"filter_eeprom", &filter_eeprom, IDC_FILTER_EEPROM},
    {"filter_mem", &filter_mem, IDC_FILTER_MEM},
};

namespace {

constexpr int MESSAGE_LIMIT = 999;

void add_line(const std::string& line)
{
    const int index = platform::list_add(debugger_window, IDC_MESSAGE_LOG, line);
    platform::list_set_current(debugger_window, IDC_MESSAGE_LOG, index);
    ++log_line_count;
}

// Formats into at most 999 characters.
std::string format_message(const char* format, va_list args)
{
    char text[MESSAGE_LIMIT + 1];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

} // namespace

void append_log_text(const char* text)
{
    if (!debugger_open) return;
    std::string line;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            add_line(line);
            line.clear();
        } else {
            // Control characters and bytes 0x80-0xFF are shown as "?".
            line.push_back(c < 0x20 || c >= 0x80 ? '?' : char(c));
        }
    }
    add_line(line);
}

void debug_log(const char* format, ...)
{
    if (!debugger_open) return;
    va_list args;
    va_start(args, format);
    const std::string text = format_message(format, args);
    va_end(args);
    append_log_text(text.c_str());
}

void log_unimplemented(const char* format, ...)
{
    if (!filter_instr) return;
    va_list args;
    va_start(args, format);
    const std::string text = format_message(format, args);
    va_end(args);
    debug_log("%s", text.c_str());
    instruction_alert = true;
}

void clear_debug_log()
{
    if (!debugger_open) return;
    platform::list_clear(debugger_window, IDC_MESSAGE_LOG);
    log_line_count = 0;
    ++log_clear_count;
    for (int32_t& a : line_address) a = -1;
}

void timing_notice(const char* handler, const char* table)
{
    if (!filter_cycle) return;
    debug_log("The '%s()' function in [%s] doesn't have correct timing", handler, table);
    instruction_alert = true;
}

void flag_notice(const char* handler, const char* table, const char* flags)
{
    if (!filter_flags) return;
    debug_log("The '%s()' function in [%s] doesn't emulate flags: %s", handler, table, flags);
    instruction_alert = true;
}

void unimplemented_notice(const char* handler, const char* table)
{
    log_unimplemented("Unimplemented instruction : %s in [%s]", handler, table);
}
