/*
 * Builds the tables behind the Z80's fetches, data reads, data writes and port accesses. Each data
 * page ends up with a direct base, a region's own handler, or a resolver that searches the ordered
 * region list address by address. A rebuild runs z80core_map_begin, then the region calls, then
 * z80core_map_end; fetch pages are a separate table without handlers. Changes advance
 * z80_map_generation, so that a learnt loop can be matched to the map it was learnt under.
 */
#include "sound/z80_map.h"

uintptr_t z80_fetch_page[256];
uintptr_t z80_read_page[256];
Z80ReadHandler z80_read_handler[256];
Z80PeekHandler z80_read_peek[256];
uintptr_t z80_write_page[256];
Z80WriteHandler z80_write_handler[256];
Z80Region z80_read_regions[Z80_REGION_ENTRIES];
Z80Region z80_write_regions[Z80_REGION_ENTRIES];
Z80PortIn z80_port_in;
Z80PortOut z80_port_out;
uint32_t z80_map_generation = 0;

namespace {

// What an instruction fetch outside every fetch region sees: 0xFF (RST 38h), so no
// pointer outside the mapped blocks is ever formed.
const uint8_t unmapped_fetch_page[256] = {
#define FF16 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
    FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16, FF16,
#undef FF16
};

uint8_t unmapped_read(uint16_t) { return 0xFF; }
// Reports success because an unmapped read has no effect, so a polling loop that touches unmapped
// space can still be replayed.
bool unmapped_peek(uint16_t, uint8_t& value)
{
    value = 0xFF;
    return true;
}
void unmapped_write(uint16_t, uint8_t) {}
uint8_t unmapped_port_in(uint16_t) { return 0xFF; }
void unmapped_port_out(uint16_t, uint8_t) {}

// The resolvers serve pages that a region covers only in part: the first listed region
// holding the address wins; the catch-all at the end reads 0xFF and drops writes.
uint8_t resolve_read(uint16_t a)
{
    for (const Z80Region& r : z80_read_regions) {
        // Entries are filled from the front and freed only all together, so the first free one
        // ends the list.
        if (r.first == Z80_REGION_FREE) break;
        if (a < r.first || a > r.last) continue;
        return r.kind == Z80_REGION_DIRECT ? r.block[a - r.first] : r.read(a);
    }
    return 0xFF;
}

bool resolve_peek(uint16_t a, uint8_t& value)
{
    for (const Z80Region& r : z80_read_regions) {
        if (r.first == Z80_REGION_FREE) break;
        if (a < r.first || a > r.last) continue;
        if (r.kind == Z80_REGION_DIRECT) {
            value = r.block[a - r.first];
            return true;
        }
        // A region without a peek answers false: its read may have effects, and the caller must
        // not take value as set.
        return r.peek && r.peek(a, value);
    }
    value = 0xFF;
    return true;
}

void resolve_write(uint16_t a, uint8_t v)
{
    for (const Z80Region& r : z80_write_regions) {
        if (r.first == Z80_REGION_FREE) break;
        if (a < r.first || a > r.last) continue;
        if (r.kind == Z80_REGION_DIRECT) r.block[a - r.first] = v;
        else r.write(a, v);
        return;
    }
}

void free_regions(Z80Region* list)
{
    // Zeroed storage is not an empty list: first == 0 would pass for a region at address 0, so the
    // marker has to be written into every entry.
    for (int i = 0; i < Z80_REGION_ENTRIES; ++i) list[i] = {Z80_REGION_FREE, 0, 0, nullptr, nullptr, nullptr, nullptr};
}

// Puts a region into the first free entry; the last entry is kept for the catch-all, so
// a region added to a full list is ignored. Returns false then, or for a bad range.
bool add_region(Z80Region* list, const Z80Region& region, bool catch_all)
{
    if (region.first > region.last || region.first > 0xFFFF) return false;
    const int limit = catch_all ? Z80_REGION_ENTRIES : Z80_REGION_ENTRIES - 1;
    for (int i = 0; i < limit; ++i) {
        if (list[i].first == Z80_REGION_FREE) {
            list[i] = region;
            return true;
        }
    }
    return false;
}

// The pages a region covers from start to end; a partly covered page at either end goes
// to the resolver. Calls whole(page) for each fully covered page.
template <typename PartialPage, typename WholePage>
void cover_pages(uint32_t first, uint32_t last, PartialPage partial, WholePage whole)
{
    // 0x10F0-0x13FF gives page 0x10 to partial and 0x11 to 0x13 to whole. For the single address
    // 0x8000, partial gets 0x80 and whole_last drops to 0x7F, so the loop runs for no page. A
    // range inside one page may call partial twice for it, which is harmless as the same entries
    // are stored again.
    uint32_t whole_first = first >> 8, whole_last = last >> 8;
    if (first & 0xFF) {
        partial(first >> 8);
        ++whole_first;
    }
    if ((last & 0xFF) != 0xFF) {
        partial(last >> 8);
        // The range ends inside page 0, so no whole page is left, and decrementing would wrap
        // whole_last round.
        if (whole_last == 0) return;
        --whole_last;
    }
    for (uint32_t page = whole_first; page <= whole_last && whole_last < 256; ++page) whole(page);
}

// Keeps page numbers below 256, the size of the page tables.
uint32_t clamp_last(uint32_t last) { return last > 0xFFFF ? 0xFFFF : last; }

void map_read_region(const Z80Region& region)
{
    // Counted before the region is accepted, so a rejected one also advances the generation; that
    // costs at most a needless relearning.
    ++z80_map_generation;
    // The page tables change only once the region is listed, since resolve_read finds regions
    // through the list alone.
    if (!add_region(z80_read_regions, region, false)) return;
    cover_pages(
        region.first, region.last,
        [](uint32_t page) {
            z80_read_page[page] = 0;
            z80_read_handler[page] = resolve_read;
            z80_read_peek[page] = resolve_peek;
        },
        [&](uint32_t page) {
            if (region.kind == Z80_REGION_DIRECT) {
                // Subtracting first lets the accessor add the full address: with first 0x2000,
                // address 0x2005 lands on block + 5. The page's old handler may stay, as a nonzero
                // base is tested before it.
                z80_read_page[page] = reinterpret_cast<uintptr_t>(region.block) - region.first;
            } else {
                // The base must be cleared, or a direct block mapped here earlier would still be
                // read instead of the handler.
                z80_read_page[page] = 0;
                z80_read_handler[page] = region.read;
                z80_read_peek[page] = region.peek;
            }
        });
}

void map_write_region(const Z80Region& region)
{
    ++z80_map_generation;
    if (!add_region(z80_write_regions, region, false)) return;
    cover_pages(
        region.first, region.last,
        [](uint32_t page) { z80_write_page[page] = 0; z80_write_handler[page] = resolve_write; },
        [&](uint32_t page) {
            if (region.kind == Z80_REGION_DIRECT) {
                z80_write_page[page] = reinterpret_cast<uintptr_t>(region.block) - region.first;
            } else {
                z80_write_page[page] = 0;
                z80_write_handler[page] = region.write;
            }
        });
}

void unmap_data_pages()
{
    for (int page = 0; page < 256; ++page) {
        z80_read_page[page] = 0;
        z80_read_handler[page] = unmapped_read;
        z80_read_peek[page] = unmapped_peek;
        z80_write_page[page] = 0;
        z80_write_handler[page] = unmapped_write;
    }
    z80_port_in = unmapped_port_in;
    z80_port_out = unmapped_port_out;
    ++z80_map_generation;
}

// Before any map is built everything is unmapped, so a run can never reach a null page.
const bool initial_map = [] {
    // z80_fetch has no handler to fall back on, so every page needs a usable base. Taking off page
    // * 256 makes all pages share one table: a fetch at 0x1234 reads its entry 0x34.
    for (int page = 0; page < 256; ++page)
        z80_fetch_page[page] = reinterpret_cast<uintptr_t>(unmapped_fetch_page) - uintptr_t(page) * 256;
    unmap_data_pages();
    free_regions(z80_read_regions);
    free_regions(z80_write_regions);
    return true;
}();

} // namespace

