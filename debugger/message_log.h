// The message log: lines in the debugger window's list 1035, each with the CPU
// address it describes (or -1), and the eight message filters.
//
//   if (filter_dma) debug_log("dma: Store: %s = %02X", name, value);
//   log_unimplemented("Unimplemented instruction : %s in [%s]", "LDX", "SGL");
//
// Outside text (file names, cartridge titles) always goes in as a "%s" argument.
#pragma once
#include <cstdint>

constexpr int LINE_ADDRESS_ENTRIES = 65536;
extern int32_t log_line_count;
extern int32_t line_address[LINE_ADDRESS_ENTRIES];
// Counts clear_debug_log calls, so a reader of the log can tell that the lines
// it has seen are gone even when as many new ones have been added since.
extern uint32_t log_clear_count;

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

// Never filtered. Dropped while the debugger window is closed.
void debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Only under filter_instr; sets instruction_alert.
void log_unimplemented(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends an already formatted message (line feeds split it into lines).
void append_log_text(const char* text);
void clear_debug_log();

// Instruction handlers' notices (filter_cycle / filter_flags; both set instruction_alert).
void timing_notice(const char* handler, const char* table);
void flag_notice(const char* handler, const char* table, const char* flags);
void unimplemented_notice(const char* handler, const char* table);
