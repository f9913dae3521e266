/*
 * Keeps the breakpoint and watchpoint tables and answers, while the machine runs, whether one of
 * them should stop it. Edits that change an address, a range or an enabled flag end in
 * breakpoints_changed() or watchpoints_changed(), which rebuild the state the run loop tests: the
 * page bitmap, any_watchpoint and the RAM routing. Breakpoints are polled through
 * breakpoint_stops_here(). Watchpoints work the other way round: arm_watchpoints() installs a
 * memory hook, the hook records a match in watch_hit, and disarm_watchpoints() switches the checks
 * off. The text functions turn both tables into lines and back.
 */
#include "debugger/breakpoints.h"

#include <cstdio>
#include <sstream>

#include "core/hooks.h"
#include "debugger/debugger_control.h"
#include "debugger/session.h"
#include "memory/memory.h"
#include "sound/z80_link.h"

std::vector<Breakpoint> breakpoints;
std::vector<Watchpoint> watchpoints;
// The other fields mean something only while hit is true. The index is a position in watchpoints,
// so removing an entry can make it point at a different one.
WatchHit watch_hit = {};

namespace {

// One bit per 4 KiB of the address space: the run loop's test for "no
// breakpoint anywhere near" is a single bit.
constexpr int PAGE_SHIFT = 12;
// 24 address bits less 12 leave 4096 pages, held in 64 words. Address 0x200040 is page 512, which
// is bit 0 of word 8.
uint64_t breakpoint_pages[(1u << (24 - PAGE_SHIFT)) / 64];
bool any_watchpoint = false;

// Must run after any change to a breakpoint's address or enabled flag, or to the list itself;
// otherwise breakpoint_stops_here() tests stale page bits.
void breakpoints_changed()
{
    // The bitmap is rebuilt from nothing because several breakpoints can share a page, so removing
    // one does not mean its bit can be cleared.
    for (uint64_t& word : breakpoint_pages) word = 0;
    for (const Breakpoint& b : breakpoints) {
        if (!b.enabled) continue;
        const uint32_t page = b.address >> PAGE_SHIFT;
        breakpoint_pages[page / 64] |= uint64_t(1) << (page % 64);
    }
    breakpoint_address = breakpoints.empty() ? -1 : int32_t(breakpoints.front().address);
    remember_breakpoints();
}

// Watched RAM sends every RAM access to the slow path; watched shared RAM puts a
// handler on the Z80's writes there.
void watchpoints_changed()
{
    bool ram = false, shared = false;
    any_watchpoint = false;
    for (const Watchpoint& w : watchpoints) {
        if (!w.enabled) continue;
        any_watchpoint = true;
        // Internal RAM starts at address 0, so any range that begins below its size overlaps it;
        // the end of the range need not be looked at.
        if (w.first < INTERNAL_RAM_SIZE) ram = true;
        if ((w.kind & WATCH_WRITE) && w.first <= SOUND_RAM + 0xFFF && w.last >= SOUND_RAM) shared = true;
    }
    set_ram_fast_path(!ram);
    watch_z80_shared_ram(shared);
    remember_breakpoints();
}

// Called for memory accesses through machine_hooks. The value is what the condition is evaluated
// over, and the index order of the list decides which of two matching watchpoints is reported.
void memory_watch(unsigned address, int width, unsigned value, int access)
{
    // Keeps the first match of a step; later accesses are ignored until arm_watchpoints() clears
    // the flag.
    if (watch_hit.hit) return;
    const bool write = access != WATCHED_READ;
    for (size_t i = 0; i < watchpoints.size(); ++i) {
        const Watchpoint& w = watchpoints[i];
        if (!w.enabled || !(w.kind & (write ? WATCH_WRITE : WATCH_READ))) continue;
        // Tests the whole span of the access, not just its first byte: a 4-byte write at 0x3FFE
        // reaches 0x4001 and so matches a range starting at 0x4000.
        if (address > w.last || address + unsigned(width) - 1 < w.first) continue;
        if (!w.condition.empty() && evaluate(w.condition, value) == 0) continue;
        watch_hit = {true, int(i), address, value, width, write, access == WATCHED_Z80_WRITE};
        return;
    }
}

bool compile_condition(const std::string& text, Expression& e, std::string& error)
{
    // Blank text leaves the expression without nodes and counts as success, which is how an
    // unconditional entry is made.
    e.nodes.clear();
    if (text.find_first_not_of(" \t") == std::string::npos) return true;
    return compile_expression(text, e, error);
}

std::string ordinal(uint32_t n)
{
    // The last two digits are checked first, since 11 to 13 break the pattern: 12 and 112 take
    // "th", while 22 takes "nd".
    const char* suffix = (n % 100 >= 11 && n % 100 <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

} // namespace

int add_breakpoint(uint32_t address, const std::string& condition, uint32_t hit_target, std::string& error)
{
    Breakpoint b{address & 0xFFFFFF, condition, {}, hit_target, 0, true};
    // Compiled before the entry is added, so a bad condition leaves the list untouched and the
    // reason in error.
    if (!compile_condition(condition, b.condition, error)) return -1;
    breakpoints.push_back(std::move(b));
    breakpoints_changed();
    return int(breakpoints.size()) - 1;
}

// Both ends of the range are inclusive. WATCH_BOTH contains the read bit, so a read-write
// watchpoint is held to the same upper limit as a read one.
int add_watchpoint(uint32_t first, uint32_t last, uint8_t kind, const std::string& condition, std::string& error)
{
    if (first > last || last > 0xFFFFFF) {
        error = "bad address range";
        return -1;
    }
    // Reads of the cartridge and system ROM take the CPU's direct path and are not seen.
    if ((kind & WATCH_READ) && last >= INTERNAL_RAM_SIZE) {
        error = "read watchpoints cover internal RAM and I/O (0-0xBFFF) only";
        return -1;
    }
    Watchpoint w{first, last, kind, condition, {}, true};
    if (!compile_condition(condition, w.condition, error)) return -1;
    watchpoints.push_back(std::move(w));
    watchpoints_changed();
    return int(watchpoints.size()) - 1;
}

bool set_breakpoint_condition(int index, const std::string& condition, std::string& error)
{
    if (index < 0 || index >= int(breakpoints.size())) return false;
    // Compiles into a temporary so that a failed edit keeps the old condition working. The hit
    // count restarts because earlier hits were counted under the old condition. Address and
    // enabled flag stay as they were, so the page bitmap needs no rebuild.
    Expression e;
    if (!compile_condition(condition, e, error)) return false;
    breakpoints[size_t(index)].condition = std::move(e);
    breakpoints[size_t(index)].condition_text = condition;
    breakpoints[size_t(index)].hits = 0;
    remember_breakpoints();
    return true;
}

void remove_breakpoint(int index)
{
    if (index < 0 || index >= int(breakpoints.size())) return;
    breakpoints.erase(breakpoints.begin() + index);
    breakpoints_changed();
}

void remove_watchpoint(int index)
{
    if (index < 0 || index >= int(watchpoints.size())) return;
    watchpoints.erase(watchpoints.begin() + index);
    watchpoints_changed();
}

void clear_breakpoints()
{
    breakpoints.clear();
    breakpoints_changed();
}

void clear_watchpoints()
{
    watchpoints.clear();
    watchpoints_changed();
}

void enable_breakpoint(int index, bool enabled)
{
    if (index < 0 || index >= int(breakpoints.size())) return;
    breakpoints[size_t(index)].enabled = enabled;
    breakpoints_changed();
}

void enable_watchpoint(int index, bool enabled)
{
    if (index < 0 || index >= int(watchpoints.size())) return;
    watchpoints[size_t(index)].enabled = enabled;
    watchpoints_changed();
}

void toggle_breakpoint(uint32_t address)
{
    bool removed = false;
    // Walks backwards because erasing shifts the later entries down; going forwards would skip the
    // one after each erased entry.
    for (size_t i = breakpoints.size(); i-- > 0;) {
        if (breakpoints[i].address == address) {
            breakpoints.erase(breakpoints.begin() + long(i));
            removed = true;
        }
    }
    if (removed) {
        breakpoints_changed();
        return;
    }
    std::string ignored;
    add_breakpoint(address, "", 0, ignored);
}

bool breakpoint_at(uint32_t address)
{
    for (const Breakpoint& b : breakpoints)
        if (b.enabled && b.address == address) return true;
    return false;
}

// Replacing the first entry also drops its condition and hit count and enables it. After a removal
// the next entry, if there is one, becomes the first.
void set_first_breakpoint(int32_t address)
{
    if (address < 0) {
        if (!breakpoints.empty()) breakpoints.erase(breakpoints.begin());
    } else if (breakpoints.empty()) {
        breakpoints.push_back({uint32_t(address) & 0xFFFFFF, "", {}, 0, 0, true});
    } else {
        breakpoints.front() = {uint32_t(address) & 0xFFFFFF, "", {}, 0, 0, true};
    }
    breakpoints_changed();
}

bool breakpoint_stops_here(uint32_t pc, int& which)
{
    // Masked so that the bitmap index stays in bounds even for a pc above 24 bits, which the next
    // line then rejects.
    const uint32_t page = (pc & 0xFFFFFF) >> PAGE_SHIFT;
    if (pc > 0xFFFFFF || !(breakpoint_pages[page / 64] >> (page % 64) & 1)) return false;
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        Breakpoint& b = breakpoints[i];
        if (!b.enabled || b.address != pc) continue;
        if (!b.condition.empty() && evaluate(b.condition, 0) == 0) continue;
        // Counted only after the condition holds. With a target of 3, the first two hits just
        // raise the count and the third stops. Returning at a stop means later entries at the same
        // address are not counted that time.
        ++b.hits;
        if (b.hit_target != 0 && b.hits < b.hit_target) continue;
        which = int(i);
        return true;
    }
    return false;
}

// The index must be valid. It is shown one higher, so index 0 reads as "1:".
std::string describe_breakpoint(int index)
{
    const Breakpoint& b = breakpoints[size_t(index)];
    char text[32];
    std::snprintf(text, sizeof text, "%d: %06X", index + 1, b.address);
    std::string s = text;
    if (!b.condition_text.empty()) s += " if " + b.condition_text;
    if (b.hit_target) s += " (" + ordinal(b.hit_target) + " hit, " + std::to_string(b.hits) + " so far)";
    if (!b.enabled) s += " [off]";
    return s;
}

std::string describe_watchpoint(int index)
{
    const Watchpoint& w = watchpoints[size_t(index)];
    char text[48];
    if (w.first == w.last) std::snprintf(text, sizeof text, "%d: %06X", index + 1, w.first);
    else std::snprintf(text, sizeof text, "%d: %06X-%06X", index + 1, w.first, w.last);
    std::string s = text;
    s += w.kind == WATCH_READ ? " r" : w.kind == WATCH_WRITE ? " w" : " rw";
    if (!w.condition_text.empty()) s += " if " + w.condition_text;
    if (!w.enabled) s += " [off]";
    return s;
}

// Call before the step. disarm_watchpoints() leaves watch_hit alone, so the result can still be
// read after the step.
void arm_watchpoints()
{
    watch_hit.hit = false;
    watch_armed = any_watchpoint;
    machine_hooks.memory_watch = memory_watch;
}

void disarm_watchpoints() { watch_armed = false; }

// One entry a line: "b ADDRESS HITS ENABLED CONDITION" or "w FIRST LAST KIND ENABLED CONDITION".
std::string breakpoints_to_text()
{
    std::string text;
    char line[64];
    for (const Breakpoint& b : breakpoints) {
        // Saves the hit target, not the hits so far; a loaded breakpoint starts counting from 0.
        // The condition comes last on the line because it may contain spaces.
        std::snprintf(line, sizeof line, "b %06X %u %d ", b.address, b.hit_target, b.enabled ? 1 : 0);
        text += line + b.condition_text + "\n";
    }
    for (const Watchpoint& w : watchpoints) {
        std::snprintf(line, sizeof line, "w %06X %06X %d %d ", w.first, w.last, w.kind, w.enabled ? 1 : 0);
        text += line + w.condition_text + "\n";
    }
    return text;
}

// Replaces both lists. "b 200040 2 1 XWA == 3" gives address 0x200040, target 2, enabled,
// condition "XWA == 3". A line with a missing number, an unknown kind or a condition that does not
// compile is skipped, and the rest still load.
void breakpoints_from_text(const std::string& text)
{
    breakpoints.clear();
    watchpoints.clear();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::string condition, error;
        unsigned a = 0, b = 0, c = 0;
        int enabled = 1;
        if (kind == "b" && (words >> std::hex >> a >> std::dec >> b >> enabled)) {
            // When nothing follows the numbers, the read fails and condition stays empty, making
            // the entry unconditional.
            std::getline(words >> std::ws, condition);
            Breakpoint bp{a & 0xFFFFFF, condition, {}, b, 0, enabled != 0};
            if (compile_condition(condition, bp.condition, error)) breakpoints.push_back(std::move(bp));
        } else if (kind == "w" && (words >> std::hex >> a >> b >> std::dec >> c >> enabled)) {
            std::getline(words >> std::ws, condition);
            Watchpoint wp{a & 0xFFFFFF, b & 0xFFFFFF, uint8_t(c & 3), condition, {}, enabled != 0};
            if (wp.first <= wp.last && wp.kind && compile_condition(condition, wp.condition, error))
                watchpoints.push_back(std::move(wp));
        }
    }
    // Runs after both lists are filled, since each of these two calls also calls
    // remember_breakpoints().
    breakpoints_changed();
    watchpoints_changed();
}
