/*
 * Drives the controls dialog by simulated clicks and line choices, then compares its lists with
 * the global key and button bindings. Each test opens the dialog through open_with_controller(),
 * which restarts the program, so bindings set beforehand pass through a shutdown and a new start
 * first. After that, a choice in a list changes the globals directly, and the tests read them
 * without closing the dialog.
 */
#include "tests/host/desktop_fixture.h"

#include <set>

#include "host/controls_dialog.h"
#include "host/input.h"
#include "host/main_window.h"
#include "resources/host_dialogs.h"
#include "resources/menus.h"

namespace {

// All seven lists offer the same rows, so the tests check them in one loop.
const int key_lists[] = {IDC_KEY_UP, IDC_KEY_DOWN, IDC_KEY_LEFT, IDC_KEY_RIGHT, IDC_KEY_A, IDC_KEY_B, IDC_KEY_OPTION};
const int joystick_lists[] = {IDC_JOY_A, IDC_JOY_B, IDC_JOY_OPTION};

class ControlsDialog : public DesktopTest {
protected:
    // Returns the opened dialog. The argument is the number of buttons, or -1 for no controller.
    // The program is stopped before the controller is attached, so the start-up that follows
    // already finds it.
    platform::Window open_with_controller(int buttons)
    {
        stop();
        headless::attach_controller(buttons);
        // EXPECT, because a failing ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(restart());
        headless::choose_menu(main_window, CMD_CONTROLS);
        return headless::find_dialog(DIALOG_CONTROLS);
    }
    // Turns a key code into its list row, which is its index in key_names; code -1 ends that
    // table. A code with no entry gives -1, the same number a list reports for no selection.
    static int key_row(int code)
    {
        for (int i = 0; key_names[i].code != -1; ++i)
            if (key_names[i].code == code) return i;
        return -1;
    }
};

TEST_F(ControlsDialog, FillsTheListsAndSelectsTheBindings)
{
    const platform::Window w = open_with_controller(8);
    ASSERT_NE(w, platform::NO_WINDOW);
    EXPECT_EQ(headless::window_owner(w), main_window);
    EXPECT_EQ(platform::window_title(w), "Varnel - Controls");
    for (int id : joystick_lists) {
        ASSERT_EQ(platform::list_count(w, id), 8);
        EXPECT_EQ(platform::list_line(w, id, 0), "Button 1");
        EXPECT_EQ(platform::list_line(w, id, 7), "Button 8");
        EXPECT_TRUE(platform::control_enabled(w, id));
    }
    // Button bindings count from 0 and the labels from 1: binding 5 selects the row "Button 6".
    EXPECT_EQ(platform::list_current(w, IDC_JOY_A), 0);
    EXPECT_EQ(platform::list_current(w, IDC_JOY_B), 1);
    EXPECT_EQ(platform::list_current(w, IDC_JOY_OPTION), 5);
    for (int id : key_lists) {
        ASSERT_EQ(platform::list_count(w, id), 41);
        EXPECT_EQ(platform::list_line(w, id, 0), "Up");
        EXPECT_EQ(platform::list_line(w, id, 14), "Alt (R)");
        EXPECT_EQ(platform::list_line(w, id, 40), "Z");
    }
    // Looks up the text of the selected row, so the check does not depend on where the key stands
    // in the table.
    EXPECT_EQ(platform::list_line(w, IDC_KEY_UP, platform::list_current(w, IDC_KEY_UP)), "Up");
    EXPECT_EQ(platform::list_line(w, IDC_KEY_RIGHT, platform::list_current(w, IDC_KEY_RIGHT)), "Right");
    EXPECT_EQ(platform::list_line(w, IDC_KEY_A, platform::list_current(w, IDC_KEY_A)), "Z");
    EXPECT_EQ(platform::list_line(w, IDC_KEY_B, platform::list_current(w, IDC_KEY_B)), "X");
    EXPECT_EQ(platform::list_line(w, IDC_KEY_OPTION, platform::list_current(w, IDC_KEY_OPTION)), "Tab");
    EXPECT_FALSE(platform::control_enabled(w, IDC_AUTOFIRE_A));
    EXPECT_FALSE(platform::control_enabled(w, IDC_AUTOFIRE_B));
}

TEST_F(ControlsDialog, WithoutAControllerTheJoystickListsAreDisabledAndEmpty)
{
    const platform::Window w = open_with_controller(-1);
    for (int id : joystick_lists) {
        EXPECT_FALSE(platform::control_enabled(w, id));
        EXPECT_EQ(platform::list_count(w, id), 0);
    }
}

TEST_F(ControlsDialog, ABindingWithoutARowLeavesNoSelection)
{
    key_a = 2; // the "1" key: not offered
    // Four buttons give rows 0-3, so there is no row 20 to select.
    button_b = 20;
    const platform::Window w = open_with_controller(4);
    EXPECT_EQ(platform::list_current(w, IDC_KEY_A), -1);
    EXPECT_EQ(platform::list_current(w, IDC_JOY_B), -1);
}

TEST_F(ControlsDialog, ChoosingALineBindsAtOnce)
{
    const platform::Window w = open_with_controller(8);
    headless::choose_list_line(w, IDC_KEY_A, key_row(57)); // Space
    EXPECT_EQ(key_a, 57);
    headless::choose_list_line(w, IDC_KEY_LEFT, key_row(30));
    EXPECT_EQ(key_l, 30);
    // Row and binding are the same number for buttons; the key lists above need key_row() to
    // convert.
    headless::choose_list_line(w, IDC_JOY_OPTION, 7);
    EXPECT_EQ(button_o, 7);
    // The choice has already been written to the globals, so closing with this button takes
    // nothing back.
    headless::click(w, IDC_CANCEL);
    EXPECT_EQ(headless::find_dialog(DIALOG_CONTROLS), platform::NO_WINDOW);
    EXPECT_EQ(key_a, 57); // no cancel
}

TEST_F(ControlsDialog, DefaultAsksAndRestoresOnYes)
{
    const platform::Window w = open_with_controller(8);
    // Set behind the dialog's back: its lists still show the old choices until Default fills them
    // again.
    key_u = 57;
    button_a = 3;
    // The answer is queued first because the box is asked and answered within the click.
    headless::answer_next_message_box(platform::ANSWER_YES);
    headless::click(w, IDC_DEFAULT);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    const headless::MessageBoxRecord& box = headless::message_boxes()[0];
    EXPECT_EQ(box.text, "Are you sure you want to revert to the default control setup?");
    EXPECT_EQ(box.caption, "Varnel (Debug)");
    EXPECT_EQ(box.kind, platform::MESSAGE_QUESTION_YES_NO);
    EXPECT_EQ(key_u, 200);
    EXPECT_EQ(button_a, 0);
    EXPECT_EQ(platform::list_current(w, IDC_KEY_UP), 0);
    EXPECT_EQ(platform::list_current(w, IDC_JOY_A), 0);
}

TEST_F(ControlsDialog, DefaultAnsweredNoKeepsTheBindingsAndRebuildsTheLists)
{
    const platform::Window w = open_with_controller(8);
    // Chosen through the list, so the new binding is in place before the question and No must
    // leave it there.
    headless::choose_list_line(w, IDC_KEY_UP, key_row(57));
    headless::answer_next_message_box(platform::ANSWER_NO);
    headless::click(w, IDC_DEFAULT);
    EXPECT_EQ(key_u, 57);
    EXPECT_EQ(platform::list_line(w, IDC_KEY_UP, platform::list_current(w, IDC_KEY_UP)), "Space");
    for (int id : key_lists) {
        ASSERT_EQ(platform::list_count(w, id), 41);
        // A rebuild that did not empty the lists first would give 82 rows. The set also catches a
        // list of the right length in which a key appears twice.
        std::set<std::string> lines;
        for (int i = 0; i < 41; ++i) lines.insert(platform::list_line(w, id, i));
        EXPECT_EQ(lines.size(), 41u);
    }
    for (int id : joystick_lists) EXPECT_EQ(platform::list_count(w, id), 8);
}

TEST_F(ControlsDialog, AutoFireMarksComeFromTheirFlags)
{
    // Set before the restart and still true when the dialog opens. The fixture clears both flags
    // after the test.
    autofire_b = true;
    const platform::Window w = open_with_controller(2);
    EXPECT_FALSE(platform::is_checked(w, IDC_AUTOFIRE_A));
    EXPECT_TRUE(platform::is_checked(w, IDC_AUTOFIRE_B));
    // Their procedure toggles the flag when a click reaches it.
    platform::enable_control(w, IDC_AUTOFIRE_A, true);
    headless::click(w, IDC_AUTOFIRE_A);
    EXPECT_TRUE(autofire_a);
    EXPECT_TRUE(platform::is_checked(w, IDC_AUTOFIRE_A));
    headless::close_box(w);
    EXPECT_EQ(headless::find_dialog(DIALOG_CONTROLS), platform::NO_WINDOW);
}

} // namespace
