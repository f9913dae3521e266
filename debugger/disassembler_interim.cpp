// TEMPORARY STAND-IN, to be deleted when the real disassembler is merged.
// It lets the debugger link on its own branch: every instruction is shown as
// one "unknown" byte in the real line format (address, text padded to 32
// characters, bytes in quotes). Tests never depend on this text.
#include "debugger/disassembler.h"

#include <cstdio>

#include "cpu/fetch.h"

std::string disassemble()
{
    char text[64];
    std::snprintf(text, sizeof text, "%06X: ", regs.PC);
    std::string line = text;
    instruction_byte_count = 0;
    fetch_byte();
    line += "unknown";
    line.resize(32, ' ');
    line += '"';
    for (int i = 0; i < instruction_byte_count; ++i) {
        std::snprintf(text, sizeof text, "%02X ", instruction_bytes[i]);
        line += text;
    }
    line.back() = '"';
    return line;
}
