// Help > Debugger Windows: each item brings up one of the debugger's windows,
// opening the debugger window first when it is closed.
#include "tests/host/desktop_fixture.h"

#include "debugger/code_viewer.h"
#include "debugger/debugger_control.h"
#include "debugger/memory_viewer.h"
#include "debugger/register_viewer.h"
#include "debugger/video_viewer.h"
#include "host/main_window.h"
#include "resources/menus.h"

namespace {

using DebuggerWindowsMenu = DesktopTest;

TEST_F(DebuggerWindowsMenu, EachItemOpensItsWindowAndBringsItToTheFront)
{
    struct Case {
        int command;
        const bool* open;
        const platform::Window* window;
    };
    const Case cases[] = {
        {CMD_SHOW_DEBUGGER, &debugger_open, &debugger_window},
        {CMD_SHOW_CODE, &code_viewer_open, &code_viewer_window},
        {CMD_SHOW_MEMORY, &memory_viewer_open, &memory_viewer_window},
        {CMD_SHOW_REGISTERS, &register_viewer_open, &register_viewer_window},
        {CMD_SHOW_VIDEO, &video_viewer_open, &video_viewer_window},
    };
    for (const Case& c : cases) {
        close_debugger();
        headless::choose_menu(main_window, c.command);
        EXPECT_TRUE(debugger_open) << c.command;
        ASSERT_TRUE(*c.open) << c.command;
        EXPECT_EQ(headless::focused_window(), *c.window) << c.command;
        // Chosen again while open: still open (not toggled), in front again.
        platform::set_focus(main_window);
        headless::choose_menu(main_window, c.command);
        EXPECT_TRUE(*c.open) << c.command;
        EXPECT_EQ(headless::focused_window(), *c.window) << c.command;
    }
}

} // namespace