const Z80ReadHandler z80_unmapped_read = unmapped_read;
const Z80WriteHandler z80_unmapped_write = unmapped_write;

void z80core_map_begin()
{
    // Fetch pages are not touched here; they keep their blocks until z80core_map_fetch replaces or
    // unmaps them.
    free_regions(z80_read_regions);
    free_regions(z80_write_regions);
    unmap_data_pages();
}

void z80core_map_fetch(uint32_t first, uint32_t last, const uint8_t* block)
{
    last = clamp_last(last);
    if (first > last) return;
    ++z80_map_generation;
    for (uint32_t page = first >> 8; page <= last >> 8; ++page) {
        // One base serves all pages of a block, while the shared 256-byte table needs a different
        // base for each page.
        z80_fetch_page[page] = block ? reinterpret_cast<uintptr_t>(block) - first
                                     : reinterpret_cast<uintptr_t>(unmapped_fetch_page) - page * 256;
    }
}

void z80core_map_read(uint32_t first, uint32_t last, const uint8_t* block)
{
    if (block == nullptr) return;
    // The read list never writes through its blocks.
    map_read_region({first, clamp_last(last), Z80_REGION_DIRECT, const_cast<uint8_t*>(block), nullptr, nullptr, nullptr});
}

void z80core_map_read(uint32_t first, uint32_t last, Z80ReadHandler handler, Z80PeekHandler peek)
{
    if (handler == nullptr) return;
    map_read_region({first, clamp_last(last), Z80_REGION_HANDLER, nullptr, handler, nullptr, peek});
}

void z80core_map_write(uint32_t first, uint32_t last, uint8_t* block)
{
    if (block == nullptr) return;
    map_write_region({first, clamp_last(last), Z80_REGION_DIRECT, block, nullptr, nullptr, nullptr});
}

void z80core_map_write(uint32_t first, uint32_t last, Z80WriteHandler handler)
{
    if (handler == nullptr) return;
    map_write_region({first, clamp_last(last), Z80_REGION_HANDLER, nullptr, nullptr, handler, nullptr});
}

void z80core_map_end()
{
    // Appended last so that every other region is matched first. The page tables need no update:
    // pages no region touched still hold the unmapped handlers.
    add_region(z80_read_regions, {0x0000, 0xFFFF, Z80_REGION_HANDLER, nullptr, unmapped_read, nullptr, unmapped_peek}, true);
    add_region(z80_write_regions, {0x0000, 0xFFFF, Z80_REGION_HANDLER, nullptr, nullptr, unmapped_write, nullptr}, true);
    ++z80_map_generation;
}

void z80core_map_ports(Z80PortIn in, Z80PortOut out)
{
    // A null handler selects the default, so the core can call both pointers without a test.
    z80_port_in = in ? in : unmapped_port_in;
    z80_port_out = out ? out : unmapped_port_out;
    ++z80_map_generation;
}
