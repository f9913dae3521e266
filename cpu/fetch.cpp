#include "cpu/fetch.h"

uint8_t instruction_bytes[INSTRUCTION_BYTE_SLOTS];
uint8_t instruction_byte_count = 0;
