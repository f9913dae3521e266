// The disassembler's tables must know exactly the codes the CPU's decode tables know: one
// sweep over every first byte and every second byte of each group, comparing "has an entry".
//
// The CPU side is expected in cpu/decoder.h as
//   bool cpu_knows_sgl(uint8_t first);   // [SGL] entry, group prefixes included
//   bool cpu_knows_src(uint8_t second);  // [SRC]
//   bool cpu_knows_dst(uint8_t second);  // [DST]
//   bool cpu_knows_reg(uint8_t second);  // [REG]
// The probes below compile whether or not those exist, and the test skips until they do.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "debugger/disassembler.h"

#if __has_include("cpu/decoder.h")
#include "cpu/decoder.h"
#define CPU_DECODER_HEADER_FOUND 1
#else
#define CPU_DECODER_HEADER_FOUND 0
#endif

namespace {

// Each probe is a template on the code's type, so the accessor name is looked up only when
// instantiated; without such an accessor the fallback overload is chosen.
#define CPU_TABLE_PROBE(probe, accessor)                                                            \
    template <typename Code>                                                                        \
    auto probe(Code code, int) -> decltype(bool(accessor(code)))                                    \
    {                                                                                               \
        return accessor(code);                                                                      \
    }                                                                                               \
    template <typename Code>                                                                        \
    std::optional<bool> probe(Code, long)                                                           \
    {                                                                                               \
        return std::nullopt;                                                                        \
    }

CPU_TABLE_PROBE(cpu_sgl, cpu_knows_sgl)
CPU_TABLE_PROBE(cpu_src, cpu_knows_src)
CPU_TABLE_PROBE(cpu_dst, cpu_knows_dst)
CPU_TABLE_PROBE(cpu_reg, cpu_knows_reg)

struct TablePair {
    const char* name;
    std::optional<bool> (*cpu)(uint8_t);
    bool (*disassembler)(uint8_t);
};

const TablePair pairs[] = {
    {"SGL", [](uint8_t c) -> std::optional<bool> { return cpu_sgl(c, 0); }, disassembler_knows_sgl},
    {"SRC", [](uint8_t c) -> std::optional<bool> { return cpu_src(c, 0); }, disassembler_knows_src},
    {"DST", [](uint8_t c) -> std::optional<bool> { return cpu_dst(c, 0); }, disassembler_knows_dst},
    {"REG", [](uint8_t c) -> std::optional<bool> { return cpu_reg(c, 0); }, disassembler_knows_reg},
};

} // namespace

TEST(DisassemblerAndCpuTables, KnowTheSameCodes)
{
    if (!CPU_DECODER_HEADER_FOUND) GTEST_SKIP() << "cpu/decoder.h not present yet";
    for (const TablePair& t : pairs) {
        if (!t.cpu(0)) GTEST_SKIP() << "cpu/decoder.h has no cpu_knows_" << t.name << " accessor";
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(*t.cpu(uint8_t(code)), t.disassembler(uint8_t(code))) << "[" << t.name << "] code " << code;
    }
}
