// The player's conveniences through the headless backend: run on load, full
// screen and free resizing, recent games, drops, screenshots, fast-forward,
// the title, Paths (with its folder choosers), pause when inactive and controller
// hot-plug (the open controls dialog included).
#include "tests/host/desktop_fixture.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "host/display.h"
#include "host/fast_forward.h"
#include "host/host_loop.h"
#include "host/input.h"
#include "host/main_window.h"
#include "host/paths.h"
#include "host/player_commands.h"
#include "host/recent_games.h"
#include "host/screenshot.h"
#include "host/window_title.h"
#include "memory/memory.h"
#include "resources/host_dialogs.h"
#include "resources/menus.h"
#include "resources/player_dialogs.h"
#include "video/renderer.h"

namespace {

using Player = DesktopTest;
namespace fs = std::filesystem;

void exit_program() { headless::send_command(main_window, CMD_EXIT); }

// A fresh folder under the test's temporary folder.
std::string temp_folder(const std::string& name)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("varnel_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

TEST_F(Player, RunOnLoadStartsTheGameWithoutTheDebugger)
{
    // --run: no debugger window, and the host loop runs the machine at once.
    StartOptions run;
    run.run = true;
    ASSERT_TRUE(restart("", run));
    EXPECT_FALSE(debugger_open);
    EXPECT_TRUE(host_can_step());
    headless::queue_event(exit_program);
    throttle = 0;
    run_host_loop();
    EXPECT_GT(total_cycles, 0u);
    // Help > Debugger still opens it; a game loaded then is started with Go.
    headless::choose_menu(main_window, CMD_DEBUGGER);
    ASSERT_TRUE(debugger_open);
    EXPECT_FALSE(debugger_running);
    const std::string path = write_test_cartridge("varnel_autorun.ngc");
    ASSERT_TRUE(open_game(path));
    EXPECT_TRUE(debugger_running);

    // Without --run the setting does the same, and the menu item switches it.
    ASSERT_TRUE(restart());
    EXPECT_TRUE(debugger_open);
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_AUTORUN));
    headless::choose_menu(main_window, CMD_AUTORUN);
    EXPECT_EQ(autorun, 1);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_AUTORUN));
    ASSERT_TRUE(restart()); // saved at exit, loaded again
    EXPECT_FALSE(debugger_open);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_AUTORUN));
    std::remove(path.c_str());
}

TEST_F(Player, ZoomOptionAndFullScreenFromTheCommandLine)
{
    StartOptions options;
    options.zoom = 3;
    options.full_screen = true;
    ASSERT_TRUE(restart("", options));
    EXPECT_EQ(zoom, 3);
    EXPECT_TRUE(platform::is_full_screen(main_window));
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_FULL_SCREEN));
}

struct TargetCase {
    int width, height;
    platform::Rect target; // relative to the client's corner
};

TEST(PictureTarget, ZoomSizesFillTheAreaOtherSizesScaleByWholeFactorsCentred)
{
    const TargetCase cases[] = {
        {164, 156, {0, 0, 164, 156}},          // zoom 1: as it always was
        {484, 460, {0, 0, 484, 460}},          // zoom 3
        {400, 156, {118, 0, 282, 156}},        // wider: x1, centred
        {500, 500, {4, 16, 496, 484}},         // x3
        {1024, 768, {102, -6, 922, 774}},      // full screen on 1024 x 768: x5, the black border cut
        {100, 100, {-32, -28, 132, 128}},      // smaller than zoom 1: still x1
    };
    for (const TargetCase& c : cases) {
        const platform::Rect client{50, 60, 50 + c.width, 60 + c.height};
        const platform::Rect t = picture_target(client);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(t.left - 50, c.target.left);
        EXPECT_EQ(t.top - 60, c.target.top);
        EXPECT_EQ(t.right - 50, c.target.right);
        EXPECT_EQ(t.bottom - 60, c.target.bottom);
        // A whole factor of the 164 x 156 image whenever it is not a zoom's own size.
        EXPECT_TRUE(t.width() == c.width || t.width() % STAGING_WIDTH == 0);
    }
}

