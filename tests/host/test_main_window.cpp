/*
 * Drives the desktop program's main window through the headless platform: menu choices, drags,
 * closes and restarts go in, and the window, menu marks, log, message boxes and stored settings
 * are read back. The tests share the program's own globals, such as zoom, paused, dir and
 * mainview_x. Settings make a round trip: they are read at start, kept in those globals while the
 * program runs and written back by stop(). Values planted for the next start therefore go in after
 * stop(), unless writing is blocked. Choosing Exit only posts the quit message; the windows go
 * when the program is stopped.
 */
#include "tests/host/desktop_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/desktop.h"
#include "cartridge/rom.h"
#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/message_log.h"
#include "host/display.h"
#include "host/host_loop.h"
#include "host/main_window.h"
#include "host/window_layout.h"
#include "memory/memory.h"
#include "resources/debugger_dialog.h"
#include "resources/dialogs.h"
#include "resources/host_dialogs.h"
#include "resources/images.h"
#include "resources/menus.h"

namespace {

using MainWindow = DesktopTest;
using headless::MessageBoxRecord;

// Where the first start puts the windows on the fixture's 1024 x 768 screen.
WindowLayout first_start_layout() { return layout_windows(1024, 768, current_window_sizes(1)); }

bool overlap(const platform::Rect& a, const platform::Rect& b)
{
    // The comparisons are strict, so windows that only share an edge do not overlap: with a from 0
    // to 100 and b from 100 to 200, b.left < a.right is false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<std::string> log_lines()
{
    // Lines come in list order, index 0 being the top of the log. The text is read from the
    // debugger window's list, so that window has to be open.
    std::vector<std::string> lines;
    for (int i = 0; i < platform::list_count(debugger_window, IDC_MESSAGE_LOG); ++i)
        lines.push_back(platform::list_line(debugger_window, IDC_MESSAGE_LOG, i));
    return lines;
}

TEST_F(MainWindow, FirstRunAtZoomOne)
{
    const platform::FrameMetrics m = platform::frame_metrics();
    const platform::Rect outer = platform::window_rect(main_window);
    // The client area is the 160 x 152 picture times the zoom, plus 4 pixels for the black border,
    // and the frame, caption and menu come on top of that. At zoom 1 the client is 164 x 156.
    EXPECT_EQ(outer.width(), 160 + 2 * m.frame_x + 4);
    EXPECT_EQ(outer.height(), 152 + 2 * m.frame_y + m.caption + m.menu + 4);
    EXPECT_EQ(outer.left, first_start_layout().main.x);
    EXPECT_EQ(outer.top, first_start_layout().main.y);
    EXPECT_EQ(main_client_rect.width(), 164);
    EXPECT_EQ(main_client_rect.height(), 156);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_ZOOM_1));
    for (int id : {CMD_ZOOM_2, CMD_ZOOM_3, CMD_ZOOM_4}) EXPECT_FALSE(platform::menu_item_checked(main_window, id));
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_PAUSE));
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_LIMIT_SPEED));
    // Sound on at 44 kHz.
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_MUTE));
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_SOUND_44KHZ));
    EXPECT_FALSE(platform::menu_item_enabled(main_window, CMD_UNLOAD_ROM));
    EXPECT_EQ(platform::window_title(main_window), "Varnel (Debug)");
    EXPECT_EQ(headless::window_icon(main_window), IMAGE_ICON);
    EXPECT_TRUE(headless::window_visible(main_window));
    // The debugger window is open beside it, owned by it, at its stored place.
    ASSERT_TRUE(debugger_open);
    EXPECT_EQ(headless::window_owner(debugger_window), main_window);
    int x = 0, y = 0;
    platform::window_position(debugger_window, x, y);
    EXPECT_EQ(x, first_start_layout().debugger.x);
    EXPECT_EQ(y, first_start_layout().debugger.y);
    // Side by side: the debugger leaves the game window free.
    EXPECT_FALSE(overlap(platform::window_rect(debugger_window), outer));
    EXPECT_GT(x, outer.left);
    EXPECT_FALSE(debugger_running);
    EXPECT_EQ(paused, 0);
    EXPECT_TRUE(headless::message_boxes().empty());
}

