// Reading numbers typed into the debugger's edit boxes. Each read takes at
// most a given number of characters, empties the box, and parses hexadecimal
// the way strtol/strtoul do in base 16: leading blanks, a sign and a 0x prefix
// are accepted and parsing stops at the first other character.
//
//   int32_t a = read_hex_entry(window, 1034, 6);   // -1 when no digit was typed
//   uint32_t v;
//   if (read_hex_entry_unsigned(window, 1097, 8, v)) ...
#pragma once
#include <cstdint>

#include "platform/platform.h"

// Absolute value of the signed reading, or -1 when no digit was read.
int32_t read_hex_entry(platform::Window window, int control_id, int max_chars);
// An address box: a symbol name (debugger/symbols.h), else the signed hex
// reading of at most 6 characters with its low 24 bits; -1 for neither. Empties the box.
int32_t read_address_box(platform::Window window, int control_id);
// The unsigned reading cut to 32 bits; false when no digit was read.
bool read_hex_entry_unsigned(platform::Window window, int control_id, int max_chars, uint32_t& value);
