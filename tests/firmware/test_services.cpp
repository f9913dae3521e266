// Every BIOS service of our firmware through both calling conventions: what it
// returns, what it writes, and that everything else comes back as it was.
#include <ctime>
#include <functional>

#include "core/machine.h"
#include "core/timers.h"
#include "cpu/registers.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "tests/firmware/firmware_fixture.h"
#include "tests/support/system_font.h"
#include "video/renderer.h"

namespace {

// Register bytes by code: A, W, C, B of bank 3.
constexpr int RA3 = 0x30, RW3 = 0x31, RC3 = 0x34, RB3 = 0x35;
constexpr uint8_t XHL3 = 0x3C;

// Both ends belong to the range.
struct Range {
    uint32_t first, last;
};

// One row of the service table. The test calls set_inputs after the registers are filled and check
// after the comparisons. The results and writes lists only permit changes: a listed byte that
// stays the same is no failure, so the values themselves have to be tested in check.
struct Service {
    uint8_t function;
    const char* name;
    std::function<void()> set_inputs;
    std::vector<int> results;   // register bytes the service may change
    std::vector<Range> writes;  // RAM it may change
    std::function<void()> check;
};

void fill_registers()
{
    // 37 is odd, so the 76 bytes all differ (11, 48, 85 and so on), and none of them is 0. A
    // register that was swapped, cleared or not restored therefore shows. The last four bytes, 76
    // to 79, are XSP and are left to the test.
    for (int i = 0; i < 76; ++i) regs.bytes[i] = uint8_t(i * 37 + 11);
    regs.SR = 0xB895; // IFF 3, bank 0, flags S H V C
}

std::vector<Service> services()
{
    auto zero_ra3 = [] { EXPECT_EQ(read_code_byte(RA3), 0); };
    auto set_ra3 = [] { write_code_byte(RA3, 0x55); };
    auto none = [] {};
    auto no_chip = [] { EXPECT_EQ(read_code_byte(RA3), 0xFF); };
    std::vector<Service> list = {
        {1, "CLOCKGEARSET", [] { write_code_byte(RB3, 4); write_code_byte(RC3, 1); }, {}, {}, none},
        {2, "RTCGET", [] { write_code_long(XHL3, 0x5000); }, {}, {{0x5000, 0x5006}},
         [] {
             // The clock bytes are BCD, from year to second: 2023-12-31 23:59:58 set by the test
             // gives 0x23, 0x12, 0x31 and so on. The low digit of the last byte is the weekday, 0.
             const uint8_t expected[7] = {0x23, 0x12, 0x31, 0x23, 0x59, 0x58, 0x30};
             for (int i = 0; i < 7; ++i) EXPECT_EQ(internal_ram[0x5000 + i], expected[i]) << i;
         }},
        {4, "INTLVSET", [] { write_code_byte(RB3, 3); write_code_byte(RC3, 2); }, {}, {{0x73, 0x73}, {0x6C27, 0x6C27}},
         [] { EXPECT_EQ(internal_ram[0x73], 3); EXPECT_EQ(internal_ram[0x6C27], 3); }},
        {5, "SYSFONTSET", [] { write_code_byte(RA3, 0x03); }, {}, {{0xA000, 0xAFFF}},
         [] {
             // A tile is 16 bytes, so 'A' (65) starts at 0xA000 + 1040 = 0xA410. RA3 = 0x03 asks
             // for glyph colour 3 on background 0.
             const auto tile = expected_font_tile('A', 3, 0);
             EXPECT_EQ(0, std::memcmp(&internal_ram[0xA000 + 16 * 'A'], tile.data(), 16));
         }},
        // Without a cartridge there is no flash chip: the error result.
        {6, "FLASHWRITE", [] { write_code_byte(RA3, 0); write_code_long(XHL3, 0x5000); }, {RA3}, {}, no_chip},
        {7, "FLASHALLERS", [] { write_code_byte(RA3, 0); }, {RA3}, {}, no_chip},
        {8, "FLASHERS", [] { write_code_byte(RA3, 0); }, {RA3}, {}, no_chip},
        {9, "ALARMSET", set_ra3, {RA3}, {}, zero_ra3},
        {11, "ALARMDOWNSET", set_ra3, {RA3}, {}, zero_ra3},
        {13, "FLASHPROTECT", set_ra3, {RA3}, {}, zero_ra3},
        {14, "GEMODESET", [] { write_code_byte(RA3, 0x10); }, {RA3}, {}, zero_ra3},
        {0x10, "COMINIT", [] { internal_ram[0x6D00] = 5; internal_ram[0x6D01] = 6; }, {},
         {{0x52, 0x53}, {0x6D00, 0x6D01}},
         [] {
             EXPECT_EQ(internal_ram[0x52], 0x49);
             EXPECT_EQ(internal_ram[0x53], 0x05);
             // The inputs put 5 and 6 in these two bytes, so finding 0 shows that the service
             // cleared them.
             EXPECT_EQ(internal_ram[0x6D00], 0);
             EXPECT_EQ(internal_ram[0x6D01], 0);
         }},
        {0x14, "COMGETDATA", [] { write_code_byte(RB3, 0x77); }, {RB3}, {}, [] { EXPECT_EQ(read_code_byte(RB3), 0); }},
        {0x17, "COMSENDSTATUS", none, {RA3, RW3}, {}, [] { EXPECT_EQ(read_code_word(RA3), 0); }},
        {0x18, "COMRECIVESTATUS", none, {RA3, RW3}, {}, [] { EXPECT_EQ(read_code_word(RA3), 0); }},
        {0x19, "COMCREATEBUFDATA", [] { write_code_long(XHL3, 0x5000); write_code_byte(RB3, 4); }, {}, {}, none},
        {0x1A, "COMGETBUFDATA", [] { write_code_long(XHL3, 0x5000); write_code_byte(RB3, 4); }, {}, {}, none},
    };
    // These rows have no results, no writes and no check of their own. The service still has to
    // return and leave registers and RAM as they were.
    for (uint8_t n : {0x11, 0x12, 0x13, 0x15, 0x16}) list.push_back({n, "link, no partner", none, {}, {}, none});
    // Numbers without a service must come back like a call that does nothing, by SWI as well as
    // through the table.
    for (uint8_t n : {3, 10, 12, 15, 0x1B, 0x55, 0x7E}) list.push_back({n, "unknown", none, {}, {}, none});
    return list;
}

// The same value as the fixture's STACK_TOP, which is protected and out of reach for the free
// function below. The two must stay equal, or the stack's own bytes are reported as stray writes.
constexpr uint32_t STACK_TOP = 0x6C00;

bool allowed(uint32_t a, const std::vector<Range>& writes)
{
    // The caller's stack, the scanline clock's registers and the clock
    // registers refreshed on every read move on by themselves.
    if (a >= STACK_TOP - 0x100 && a < STACK_TOP) return true;
    if (a == RASTER_LINE_REGISTER || a == VIDEO_STATUS_REGISTER || (a >= 0x91 && a <= 0x97)) return true;
    for (const Range& r : writes)
        if (a >= r.first && a <= r.last) return true;
    return false;
}

using Services = FirmwareTest;

TEST_F(Services, ReturnTheirResultsAndLeaveEverythingElseAsItWas)
{
    std::tm clock{};
    clock.tm_year = 2023 - 1900;
    // std::tm counts months from 0 and years from 1900, so 11 is December.
    clock.tm_mon = 11;
    clock.tm_mday = 31;
    clock.tm_hour = 23;
    clock.tm_min = 59;
    clock.tm_sec = 58;
    clock.tm_wday = 0;
    headless::set_local_time(clock);

    for (const Service& s : services()) {
        for (Convention convention : {Convention::Swi, Convention::DirectCall}) {
            SCOPED_TRACE(testing::Message() << "function " << int(s.function) << " " << s.name << " by "
                                            << convention_name(convention));
            // The order matters: the fill overwrites all registers but XSP, so the service's
            // inputs have to be written after it. Setting XSP anew gives each case the same stack,
            // whatever the one before did.
            fill_registers();
            set_XSP(STACK_TOP);
            s.set_inputs();
            ASSERT_TRUE(call(convention, s.function));

            EXPECT_EQ(regs.SR, entry_SR) << "mask, bank and flags come back";
            // The entry state was recorded after bank 3 had been selected, so bank 3 is expected
            // here and not the bank 0 of the fill.
            EXPECT_EQ(RFP(), 3);
            // On entry the four-byte return address is on the stack, and returning pops it. By
            // direct CALL, XSP is 0x6BFC at the entry and 0x6C00 afterwards.
            EXPECT_EQ(XSP(), load32(&entry_registers[76]) + 4);
            std::array<uint8_t, 80> expected = entry_registers;
            // XSP has been checked above and rightly differs from the entry, so the expected
            // snapshot takes the new value and its bytes are not counted as changed.
            store32(&expected[76], XSP());
            std::vector<int> changed = changed_register_bytes(expected, register_bytes());
            // Drops the bytes that the service is allowed to change. Whatever is left is a
            // register that it failed to preserve.
            std::erase_if(changed, [&](int b) { return std::find(s.results.begin(), s.results.end(), b) != s.results.end(); });
            EXPECT_TRUE(changed.empty()) << "first register byte changed: " << (changed.empty() ? -1 : changed[0]);
            // The whole of internal RAM is compared with the copy made at the routine's entry, so
            // the caller's own code does not count as a write. The loop stops at the first stray
            // byte to keep one bad service from flooding the log.
            for (uint32_t a = 0; a < INTERNAL_RAM_SIZE; ++a) {
                if (internal_ram[a] != entry_ram[a] && !allowed(a, s.writes)) {
                    ADD_FAILURE() << "RAM written at " << std::hex << a;
                    break;
                }
            }
            s.check();
        }
    }
}

TEST_F(Services, RestoreAMaskThatTheyRaiseOnTheWay)
{
    // INTLVSET masks interrupts while it rewrites a priority register; the
    // caller's IFF comes back whatever it was.
    for (int iff : {0, 2, 5, 7}) {
        for (Convention convention : {Convention::Swi, Convention::DirectCall}) {
            fill_registers();
            // This must follow the fill, which writes SR and with it IFF 3.
            set_IFF(iff);
            write_code_byte(RB3, 1);
            write_code_byte(RC3, 3);
            ASSERT_TRUE(call(convention, 4));
            EXPECT_EQ(IFF(), iff) << convention_name(convention);
        }
    }
}

TEST_F(Services, SystemFontFillsTheFirst256TilesInTheCallersColours)
{
    // The expected colours are written out beside RA3: the glyph's comes from the low nibble, the
    // background's from the high one. For 0xF6 that is 6 & 3 = 2 and 0xF & 3 = 3.
    struct Colours {
        uint8_t ra3;
        int glyph, background;
    };
    // Only the low two bits of each nibble are colour codes.
    for (const Colours& c : {Colours{0x03, 3, 0}, Colours{0x21, 1, 2}, Colours{0xF6, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << "RA3 = " << std::hex << int(c.ra3));
        // The pattern covers 0x2000 bytes, which is 512 tiles of 16 bytes. The service must
        // replace the first half, and the second half must still hold 0x5A.
        std::memset(&internal_ram[0xA000], 0x5A, 0x2000);
        fill_registers();
        write_code_byte(RA3, c.ra3);
        ASSERT_TRUE(call(Convention::DirectCall, 5));
        for (int code = 0; code < 256; ++code) {
            const auto tile = expected_font_tile(code, c.glyph, c.background);
            ASSERT_EQ(0, std::memcmp(&internal_ram[0xA000 + 16 * code], tile.data(), 16)) << "tile " << code;
        }
        for (uint32_t a = 0xB000; a < 0xC000; ++a) ASSERT_EQ(internal_ram[a], 0x5A) << "tiles 256-511 untouched";
    }
}

TEST(SystemFont, HasEveryPrintableAsciiGlyphAndBlankSpaceAndTileZero)
{
    const auto& font = system_font_source();
    // A glyph is eight bytes. The length is given explicitly because a glyph may contain zero
    // bytes, which would end a C string early.
    auto glyph = [&](int code) { return std::string(reinterpret_cast<const char*>(&font[code * 8]), 8); };
    const std::string blank(8, '\0');
    EXPECT_EQ(glyph(0), blank);
    EXPECT_EQ(glyph(' '), blank);
    std::vector<std::string> seen;
    for (int code = 0x21; code <= 0x7E; ++code) {
        EXPECT_NE(glyph(code), blank) << char(code);
        // Each glyph is compared with all those before it, so two characters with the same picture
        // fail, not only missing ones.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), glyph(code)), seen.end()) << char(code) << " looks like another";
        seen.push_back(glyph(code));
    }
}

TEST_F(Services, RtcGetCopiesTheSevenClockBytesOfOneSecond)
{
    std::tm clock{};
    clock.tm_year = 2024 - 1900;
    clock.tm_mon = 1;
    clock.tm_mday = 29;
    clock.tm_hour = 7;
    clock.tm_min = 5;
    clock.tm_sec = 9;
    clock.tm_wday = 4;
    headless::set_local_time(clock);
    fill_registers();
    write_code_long(XHL3, 0x4F00);
    ASSERT_TRUE(call(Convention::DirectCall, 2));
    // Seven bytes are copied: 2024-02-29 07:05:09 in BCD, then the weekday. The eighth entry lies
    // behind them and must still be 0, which catches a copy that runs one byte too far.
    const uint8_t expected[8] = {0x24, 0x02, 0x29, 0x07, 0x05, 0x09, 0x04, 0x00};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(internal_ram[0x4F00 + i], expected[i]) << i;
}

TEST_F(Services, IntLvSetWritesEachSourcesPriorityNibble)
{
    // Two interrupts can share a register, one in each nibble: 2 and 6 are both at 0x73, with
    // shifts 0 and 4. The shadow is the RAM address where the same byte must also appear.
    struct Slot {
        uint8_t number;
        uint32_t reg;
        int shift;
        uint32_t shadow;
    };
    const Slot slots[] = {{0, 0x70, 0, 0x6C24}, {1, 0x71, 4, 0x6C25}, {2, 0x73, 0, 0x6C27}, {3, 0x74, 0, 0x6C28},
                          {4, 0x79, 0, 0x6C2A}, {5, 0x7A, 0, 0x6C2B}, {6, 0x73, 4, 0x6C27}, {7, 0x74, 4, 0x6C28},
                          {8, 0x79, 4, 0x6C2A}, {9, 0x7A, 4, 0x6C2B}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(testing::Message() << "interrupt " << int(s.number));
        // With all bits set beforehand, a bit that is cleared by mistake shows, both in the other
        // nibble and in the neighbouring registers.
        for (uint32_t a = 0x70; a <= 0x7A; ++a) internal_ram[a] = 0xFF;
        fill_registers();
        write_code_byte(RB3, 2);
        write_code_byte(RC3, s.number);
        ASSERT_TRUE(call(Convention::Swi, 4));
        // Only the low three bits of the nibble take the level; its top bit and the other nibble
        // are kept. Level 2 turns 0xFF into 0xFA at shift 0 and into 0xAF at shift 4.
        const uint8_t expected = uint8_t((0xFF & ~(7 << s.shift)) | 2 << s.shift);
        EXPECT_EQ(internal_ram[s.reg], expected);
        EXPECT_EQ(internal_ram[s.shadow], expected);
        for (uint32_t a = 0x70; a <= 0x7A; ++a)
            if (a != s.reg) {
                EXPECT_EQ(internal_ram[a], 0xFF) << std::hex << a;
            }
    }
}

TEST_F(Services, IntLvSetDecidesWhetherATimerInterruptIsTaken)
{
    // Each timer counts the CPU clock / 128 and matches at 1; its handler
    // counts in RAM. The caller runs at IFF 3: the timer's interrupt is taken
    // once INTLVSET has given it level 4 or more, and no longer at level 2.
    struct Timer {
        int number;        // timer
        uint8_t interrupt; // INTLVSET's number for it
        uint32_t select, compare;
        int select_shift;
    };
    for (const Timer& t : {Timer{0, 2, 0x24, 0x22, 0}, Timer{1, 3, 0x24, 0x23, 2}, Timer{2, 4, 0x28, 0x26, 0},
                           Timer{3, 5, 0x28, 0x27, 2}}) {
        SCOPED_TRACE(testing::Message() << "timer " << t.number);
        // A reset for each timer clears what the previous one set up, so just one timer runs and
        // its level starts at 0 again.
        machine_reset();
        // Two timers share a select register, and select_shift picks the field: timer 0 writes
        // 0x01 to 0x24, timer 1 writes 0x04 there.
        internal_ram[t.select] = uint8_t(1 << t.select_shift);
        internal_ram[t.compare] = 1;
        const uint32_t handler = 0x4800;
        assemble_at(handler, {"INC 1,(0x4900)", "RETI"});
        // The timers' handler addresses are consecutive four-byte entries in RAM: timer 2 has its
        // own at 0x6FD4 + 8 = 0x6FDC.
        store32(&internal_ram[0x6FD4 + 4 * t.number], handler);
        // This starts the timer, so select, compare and handler are written first. Timer 3 gives
        // 0x80 | 0x08 = 0x88.
        internal_ram[0x20] = uint8_t(0x80 | 1 << t.number);
        const uint32_t idle = 0x4100;
        // A jump to itself keeps the CPU busy in one place, so the count in RAM can change only
        // through the handler.
        assemble_at(idle, {"JR T,0x4100"});

        auto count_while_idle = [&] {
            internal_ram[0x4900] = 0;
            // A run of 20000 steps may end inside the handler, with PC there and the mask raised.
            // Both are set anew so that each count starts from the same state.
            set_IFF(3);
            regs.PC = idle;
            for (int i = 0; i < 20000; ++i) emulate_step();
            return int(internal_ram[0x4900]);
        };
        auto intlvset = [&](uint8_t level) {
            // For the same reason the stack may still hold an unfinished interrupt's frame. The
            // call starts on a fresh stack.
            set_XSP(STACK_TOP);
            set_IFF(3);
            write_code_byte(RB3, level);
            write_code_byte(RC3, t.interrupt);
            ASSERT_TRUE(call(Convention::Swi, 4));
        };
        EXPECT_EQ(count_while_idle(), 0) << "level 0 at reset";
        intlvset(4);
        EXPECT_GT(count_while_idle(), 0);
        // Going back down matters: it shows that the service replaces the old level, since 4 would
        // remain if the new bits were merely added.
        intlvset(2);
        EXPECT_EQ(count_while_idle(), 0);
    }
}

TEST_F(Services, ShutdownBlanksTheScreenMasksInterruptsAndHalts)
{
    internal_ram[0x8004] = 160;
    internal_ram[0x8005] = 152;
    internal_ram[0x8118] = 0x80;
    store16(&internal_ram[0x83E0], 0x0FFF);
    // A start value different from the expected 0xAAAA shows that the shutdown itself wrote the
    // word.
    write_word(0xB8, 0x5555);
    fill_registers();
    // call() does not fit here, since it waits for a return and this function has none. The caller
    // is placed by hand and the machine runs for a fixed number of steps.
    put_caller(Convention::DirectCall, 0);
    for (int i = 0; i < 300000; ++i) emulate_step(); // more than two frames
    EXPECT_TRUE(regs.halted);
    EXPECT_EQ(IFF(), 7);
    EXPECT_GE(regs.PC, 0xFF0000u) << "never returns";
    EXPECT_EQ(read_word(0xB8), 0xAAAA);
    for (int i = 0; i < 160 * 152; ++i) ASSERT_EQ(frame_buffer[i], 0u) << "pixel " << i;
}

} // namespace