TEST_F(MainWindow, StartsAtTheStoredZoomAndPosition)
{
    // stop() writes the running program's settings, so the numbers are stored after it; stored
    // earlier, they would be overwritten.
    stop();
    headless::store_number("zoom", 2);
    headless::store_number("mainview_x", 100);
    headless::store_number("mainview_y", 50);
    ASSERT_TRUE(restart());
    EXPECT_EQ(platform::window_rect(main_window).left, 100);
    EXPECT_EQ(platform::window_rect(main_window).top, 50);
    // 2 * 160 + 4 is 324 and 2 * 152 + 4 is 308: the border's 4 pixels are not multiplied by the
    // zoom.
    EXPECT_EQ(main_client_rect.width(), 324);
    EXPECT_EQ(main_client_rect.height(), 308);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_ZOOM_2));
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_ZOOM_1));
}

TEST_F(MainWindow, ZoomResizesTheClientAreaInPlaceAndRepaints)
{
    const platform::Rect before = platform::window_rect(main_window);
    const int copies = headless::copy_count();
    headless::choose_menu(main_window, CMD_ZOOM_3);
    EXPECT_EQ(zoom, 3);
    EXPECT_EQ(main_client_rect.width(), 484);
    EXPECT_EQ(main_client_rect.height(), 460);
    EXPECT_EQ(platform::window_rect(main_window).left, before.left);
    EXPECT_EQ(platform::window_rect(main_window).top, before.top);
    // The zoom command itself has to copy the picture again, as no frame is being emulated here to
    // do it.
    EXPECT_GT(headless::copy_count(), copies);
    EXPECT_EQ(headless::last_copy().target.width(), 484);
    EXPECT_EQ(headless::last_copy().target.left, main_client_rect.left);
    // The command is computed from the zoom, so the four CMD_ZOOM ids must stay consecutive and in
    // rising order. For n = 3 it is CMD_ZOOM_1 + 2, the one item that may be marked.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(platform::menu_item_checked(main_window, CMD_ZOOM_1 + n - 1), n == 3);
    headless::choose_menu(main_window, CMD_ZOOM_4);
    EXPECT_EQ(main_client_rect.width(), 644);
    EXPECT_EQ(main_client_rect.height(), 612);
}

TEST_F(MainWindow, MovingTheWindowMovesTheClientRectangle)
{
    headless::drag_window(main_window, 300, 200);
    const platform::FrameMetrics m = platform::frame_metrics();
    // The drag sets the outer corner, while main_client_rect holds the client area in screen
    // coordinates. It is the target of each picture copy, so it has to follow the move or the
    // picture would land at the old place.
    EXPECT_EQ(main_client_rect.left, 300 + m.frame_x);
    EXPECT_EQ(main_client_rect.top, 200 + m.frame_y + m.caption + m.menu);
    headless::paint(main_window);
    EXPECT_EQ(headless::last_copy().target.left, 300 + m.frame_x);
}

TEST_F(MainWindow, PauseTwiceReturnsToRunning)
{
    headless::choose_menu(main_window, CMD_PAUSE);
    EXPECT_EQ(paused, 1);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_PAUSE));
    // The pause flag is what keeps the host loop from stepping the machine; the menu mark alone
    // would not.
    EXPECT_FALSE(host_can_step());
    // Commands still work while paused.
    headless::choose_menu(main_window, CMD_ZOOM_2);
    EXPECT_EQ(zoom, 2);
    headless::choose_menu(main_window, CMD_PAUSE);
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_PAUSE));
}

TEST_F(MainWindow, ResetLogsAndResets)
{
    // A marker byte in RAM: a reset clears it to 0, so its value tells whether one took place.
    // Other tests below use it the same way.
    internal_ram[0x4000] = 0x55;
    // Emptied first, so that indexes 0 and 1 below are lines written by this reset and not by the
    // start.
    clear_debug_log();
    headless::choose_menu(main_window, CMD_RESET);
    EXPECT_EQ(internal_ram[0x4000], 0);
    const auto lines = log_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Reset, emulation stopped.");
    EXPECT_EQ(lines[1], "Resetting...");
}

