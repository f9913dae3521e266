// The TLCS-900/H interpreter: one instruction per call.
//
//   uint8_t cycles = execute_instruction();   // 1-255; 1 while halted, 8 when unset
//
// The decoder, its state and the handler tables are in cpu/decoder.h.
#pragma once
#include <cstdint>

uint8_t execute_instruction();
