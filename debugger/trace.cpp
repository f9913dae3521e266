#include "debugger/trace.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/hooks.h"
#include "core/machine.h"
#include "cpu/fetch.h"
#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "debugger/expression.h"

namespace {

std::FILE* trace_file = nullptr;
std::unique_ptr<char[]> trace_buffer;

// The state before the pending instruction, and its text.
struct Before {
    bool pending = false;
    uint8_t bytes[sizeof regs.bytes];
    uint16_t sr;
    uint8_t f_alt;
    const std::string* text; // in the cache: its slot is only reused after the line is written
};
Before before;

// Disassembling is the trace's main cost; code rarely changes, so texts are
// kept per address and reused while the instruction's bytes are the same.
struct CachedText {
    uint32_t address = 0xFFFFFFFF;
    uint8_t length = 0;
    uint8_t bytes[INSTRUCTION_RECORD_SIZE];
    std::string text;
};
constexpr uint32_t CACHE_ENTRIES = 1u << 14;
constexpr size_t TRACE_LINE_BYTES = 160 + 2 + 22 * 14 + 1;
std::unique_ptr<CachedText[]> cache;

const std::string& instruction_text(uint32_t address)
{
    CachedText& c = cache[(address ^ (address >> 14)) % CACHE_ENTRIES];
    if (c.address == address) {
        bool same = true;
        for (int i = 0; i < c.length && same; ++i) same = uint8_t(peek_memory(address + uint32_t(i), 1)) == c.bytes[i];
        if (same) return c.text;
    }
    const uint32_t saved = regs.PC;
    const bool exception = memory_exception_raised, alert = instruction_alert;
    memory_exceptions_muted = true;
    regs.PC = address;
    c.text = disassemble();
    c.address = address;
    c.length = instruction_byte_count;
    std::memcpy(c.bytes, instruction_bytes, instruction_byte_count);
    regs.PC = saved;
    memory_exceptions_muted = false;
    memory_exception_raised = exception;
    instruction_alert = alert;
    return c.text;
}

const char* const long_names[20] = {"XWA0", "XBC0", "XDE0", "XHL0", "XWA1", "XBC1", "XDE1", "XHL1", "XWA2", "XBC2",
                                    "XDE2", "XHL2", "XWA3", "XBC3", "XDE3", "XHL3", "XIX",  "XIY",  "XIZ",  "XSP"};

// " NAME=" and the value in `digits` upper-case hex digits.
char* put_change(char* out, const char* name, uint32_t value, int digits)
{
    *out++ = ' ';
    while (*name) *out++ = *name++;
    *out++ = '=';
    for (int d = digits - 1; d >= 0; --d) *out++ = "0123456789ABCDEF"[(value >> (4 * d)) & 0xF];
    return out;
}

void write_pending()
{
    if (!before.pending) return;
    // At most 22 changes of at most 14 characters after the text.
    char line[TRACE_LINE_BYTES];
    const size_t text_length = before.text->size() < 160 ? before.text->size() : 160;
    std::memcpy(line, before.text->data(), text_length);
    char* out = line + text_length;
    *out++ = ' ';
    *out++ = '|';
    for (int r = 0; r < 20; ++r) {
        const uint32_t now = load32(&regs.bytes[4 * r]);
        if (now != load32(&before.bytes[4 * r])) out = put_change(out, long_names[r], now, 8);
    }
    if (regs.SR != before.sr) out = put_change(out, "SR", regs.SR, 4);
    if (regs.F_alt != before.f_alt) out = put_change(out, "F'", regs.F_alt, 2);
    *out++ = '\n';
    std::fwrite(line, 1, size_t(out - line), trace_file);
    before.pending = false;
}

// Before each instruction: the previous one's line (its changes are now known),
// then this one's state.
void trace_step()
{
    write_pending();
    std::memcpy(before.bytes, regs.bytes, sizeof before.bytes);
    before.sr = regs.SR;
    before.f_alt = regs.F_alt;
    before.text = &instruction_text(regs.PC);
    before.pending = true;
}

} // namespace

bool start_trace(const std::string& path, std::string& error)
{
    stop_trace();
    trace_file = std::fopen(path.c_str(), "w");
    if (!trace_file) {
        error = "cannot write '" + path + "'";
        return false;
    }
    trace_buffer.reset(new char[1 << 20]);
    std::setvbuf(trace_file, trace_buffer.get(), _IOFBF, 1 << 20);
    if (!cache) cache.reset(new CachedText[CACHE_ENTRIES]);
    before.pending = false;
    instruction_tracer = trace_step;
    return true;
}

void stop_trace()
{
    if (!trace_file) return;
    write_pending();
    instruction_tracer = nullptr;
    std::fclose(trace_file);
    trace_file = nullptr;
    trace_buffer.reset();
}

bool tracing() { return trace_file != nullptr; }