TEST_F(Player, AltEnterSwitchesFullScreenEscapeLeavesItAndTheWindowResizesFreely)
{
    const platform::Rect before = platform::window_rect(main_window);
    headless::press_key(KEY_ALT_LEFT);
    headless::press_key(KEY_RETURN);
    headless::release_key(KEY_RETURN);
    headless::release_key(KEY_ALT_LEFT);
    ASSERT_TRUE(platform::is_full_screen(main_window));
    EXPECT_EQ(main_client_rect.width(), 1024);
    EXPECT_EQ(main_client_rect.height(), 768);
    // The picture: five times over, centred on black.
    EXPECT_EQ(headless::last_copy().target.width(), 5 * STAGING_WIDTH);
    EXPECT_EQ(headless::last_copy().target.left, (1024 - 5 * STAGING_WIDTH) / 2);
    // Return without Alt is only a game key; Escape leaves.
    headless::press_key(KEY_RETURN);
    EXPECT_TRUE(platform::is_full_screen(main_window));
    headless::press_key(KEY_ESCAPE);
    EXPECT_FALSE(platform::is_full_screen(main_window));
    EXPECT_EQ(platform::window_rect(main_window).width(), before.width());
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_FULL_SCREEN));
    // Escape outside full screen does nothing; the menu item switches too.
    headless::press_key(KEY_ESCAPE);
    EXPECT_FALSE(platform::is_full_screen(main_window));
    headless::choose_menu(main_window, CMD_FULL_SCREEN);
    EXPECT_TRUE(platform::is_full_screen(main_window));
    headless::choose_menu(main_window, CMD_FULL_SCREEN);
    EXPECT_FALSE(platform::is_full_screen(main_window));

    // The user's resizing: drawn again at once, at a whole factor.
    const platform::FrameMetrics m = platform::frame_metrics();
    const int copies = headless::copy_count();
    headless::resize_by_user(main_window, 400 + 2 * m.frame_x, 350 + 2 * m.frame_y + m.caption + m.menu);
    EXPECT_EQ(headless::copy_count(), copies + 1);
    EXPECT_EQ(headless::last_copy().target.width(), 2 * STAGING_WIDTH);
    EXPECT_EQ(headless::last_copy().target.height(), 2 * STAGING_HEIGHT);
    // A zoom item sets the exact size again.
    headless::choose_menu(main_window, CMD_ZOOM_2);
    EXPECT_EQ(main_client_rect.width(), 324);
    EXPECT_EQ(headless::last_copy().target.width(), 324);
}

TEST(RecentGames, NewestFirstOnceEachAtMostEight)
{
    for (std::string& r : recent_games) r.clear();
    for (int i = 1; i <= 10; ++i) remember_recent_game("/games/" + std::to_string(i) + ".ngc");
    EXPECT_EQ(recent_games[0], "/games/10.ngc");
    EXPECT_EQ(recent_games[7], "/games/3.ngc");
    remember_recent_game("/games/5.ngc"); // moves up, nothing lost
    EXPECT_EQ(recent_games[0], "/games/5.ngc");
    EXPECT_EQ(recent_games[1], "/games/10.ngc");
    EXPECT_EQ(recent_games[7], "/games/3.ngc");
    remember_recent_game("/games/./x/../7.ngc"); // the same file written another way
    EXPECT_EQ(recent_games[0], "/games/7.ngc");
    EXPECT_EQ(recent_games[7], "/games/3.ngc");
    forget_recent_game("/games/10.ngc");
    EXPECT_EQ(recent_games[2], "/games/9.ngc");
    EXPECT_EQ(recent_games[7], "");
    // A stored list with gaps and repeats closes up.
    for (std::string& r : recent_games) r.clear();
    recent_games[1] = "/a.ngc";
    recent_games[3] = "/b&c.ngc";
    recent_games[5] = "/a.ngc";
    tidy_recent_games();
    EXPECT_EQ(recent_games[0], "/a.ngc");
    EXPECT_EQ(recent_games[1], "/b&c.ngc");
    EXPECT_EQ(recent_games[2], "");
    EXPECT_EQ(recent_game_menu_text(1), "&2 b&&c.ngc");
    EXPECT_EQ(recent_game_menu_text(2), "");
}

