// The micro-DMA control registers reached by LDC cr,r and LDC r,cr: the
// channels' source, destination, count and mode (core/micro_dma.h). A code or
// size that names no register stores nothing and loads 0.
//
//   const char* n = control_register_name(0x24, 1);  // "DMAC1"; nullptr for no name
//   control_register_store(0x00, 2, 0x123456);        // "dma: Store: DMAS0 = 00123456"
//   uint32_t v = control_register_load(0x00, 2);      // 0x123456
#pragma once
#include <cstdint>

#include "cpu/register_names.h" // control_register_name

// What the log shows for a code without a name.
inline constexpr const char* UNNAMED_CONTROL_REGISTER = "(null)";

// Both log under filter_dma and never raise instruction_alert.
void control_register_store(uint8_t code, int size, uint32_t value);
uint32_t control_register_load(uint8_t code, int size);
