// The TLCS-900/H interpreter: one instruction per call.
//
//   uint8_t cycles = execute_instruction();   // 1-255
#pragma once
#include <cstdint>

uint8_t execute_instruction();