TEST_F(Player, RecentGamesFillTheGameMenuAndAMissingOneIsDroppedWithTheErrorBox)
{
    EXPECT_FALSE(platform::menu_item_visible(main_window, CMD_RECENT_SEPARATOR));
    EXPECT_FALSE(platform::menu_item_visible(main_window, CMD_RECENT_1));
    const std::string path = write_test_cartridge("varnel_recent.ngc");
    headless::choose_file(path);
    headless::choose_menu(main_window, CMD_LOAD_ROM);
    ASSERT_NE(rom_image, nullptr);
    EXPECT_TRUE(platform::menu_item_visible(main_window, CMD_RECENT_SEPARATOR));
    EXPECT_TRUE(platform::menu_item_visible(main_window, CMD_RECENT_1));
    EXPECT_EQ(platform::menu_item_text(main_window, CMD_RECENT_1), "&1 varnel_recent.ngc");
    EXPECT_FALSE(platform::menu_item_visible(main_window, CMD_RECENT_1 + 1));
    // Kept across runs.
    ASSERT_TRUE(restart());
    EXPECT_EQ(platform::menu_item_text(main_window, CMD_RECENT_1), "&1 varnel_recent.ngc");
    headless::choose_menu(main_window, CMD_RECENT_1);
    EXPECT_NE(rom_image, nullptr);
    EXPECT_TRUE(headless::message_boxes().empty());
    // Gone from the disk: the usual error box, and off the list.
    std::remove(path.c_str());
    headless::choose_menu(main_window, CMD_RECENT_1);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Error opening this rom.");
    EXPECT_EQ(recent_games[0], "");
    EXPECT_FALSE(platform::menu_item_visible(main_window, CMD_RECENT_1));
}

TEST_F(Player, ADroppedFileLoadsAsLoadRomDoes)
{
    const std::string path = write_test_cartridge("varnel_drop.ngc");
    headless::drop_file(main_window, path);
    EXPECT_NE(rom_image, nullptr);
    EXPECT_EQ(recent_games[0], fs::absolute(path).lexically_normal().string());
    EXPECT_TRUE(headless::message_boxes().empty());
    const std::string missing = std::string(testing::TempDir()) + "varnel_no_such_file.ngc";
    headless::drop_file(main_window, missing);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Error opening this rom.");
    EXPECT_EQ(rom_image, nullptr);
    std::remove(path.c_str());
}

struct NameCase {
    const char* title;
    const char* name;
};

TEST(Screenshot, NamesTheFileAfterTheGameAndTheTime)
{
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 22;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    const NameCase cases[] = {
        {"PUZZLE LINK ", "PUZZLE_LINK-20261222-090507.png"},
        {"  A/B:C*", "A_B_C-20261222-090507.png"},
        {"v1.2-beta", "v1.2-beta-20261222-090507.png"},
        {"..", "Varnel-20261222-090507.png"},
        {"", "Varnel-20261222-090507.png"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(screenshot_file_name(c.title, when), c.name) << c.title;
}

TEST_F(Player, F12WritesThePictureIntoThePicturesFolder)
{
    const std::string pictures = temp_folder("pictures");
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    EXPECT_EQ(default_screenshot_folder(), pictures + "/Varnel");
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 1;
    headless::set_local_time(when);
    frame_buffer[0] = 0x00FF0000;
    headless::press_key(KEY_SCREENSHOT);
    headless::press_key(KEY_SCREENSHOT); // the same second: a name of its own
    const fs::path first = fs::path(pictures) / "Varnel" / "Varnel-20260101-000000.png";
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(fs::path(pictures) / "Varnel" / "Varnel-20260101-000000-2.png"));
    EXPECT_GT(fs::file_size(first), 100u);
    // The chosen folder wins over the default one.
    screenshot_dir = temp_folder("shots");
    std::string path;
    ASSERT_TRUE(take_screenshot(path));
    EXPECT_EQ(fs::path(path).parent_path().string(), screenshot_dir);
    // A folder that cannot be made: an error box, no crash.
    screenshot_dir = first.string() + "/inside_a_file";
    EXPECT_FALSE(take_screenshot(path));
    EXPECT_EQ(headless::message_boxes().size(), 1u);
    screenshot_dir.clear();
    unsetenv("XDG_PICTURES_DIR");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(default_screenshot_folder(), std::string(home) + "/Pictures/Varnel");
    }
}

