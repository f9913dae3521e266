/*
 * Turns messages into numbered lines and keeps recent ones in two fixed buffers, one of line
 * records and one of text bytes. The logging calls differ in what gates them: log_enabled, a
 * message filter, both, or nothing. Past the gate they meet in store_text, which splits a message
 * at line feeds, and store_line, which gives each piece the next number. Readers go from
 * first_kept up to log_line_count. An address has to be set before the message it belongs to.
 */
#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/machine.h"
#include "resources/debugger_dialog.h"

int32_t log_line_count = 0;
uint32_t log_clear_count = 0;
bool log_enabled = true;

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

// Line n lives in slot n % LOG_LINE_LIMIT; its text in the ring of bytes. Text
// is written in line order, so the kept lines' text runs from the oldest kept
// line's offset round to text_head, and a new line only ever overwrites the
// oldest lines.
struct StoredLine {
    uint32_t offset;
    uint16_t length;
    int32_t address;
};
StoredLine stored[LOG_LINE_LIMIT];
char text_ring[LOG_TEXT_BYTES];
uint32_t text_head = 0;
int32_t first_kept = 0;
int32_t pending_address_line = -1;
int32_t pending_address = -1;

bool overlaps(const StoredLine& line, uint32_t begin, uint32_t end)
{
    return line.offset < end && line.offset + line.length > begin;
}

void store_line(const char* text, uint32_t length)
{
    // A line's text is not split across the end of the ring, so log_line can return it as a single
    // view.
    if (text_head + length > LOG_TEXT_BYTES) text_head = 0;
    while (first_kept < log_line_count) {
        const StoredLine& oldest = stored[first_kept % LOG_LINE_LIMIT];
        if (log_line_count - first_kept < LOG_LINE_LIMIT && !overlaps(oldest, text_head, text_head + length)) break;
        ++first_kept;
    }
    StoredLine& line = stored[log_line_count % LOG_LINE_LIMIT];
    line.offset = text_head;
    line.length = uint16_t(length);
    line.address = log_line_count == pending_address_line ? pending_address : -1;
    std::memcpy(text_ring + text_head, text, length);
    text_head += length;
    ++log_line_count;
}

// Formats into at most 999 characters.
void format_message(char (&text)[MESSAGE_LIMIT + 1], const char* format, va_list args)
{
    // sizeof gives the full 1000 bytes only because text is a reference to an array, not a
    // pointer.
    std::vsnprintf(text, sizeof text, format, args);
}

bool kept(int32_t n) { return n >= first_kept && n < log_line_count; }

// The rest after the last line feed is stored too, so "a\n" gives "a" and an empty line.
// Characters past a line's 999th are dropped up to its line feed.
void store_text(const char* text)
{
    char line[MESSAGE_LIMIT + 1];
    uint32_t length = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            store_line(line, length);
            length = 0;
        } else if (length < MESSAGE_LIMIT) {
            // Control characters and bytes 0x80-0xFF are shown as "?".
            line[length++] = c < 0x20 || c >= 0x80 ? '?' : char(c);
        }
    }
    store_line(line, length);
}

} // namespace

void append_log_text(const char* text)
{
    if (log_enabled) store_text(text);
}

void debug_log(const char* format, ...)
{
    if (!log_enabled) return;
    char text[MESSAGE_LIMIT + 1];
    va_list args;
    va_start(args, format);
    format_message(text, format, args);
    va_end(args);
    append_log_text(text);
}

void log_unimplemented(const char* format, ...)
{
    if (!filter_instr) return;
    char text[MESSAGE_LIMIT + 1];
    va_list args;
    va_start(args, format);
    format_message(text, format, args);
    va_end(args);
    append_log_text(text);
    // Reached with the log disabled too: append_log_text then drops the text, but the alert is
    // still raised.
    instruction_alert = true;
}

void log_notice(const char* format, ...)
{
    char text[MESSAGE_LIMIT + 1];
    va_list args;
    va_start(args, format);
    format_message(text, format, args);
    va_end(args);
    store_text(text);
}

void clear_debug_log()
{
    if (!log_enabled) return;
    log_line_count = 0;
    first_kept = 0;
    text_head = 0;
    // Numbering restarts at 0, so an address still waiting for an old number could otherwise land
    // on an unrelated new line.
    pending_address_line = -1;
    ++log_clear_count;
}

int32_t log_first_kept() { return first_kept; }

// The view points into text_ring and holds only until later lines overwrite those bytes.
std::string_view log_line(int32_t n)
{
    if (!kept(n)) return {};
    const StoredLine& line = stored[n % LOG_LINE_LIMIT];
    return {text_ring + line.offset, line.length};
}

int32_t log_line_address(int32_t n) { return kept(n) ? stored[n % LOG_LINE_LIMIT].address : -1; }

// Tied to the next line's number, so a message of several lines carries it on the first alone. If
// nothing is stored, it waits for whichever line takes that number.
void set_next_line_address(int32_t address)
{
    pending_address_line = log_line_count;
    pending_address = address;
}

std::string log_dropped_line()
{
    if (first_kept == 0) return {};
    return "... " + std::to_string(first_kept) + " earlier lines dropped";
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