TEST_F(MainWindow, UnloadWithoutARomDoesNothing)
{
    internal_ram[0x4000] = 0x55;
    clear_debug_log();
    platform::set_window_title(main_window, "changed");
    // The menu item is disabled without a cartridge, so the command is sent straight to the window
    // to reach its handler.
    headless::send_command(main_window, CMD_UNLOAD_ROM);
    EXPECT_EQ(internal_ram[0x4000], 0x55);
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(platform::window_title(main_window), "changed");
}

TEST_F(MainWindow, UnloadReturnsToTheBios)
{
    // A game in place as the loader leaves one.
    rom_image = static_cast<uint8_t*>(std::calloc(ROM_BUFFER_SIZE, 1));
    // The size is 512 KiB; the buffer itself is allocated at the full ROM_BUFFER_SIZE.
    rom_size = 0x80000;
    platform::enable_menu_item(main_window, CMD_UNLOAD_ROM, true);
    platform::set_window_title(main_window, "GAME");
    internal_ram[0x4000] = 0x55;
    headless::choose_menu(main_window, CMD_UNLOAD_ROM);
    EXPECT_EQ(rom_image, nullptr);
    EXPECT_EQ(internal_ram[0x4000], 0);
    // The program counter after a reset with no cartridge in place. With the test cartridge
    // loaded, a reset ends at 0x200040 instead.
    EXPECT_EQ(regs.PC, 0xFFFFFEu);
    // The whole list is compared, so the reset done by an unload must not leave the lines that the
    // Reset command writes.
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"Game removed. Returning to bios..."}));
    EXPECT_EQ(platform::window_title(main_window), "Varnel (Debug)");
    EXPECT_FALSE(platform::menu_item_enabled(main_window, CMD_UNLOAD_ROM));
}

TEST_F(MainWindow, LoadRomAsksWithTheRomFilterInTheStoredFolder)
{
    // The dialog has to open in whatever folder dir holds at that moment. No file has been chosen
    // for the headless dialog, so it ends as cancelled and dir must keep this value.
    dir = "/srv/roms";
    headless::choose_menu(main_window, CMD_LOAD_ROM);
    ASSERT_EQ(headless::open_file_dialog_count(), 1);
    const platform::OpenFileRequest& r = headless::last_open_file_request();
    EXPECT_EQ(r.title, "Open Rom...");
    EXPECT_EQ(r.filter_name, "Rom Files (*.ngp,*.ngc,*.npc,*.zip)");
    EXPECT_EQ(r.patterns, "*.ngp;*.ngc;*.npc;*.zip");
    EXPECT_EQ(r.initial_folder, "/srv/roms");
    // Cancelled: nothing else happens.
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_EQ(dir, "/srv/roms");
}

TEST_F(MainWindow, AFailedLoadSaysSoAndDoesNotReset)
{
    internal_ram[0x4000] = 0x55;
    headless::choose_file("/nonexistent/game.ngc");
    headless::choose_menu(main_window, CMD_LOAD_ROM);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    const MessageBoxRecord& box = headless::message_boxes()[0];
    EXPECT_EQ(box.text, "Error opening this rom.");
    EXPECT_EQ(box.caption, "Varnel (Debug)");
    EXPECT_EQ(box.kind, platform::MESSAGE_ERROR);
    EXPECT_EQ(box.owner, main_window);
    // The marker survives: the load is tried before the reset, and a failure leaves the machine as
    // it was.
    EXPECT_EQ(internal_ram[0x4000], 0x55);
    EXPECT_FALSE(platform::menu_item_enabled(main_window, CMD_UNLOAD_ROM));
}

