// Shared by the debugger tests: the machine fixture plus the debugger's windows
// driven through the headless backend as a user would.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

#include "debugger/disassembler.h"

// One disassembly as the debugger makes them (exceptions noticed, not logged).
inline Disassembly listed_at(uint32_t address) { return disassemble_at(address); }
// Consecutive disassemblies from an address, ending before the first that
// faults or after max lines; each with its address.
struct ListedLine {
    uint32_t address;
    std::string line;
};
std::vector<ListedLine> list_from(uint32_t address, int max);

class DebuggerTest : public MachineTest {
protected:
    void SetUp() override;

    platform::Window debugger() const;
    void click(int control_id);                       // in the debugger window
    void type_address(const std::string& text);       // into the address entry box
    std::string address_entry() const;
    std::string text(int control_id) const;           // of a debugger-window control
    // Runs debugger_step(0) until run mode stops; false if it did not within max steps.
    bool run_until_stopped(int max_steps);

    // A loop of four NOPs and a JR back, at 0x4000: 4000-4003 NOP, 4004 JR T,0x4000.
    void load_nop_loop();
};
