// The instruction exercisers zexdoc and zexall (CP/M programs from the external test
// material) on the Z80 core: every group must report OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/z80/zex/cpm_shim.h"

namespace {

// Both programs run 67 groups; each prints its name, at least two dots and "OK" or an
// error line.
constexpr int ZEX_GROUPS = 67;

struct GroupResults {
    std::vector<std::string> ok, failed;
};

GroupResults group_results(const std::string& output)
{
    GroupResults results;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.find("..") == std::string::npos) continue;  // name, dots, result
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "OK") == 0) results.ok.push_back(line);
        else results.failed.push_back(line);
    }
    return results;
}

void run_exerciser(const char* file)
{
    const std::string path = std::string(VARNEL_TESTDATA) + "/z80/" + file;
    // zexdoc takes about 48 billion cycles here; the limit only stops a runaway.
    const CpmRun run = run_cpm_program(path, 80'000'000'000ull);
    if (!run.loaded) GTEST_SKIP() << path << " not found";
    ASSERT_TRUE(run.finished) << "no warm boot after " << run.cycles << " cycles:\n" << run.output;
    const GroupResults results = group_results(run.output);
    for (const std::string& line : results.failed) ADD_FAILURE() << line;
    EXPECT_EQ(int(results.ok.size()), ZEX_GROUPS) << run.output;
    EXPECT_NE(run.output.find("Tests complete"), std::string::npos) << run.output;
}

TEST(Zex, ZexdocReportsEveryGroupOk) { run_exerciser("zexdoc.com"); }

TEST(Zex, ZexallReportsEveryGroupOk) { run_exerciser("zexall.com"); }

} // namespace