TEST_F(MainWindow, ASuccessfulLoadResetsIntoTheGameAndRemembersItsFolder)
{
    const std::string path = write_test_cartridge("varnel_load_test.ngc");
    headless::choose_file(path);
    headless::choose_menu(main_window, CMD_LOAD_ROM);
    if (!rom_image) {
        // The file is removed on this path too, since the skip leaves the test at once.
        std::remove(path.c_str());
        GTEST_SKIP() << "the ROM loader does not load files in this build";
    }
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_TRUE(platform::menu_item_enabled(main_window, CMD_UNLOAD_ROM));
    EXPECT_EQ(regs.PC, 0x200040u);
    // The folder of the opened file becomes the starting folder of the next Open dialog.
    EXPECT_EQ(dir, std::filesystem::path(path).parent_path().string());
    std::remove(path.c_str());
}

TEST_F(MainWindow, CommandLineOfFiveCharactersOrMoreIsLoaded)
{
    const std::string path = write_test_cartridge("a.ngp");
    const auto old_cwd = std::filesystem::current_path();
    // The name has to be exactly five characters long, which leaves no room for a path, so the
    // test moves into the cartridge's folder. "a.ngp" has five characters and is loaded; "a.ng"
    // has four and is ignored.
    std::filesystem::current_path(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(restart("a.ngp"));
    const bool loaded = rom_image != nullptr;
    ASSERT_TRUE(restart("a.ng"));
    const bool short_line_loaded = rom_image != nullptr;
    // Both results are already held in variables, so the folder is restored and the file removed
    // before the skip and the last check.
    std::filesystem::current_path(old_cwd);
    std::remove(path.c_str());
    if (!loaded) GTEST_SKIP() << "the ROM loader does not load files in this build";
    EXPECT_FALSE(short_line_loaded);
    ASSERT_TRUE(restart());
}

TEST_F(MainWindow, ExitRecordsThePositionAndPostsQuit)
{
    headless::drag_window(main_window, 321, 123);
    headless::choose_menu(main_window, CMD_EXIT);
    int code = -1;
    ASSERT_TRUE(platform::quit_posted(code));
    EXPECT_EQ(code, 0);
    // Exit copies the window's place into these globals; the settings file receives them later,
    // when the program is stopped.
    EXPECT_EQ(mainview_x, 321);
    EXPECT_EQ(mainview_y, 123);
    EXPECT_TRUE(platform::window_exists(main_window)); // destroyed only after the loop
}

TEST_F(MainWindow, ClosingWhileMinimisedKeepsTheOldPosition)
{
    headless::drag_window(main_window, 321, 123);
    // A minimised window has no useful place of its own, so closing it leaves the globals alone.
    // The drag is not recorded either, as moving the window does not update them: they still hold
    // the first start's place, not 321 and 123.
    headless::set_minimized(main_window, true);
    headless::close_box(main_window);
    int code = -1;
    EXPECT_TRUE(platform::quit_posted(code));
    EXPECT_EQ(mainview_x, first_start_layout().main.x);
    EXPECT_EQ(mainview_y, first_start_layout().main.y);
}

TEST_F(MainWindow, GrayedCommandsDoNothing)
{
    for (int id : {CMD_MUTE, CMD_SOUND_11KHZ}) {
        headless::choose_menu(main_window, id);
        // Sent directly as well, so that the handler is tested and not just the menu's refusal to
        // choose a grayed item.
        headless::send_command(main_window, id);
    }
    EXPECT_EQ(headless::open_file_dialog_count(), 0);
    EXPECT_TRUE(headless::message_boxes().empty());
    int code = 0;
    EXPECT_FALSE(platform::quit_posted(code));
}

TEST_F(MainWindow, DebuggerCommandClosesAndReopensTheDebugger)
{
    headless::drag_window(debugger_window, 70, 80);
    headless::choose_menu(main_window, CMD_DEBUGGER);
    EXPECT_FALSE(debugger_open);
    EXPECT_EQ(headless::find_dialog(DIALOG_DEBUGGER), platform::NO_WINDOW);
    // Closing the debugger records its place, and opening it again reads it back, so the new
    // window appears at (70, 80).
    EXPECT_EQ(debugview_x, 70);
    EXPECT_EQ(debugview_y, 80);
    headless::choose_menu(main_window, CMD_DEBUGGER);
    EXPECT_TRUE(debugger_open);
    int x = 0, y = 0;
    platform::window_position(debugger_window, x, y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 80);
}

TEST_F(MainWindow, AboutOpensModallyAndClosesOnOkOrCloseBox)
{
    headless::choose_menu(main_window, CMD_ABOUT);
    platform::Window about = headless::find_dialog(DIALOG_ABOUT);
    ASSERT_NE(about, platform::NO_WINDOW);
    EXPECT_EQ(headless::window_owner(about), main_window);
    EXPECT_EQ(platform::window_title(about), "Varnel - About");
    // rfind with position 0 can match only at the start of the text, so this is a prefix test and
    // what follows the first line is free.
    EXPECT_EQ(platform::control_text(about, IDC_ABOUT_TEXT).rfind("Version 0.31 by\n", 0), 0u);
    headless::click(about, IDC_CANCEL);
    EXPECT_EQ(headless::find_dialog(DIALOG_ABOUT), platform::NO_WINDOW);
    EXPECT_EQ(headless::last_dialog_result(), 0);
    headless::choose_menu(main_window, CMD_ABOUT);
    // The second opening makes a new dialog, so it is looked up again and the handle in about is
    // not reused.
    headless::close_box(headless::find_dialog(DIALOG_ABOUT));
    EXPECT_EQ(headless::find_dialog(DIALOG_ABOUT), platform::NO_WINDOW);
}

TEST_F(MainWindow, LimitSpeedTogglesThrottleAndItsMark)
{
    // The limit is on at the first start, so the first choice switches it off.
    headless::choose_menu(main_window, CMD_LIMIT_SPEED);
    EXPECT_EQ(throttle, 0);
    EXPECT_FALSE(platform::menu_item_checked(main_window, CMD_LIMIT_SPEED));
    headless::choose_menu(main_window, CMD_LIMIT_SPEED);
    EXPECT_EQ(throttle, 1);
    EXPECT_TRUE(platform::menu_item_checked(main_window, CMD_LIMIT_SPEED));
}

TEST_F(MainWindow, ShutDownClosesEverythingAndSavesTheSettings)
{
    headless::choose_menu(main_window, CMD_ZOOM_2);
    headless::drag_window(debugger_window, 33, 44);
    // Exit comes before stop(), as in a real run: it records the main window's place, and stop()
    // then closes the windows and writes the settings.
    headless::choose_menu(main_window, CMD_EXIT);
    stop();
    EXPECT_EQ(platform::main_window(), platform::NO_WINDOW);
    EXPECT_EQ(headless::find_dialog(DIALOG_DEBUGGER), platform::NO_WINDOW);
    EXPECT_EQ(headless::live_surface_count(), 0);
    uint32_t v = 0;
    ASSERT_TRUE(headless::stored_number("zoom", v));
    EXPECT_EQ(v, 2u);
    ASSERT_TRUE(headless::stored_number("debugview_x", v));
    EXPECT_EQ(v, 33u);
    ASSERT_TRUE(headless::stored_number("mainview_x", v));
    // The main window was not moved, so the stored place is the one from the first start. Numbers
    // are stored as uint32_t, hence the cast.
    EXPECT_EQ(v, uint32_t(first_start_layout().main.x));
}

TEST_F(MainWindow, AReadOnlySettingsFileIsReportedInTheLogAtStartAndLeftAlone)
{
    headless::store_number("zoom", 2);
    // Both calls come while the first program is still running. Its save at the restart would
    // replace the planted zoom of 2, but is refused, so the new program starts at zoom 2.
    headless::block_settings_write("\"/home/player/.config/Varnel/Varnel.conf\" is read-only");
    testing::internal::CaptureStderr(); // the first start's save, refused
    // The result is checked only after the capture has ended; an assertion that failed in between
    // would leave stderr captured.
    const bool started = restart();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    const std::string line = "The settings will not be saved: \"/home/player/.config/Varnel/Varnel.conf\" is read-only.";
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    headless::choose_menu(main_window, CMD_ZOOM_3);
    testing::internal::CaptureStderr();
    stop();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the settings were not saved"), std::string::npos);
    uint32_t v = 0;
    ASSERT_TRUE(headless::stored_number("zoom", v));
    // The zoom of 3 chosen in between is lost, and the planted number is still the only value in
    // the store.
    EXPECT_EQ(v, 2u);
    EXPECT_EQ(headless::stored_value_count(), 1);
}

TEST_F(MainWindow, AWritableStoreAddsNoLineToTheLog)
{
    ASSERT_TRUE(restart());
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("settings"), std::string::npos) << line;
}

