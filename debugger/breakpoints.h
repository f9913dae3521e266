// Breakpoints and watchpoints, as the debugger window, the code viewer and
// varnel-cli share them.
//
//   add_breakpoint(0x200040, "XWA == 3", 2, error);  // stop the 2nd time XWA is 3 there
//   add_watchpoint(0x4000, 0x40FF, WATCH_WRITE, "value == 0x80", error);
//   if (breakpoint_stops_here(regs.PC)) ...          // before an instruction
//
// A breakpoint stops before the instruction at its address executes, when its
// condition (if any) holds, on the N-th such time when it has a hit count. A
// watchpoint stops after the instruction whose access (or, for shared RAM, the
// Z80's write while that instruction ran) touched its range. The first
// breakpoint is the one the debugger window's "Set"/"Clear" box shows
// (breakpoint_address mirrors it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/expression.h"

struct Breakpoint {
    uint32_t address;
    std::string condition_text; // empty: always
    Expression condition;
    uint32_t hit_target;        // 0: every time; N: the N-th time the condition holds
    uint32_t hits;
    bool enabled;
};

enum WatchKind : uint8_t { WATCH_READ = 1, WATCH_WRITE = 2, WATCH_BOTH = 3 };

struct Watchpoint {
    uint32_t first, last;
    uint8_t kind;
    std::string condition_text;
    Expression condition;       // over `value`, the byte, word or long moved
    bool enabled;
};

extern std::vector<Breakpoint> breakpoints;
extern std::vector<Watchpoint> watchpoints;

// The index of the new entry, or -1 with a reason.
int add_breakpoint(uint32_t address, const std::string& condition, uint32_t hit_target, std::string& error);
int add_watchpoint(uint32_t first, uint32_t last, uint8_t kind, const std::string& condition, std::string& error);
bool set_breakpoint_condition(int index, const std::string& condition, std::string& error);
void remove_breakpoint(int index);
void remove_watchpoint(int index);
void clear_breakpoints();
void clear_watchpoints();
void enable_breakpoint(int index, bool enabled);
void enable_watchpoint(int index, bool enabled);
// Adds a plain breakpoint at the address, or removes the breakpoints there.
void toggle_breakpoint(uint32_t address);
// Whether an enabled breakpoint sits at the address (the code viewer's marks).
bool breakpoint_at(uint32_t address);
// The quick single breakpoint: replaces the first breakpoint, or removes it (-1).
void set_first_breakpoint(int32_t address);

// Before the instruction at pc: whether a breakpoint stops here (counting hits);
// `which` is its index. Cheap when no breakpoint is near pc.
bool breakpoint_stops_here(uint32_t pc, int& which);

// "N: 200040 if XWA == 3 (2nd hit) [off]", as varnel-cli and the list show them.
std::string describe_breakpoint(int index);
std::string describe_watchpoint(int index);

// The first watched access of the step, when one stopped it.
struct WatchHit {
    bool hit;
    int index;
    uint32_t address;
    uint32_t value;
    int width;
    bool write;
    bool z80;
};
extern WatchHit watch_hit;
// Arms the checks for one emulation step (nothing to do without watchpoints).
void arm_watchpoints();
void disarm_watchpoints();

// Breakpoints and watchpoints kept per cartridge title in the settings.
std::string breakpoints_to_text();
void breakpoints_from_text(const std::string& text);
