/*
 * Edits the global cheat list through a modal dialog and runs the memory search from a modeless
 * one. Both are driven by callbacks that receive a control id and a notification, change `cheats`
 * or `cheat_search`, and then rebuild the list on screen, so that a row number can serve as an
 * index into the vector behind it. Typed cheats pass through the list file's own reader; found
 * ones are built from internal RAM. The list goes to disk when the modal dialog closes and after
 * an addition from the search.
 */
#include "host/cheat_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cartridge/rom.h"
#include "host/cheat_finder.h"
#include "host/cheats.h"
#include "host/main_window.h"
#include "memory/memory.h"
#include "resources/player_dialogs.h"

// Holds NO_WINDOW while the search is closed; opening and closing both test it, which keeps the
// search to one window at a time.
platform::Window cheat_search_window = platform::NO_WINDOW;

namespace {

// Pads with zeros to at least `digits` places: hex(0x6C40, 6) gives "006C40".
std::string hex(uint32_t v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

// ---- the Cheats dialog ----

void fill_cheat_list(platform::Window w, int current)
{
    // Rows are added in vector order with none left out, which lets the callback use a row number
    // as an index into `cheats`. A change to the vector therefore has to be followed by a refill.
    platform::list_clear(w, IDC_CHEAT_LIST);
    for (const Cheat& c : cheats) platform::list_add(w, IDC_CHEAT_LIST, describe_cheat(c));
    platform::list_set_current(w, IDC_CHEAT_LIST, current);
}

void show_cheat_fields(platform::Window w, const Cheat& c)
{
    platform::set_control_text(w, IDC_CHEAT_ADDRESS, hex(c.address, 6));
    // Two digits per byte: a value of 9 shows as "09" for a byte and "0009" for a word.
    platform::set_control_text(w, IDC_CHEAT_VALUE, hex(c.value, c.size * 2));
    platform::list_set_current(w, IDC_CHEAT_SIZE, c.size == 2 ? 1 : 0);
    platform::set_checked(w, IDC_CHEAT_ENABLED, c.enabled);
    platform::set_control_text(w, IDC_CHEAT_NAME, c.name);
}

// The fields as a cheat, read as a line of a list file is; false with the
// reason shown when they do not make one.
bool read_cheat_fields(platform::Window w, Cheat& cheat)
{
    // Builds, for example, "006C40 09 byte on Lives", so a typed cheat meets the same checks as
    // one in a file. The name goes last because the reader takes the rest of the line for it.
    const std::string line = platform::control_text(w, IDC_CHEAT_ADDRESS) + " " +
                             platform::control_text(w, IDC_CHEAT_VALUE) + " " +
                             (platform::list_current(w, IDC_CHEAT_SIZE) == 1 ? "word " : "byte ") +
                             (platform::is_checked(w, IDC_CHEAT_ENABLED) ? "on " : "off ") +
                             platform::control_text(w, IDC_CHEAT_NAME);
    std::vector<std::string> errors;
    const std::vector<Cheat> read = read_cheat_list(line, errors);
    if (read.size() != 1) {
        // A line can yield neither a cheat nor a message, for instance when the address field
        // begins with '#' and the reader skips it as a comment; the fallback text covers that.
        std::string why = errors.empty() ? std::string("not a cheat") : errors.front();
        if (why.rfind("line 1: ", 0) == 0) why.erase(0, 8);
        platform::set_control_text(w, IDC_CHEAT_STATUS, "Not added: " + why);
        return false;
    }
    cheat = read.front();
    return true;
}

// Edits go straight into the global `cheats`, so closing keeps them; no branch here restores the
// former list.
void cheats_proc(platform::Window w, int id, int notification)
{
    if (notification == platform::NOTIFY_INIT) {
        platform::list_add(w, IDC_CHEAT_SIZE, "byte");
        platform::list_add(w, IDC_CHEAT_SIZE, "word");
        platform::list_set_current(w, IDC_CHEAT_SIZE, 0);
        platform::set_checked(w, IDC_CHEAT_ENABLED, true);
        fill_cheat_list(w, -1);
        platform::set_control_text(w, IDC_CHEAT_STATUS,
                                   rom_image ? "Addresses 004000-00BFFF, values in hexadecimal."
                                             : "No game loaded: this list is not kept.");
        return;
    }
    if (notification == platform::NOTIFY_CLOSE || (id == IDC_CHEATS_OK && notification == platform::NOTIFY_CLICKED)) {
        // The result is not needed: save_game_cheats shows its own error box, and the dialog
        // closes even when the write failed.
        save_game_cheats();
        platform::end_dialog(w, 0);
        return;
    }
    const int current = platform::list_current(w, IDC_CHEAT_LIST);
    const bool selected = current >= 0 && current < int(cheats.size());
    if (id == IDC_CHEAT_LIST && notification == platform::NOTIFY_SELECTION) {
        if (selected) show_cheat_fields(w, cheats[size_t(current)]);
        return;
    }
    if (notification != platform::NOTIFY_CLICKED) return;
    Cheat cheat;
    switch (id) {
    case IDC_CHEAT_ADD:
        if (!read_cheat_fields(w, cheat)) return;
        // The reader stops at CHEAT_LIST_MAX cheats, so a longer list could be saved but not read
        // back whole.
        if (cheats.size() >= CHEAT_LIST_MAX) {
            platform::set_control_text(w, IDC_CHEAT_STATUS, "Not added: the list is full.");
            return;
        }
        cheats.push_back(cheat);
        fill_cheat_list(w, int(cheats.size()) - 1);
        break;
    case IDC_CHEAT_REPLACE:
        if (!selected || !read_cheat_fields(w, cheat)) return;
        cheats[size_t(current)] = cheat;
        fill_cheat_list(w, current);
        break;
    case IDC_CHEAT_REMOVE:
        if (!selected) return;
        cheats.erase(cheats.begin() + current);
        // The selection stays on the same row, which now holds the next cheat, or moves to the new
        // last one: removing row 2 of three gives row 1, and removing the sole cheat gives -1.
        fill_cheat_list(w, current < int(cheats.size()) ? current : int(cheats.size()) - 1);
        break;
    case IDC_CHEAT_TOGGLE:
        if (!selected) return;
        cheats[size_t(current)].enabled = !cheats[size_t(current)].enabled;
        fill_cheat_list(w, current);
        break;
    default: return;
    }
    // Reached after a successful edit, to clear an earlier refusal; the refusals return before
    // this, so their message stays.
    platform::set_control_text(w, IDC_CHEAT_STATUS, "");
}

// ---- the cheat finder ----

void show_search_results(platform::Window w)
{
    platform::list_clear(w, IDC_SEARCH_RESULTS);
    if (!cheat_search.started) return;
    const size_t left = cheat_search.addresses.size();
    // A fresh byte search leaves 32768 addresses, so the list is capped while the count still
    // reports the full number.
    const size_t shown = std::min(left, size_t(SEARCH_RESULTS_SHOWN));
    for (size_t i = 0; i < shown; ++i) {
        const uint32_t a = cheat_search.addresses[i];
        // Read from RAM now, not from the stored values, which stay those of the last step for the
        // next comparison.
        const uint16_t v = search_value(internal_ram, a, cheat_search.size);
        platform::list_add(w, IDC_SEARCH_RESULTS, hex(a, 6) + "  " + hex(v, cheat_search.size * 2) + "  (" +
                                                      std::to_string(v) + ")");
    }
    std::string count = std::to_string(left) + (left == 1 ? " address left" : " addresses left");
    if (shown < left) count += " (the first " + std::to_string(shown) + " shown)";
    platform::set_control_text(w, IDC_SEARCH_COUNT, count);
}

// Accepts decimal, or hexadecimal after 0x, up to the largest value of the running search's size,
// not of the size picked in the window. "0x1F" gives 31; "300" is refused in a byte search. On
// failure `number` is untouched.
bool read_search_number(platform::Window w, uint16_t& number)
{
    const std::string text = platform::control_text(w, IDC_SEARCH_VALUE);
    const bool is_hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    uint32_t v = 0;
    bool ok = text.size() > (is_hex ? 2u : 0u);
    for (size_t i = is_hex ? 2 : 0; ok && i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (is_hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (is_hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        ok = digit >= 0;
        // The limit is tested after each digit, so `v` is at most 65535 before the next
        // multiplication and a long number cannot wrap round to a valid one. A bad character adds
        // -1 here, but `ok` is already false and ends the loop.
        v = v * (is_hex ? 16 : 10) + uint32_t(digit);
        ok = ok && v <= (cheat_search.size == 2 ? 0xFFFFu : 0xFFu);
    }
    if (!ok) {
        platform::set_control_text(w, IDC_SEARCH_COUNT,
                                   "The number must be " + std::string(cheat_search.size == 2 ? "0-65535" : "0-255") +
                                       " (or 0x hexadecimal).");
        return false;
    }
    number = uint16_t(v);
    return true;
}

// Each step compares RAM as it stands when the button is clicked, since the game can run while
// this window is open.
void search_proc(platform::Window w, int id, int notification)
{
    if (notification == platform::NOTIFY_CLOSE || (id == IDC_SEARCH_CLOSE && notification == platform::NOTIFY_CLICKED)) {
        close_cheat_search();
        return;
    }
    if (notification != platform::NOTIFY_CLICKED) return;
    struct Narrowing {
        int id;
        SearchTest test;
    };
    static const Narrowing narrowings[] = {{IDC_SEARCH_EQUAL, SearchTest::Equal},
                                           {IDC_SEARCH_CHANGED, SearchTest::Changed},
                                           {IDC_SEARCH_UNCHANGED, SearchTest::Unchanged},
                                           {IDC_SEARCH_INCREASED, SearchTest::Increased},
                                           {IDC_SEARCH_DECREASED, SearchTest::Decreased}};
    if (id == IDC_SEARCH_START) {
        cheat_search_start(internal_ram, platform::list_current(w, IDC_SEARCH_SIZE) == 1 ? 2 : 1);
        show_search_results(w);
        return;
    }
    for (const Narrowing& n : narrowings) {
        if (n.id != id) continue;
        if (!cheat_search.started) {
            platform::set_control_text(w, IDC_SEARCH_COUNT, "Press Start first.");
            return;
        }
        uint16_t number = 0;
        // Only Equal uses the number, so the value field may hold anything for the other tests. A
        // bad number returns before narrowing and leaves the candidates as they were.
        if (n.test == SearchTest::Equal && !read_search_number(w, number)) return;
        cheat_search_narrow(internal_ram, n.test, number);
        show_search_results(w);
        return;
    }
    if (id == IDC_SEARCH_ADD) {
        const int line = platform::list_current(w, IDC_SEARCH_RESULTS);
        // The rows are the first entries of `addresses` in order, so the row number is the index.
        if (!cheat_search.started || line < 0 || size_t(line) >= cheat_search.addresses.size()) {
            platform::set_control_text(w, IDC_SEARCH_COUNT, "Choose an address in the list first.");
            return;
        }
        Cheat c;
        c.address = cheat_search.addresses[size_t(line)];
        c.size = cheat_search.size;
        // Takes the value of this moment, which may differ from the listed one if the game has run
        // since. A new cheat is enabled by default, so apply_cheats then holds the address at this
        // value.
        c.value = search_value(internal_ram, c.address, c.size);
        c.name = "Found at " + hex(c.address, 6);
        if (cheats.size() >= CHEAT_LIST_MAX) {
            platform::set_control_text(w, IDC_SEARCH_COUNT, "The cheat list is full.");
            return;
        }
        cheats.push_back(c);
        // Saved at once, because closing this window does not write the list.
        save_game_cheats();
        platform::set_control_text(w, IDC_SEARCH_COUNT, "Added " + describe_cheat(c));
    }
}

} // namespace

void show_cheats_dialog(platform::Window owner) { platform::run_modal_dialog(DIALOG_CHEATS, owner, cheats_proc); }

void open_cheat_search()
{
    if (cheat_search_window != platform::NO_WINDOW) {
        platform::set_focus(cheat_search_window);
        return;
    }
    const platform::Window w = platform::create_dialog(DIALOG_CHEAT_SEARCH, main_window, search_proc);
    if (w == platform::NO_WINDOW) return;
    cheat_search_window = w;
    platform::list_add(w, IDC_SEARCH_SIZE, "byte");
    platform::list_add(w, IDC_SEARCH_SIZE, "word");
    // Sizes 1 and 2 map to rows 0 and 1. A search outlives its window, so reopening shows its size
    // and the addresses still left.
    platform::list_set_current(w, IDC_SEARCH_SIZE, cheat_search.started ? cheat_search.size - 1 : 0);
    show_search_results(w);
    platform::show_window(w, true);
}

void close_cheat_search()
{
    if (cheat_search_window == platform::NO_WINDOW) return;
    platform::destroy_window(cheat_search_window);
    // Without this reset, open_cheat_search would try to focus a destroyed window instead of
    // creating a new one.
    cheat_search_window = platform::NO_WINDOW;
}
