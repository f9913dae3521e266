// The micro-DMA control registers reached by LDC cr,r and LDC r,cr. They hold
// nothing in this machine: a store is logged and dropped, a load yields 0.
//
//   const char* n = control_register_name(0x24, 1);  // "DMAC1"; nullptr for no name
//   control_register_store(0x00, 2, 0x123456);        // "dma: Store: DMAS0 = 00123456"
//   uint32_t v = control_register_load(0x00, 2);      // 0
#pragma once
#include <cstdint>

// The name of a control-register code at a size (0 byte, 1 word, 2 long), or
// nullptr when the code names no register at that size.
const char* control_register_name(uint8_t code, int size);
// What the log shows for a code without a name.
inline constexpr const char* UNNAMED_CONTROL_REGISTER = "(null)";

// Both log under filter_dma and never raise instruction_alert.
void control_register_store(uint8_t code, int size, uint32_t value);
uint32_t control_register_load(uint8_t code, int size);
