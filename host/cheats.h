// Cheats: patches of the console's RAM written every frame while enabled, one
// list per game title, kept as a text file in the program's data folder
// (cheats/<title>.txt). The list reader takes text, so anything can feed it.
//
//   std::vector<std::string> errors;
//   std::vector<Cheat> list = read_cheat_list("006C40 09 byte on Lives\n", errors);
//   cheats = list;
//   apply_cheats();   // once a frame
//
// A list file holds one cheat a line, "ADDRESS VALUE SIZE STATE NAME": the
// address and value in hexadecimal (0x optional), the size "byte" or "word",
// the state "on" or "off", then the name (the rest of the line, may be empty).
// Blank lines and lines starting with '#' are skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Cheat {
    uint32_t address = 0;
    uint16_t value = 0;
    int size = 1;          // bytes: 1 or 2 (little-endian)
    bool enabled = true;
    std::string name;
    bool operator==(const Cheat&) const = default;
};

// The RAM a cheat may patch: the work RAM and video memory, 0x4000-0xBFFF (not
// the I/O registers below, whose writes have effects).
constexpr uint32_t CHEAT_RAM_START = 0x4000;
constexpr uint32_t CHEAT_RAM_END = 0xC000;
// Longest list the reader takes, and longest name kept.
constexpr size_t CHEAT_LIST_MAX = 1000;
constexpr size_t CHEAT_NAME_MAX = 64;

// The current game's cheats.
extern std::vector<Cheat> cheats;

// True when the cheat fits the patchable RAM and its value its size.
bool cheat_valid(const Cheat& cheat);
// Every good line of `text`; each bad one leaves a message ("line 3: ...") in `errors`.
std::vector<Cheat> read_cheat_list(std::string_view text, std::vector<std::string>& errors);
// The text read_cheat_list reads back as the same list.
std::string write_cheat_list(const std::vector<Cheat>& list);
// One line of the Cheats dialog: "[x] 006C40 = 09 (byte) Lives".
std::string describe_cheat(const Cheat& cheat);

// Writes each enabled cheat into internal RAM (no side effects, as the
// console's own RAM writes have none there).
void apply_cheats();

// The list file for a game title: <data folder>/cheats/<title>.txt, the title
// kept to letters, digits, '-' and '_'; empty without a data folder.
std::string cheat_file(const std::string& title);
// The loaded game's list (from its file; none when there is no file). A file
// that cannot be read, or has bad lines, is reported in the message log.
void load_game_cheats();
// Writes the loaded game's list to its file (removing the file of an empty
// list); false, with an error box, when it cannot be written.
bool save_game_cheats();
