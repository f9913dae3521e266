// The listing has the CPU's instruction boundaries. For every first byte and, in the
// groups, every second byte under each addressing form, with random operand bytes and
// registers, one step of the CPU fetches exactly the bytes the disassembler listed and
// leaves PC at the disassembler's next address (a jump that is taken goes elsewhere, but
// still fetches the listed bytes), and its handler sets the cost its row states. A
// repeating block instruction runs with BC = 1 (its last element) and BC = 2 (it stays).
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/machine.h"
#include "cpu/decoder.h"
#include "cpu/execute.h"
#include "cpu/fetch.h"
#include "cpu/instructions.h"
#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "memory/memory.h"
#include "tests/disassembler/disassembler_fixture.h"

namespace {

constexpr uint32_t CODE = 0x4000;

// The rows whose handler may move PC away from the next instruction.
const std::set<std::string> transfers = {"JP", "JR", "JRL", "CALL", "CALR", "RET", "RETI", "RETD", "DJNZ", "SWI"};

std::string mnemonic_of(const char* format)
{
    const std::string f = format;
    return f.substr(0, f.find(' '));
}

// The rows of the instruction the bytes start with (empty for an unknown code).
std::span<const InstructionRow> rows_of(const std::vector<uint8_t>& bytes, size_t second_at)
{
    const FirstByteGroup g = first_byte_group(bytes[0]);
    if (g.group == Group::None) return instruction_forms(InstructionTable::Sgl, bytes[0]);
    return instruction_forms(table_of(g.group), bytes[second_at]);
}

} // namespace

using LengthSweep = DisassemblerTest;

TEST_F(LengthSweep, TheCpuStepsOverExactlyTheListedBytes)
{
    std::mt19937 random(23);
    auto byte = [&random]() { return uint8_t(random()); };
    int cases = 0, transfers_taken = 0, unfinished = 0;
    for (int first = 0; first < 256; ++first) {
        const FirstByteGroup group = first_byte_group(uint8_t(first));
        const bool grouped = group.group != Group::None;
        const auto variants = grouped ? operand_variants(uint8_t(first)) : std::vector<std::vector<uint8_t>>{{}};
        for (const std::vector<uint8_t>& form : variants) {
            for (int second = 0; second < (grouped ? 256 : 1); ++second) {
                for (int round = 0; round < 2; ++round) {
                    // The addressing form's bytes keep their mode byte and register codes;
                    // displacements and addresses (one-, two- or three-byte forms) are random.
                    std::vector<uint8_t> bytes{uint8_t(first)};
                    const bool mode_byte = first >= 0xC0 && ((first & 0xF) >= 3);
                    for (size_t i = 0; i < form.size(); ++i)
                        bytes.push_back(mode_byte && (i == 0 || (form[0] & 3) == 3) ? form[i] : byte());
                    const size_t second_at = bytes.size();
                    if (grouped) bytes.push_back(uint8_t(second));
                    for (int i = 0; i < 8; ++i) bytes.push_back(byte());
                    place(CODE, bytes);

                    // Registers point into RAM away from the code; BC = 1, so a repeating
                    // block instruction ends after its one element.
                    cpu_reset();
                    set_RFP(int(random() % 4));
                    for (int r = 0; r < 8; ++r) write_reg_long(r, 0x5000 + (random() & 0xFFC));
                    write_reg_long(7, 0x6800);
                    write_reg_word(1, 1);
                    regs.SR = uint16_t((regs.SR & 0xFF00) | byte());

                    uint32_t next = CODE;
                    const Disassembly d = disassemble_at(next);
                    const uint32_t listed = next - CODE;

                    regs.PC = CODE;
                    memory_exception_raised = false;
                    execute_instruction();
                    const std::span<const InstructionRow> rows = rows_of(bytes, second_at);
                    const bool transfer = !rows.empty() && transfers.count(mnemonic_of(rows.front().format));
                    const InstructionCost cost = rows.empty() ? InstructionCost{0, 0} : rows.front().cost;
                    for (const InstructionRow& row : rows) {
                        ASSERT_EQ(row.cost.states, cost.states);
                        ASSERT_EQ(row.cost.element_states, cost.element_states);
                    }
                    SCOPED_TRACE(hex_bytes(bytes) + " " + d.line);
                    ASSERT_EQ(uint32_t(instruction_byte_count), listed) << "bytes fetched by the CPU";
                    if (cost.element_states && regs.PC == CODE) {
                        // Not finished: BC is still not 0 (a pre-decrement of XBC or a compare
                        // through XBC moves it as well).
                        ASSERT_NE(read_reg_word(1), 0);
                        ASSERT_EQ(cycle_count, cost.element_states);
                    } else {
                        if (!transfer) ASSERT_EQ(regs.PC, next) << "PC after one step";
                        else transfers_taken += regs.PC != next;
                        // The handler set the cost its row states (0: none, a timing notice).
                        ASSERT_EQ(cycle_count, cost.states);
                    }
                    ++cases;

                    // A repeating block instruction that has not finished (BC = 2) fetches
                    // the same bytes and stays on its own address, unless it ends early.
                    if (cost.element_states == 0) continue;
                    cpu_reset();
                    for (int r = 0; r < 8; ++r) write_reg_long(r, 0x5000 + (random() & 0xFFC));
                    write_reg_word(1, 2);
                    regs.PC = CODE;
                    memory_exception_raised = false;
                    execute_instruction();
                    ASSERT_EQ(uint32_t(instruction_byte_count), listed);
                    if (regs.PC == CODE) {
                        ASSERT_EQ(cycle_count, cost.element_states);
                        ++unfinished;
                    } else {
                        // A match, a memory exception, or BC moved to 0 by the addressing.
                        ASSERT_TRUE(Z() || memory_exception_raised || read_reg_word(1) == 0) << "ended early";
                        ASSERT_EQ(regs.PC, next);
                        ASSERT_EQ(cycle_count, cost.states);
                    }
                }
            }
        }
    }
    EXPECT_GT(cases, 100000);
    EXPECT_GT(transfers_taken, 1000); // the jumps were taken often enough to mean something
    EXPECT_GT(unfinished, 100);
}
