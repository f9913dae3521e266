// The machine's message log: a bounded store of text lines, each with the CPU
// address it describes (or -1), and the eight message filters that decide which
// optional kinds of message are produced at all.
//
//   if (filter_dma) debug_log("dma: Store: %s = %02X", name, value);
//   log_unimplemented("Unimplemented instruction : %s in [%s]", "LDX", "SGL");
//   for (int32_t n = log_first_kept(); n < log_line_count; ++n) show(log_line(n));
//
// Lines are numbered from 0 since the last clear. The store keeps the newest
// LOG_LINE_LIMIT lines (and at most LOG_TEXT_BYTES of text); older ones are
// dropped, and readers show one "... N earlier lines dropped" line in their place.
// Outside text (file names, cartridge titles) always goes in as a "%s" argument.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t LOG_LINE_LIMIT = 100000;
constexpr uint32_t LOG_TEXT_BYTES = 8u << 20;

// Lines added since the log was last emptied; also the number of the next line.
extern int32_t log_line_count;
// Counts clears, so a reader can tell that the lines it has seen are gone even
// when as many new ones have been added since.
extern uint32_t log_clear_count;
// While false, messages are dropped (the debugger window is closed).
extern bool log_enabled;

// The message filters: 0 off, 1 on. Persisted under the same names.
extern int filter_sound;
extern int filter_flags;
extern int filter_cycle;
extern int filter_instr;
extern int filter_bios;
extern int filter_dma;
extern int filter_eeprom;
extern int filter_mem;

struct MessageFilter {
    const char* name;  // settings value name
    int* flag;
    int checkbox_id;   // in the debugger window
};
extern const MessageFilter message_filters[8];

// Never filtered.
void debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Never filtered, and kept while the debugger window is closed too: for what the
// user must find in the log when opening it (no sound device, settings not saved).
void log_notice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Only under filter_instr; sets instruction_alert.
void log_unimplemented(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends an already formatted message (line feeds split it into lines).
void append_log_text(const char* text);
// Empties the log while it is enabled (the debugger window is open); otherwise it
// holds only notices, which wait for the window.
void clear_debug_log();

// The oldest line still kept (0 until lines have been dropped).
int32_t log_first_kept();
// A kept line's text; empty for a line that is not kept.
std::string_view log_line(int32_t n);
// The address a kept line describes, or -1.
int32_t log_line_address(int32_t n);
// The next line added carries this address.
void set_next_line_address(int32_t address);
// "... N earlier lines dropped" for the first shown line, when lines were dropped.
std::string log_dropped_line();

// Instruction handlers' notices (filter_cycle / filter_flags; both set instruction_alert).
void timing_notice(const char* handler, const char* table);
void flag_notice(const char* handler, const char* table, const char* flags);
void unimplemented_notice(const char* handler, const char* table);
