#include "cpu/fetch.h"

uint8_t instruction_bytes[INSTRUCTION_RECORD_SIZE];
uint8_t instruction_byte_count = 0;