// One way for the start to fail. The lambdas in the table convert to arrange, a plain function
// pointer, only while they capture nothing; messages lists the expected boxes in the order shown.
struct StartupFailure {
    const char* what;
    void (*arrange)();
    std::vector<std::string> messages;
};

TEST_F(MainWindow, StartupFailuresShowTheirMessagesAndEndTheProgram)
{
    stop();
    const StartupFailure cases[] = {
        {"no window", [] { headless::fail_main_window(true); },
         {"An error has occured creating the application window."}},
        {"no display", [] { headless::fail_display(true); }, {"An error has occured initialising DirectDraw."}},
        {"8-bit desktop", [] { headless::set_pixel_format({8, 0, 0, 0}); },
         {"Only 16 or 32 bit colour modes are supported.", "An error has occured initialising DirectDraw."}},
        {"24-bit desktop", [] { headless::set_pixel_format({24, 0xFF0000, 0xFF00, 0xFF}); },
         {"Only 16 or 32 bit colour modes are supported.", "An error has occured initialising DirectDraw."}},
        {"no input device", [] { headless::set_keyboard_available(false); },
         {"An error has occured initialising DirectInput."}},
    };
    for (const StartupFailure& c : cases) {
        // Clears the failure, the message boxes and the written settings of the case before, so
        // that the cases do not mix.
        headless::reset_all();
        c.arrange();
        // The whole program is run here, not just its start. It has to return by itself, and with
        // 0 even though it failed. An unsupported colour depth shows two boxes: first the reason,
        // then the general display error.
        EXPECT_EQ(run_desktop(""), 0) << c.what;
        std::vector<std::string> texts;
        for (const MessageBoxRecord& b : headless::message_boxes()) {
            texts.push_back(b.text);
            EXPECT_EQ(b.caption, "Varnel (Debug)") << c.what;
            EXPECT_EQ(b.kind, platform::MESSAGE_ERROR) << c.what;
        }
        EXPECT_EQ(texts, c.messages) << c.what;
        // The comparison above does not end the test when it fails, so the list is checked for a
        // box before the first one is read.
        if (std::string(c.what) == "no window" && !headless::message_boxes().empty()) {
            EXPECT_EQ(headless::message_boxes()[0].owner, platform::NO_WINDOW); // a box without owner
        }
        // Whatever was created before the failing step has to be gone again, for example the main
        // window when the display fails.
        EXPECT_EQ(platform::main_window(), platform::NO_WINDOW) << c.what;
        EXPECT_EQ(headless::live_surface_count(), 0) << c.what;
        EXPECT_FALSE(debugger_open) << c.what;
        EXPECT_TRUE(headless::written_names().empty()) << c.what; // settings are not saved
    }
}

TEST_F(MainWindow, AControllerAloneIsEnoughInput)
{
    stop();
    headless::reset_all();
    // Without a keyboard or a controller the start fails, as in the table above. Here the
    // controller is attached before the start, and that alone lets it succeed without a message.
    headless::set_keyboard_available(false);
    headless::attach_controller(4);
    EXPECT_TRUE(restart());
    EXPECT_TRUE(headless::message_boxes().empty());
}

} // namespace