TEST_F(Player, PathsDialogSetsTheThreeFoldersOnOkOnly)
{
    headless::choose_menu(main_window, CMD_PATHS);
    platform::Window w = headless::find_dialog(DIALOG_PATHS);
    ASSERT_NE(w, platform::NO_WINDOW);
    headless::type_text(w, IDC_PATH_SAVES, " /saves ");
    headless::type_text(w, IDC_PATH_STATES, "/states");
    headless::type_text(w, IDC_PATH_SCREENSHOTS, "/shots");
    headless::click(w, IDC_PATHS_CANCEL);
    EXPECT_EQ(save_dir, "");
    headless::choose_menu(main_window, CMD_PATHS);
    w = headless::find_dialog(DIALOG_PATHS);
    headless::type_text(w, IDC_PATH_SAVES, " /saves ");
    headless::type_text(w, IDC_PATH_STATES, "/states");
    headless::type_text(w, IDC_PATH_SCREENSHOTS, "/shots");
    headless::click(w, IDC_PATHS_OK);
    EXPECT_EQ(headless::find_dialog(DIALOG_PATHS), platform::NO_WINDOW);
    EXPECT_EQ(save_dir, "/saves");
    EXPECT_EQ(state_dir, "/states");
    EXPECT_EQ(screenshot_dir, "/shots");
    // Shown again as set; saved at exit.
    headless::choose_menu(main_window, CMD_PATHS);
    w = headless::find_dialog(DIALOG_PATHS);
    EXPECT_EQ(platform::control_text(w, IDC_PATH_STATES), "/states");
    headless::close_box(w);
    stop();
    std::string stored;
    ASSERT_TRUE(headless::stored_text("screenshot_dir", stored));
    EXPECT_EQ(stored, "/shots");
}

TEST_F(Player, PathsBrowseFillsTheBoxWithTheChosenFolder)
{
    struct Row {
        int edit, browse, default_text;
        std::string* setting;
    };
    const Row rows[] = {{IDC_PATH_SAVES, IDC_PATH_SAVES_BROWSE, IDC_PATH_SAVES_DEFAULT, &save_dir},
                        {IDC_PATH_STATES, IDC_PATH_STATES_BROWSE, IDC_PATH_STATES_DEFAULT, &state_dir},
                        {IDC_PATH_SCREENSHOTS, IDC_PATH_SCREENSHOTS_BROWSE, IDC_PATH_SCREENSHOTS_DEFAULT,
                         &screenshot_dir}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        headless::choose_menu(main_window, CMD_PATHS);
        const platform::Window w = headless::find_dialog(DIALOG_PATHS);
        ASSERT_NE(w, platform::NO_WINDOW);
        // An empty box: the chooser starts in the default folder; cancelling keeps the box.
        const int before = headless::folder_dialog_count();
        headless::click(w, row.browse);
        ASSERT_EQ(headless::folder_dialog_count(), before + 1);
        EXPECT_EQ("Empty: " + headless::last_folder_request().initial_folder,
                  platform::control_text(w, row.default_text));
        EXPECT_EQ(platform::control_text(w, row.edit), "");
        // A chosen folder fills the box (and only this one); the next chooser starts there.
        headless::choose_folder("/picked/" + std::to_string(row.edit));
        headless::click(w, row.browse);
        EXPECT_EQ(platform::control_text(w, row.edit), "/picked/" + std::to_string(row.edit));
        for (const Row& other : rows)
            if (other.edit != row.edit) {
                EXPECT_EQ(platform::control_text(w, other.edit), "");
            }
        headless::click(w, row.browse);
        EXPECT_EQ(headless::last_folder_request().initial_folder, "/picked/" + std::to_string(row.edit));
        EXPECT_EQ(*row.setting, ""); // taken only by OK
        headless::click(w, IDC_PATHS_OK);
        EXPECT_EQ(*row.setting, "/picked/" + std::to_string(row.edit));
        row.setting->clear();
    }
}

// A mnemonic used twice in one popup only moves between the two items instead of choosing one.
// "Apply &Cheats..." keeps its long-standing text, which shares C with "&Controls...".
TEST(PlayerMenu, NoTwoItemsOfAPopupShareAMnemonic)
{
    const std::string kept_as_given = "Apply &Cheats...";
    const MenuTemplate* menu = find_menu_template(MENU_MAIN);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> levels(1); // the mnemonics seen in each open popup
    for (int i = 0; i < menu->item_count; ++i) {
        const MenuItemTemplate& item = menu->items[i];
        if (item.kind == MenuItemKind::End) {
            levels.pop_back();
            ASSERT_FALSE(levels.empty()) << i;
            continue;
        }
        const std::string text = item.text;
        const size_t mark = text.find('&');
        if (mark != std::string::npos && mark + 1 < text.size() && text != kept_as_given) {
            const char letter = char(std::tolower(static_cast<unsigned char>(text[mark + 1])));
            EXPECT_EQ(levels.back().find(letter), std::string::npos) << text;
            levels.back() += letter;
        }
        if (item.kind == MenuItemKind::Popup) levels.emplace_back();
    }
}

