// Console::execute on odd lines, found by fuzzing the command reader.
#include <sstream>

#include "app/console.h"
#include "tests/support/machine_fixture.h"

namespace {

class ConsoleLines : public MachineTest {};

TEST_F(ConsoleLines, LinesOfOnlyWhiteSpaceDoNothing)
{
    // Vertical tab and form feed separate words but are not trimmed as spaces are.
    for (const char* line : {"\v", "\f", " \v\t", "\r\f\r", "\t\v\f \r"}) {
        std::ostringstream out, err;
        Console console(out, err);
        EXPECT_EQ(console.execute(line), ConsoleResult::Ok) << testing::PrintToString(line);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(ConsoleLines, WordsSeparatedByOtherWhiteSpaceStillRun)
{
    std::ostringstream out, err;
    Console console(out, err);
    EXPECT_EQ(console.execute("\vreg\fPC\v"), ConsoleResult::Ok);
    EXPECT_EQ(out.str(), "PC=FFFFFE\n");
}

} // namespace
