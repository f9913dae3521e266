/*
 * Drives the debugger window for tests through the headless backend, finding the dialog again on
 * each call, and advances runs by calling debugger_step(0).
 */
#include "tests/debugger/debugger_fixture.h"

#include "debugger/breakpoints.h"

#include "core/machine.h"
#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/disassembler.h"
#include "debugger/memory_viewer.h"
#include "debugger/message_log.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"

std::vector<ListedLine> list_from(uint32_t address, int max)
{
    std::vector<ListedLine> lines;
    for (int i = 0; i < max; ++i) {
        const uint32_t at = address;
        // disassemble_at moves address on to the next instruction, so the start is saved before
        // the call.
        const Disassembly d = disassemble_at(address);
        if (d.unreadable) break;
        lines.push_back({at, d.line});
    }
    return lines;
}

void DebuggerTest::SetUp()
{
    clear_breakpoints();
    clear_watchpoints();
    memory_view_base = 0;
    MachineTest::SetUp();
    // Cleared last, so lines logged during the machine set-up are not taken for a test's own.
    clear_log();
}

platform::Window DebuggerTest::debugger() const { return headless::find_dialog(110); }
void DebuggerTest::click(int id) { headless::click(debugger(), id); }
void DebuggerTest::type_address(const std::string& t) { headless::type_text(debugger(), IDC_ADDRESS_ENTRY, t); }
std::string DebuggerTest::address_entry() const { return platform::control_text(debugger(), IDC_ADDRESS_ENTRY); }
std::string DebuggerTest::text(int id) const { return platform::control_text(debugger(), id); }

bool DebuggerTest::run_until_stopped(int max_steps)
{
    for (int i = 0; i < max_steps && debugger_running; ++i) debugger_step(0);
    return !debugger_running;
}

// JR counts from the address after it: 0x4006 + 0xFA, which is -6, gives 0x4000.
void DebuggerTest::load_nop_loop() { load_program(0x4000, {0x00, 0x00, 0x00, 0x00, 0x68, 0xFA}); }
