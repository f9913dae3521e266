#include "host/input.h"

#include "core/hooks.h"
#include "memory/memory.h"

uint8_t scripted_input = 0;

// Devices, the 25 ms rule and the merge come with the desktop work.
void poll_input() { write_byte(0x6F82, scripted_input); }
