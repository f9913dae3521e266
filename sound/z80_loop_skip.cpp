#include "sound/z80_loop_skip.h"

#include <cstddef>
#include <cstring>

#include "sound/z80_map.h"
#include "sound/z80core.h"

bool z80_loop_skip = true;
Z80LoopCounters z80_loop_counters;

namespace {

constexpr int MAX_STEPS = 48;   // instructions of one iteration
constexpr int MAX_PAGES = 8;    // pages of fetches or reads one iteration may touch
constexpr int MAX_CHECKS = 32;  // 8-byte words of those pages to compare

uint64_t load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The registers that decide what the next instructions do: all but R's counter.
static_assert(offsetof(Z80Registers, IFF1) == 24 && offsetof(Z80Registers, R7) == 32 &&
                  offsetof(Z80Registers, halted) == 41 && offsetof(Z80Registers, pending_cycles) == 44,
              "same_state reads the register block as words");
[[gnu::always_inline]] inline bool same_state(const Z80Registers& a, const Z80Registers& b)
{
    const uint8_t* x = reinterpret_cast<const uint8_t*>(&a);
    const uint8_t* y = reinterpret_cast<const uint8_t*>(&b);
    uint16_t iff_x, iff_y, tail_x, tail_y;
    std::memcpy(&iff_x, x + 24, 2);
    std::memcpy(&iff_y, y + 24, 2);
    std::memcpy(&tail_x, x + 40, 2);
    std::memcpy(&tail_y, y + 40, 2);
    return ((load64(x) ^ load64(y)) | (load64(x + 8) ^ load64(y + 8)) | (load64(x + 16) ^ load64(y + 16)) |
            (load64(x + 32) ^ load64(y + 32)) | uint64_t(iff_x ^ iff_y) | uint64_t(tail_x ^ tail_y) |
            uint64_t(a.pending_cycles ^ b.pending_cycles)) == 0;
}

// One aligned word of a page the loop fetches or reads from: the noted bytes (mask) must
// still hold their values. Pages read directly are readable whole, so the word is too.
struct Check {
    const uint8_t* at;
    uint64_t value;
    uint64_t mask;
};

struct Loop {
    bool valid = false;
    uint32_t generation = 0;
    int steps = 0;
    uint32_t cycles = 0;    // one iteration
    uint32_t fetches = 0;   // R's advance over one iteration
    int hint = 0;           // where the last replay stopped
    uint16_t lowest_pc = 0, highest_pc = 0;
    Z80Registers before[MAX_STEPS];
    // Cycles and R's advance from step 0 to the start of step i, over two iterations.
    uint32_t cycles_to[2 * MAX_STEPS + 1];
    uint32_t fetches_to[2 * MAX_STEPS + 1];
    int checks = 0;
    Check check[MAX_CHECKS];
    int peeks = 0;
    uint16_t peek_address[MAX_CHECKS];
    uint8_t peek_value[MAX_CHECKS];
};
Loop loop;

// ---- the dry run ----

enum : uint8_t { NOTED_FETCH, NOTED_READ };
struct PageNotes {
    uint8_t kind;
    uint8_t page;
    uintptr_t base;
    uint64_t mask[32];  // per 8-byte word: the bytes noted
    uint8_t bytes[256];
};
int pages_noted = 0;
PageNotes page_notes[MAX_PAGES];
bool refused = false;  // the dry run met an effect or ran out of room

// The notes of a page, made on first use; null when there is no room (the dry run fails).
PageNotes* page_entry(unsigned page, uint8_t kind, uintptr_t base)
{
    static PageNotes* last = nullptr;
    PageNotes* n = pages_noted && last->page == page && last->kind == kind ? last : nullptr;
    for (int i = 0; !n && i < pages_noted; ++i)
        if (page_notes[i].page == page && page_notes[i].kind == kind) n = &page_notes[i];
    if (!n) {
        if (pages_noted == MAX_PAGES) {
            refused = true;
            return nullptr;
        }
        n = &page_notes[pages_noted++];
        n->kind = kind;
        n->page = uint8_t(page);
        n->base = base;
        std::memset(n->mask, 0, sizeof n->mask);
    }
    last = n;
    return n;
}

void note(unsigned address, uint8_t value, uint8_t kind, uintptr_t base)
{
    const unsigned offset = address & 0xFF;
    PageNotes* n = page_entry(address >> 8, kind, base);
    if (!n) return;
    n->bytes[offset] = value;
    n->mask[offset >> 3] |= uint64_t(0xFF) << (8 * (offset & 7));
}

uintptr_t live_read_page[256];
Z80ReadHandler live_read_handler[256];
uintptr_t live_write_page[256];
Z80WriteHandler live_write_handler[256];
Z80PortIn live_port_in;
Z80PortOut live_port_out;

uint8_t dry_read(uint16_t address)
{
    const uintptr_t base = live_read_page[address >> 8];
    uint8_t value = 0xFF;
    if (base) {
        value = *reinterpret_cast<const uint8_t*>(base + address);
        note(address, value, NOTED_READ, base);
    } else if (loop.peeks < MAX_CHECKS && z80_read_peek[address >> 8] && z80_read_peek[address >> 8](address, value)) {
        loop.peek_address[loop.peeks] = address;
        loop.peek_value[loop.peeks++] = value;
    } else {
        refused = true;
    }
    return value;
}
void dry_write(uint16_t, uint8_t) { refused = true; }
uint8_t dry_port_in(uint16_t)
{
    refused = true;
    return 0xFF;
}
void dry_port_out(uint16_t, uint8_t) { refused = true; }

// The pages the dry run takes over: every page with memory or a handler of its own (the
// rest read 0xFF and drop writes, with no effect). Listed again when the map changes.
uint32_t listed_generation = ~0u;
int read_pages = 0, write_pages = 0;
uint8_t read_page_list[256], write_page_list[256];

void list_pages()
{
    if (listed_generation == z80_map_generation) return;
    listed_generation = z80_map_generation;
    read_pages = write_pages = 0;
    for (int page = 0; page < 256; ++page) {
        if (z80_read_page[page] || z80_read_handler[page] != z80_unmapped_read) read_page_list[read_pages++] = uint8_t(page);
        if (z80_write_page[page] || z80_write_handler[page] != z80_unmapped_write) write_page_list[write_pages++] = uint8_t(page);
    }
}

// Swaps the data map for the dry run's handlers (fetches stay as they are) and back.
void enter_dry_map()
{
    list_pages();
    for (int i = 0; i < read_pages; ++i) {
        const int page = read_page_list[i];
        live_read_page[page] = z80_read_page[page];
        live_read_handler[page] = z80_read_handler[page];
        z80_read_page[page] = 0;
        z80_read_handler[page] = dry_read;
    }
    for (int i = 0; i < write_pages; ++i) {
        const int page = write_page_list[i];
        live_write_page[page] = z80_write_page[page];
        live_write_handler[page] = z80_write_handler[page];
        z80_write_page[page] = 0;
        z80_write_handler[page] = dry_write;
    }
    live_port_in = z80_port_in;
    live_port_out = z80_port_out;
    z80_port_in = dry_port_in;
    z80_port_out = dry_port_out;
}
void leave_dry_map()
{
    for (int i = 0; i < read_pages; ++i) {
        const int page = read_page_list[i];
        z80_read_page[page] = live_read_page[page];
        z80_read_handler[page] = live_read_handler[page];
    }
    for (int i = 0; i < write_pages; ++i) {
        const int page = write_page_list[i];
        z80_write_page[page] = live_write_page[page];
        z80_write_handler[page] = live_write_handler[page];
    }
    z80_port_in = live_port_in;
    z80_port_out = live_port_out;
}

void note_fetch(unsigned address)
{
    address &= 0xFFFF;
    const uintptr_t base = z80_fetch_page[address >> 8];
    note(address, *reinterpret_cast<const uint8_t*>(base + address), NOTED_FETCH, base);
}

// The bytes an instruction at pc can fetch: up to four, after any EIs (the instruction
// after EI runs in the same step). Notes them; false for LD R,A (R no longer counts).
bool note_instruction(unsigned pc)
{
    unsigned at = pc;
    for (int i = 0; i < 8 && z80_fetch(at) == 0xFB; ++i) {
        note_fetch(at);
        at = (at + 1) & 0xFFFF;
    }
    unsigned op = at;
    for (int i = 0; i < 4 && (z80_fetch(op) == 0xDD || z80_fetch(op) == 0xFD); ++i) op = (op + 1) & 0xFFFF;
    if (z80_fetch(op) == 0xED && z80_fetch((op + 1) & 0xFFFF) == 0x4F) return false;
    const unsigned offset = at & 0xFF;
    if (offset > 0xFC) {
        for (unsigned i = 0; i < 4; ++i) note_fetch(at + i);
        return true;
    }
    // The usual case: the four bytes in one page, noted at once.
    const uintptr_t base = z80_fetch_page[at >> 8];
    PageNotes* n = page_entry(at >> 8, NOTED_FETCH, base);
    if (!n) return true;
    std::memcpy(n->bytes + offset, reinterpret_cast<const uint8_t*>(base + at), 4);
    const unsigned word = offset >> 3, shift = 8 * (offset & 7);
    n->mask[word] |= uint64_t(0xFFFFFFFF) << shift;
    if (shift > 32) n->mask[word + 1] |= uint64_t(0xFFFFFFFF) >> (64 - shift);
    return true;
}

// The noted bytes as word checks.
bool build_checks()
{
    loop.checks = 0;
    for (int i = 0; i < pages_noted; ++i) {
        const PageNotes& n = page_notes[i];
        const uint8_t* page = reinterpret_cast<const uint8_t*>(n.base + (uintptr_t(n.page) << 8));
        for (int w = 0; w < 32; ++w) {
            if (!n.mask[w]) continue;
            if (loop.checks == MAX_CHECKS) return false;
            loop.check[loop.checks++] = {page + 8 * w, load64(n.bytes + 8 * w) & n.mask[w], n.mask[w]};
        }
    }
    return true;
}

// Dry-runs from the present registers; keeps the loop when they come back.
[[gnu::noinline]] bool record()
{
    const Z80Registers start = z80;
    loop.valid = false;
    loop.peeks = 0;
    pages_noted = 0;
    refused = false;
    enter_dry_map();
    uint8_t cycles[MAX_STEPS], fetches[MAX_STEPS];
    int steps = 0;
    bool closed = false;
    while (steps < MAX_STEPS) {
        loop.before[steps] = z80;
        if (!note_instruction(z80.PC)) break;
        const uint32_t r_before = z80.R;
        const int used = z80core_run(1);
        const uint32_t advance = z80.R - r_before;
        if (refused || z80.halted || z80.pending_cycles || z80.irq_line || used <= 0 || used > 255 ||
            advance < 1 || advance > 12 || z80.R7 != start.R7)
            break;
        cycles[steps] = uint8_t(used);
        fetches[steps] = uint8_t(advance);
        ++steps;
        if (same_state(z80, start)) {
            closed = true;
            break;
        }
    }
    leave_dry_map();
    z80 = start;
    if (!closed || !build_checks()) return false;
    loop.cycles_to[0] = loop.fetches_to[0] = 0;
    for (int i = 0; i < 2 * steps; ++i) {
        loop.cycles_to[i + 1] = loop.cycles_to[i] + cycles[i % steps];
        loop.fetches_to[i + 1] = loop.fetches_to[i] + fetches[i % steps];
    }
    loop.valid = true;
    loop.generation = z80_map_generation;
    loop.steps = steps;
    loop.cycles = loop.cycles_to[steps];
    loop.fetches = loop.fetches_to[steps];
    loop.hint = 0;
    loop.lowest_pc = loop.highest_pc = loop.before[0].PC;
    for (int i = 1; i < steps; ++i) {
        if (loop.before[i].PC < loop.lowest_pc) loop.lowest_pc = loop.before[i].PC;
        if (loop.before[i].PC > loop.highest_pc) loop.highest_pc = loop.before[i].PC;
    }
    return true;
}

// ---- the replay ----

bool bytes_unchanged()
{
    uint64_t differ = 0;
    for (int i = 0; i < loop.checks; ++i) differ |= (load64(loop.check[i].at) ^ loop.check[i].value) & loop.check[i].mask;
    if (differ) return false;
    for (int i = 0; i < loop.peeks; ++i) {
        uint8_t value;
        if (!z80_peek(loop.peek_address[i], value) || value != loop.peek_value[i]) return false;
    }
    return true;
}

// The step whose registers are the present ones, or -1.
int find_step()
{
    if (z80.PC < loop.lowest_pc || z80.PC > loop.highest_pc) return -1;
    if (loop.before[loop.hint].PC == z80.PC && same_state(loop.before[loop.hint], z80)) return loop.hint;
    for (int k = 0; k < loop.steps; ++k)
        if (loop.before[k].PC == z80.PC && same_state(loop.before[k], z80)) return k;
    return -1;
}

// What z80core_run(budget) would do from step k: at least one instruction, then on
// until the budget is used.
int replay(int k, uint32_t budget)
{
    if (budget == 0) budget = 1;
    uint64_t used = 0, fetches = 0;
    if (budget > loop.cycles) {
        const uint64_t whole = (budget - 1) / loop.cycles;
        used = whole * loop.cycles;
        fetches = whole * loop.fetches;
        budget -= uint32_t(used);
    }
    // Now 1 <= budget <= one iteration: the end is within the next `steps` steps.
    // The first step boundary at or past the budget: a binary search over k + 1 .. k + steps.
    const uint32_t from = loop.cycles_to[k], goal = from + budget;
    int low = k + 1, high = k + loop.steps;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (loop.cycles_to[mid] < goal) low = mid + 1;
        else high = mid;
    }
    int end = low;
    used += loop.cycles_to[end] - from;
    fetches += loop.fetches_to[end] - loop.fetches_to[k];
    if (end >= loop.steps) end -= loop.steps;
    const uint32_t r = z80.R + uint32_t(fetches);
    z80 = loop.before[end];
    z80.R = r;
    loop.hint = end;
    ++z80_loop_counters.replays;
    z80_loop_counters.replayed_cycles += used;
    return int(used);
}

