// The machine links and runs without the debugger or the host: its hooks do
// nothing by default, and its message log is a store of its own.
#include <gtest/gtest.h>

#include <string>

#include "core/hooks.h"
#include "core/log.h"
#include "core/machine.h"
#include "cpu/registers.h"
#include "memory/memory.h"

TEST(CoreAlone, ResetAndStepsRunWithTheDefaultHooks)
{
    machine_reset();
    for (int i = 0; i < 100000; ++i) emulate_step();
    EXPECT_GT(total_cycles, 0u);
    // Without a cartridge the CPU spins on the JR at the top of the system ROM.
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
    EXPECT_EQ(std::string(log_line(log_first_kept())), "Resetting...");
}

TEST(CoreAlone, TheLogKeepsTheNewestLinesAndCountsTheDropped)
{
    clear_debug_log();
    const int32_t total = LOG_LINE_LIMIT + 2500;
    for (int32_t i = 0; i < total; ++i) debug_log("line %d", i);
    EXPECT_EQ(log_line_count, total);
    EXPECT_EQ(log_first_kept(), 2500);
    EXPECT_EQ(log_dropped_line(), "... 2500 earlier lines dropped");
    EXPECT_EQ(std::string(log_line(2500)), "line 2500");
    EXPECT_EQ(std::string(log_line(total - 1)), "line " + std::to_string(total - 1));
    EXPECT_EQ(std::string(log_line(2499)), ""); // dropped
}

TEST(CoreAlone, LongLinesAreDroppedByTextSpaceToo)
{
    clear_debug_log();
    // 999-character lines fill the text ring long before the line limit.
    const std::string wide(998, 'w');
    const int32_t total = int32_t(LOG_TEXT_BYTES / 999) + 100;
    for (int32_t i = 0; i < total; ++i) debug_log("%c%s", char('a' + i % 26), wide.c_str());
    EXPECT_GT(log_first_kept(), 0);
    EXPECT_LE(int64_t(log_line_count - log_first_kept()) * 999, int64_t(LOG_TEXT_BYTES));
    for (int32_t n = log_first_kept(); n < log_line_count; ++n) {
        const std::string_view line = log_line(n);
        ASSERT_EQ(line.size(), 999u) << n;
        ASSERT_EQ(line[0], char('a' + n % 26)) << n; // no kept line was overwritten
    }
}
