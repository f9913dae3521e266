/*
 * Saves three machine-wide flags on construction and restores them on destruction, so nested
 * instances unwind correctly when they end in reverse order.
 */
#include "debugger/quiet_reads.h"

#include "core/machine.h"

QuietReads::QuietReads(bool logged)
    : muted_(memory_exceptions_muted), raised_(memory_exception_raised), alert_(instruction_alert)
{
    memory_exceptions_muted = !logged;
    memory_exception_raised = false;
}

QuietReads::~QuietReads()
{
    memory_exceptions_muted = muted_;
    memory_exception_raised = raised_;
    instruction_alert = alert_;
}

bool QuietReads::unmapped() const { return memory_exception_raised; }