// The replay of a run that starts inside the held loop, or -1 (the loop is dropped when
// its bytes changed). Out of line: the caller stays small for the runs that interpret.
[[gnu::noinline]] int replay_if_held(uint32_t budget)
{
    const int k = find_step();
    if (k < 0) return -1;
    if (bytes_unchanged()) return replay(k, budget);
    loop.valid = false;
    return -1;
}

// ---- when to dry-run: the registers at a run's start met before ----

// The key of the last run that started in each slot (by PC): the key holds PC itself, so
// a match of another PC in the slot is as rare as any other false match, and costs only a
// dry run that finds nothing.
constexpr int SEEN_SLOTS = 32;
uint64_t seen[SEEN_SLOTS];
int cooldown = 0;      // runs to let pass after a dry run found nothing
int backoff = 8;

// A cheap summary of the main registers: equal keys only suggest a dry run.
uint64_t state_key()
{
    uint64_t w[3];
    std::memcpy(w, &z80, sizeof w);  // AF-HL, IX IY PC SP, AF'-HL'
    return w[0] ^ (w[1] << 21 | w[1] >> 43) ^ (w[2] << 42 | w[2] >> 22);
}

bool met_before()
{
    const uint64_t key = state_key();
    uint64_t& s = seen[z80.PC % SEEN_SLOTS];
    const bool met = s == key;
    s = key;
    return met;
}

} // namespace

void z80_loop_forget()
{
    loop.valid = false;
    for (uint64_t& s : seen) s = 0;
    cooldown = 0;
    backoff = 8;
}

int z80_run_skipping(uint32_t budget)
{
    if (!z80_loop_skip || z80.halted || z80.pending_cycles || z80.irq_line) return z80core_run(budget);
    if (loop.valid) {
        if (loop.generation != z80_map_generation) {
            loop.valid = false;
        } else if (z80.PC >= loop.lowest_pc && z80.PC <= loop.highest_pc) {
            const int used = replay_if_held(budget);
            if (used >= 0) return used;
        }
    }
    if (cooldown > 0) {
        --cooldown;
    } else if (met_before()) {
        if (record()) {
            ++z80_loop_counters.recorded;
            backoff = 8;
            return replay(0, budget);
        }
        ++z80_loop_counters.failed;
        cooldown = backoff;
        if (backoff < 512) backoff *= 2;
    }
    return z80core_run(budget);
}