struct TitleCase {
    const char* loader_title;
    int speed;
    bool fast;
    int width;
    const char* shown;
};

TEST(WindowTitle, ShowsTheSpeedAndKeepsTheGamesNameInANarrowWindow)
{
    const TitleCase cases[] = {
        {"Varnel (Debug)", -1, false, 164, "Varnel (Debug)"},
        {"Varnel (Debug)", 100, false, 164, "Varnel (Debug) - 100%"},
        {"Varnel (Debug) - PUZZLE LINK ", -1, false, 164, "PUZZLE LINK"},
        {"Varnel (Debug) - PUZZLE LINK ", 98, false, 164, "PUZZLE LINK 98%"},
        {"Varnel (Debug) - PUZZLE LINK ", 98, false, 484, "Varnel (Debug) - PUZZLE LINK - 98%"},
        {"Varnel (Debug) - PUZZLE LINK ", 412, true, 484, "Varnel (Debug) - PUZZLE LINK - >> 412%"},
        {"Varnel (Debug) -             ", 100, false, 164, "Varnel 100%"},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(compose_window_title(c.loader_title, c.speed, c.fast, c.width), c.shown) << c.loader_title;
}

TEST_F(Player, TheTitleShowsTheSpeedOnceASecondWhileRunning)
{
    close_debugger();
    throttle = 1;
    for (uint64_t t = 100000; t <= 2500000; t += 100000) headless::queue_event_at(t, [] {});
    std::string title_at_end;
    headless::queue_event_at(2500000, [&] { title_at_end = platform::window_title(main_window); });
    headless::queue_event_at(2500000, exit_program);
    run_host_loop();
    // Held to the console's speed: 100% within the pacing's slack.
    EXPECT_NEAR(shown_speed_percent, 100, 3);
    EXPECT_EQ(title_at_end, "Varnel (Debug) - " + std::to_string(shown_speed_percent) + "%");
    // Stopped (the loop looks before it waits): the speed leaves the title.
    sample_speed(platform::time_us(), total_cycles, false);
    EXPECT_EQ(platform::window_title(main_window), "Varnel (Debug)");
}

// Which frames are drawn meanwhile: tests/host/test_host_loop.cpp.
TEST_F(Player, FastForwardRunsUnpacedWhileItsKeyIsHeld)
{
    close_debugger();
    throttle = 1;
    headless::press_key(uint8_t(key_fast));
    EXPECT_TRUE(fast_forwarding);
    // Paced, a run over no time does nothing much; fast-forward runs frames
    // without the clock moving.
    for (int i = 0; i < 50; ++i) headless::queue_event([] {});
    headless::queue_event(exit_program);
    run_host_loop();
    EXPECT_GT(total_cycles, 5 * 200 * 516u);
    EXPECT_EQ(platform::time_us(), 0u);
    headless::release_key(uint8_t(key_fast));
    EXPECT_FALSE(fast_forwarding);
    // Going to the background lets go of it too.
    headless::press_key(uint8_t(key_fast));
    headless::set_active(false);
    EXPECT_FALSE(fast_forwarding);
}

TEST_F(Player, PauseWhenInactiveHoldsTheGameOnlyWhenSwitchedOn)
{
    close_debugger();
    headless::set_active(false);
    EXPECT_TRUE(host_can_step());
    headless::choose_menu(main_window, CMD_PAUSE_UNFOCUSED);
    EXPECT_EQ(pause_unfocused, 1);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_PAUSE_UNFOCUSED));
    headless::set_active(false);
    EXPECT_FALSE(host_can_step());
    headless::set_active(true);
    EXPECT_TRUE(host_can_step());
    headless::set_active(false);
    headless::choose_menu(main_window, CMD_PAUSE_UNFOCUSED); // switched off: runs again
    EXPECT_TRUE(host_can_step());
}

