/*
 * Checks how stored settings become the program's global variables and how those are written back.
 * A test fills the headless store, calls load_settings and compares the globals; the save tests
 * then call save_settings and look at the store. Missing or unreadable values give defaults, and
 * numbers out of range are brought into it. The globals outlive a test, so the fixture puts them
 * back after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/debugger_control.h"
#include "debugger/message_log.h"
#include "debugger/video_viewer.h"
#include "host/audio_output.h"
#include "host/host_loop.h"
#include "host/input.h"
#include "host/fast_forward.h"
#include "host/main_window.h"
#include "host/paths.h"
#include "host/player_commands.h"
#include "host/recent_games.h"
#include "host/settings.h"
#include "core/time_base.h"
#include "host/window_layout.h"
#include "platform/headless/headless.h"

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override { headless::reset_all(); }
    void TearDown() override
    {
        // The store has to be emptied before the load, or the load would bring the test's own
        // values back into the globals.
        headless::reset_all();
        load_settings(); // back to the defaults for whoever runs next
        // Clears the message filters through their pointers, so no filter stays on for a later
        // test.
        for (const MessageFilter& f : message_filters) *f.flag = 0;
    }
};

// Holds a pointer and not a copy, so the check reads the global as it is after the load. The name
// only labels a failure.
struct Expected {
    const char* name;
    const int* variable;
    int value;
};

TEST_F(Settings, EmptyStoreGivesEveryDefault)
{
    headless::set_screen_size(1024, 768);
    load_settings();
    // Most switches start at 0, but throttle and timing start at 1, so a setting missing from the
    // store must not simply be read as 0.
    const Expected defaults[] = {
        {"zoom", &zoom, 1}, {"button_a", &button_a, 0}, {"button_b", &button_b, 1}, {"button_o", &button_o, 5},
        {"key_a", &key_a, 44}, {"key_b", &key_b, 45}, {"key_o", &key_o, 15}, {"key_u", &key_u, 200},
        {"key_d", &key_d, 208}, {"key_l", &key_l, 203}, {"key_r", &key_r, 205},
        {"autorun", &autorun, 0}, {"pause_unfocused", &pause_unfocused, 0}, {"key_fast", &key_fast, 57},
        {"filter_sound", &filter_sound, 0}, {"filter_flags", &filter_flags, 0}, {"filter_cycle", &filter_cycle, 0},
        {"filter_instr", &filter_instr, 0}, {"filter_dma", &filter_dma, 0}, {"filter_eeprom", &filter_eeprom, 0},
        {"filter_bios", &filter_bios, 0}, {"filter_mem", &filter_mem, 0}, {"throttle", &throttle, 1},
        {"timing", &timing_model, 1}, {"mute", &mute, 0}, {"sound_rate", &sound_rate, 44100},
    };
    for (const Expected& e : defaults) EXPECT_EQ(*e.variable, e.value) << e.name;
    EXPECT_EQ(dir, ".\\ROMS\\");
    for (const std::string* text : {&save_dir, &state_dir, &screenshot_dir}) EXPECT_EQ(*text, "");
    for (const std::string& recent : recent_games) EXPECT_EQ(recent, "");
}

// Without stored positions the windows take the first-start layout for the
// screen and the loaded zoom; a stored position still wins.
TEST_F(Settings, MissingPositionsComeFromTheFirstStartLayout)
{
    // The screen size has to be set before the load, because the load works out the missing
    // positions from it.
    headless::set_screen_size(1366, 767);
    headless::store_number("zoom", 2);
    // Only x is stored for the code viewer. Its y must still come from the layout, which shows
    // that each coordinate falls back by itself.
    headless::store_number("codeview_x", 5);
    load_settings();
    // Uses the stored zoom of 2, since the window sizes depend on it. A load that worked out
    // positions with another zoom could give other numbers here.
    const WindowLayout l = layout_windows(1366, 767, current_window_sizes(2));
    const Expected positions[] = {
        {"mainview_x", &mainview_x, l.main.x},     {"mainview_y", &mainview_y, l.main.y},
        {"debugview_x", &debugview_x, l.debugger.x}, {"debugview_y", &debugview_y, l.debugger.y},
        {"codeview_x", &codeview_x, 5},            {"codeview_y", &codeview_y, l.code.y},
        {"regview_x", &regview_x, l.registers.x},  {"regview_y", &regview_y, l.registers.y},
        {"memview_x", &memview_x, l.memory.x},     {"memview_y", &memview_y, l.memory.y},
        {"videoview_x", &videoview_x, l.video.x},  {"videoview_y", &videoview_y, l.video.y},
    };
    for (const Expected& e : positions) EXPECT_EQ(*e.variable, e.value) << e.name;
    // Comparing with the layout alone would also pass if it put both windows at the same x.
    EXPECT_GT(debugview_x, mainview_x);
}

// The stored number has 64 bits so that rows can go past the 32-bit range; the loaded value is a
// plain int.
struct Clamp {
    const char* name;
    int64_t stored;
    const int* variable;
    int loaded;
};

TEST_F(Settings, StoredValuesAreBroughtIntoRange)
{
    // The same bits are read in two ways. For zoom, buttons and keys 0xFFFFFFFF is a huge number
    // and gives the upper limit, but for positions it is -1 and gives 0. Switches turn anything
    // but 0 into 1. Sound rates go to one of the known rates: 33074 lies just below 33075, the
    // middle of 22050 and 44100, and becomes 22050. Past 32 bits, 4294967396 is 2^32 + 100 and
    // must give mainview_x 1004; cut to 32 bits it would give 100.
    const Clamp cases[] = {
        {"zoom", 0, &zoom, 1},
        {"zoom", 3, &zoom, 3},
        {"zoom", 7, &zoom, 4},
        {"zoom", 0xFFFFFFFF, &zoom, 4},
        {"button_b", 40, &button_b, 31},
        {"button_a", 31, &button_a, 31},
        {"button_o", 0xFFFFFFFF, &button_o, 31},
        {"key_a", 300, &key_a, 255},
        {"key_u", 57, &key_u, 57},
        {"mainview_x", uint32_t(-5), &mainview_x, 0},
        {"mainview_x", 5000, &mainview_x, 1004},
        {"mainview_x", 1003, &mainview_x, 1003},
        {"mainview_y", 5000, &mainview_y, 758},
        {"debugview_x", 5000, &debugview_x, 984},
        {"debugview_y", uint32_t(-1), &debugview_y, 0},
        {"codeview_x", 984, &codeview_x, 984},
        {"regview_y", 758, &regview_y, 758},
        {"memview_y", 5000, &memview_y, 758},
        {"filter_dma", 7, &filter_dma, 1},
        {"filter_mem", 0, &filter_mem, 0},
        {"filter_bios", 0x80000000, &filter_bios, 1},
        {"throttle", 0, &throttle, 0},
        {"throttle", 9, &throttle, 1},
        {"timing", 0, &timing_model, 0},
        {"timing", 7, &timing_model, 1},
        {"mute", 2, &mute, 1},
        {"sound_rate", 0, &sound_rate, 11025},
        {"sound_rate", 22050, &sound_rate, 22050},
        {"sound_rate", 33074, &sound_rate, 22050},
        {"sound_rate", 48000, &sound_rate, 44100},
        // Beyond 32 bits (a settings file can hold any number): out of range,
        // never wrapped to the low 32 bits.
        {"zoom", 4294967297, &zoom, 4},
        {"zoom", -4294967297, &zoom, 4},
        {"button_a", INT64_MAX, &button_a, 31},
        {"key_a", int64_t(1) << 40, &key_a, 255},
        {"key_r", INT64_MIN, &key_r, 255},
        {"mainview_x", 4294967396, &mainview_x, 1004},
        {"mainview_y", -4294967296, &mainview_y, 0},
        {"debugview_x", INT64_MIN, &debugview_x, 0},
        {"regview_y", int64_t(1) << 33, &regview_y, 758},
        {"filter_sound", 4294967296, &filter_sound, 1},
        {"throttle", -4294967296, &throttle, 1},
        // The edges of 32 bits are still 32-bit patterns.
        {"mainview_x", 4294967295, &mainview_x, 0},
        {"mainview_x", INT32_MIN, &mainview_x, 0},
        {"memview_x", INT32_MAX, &memview_x, 984},
    };
    for (const Clamp& c : cases) {
        // Emptying the store leaves one stored value per row, so a row cannot pass or fail because
        // of an earlier one.
        headless::clear_store();
        headless::store_number(c.name, c.stored);
        load_settings();
        EXPECT_EQ(*c.variable, c.loaded) << c.name << " stored as " << c.stored;
    }
}

TEST_F(Settings, DirIsTakenAsStoredUnlessItCannotBeRead)
{
    headless::store_text("dir", "/home/player/games");
    load_settings();
    EXPECT_EQ(dir, "/home/player/games");
    // One character over the limit gives the default folder; the text is not cut to fit.
    headless::store_text("dir", std::string(DIR_MAX_LENGTH + 1, 'x'));
    load_settings();
    EXPECT_EQ(dir, ".\\ROMS\\");
    // Removes the text entry first, so that "dir" exists only as a number. A value of the wrong
    // kind counts as unreadable and gives the default.
    headless::clear_store();
    headless::store_number("dir", 5);
    load_settings();
    EXPECT_EQ(dir, ".\\ROMS\\");
}

TEST_F(Settings, SaveWritesEveryValueInItsOrder)
{
    load_settings();
    save_settings();
    // The vectors are compared place by place, so both the names and their order matter. A new
    // setting has to be added here at the place where save_settings writes it.
    const std::vector<std::string> order = {
        "zoom", "dir", "button_a", "button_b", "button_o", "key_a", "key_b", "key_o", "key_u", "key_d", "key_l",
        "key_r", "mainview_x", "mainview_y", "debugview_x", "debugview_y", "codeview_x", "codeview_y", "regview_x",
        "regview_y", "memview_x", "memview_y", "videoview_x", "videoview_y", "filter_sound", "filter_flags",
        "filter_cycle", "filter_instr", "filter_dma", "filter_eeprom", "filter_bios", "filter_mem", "throttle",
        "autorun", "pause_unfocused", "key_fast", "timing", "mute", "sound_rate", "recent1", "recent2", "recent3", "recent4", "recent5", "recent6",
        "recent7", "recent8", "save_dir", "state_dir", "screenshot_dir",
    };
    EXPECT_EQ(headless::written_names(), order);
    std::string saved_dir;
    ASSERT_TRUE(headless::stored_text("dir", saved_dir));
    EXPECT_EQ(saved_dir, ".\\ROMS\\");
    uint32_t v = 0;
    ASSERT_TRUE(headless::stored_number("mainview_x", v));
    // Positions are signed in the program but stored as 32-bit patterns, hence the cast.
    EXPECT_EQ(v, uint32_t(mainview_x));
    ASSERT_TRUE(headless::stored_number("key_u", v));
    // Nothing was stored before the load, so 200 here and 1 for throttle are the defaults, written
    // out although nobody changed them.
    EXPECT_EQ(v, 200u);
    ASSERT_TRUE(headless::stored_number("throttle", v));
    EXPECT_EQ(v, 1u);
}

TEST_F(Settings, ARunWithoutChangesSavesWhatItLoadedAfterClamping)
{
    // Zoom 9 and filter_cycle 3 are out of range and must be saved as 4 and 1. The other values
    // are valid and must come back as they were.
    headless::store_number("zoom", 9);
    headless::store_number("key_b", 46);
    headless::store_number("memview_x", 77);
    headless::store_number("filter_cycle", 3);
    headless::store_text("dir", "roms");
    headless::store_text("screenshot_dir", "/shots");
    headless::store_text("recent2", "/games/b.ngc");
    load_settings();
    save_settings();
    uint32_t v = 0;
    ASSERT_TRUE(headless::stored_number("zoom", v));
    EXPECT_EQ(v, 4u);
    ASSERT_TRUE(headless::stored_number("key_b", v));
    EXPECT_EQ(v, 46u);
    ASSERT_TRUE(headless::stored_number("memview_x", v));
    EXPECT_EQ(v, 77u);
    ASSERT_TRUE(headless::stored_number("filter_cycle", v));
    EXPECT_EQ(v, 1u);
    // A second load of what was saved changes nothing.
    load_settings();
    EXPECT_EQ(zoom, 4);
    EXPECT_EQ(key_b, 46);
    EXPECT_EQ(dir, "roms");
    EXPECT_EQ(screenshot_dir, "/shots");
    // The stored names count from 1 and the array from 0, so recent2 is entry 1.
    EXPECT_EQ(recent_games[1], "/games/b.ngc");
}

TEST_F(Settings, AStoreThatCannotBeOpenedForWritingKeepsWhatItHad)
{
    headless::store_number("zoom", 2);
    load_settings();
    // Makes the program differ from the store, so a save that got through would show as 3.
    zoom = 3;
    headless::fail_settings_write(true);
    save_settings();
    // Only the zoom stored at the start is there. A save that got through would have added the
    // other settings.
    EXPECT_EQ(headless::stored_value_count(), 1);
    uint32_t v = 0;
    ASSERT_TRUE(headless::stored_number("zoom", v));
    EXPECT_EQ(v, 2u);
}

TEST_F(Settings, ASaveThatIsRefusedSaysSoOnTheStandardErrorWhenTheLogIsClosed)
{
    headless::block_settings_write("\"/home/player/.config/Varnel/Varnel.conf\" is read-only");
    // Capturing has to start before the save, or the message would go to the real standard error
    // and the comparison would see nothing.
    testing::internal::CaptureStderr();
    save_settings();
    // The reason given to block_settings_write must appear word for word between the fixed opening
    // and the final full stop.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "varnel: the settings were not saved: \"/home/player/.config/Varnel/Varnel.conf\" is read-only.\n");
    EXPECT_EQ(headless::stored_value_count(), 0);
}

} // namespace
