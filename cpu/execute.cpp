#include "cpu/execute.h"

#include "cpu/registers.h"
#include "debugger/message_log.h"
#include "memory/memory.h"

// Interim interpreter: NOP and JR only, enough for the idle loop at 0xFFFFFE.
uint8_t execute_instruction()
{
    if (regs.halted) return 1;
    const uint8_t op = read_byte(regs.PC++);
    if (op == 0x00) return 8;
    if ((op & 0xF0) == 0x60) {
        const int8_t d = static_cast<int8_t>(read_byte(regs.PC++));
        if ((op & 0x0F) == 8) regs.PC += d;
        return 8;
    }
    log_unimplemented("\nUnknown [single] instruction %02X", op);
    return 8;
}
