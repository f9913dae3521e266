// Symbols: names for addresses, from a file of "ADDRESS NAME" lines (hex
// address, as `varnel-asm -m` writes it). The disassembler shows them in
// operands and the code viewer as label lines; address boxes and conditions
// accept a name wherever an address goes.
//
//   load_symbol_file("game.sym", error);   // replaces the table
//   const char* name = symbol_at(0x200040); // "main", or null
//   uint32_t a; if (symbol_address("main", a)) ...
#pragma once
#include <cstdint>
#include <string>

// Replaces the table with the file's symbols; false (table unchanged) with a
// reason when the file cannot be read or holds no valid line. Lines that are
// blank or start with ';' or '#' are skipped, and so is a line giving a name
// that an earlier line gave (the name keeps its first address).
bool load_symbol_file(const std::string& path, std::string& error);
// Looks for <image>.sym beside a cartridge image (game.ngc -> game.sym, then
// game.ngc.sym) and loads it; without one the table is emptied. Logs what it loaded.
void load_symbols_beside(const std::string& image_path);
void clear_symbols();
int symbol_count();
// The first name given to an address, or null.
const char* symbol_at(uint32_t address);
// A name's address (exact case first, then any case).
bool symbol_address(const std::string& name, uint32_t& address);
// An address box's text: a symbol name, else hexadecimal as the box has always
// read it (at most six characters, absolute value, low 24 bits); -1 for neither.
int32_t parse_address_text(const std::string& text);