TEST_F(Player, AControllerPluggedInWhileRunningWorksAtOnceAndIsListedByName)
{
    uint32_t tick = 1000;
    auto poll = [&] {
        tick += 25;
        headless::set_tick_count(tick);
        return read_byte(0x6F82);
    };
    poll();
    EXPECT_EQ(joystick_button_count(), -1);
    headless::attach_controller(11, "Test Game Controller");
    platform::ControllerState state;
    state.buttons[0] = 0x80; // A
    state.x = 500;
    headless::set_controller_state(state);
    EXPECT_EQ(poll(), 0x18); // Right and A
    EXPECT_EQ(joystick_button_count(), 11);
    headless::choose_menu(main_window, CMD_CONTROLS);
    const platform::Window w = headless::find_dialog(DIALOG_CONTROLS);
    ASSERT_NE(w, platform::NO_WINDOW);
    EXPECT_EQ(platform::control_text(w, IDC_CONTROLLER_NAME), "Controller: Test Game Controller");
    EXPECT_EQ(platform::list_line(w, IDC_JOY_A, 0), "A");
    EXPECT_EQ(platform::list_line(w, IDC_JOY_A, 4), "Button 5");
    // The fast-forward key is one of the bindings.
    EXPECT_EQ(platform::list_line(w, IDC_KEY_FAST, platform::list_current(w, IDC_KEY_FAST)), "Space");
    headless::choose_list_line(w, IDC_KEY_FAST, 8); // Backspace
    EXPECT_EQ(key_fast, 14);
    headless::click(w, IDC_CANCEL);
    // Pulled out: released, and the dialog says so.
    headless::attach_controller(-1);
    EXPECT_EQ(poll(), 0x00);
    headless::choose_menu(main_window, CMD_CONTROLS);
    EXPECT_EQ(platform::control_text(headless::find_dialog(DIALOG_CONTROLS), IDC_CONTROLLER_NAME), "No controller");
}

TEST_F(Player, TheOpenControlsDialogFollowsAControllerPluggedInAndOut)
{
    headless::set_time_us(1'000'000);
    headless::choose_menu(main_window, CMD_CONTROLS);
    const platform::Window w = headless::find_dialog(DIALOG_CONTROLS);
    ASSERT_NE(w, platform::NO_WINDOW);
    EXPECT_EQ(platform::control_text(w, IDC_CONTROLLER_NAME), "No controller");
    EXPECT_FALSE(platform::control_enabled(w, IDC_JOY_A));
    headless::choose_list_line(w, IDC_KEY_A, 3);
    const int key_a_line = platform::list_current(w, IDC_KEY_A);

    // The dialog is modal, so the game loop does not run: the dialog's own timer finds the change.
    auto let_a_second_pass = [] {
        headless::set_time_us(platform::time_us() + 1'000'000);
        platform::process_events();
    };
    button_b = 2;
    headless::attach_controller(11, "Test Game Controller");
    let_a_second_pass();
    EXPECT_EQ(platform::control_text(w, IDC_CONTROLLER_NAME), "Controller: Test Game Controller");
    EXPECT_EQ(joystick_button_count(), 11); // the game's input took it too
    for (int id : {IDC_JOY_A, IDC_JOY_B, IDC_JOY_OPTION}) {
        EXPECT_TRUE(platform::control_enabled(w, id));
        EXPECT_EQ(platform::list_count(w, id), 11);
    }
    EXPECT_EQ(platform::list_line(w, IDC_JOY_A, platform::list_current(w, IDC_JOY_A)), "A");
    EXPECT_EQ(platform::list_line(w, IDC_JOY_B, platform::list_current(w, IDC_JOY_B)), "X");
    EXPECT_EQ(platform::list_current(w, IDC_KEY_A), key_a_line); // the key lists are left alone
    headless::choose_list_line(w, IDC_JOY_OPTION, 6);
    EXPECT_EQ(button_o, 6);

    // Another controller in its place, then none.
    headless::attach_controller(4, "Other Pad");
    let_a_second_pass();
    EXPECT_EQ(platform::control_text(w, IDC_CONTROLLER_NAME), "Controller: Other Pad");
    EXPECT_EQ(platform::list_count(w, IDC_JOY_A), 4);
    EXPECT_EQ(platform::list_line(w, IDC_JOY_A, 0), "Button 1");
    headless::attach_controller(-1);
    let_a_second_pass();
    EXPECT_EQ(platform::control_text(w, IDC_CONTROLLER_NAME), "No controller");
    EXPECT_EQ(platform::list_count(w, IDC_JOY_A), 0);
    EXPECT_FALSE(platform::control_enabled(w, IDC_JOY_A));
    EXPECT_EQ(joystick_button_count(), -1);
    headless::click(w, IDC_CANCEL);
    EXPECT_EQ(headless::find_dialog(DIALOG_CONTROLS), platform::NO_WINDOW);
}

} // namespace
