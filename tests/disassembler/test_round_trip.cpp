// The assembler speaks the disassembler's syntax: over the whole instruction space,
// disassemble -> assemble -> disassemble gives the same text, and the texts that name
// nothing real ("unknown", "(null)", "???") are refused.
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "cpu/registers.h"
#include "debugger/disassembler.h"
#include "cpu/instructions.h"
#include "tests/disassembler/disassembler_fixture.h"
#include "tools/assembler.h"

namespace {

// The assembler gets this address along with the text, so a text that depends on where the
// instruction stands has a fixed origin.
constexpr uint32_t ADDRESS = 0x4000;

// These three markers may stand anywhere in the text, so a known mnemonic with one unreadable
// operand counts as naming nothing too.
bool names_nothing(const std::string& text)
{
    return text.find("unknown") != std::string::npos || text.find("(null)") != std::string::npos ||
           text.find("???") != std::string::npos;
}

} // namespace

using RoundTrip = DisassemblerTest;

TEST_F(RoundTrip, EveryListedTextAssemblesBackToItself)
{
    std::set<std::string> round_tripped, refused;
    for (int first = 0; first < 256; ++first) {
        const FirstByteGroup group = first_byte_group(uint8_t(first));
        const bool grouped = group.group != Group::None;
        const auto variants = grouped ? operand_variants(uint8_t(first)) : std::vector<std::vector<uint8_t>>{{}};
        for (const std::vector<uint8_t>& operands : variants) {
            // A first byte outside the groups is complete by itself: it has one empty variant and
            // takes a single pass, and any operand bytes it needs come from the tail.
            for (int second = 0; second < (grouped ? 256 : 1); ++second) {
                std::vector<uint8_t> bytes{uint8_t(first)};
                bytes.insert(bytes.end(), operands.begin(), operands.end());
                if (grouped) bytes.push_back(uint8_t(second));
                bytes.insert(bytes.end(), tail.begin(), tail.end());
                const std::string text = text_of(bytes);
                // Many encodings print the same text. Each text is assembled once, for the first
                // encoding that gives it.
                if (round_tripped.count(text) || refused.count(text)) continue;

                std::vector<uint8_t> assembled;
                std::string error;
                const bool ok = assemble_line(text, ADDRESS, assembled, error);
                if (names_nothing(text)) {
                    EXPECT_FALSE(ok) << "accepted: " << text;
                    refused.insert(text);
                    continue;
                }
                ASSERT_TRUE(ok) << text << " (from " << hex_bytes(bytes) << "): " << error;
                // The assembler may pick another encoding than the original bytes, so texts are
                // compared, not bytes. The same tail follows again to stand behind the new
                // instruction.
                assembled.insert(assembled.end(), tail.begin(), tail.end());
                EXPECT_EQ(text_of(assembled), text) << "from " << hex_bytes(bytes) << " assembled as "
                                                   << hex_bytes(assembled);
                round_tripped.insert(text);
            }
        }
    }
    std::cout << "round-tripped texts: " << round_tripped.size() << ", refused: " << refused.size() << '\n';
    // The floors keep the test from passing on a sweep that produced few texts.
    EXPECT_GT(round_tripped.size(), 20000u);
    EXPECT_GT(refused.size(), 100u);
}
