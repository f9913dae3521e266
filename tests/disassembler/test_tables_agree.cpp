// The interpreter's dispatch tables are built from the instruction list: a code has a
// handler exactly where the list has rows for it, in each of the four tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "cpu/decoder.h"
#include "cpu/instructions.h"

TEST(InterpreterTables, HaveAHandlerExactlyWhereTheListHasRows)
{
    struct Table {
        const char* name;
        InstructionTable table;
        bool (*cpu)(uint8_t);
    };
    const Table tables[] = {
        {"SGL", InstructionTable::Sgl, has_sgl_handler},
        {"SRC", InstructionTable::Src, has_src_handler},
        {"DST", InstructionTable::Dst, has_dst_handler},
        {"REG", InstructionTable::Reg, has_reg_handler},
    };
    for (const Table& t : tables) {
        int known = 0;
        for (int code = 0; code < 256; ++code) {
            const bool prefix = t.table == InstructionTable::Sgl && first_byte_group(uint8_t(code)).group != Group::None;
            const bool listed = prefix || !instruction_forms(t.table, uint8_t(code)).empty();
            EXPECT_EQ(t.cpu(uint8_t(code)), listed) << "[" << t.name << "] code " << code;
            known += listed;
        }
        EXPECT_GT(known, 100) << t.name; // both sides empty would agree too
    }
}
