// The disassembler's tables must know exactly the codes the CPU's decode tables know: one
// sweep over every first byte and every second byte of each group, comparing "has an entry".
#include <gtest/gtest.h>

#include <cstdint>

#include "cpu/decoder.h"
#include "debugger/disassembler.h"

TEST(DisassemblerAndCpuTables, KnowTheSameCodes)
{
    struct TablePair {
        const char* name;
        bool (*cpu)(uint8_t);
        bool (*disassembler)(uint8_t);
    };
    const TablePair pairs[] = {
        {"SGL", has_sgl_handler, disassembler_knows_sgl},
        {"SRC", has_src_handler, disassembler_knows_src},
        {"DST", has_dst_handler, disassembler_knows_dst},
        {"REG", has_reg_handler, disassembler_knows_reg},
    };
    for (const TablePair& t : pairs) {
        int known = 0;
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(t.cpu(uint8_t(code)), t.disassembler(uint8_t(code))) << "[" << t.name << "] code " << code;
            known += t.cpu(uint8_t(code));
        }
        EXPECT_GT(known, 100) << t.name; // both sides empty would agree too
    }
}
