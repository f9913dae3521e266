#include "core/interrupts.h"

// Built with the timer work.
void request_interrupt(int) {}
