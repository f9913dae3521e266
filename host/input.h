// Input: keyboard and controller merged into the controller register 0x6F82.
#pragma once
#include <cstdint>

// Bits the next poll reports when no device is attached (varnel-cli's `input`).
extern uint8_t scripted_input;
