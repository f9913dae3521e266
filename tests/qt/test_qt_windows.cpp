/*
 * Checks that the Qt backend turns the program's dialog and menu tables into matching widgets, and
 * that menu commands change the program's state and show up again as marks, sizes and windows.
 * Expected texts, positions and counts are computed from the same tables the dialogs and menus are
 * built from, so moving a control or renaming a menu item there needs no change in the table
 * walks. Tests of modal dialogs hand their clicks to when_modal before triggering the command,
 * because the trigger returns after the dialog has closed. Results are read from the program's
 * globals, such as paused, key_u and main_client_rect, as well as from the widgets.
 */
#include "tests/qt/qt_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "debugger/debugger_control.h"
#include "host/fast_forward.h"
#include "host/input.h"
#include "host/main_window.h"
#include "platform/qt/qt_platform.h"
#include "resources/dialogs.h"
#include "resources/host_dialogs.h"
#include "resources/images.h"
#include "resources/menus.h"
#include "resources/video_dialog.h"

namespace {

using QtWindows = QtDesktop;

// Gives the Qt class a control must be or derive from. The name is compared through inherits(), so
// a backend subclass of the named widget passes too.
const char* expected_class(ControlKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a new ControlKind is added.
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton: return "QPushButton";
    case ControlKind::AutoCheckBox:
    case ControlKind::CheckBox: return "QCheckBox";
    case ControlKind::Edit: return "QLineEdit";
    case ControlKind::Static:
    case ControlKind::Picture: return "QLabel";
    case ControlKind::GroupBox: return "QGroupBox";
    case ControlKind::List: return "QListView"; // a QListWidget, or a plain view over a bound source
    case ControlKind::DropDownList: return "QComboBox";
    case ControlKind::Canvas: return "QScrollArea";
    }
    // Reached for a value outside the listed kinds; no widget inherits from a class with an empty
    // name, so the check then fails.
    return "";
}

// Takes the place of the dialogs' own procedures, so the tests see what the tables give and not
// what a procedure filled in or disabled.
void noop_proc(platform::Window, int, int) {}

TEST_F(QtWindows, EveryDialogIsBuiltFromItsTable)
{
    for (int id : {DIALOG_CONTROLS, DIALOG_ABOUT, DIALOG_DEBUGGER, DIALOG_VIDEO}) {
        const DialogTemplate* t = find_dialog_template(id);
        ASSERT_NE(t, nullptr);
        const platform::Window w = platform::create_dialog(id, main_window, noop_proc);
        ASSERT_NE(w, platform::NO_WINDOW) << id;
        QWidget* dialog = qtplatform::widget(w);
        EXPECT_EQ(dialog->windowTitle().toStdString(), t->caption);
        // A window of its own, which a window manager never keeps above the game's.
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        int bx = 0, by = 0;
        qtplatform::dialog_base_units(w, bx, by);
        ASSERT_GT(bx, 0);
        ASSERT_GT(by, 0);
        // Table sizes are in dialog units: 4 to a base unit across and 8 down. Adding half the
        // divisor rounds to the nearest pixel: a width of 10 with bx 7 gives (70 + 2) / 4 = 18,
        // for an exact 17.5.
        EXPECT_EQ(dialog->width(), (t->width * bx + 2) / 4) << id;
        EXPECT_EQ(dialog->height(), (t->height * by + 4) / 8) << id;
        int children = 0;
        // Direct children are counted, so the inner parts of lists and scroll areas stay out, and
        // so do children that are windows of their own.
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow()) ++children;
        EXPECT_EQ(children, t->control_count) << id;
        for (int i = 0; i < t->control_count; ++i) {
            const ControlTemplate& c = t->controls[i];
            // Controls with a negative id cannot be looked up one by one; the count above is their
            // check.
            if (c.id < 0) continue;
            QWidget* control = qtplatform::control(w, c.id);
            ASSERT_NE(control, nullptr) << id << "/" << c.id;
            EXPECT_TRUE(control->inherits(expected_class(c.kind))) << id << "/" << c.id;
            EXPECT_EQ(control->x(), (c.x * bx + 2) / 4) << id << "/" << c.id;
            EXPECT_EQ(control->y(), (c.y * by + 4) / 8) << id << "/" << c.id;
            EXPECT_EQ(control->isEnabled(), !(c.style & STYLE_DISABLED)) << id << "/" << c.id;
            if (c.kind == ControlKind::Button || c.kind == ControlKind::DefaultButton || c.kind == ControlKind::Static ||
                c.kind == ControlKind::AutoCheckBox) {
                EXPECT_EQ(platform::control_text(w, c.id), c.text) << id << "/" << c.id;
            }
            // The cast relies on expected_class giving QPushButton for this kind.
            if (c.kind == ControlKind::DefaultButton) {
                EXPECT_TRUE(static_cast<QPushButton*>(control)->isDefault()) << id << "/" << c.id;
            }
        }
        platform::destroy_window(w);
    }
    settle();
}

TEST_F(QtWindows, TheAboutLogoIsOurOwn192By80Picture)
{
    const platform::Window w = platform::create_dialog(DIALOG_ABOUT, main_window, noop_proc);
    auto* logo = qobject_cast<QLabel*>(qtplatform::control(w, IDC_ABOUT_LOGO));
    ASSERT_NE(logo, nullptr);
    const QImage picture = logo->pixmap().toImage();
    EXPECT_EQ(picture.width(), 192);
    EXPECT_EQ(picture.height(), 80);
    // A label exactly as large as its picture neither crops nor stretches it.
    EXPECT_EQ(logo->size(), QSize(192, 80));
    // Drawn, not empty: more than a handful of colours.
    QSet<QRgb> colours;
    // Every second pixel both ways gives 96 * 40 = 3840 samples, plenty to find more than 20
    // colours.
    for (int y = 0; y < 80; y += 2)
        for (int x = 0; x < 192; x += 2) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
    EXPECT_FALSE(qtplatform::widget(main_window)->windowIcon().isNull());
    platform::destroy_window(w);
}

// The table's items under one popup, as (kind, text) in order.
struct Item {
    MenuItemKind kind;
    std::string text;
};

// The table is a flat list in which a Popup item opens a level and an End item closes it. The test
// keeps one stack entry for each open level and expects every table item to meet the next Qt
// action of the innermost level.
TEST_F(QtWindows, TheMenuIsBuiltFromItsTable)
{
    QMenuBar* bar = qtplatform::menu_bar(main_window);
    ASSERT_NE(bar, nullptr);
    const MenuTemplate* menu = find_menu_template(MENU_MAIN);
    // Walk the table and the Qt menus side by side.
    std::vector<QList<QAction*>> open{bar->actions()};
    // For each level in open, the index of the next action to compare; the two vectors must grow
    // and shrink together.
    std::vector<int> position{0};
    for (int i = 0; i < menu->item_count; ++i) {
        const MenuItemTemplate& item = menu->items[i];
        if (item.kind == MenuItemKind::End) {
            // All actions of the popup must be used up by now, which catches actions that Qt has
            // and the table lacks.
            EXPECT_EQ(position.back(), open.back().size()) << "popup ends at item " << i;
            open.pop_back();
            position.pop_back();
            continue;
        }
        // An assertion that stops the test, since the next line indexes with this position.
        ASSERT_LT(position.back(), open.back().size()) << "item " << i;
        // The position moves past the popup's own action before its level is pushed, so after the
        // matching End the walk goes on with the next sibling.
        QAction* action = open.back()[position.back()++];
        switch (item.kind) {
        case MenuItemKind::Separator: EXPECT_TRUE(action->isSeparator()) << i; break;
        case MenuItemKind::Popup:
            ASSERT_NE(action->menu(), nullptr) << item.text;
            EXPECT_EQ(action->text().toStdString(), item.text);
            EXPECT_EQ(action->isEnabled(), !(item.flags & MENU_GRAYED)) << item.text;
            open.push_back(action->menu()->actions());
            position.push_back(0);
            break;
        case MenuItemKind::Command: {
            // A tab and a key after the label make the item's shortcut.
            const std::string text = item.text;
            // A text such as "Label\tF1" splits into "Label" and "F1". Without a tab, find gives
            // npos and substr(0, npos) is the whole text.
            const size_t tab = text.find('\t');
            EXPECT_EQ(action->text().toStdString(), text.substr(0, tab));
            if (tab != std::string::npos)
                EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromStdString(text.substr(tab + 1))));
            else
                EXPECT_TRUE(action->shortcut().isEmpty());
            // Looking the command up by its id must give this very action, as the other tests
            // reach the menu that way.
            EXPECT_EQ(action, qtplatform::menu_action(main_window, item.command_id));
            break;
        }
        // End has already been dealt with before the switch; the label keeps the list of kinds
        // complete.
        case MenuItemKind::End: break;
        }
    }
    // Each Popup had its End: one level is left, the menu bar, and all its actions were visited.
    EXPECT_EQ(position.size(), 1u);
    EXPECT_EQ(position.back(), bar->actions().size());
    // The marks the window starts with.
    EXPECT_TRUE(qtplatform::menu_action(main_window, CMD_ZOOM_1)->isChecked());
    EXPECT_FALSE(qtplatform::menu_action(main_window, CMD_PAUSE)->isChecked());
    EXPECT_FALSE(qtplatform::menu_action(main_window, CMD_MUTE)->isChecked());
    EXPECT_TRUE(qtplatform::menu_action(main_window, CMD_SOUND_44KHZ)->isChecked());
    EXPECT_FALSE(qtplatform::menu_action(main_window, CMD_UNLOAD_ROM)->isEnabled());
    // The save commands have consecutive ids, so + 3 is the fourth slot.
    EXPECT_EQ(qtplatform::menu_action(main_window, CMD_SAVE_STATE_1 + 3)->shortcut(), QKeySequence("Shift+F4"));
    EXPECT_EQ(qtplatform::menu_action(main_window, CMD_LOAD_STATE_1)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(qtplatform::menu_action(main_window, CMD_LIMIT_SPEED)->isChecked());
}

TEST_F(QtWindows, MenuCommandsReachTheWindowAndTheMarksStayTheProgramsOwn)
{
    QAction* pause = qtplatform::menu_action(main_window, CMD_PAUSE);
    pause->trigger();
    EXPECT_EQ(paused, 1);
    EXPECT_TRUE(pause->isChecked());
    pause->trigger();
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(pause->isChecked());
    // Choosing the checked zoom again keeps it checked.
    QAction* zoom1 = qtplatform::menu_action(main_window, CMD_ZOOM_1);
    // A checkable QAction flips its own mark when triggered, which would uncheck the zoom in use;
    // the mark has to follow the program's zoom instead.
    zoom1->trigger();
    EXPECT_TRUE(zoom1->isChecked());
    // The debugger is open when the test begins, so the first trigger closes it and the second
    // opens it again.
    qtplatform::menu_action(main_window, CMD_DEBUGGER)->trigger();
    EXPECT_FALSE(debugger_open);
    qtplatform::menu_action(main_window, CMD_DEBUGGER)->trigger();
    EXPECT_TRUE(debugger_open);
    EXPECT_TRUE(qtplatform::widget(debugger_window)->isVisible());
}

TEST_F(QtWindows, ZoomResizesTheClientArea)
{
    QWidget* window = qtplatform::widget(main_window);
    QWidget* picture = qtplatform::picture_widget(main_window);
    const QPoint corner = window->pos();
    // Starting from zoom 1, this order changes the size at every step, both growing and shrinking,
    // and ends at 1 again.
    for (int z : {3, 2, 4, 1}) {
        qtplatform::menu_action(main_window, CMD_ZOOM_1 + z - 1)->trigger();
        settle();
        // The picture is 160 by 152 pixels times the zoom, plus 4 each way: zoom 3 gives 484 by
        // 460.
        EXPECT_EQ(picture->size(), QSize(z * 160 + 4, z * 152 + 4)) << z;
        EXPECT_EQ(window->width(), z * 160 + 4) << z;
        // The menu bar adds to the window's height but not to main_client_rect, which covers the
        // picture widget alone.
        EXPECT_EQ(window->height(), z * 152 + 4 + static_cast<QMainWindow*>(window)->menuBar()->height()) << z;
        EXPECT_EQ(main_client_rect.width(), z * 160 + 4);
        EXPECT_EQ(main_client_rect.height(), z * 152 + 4);
        EXPECT_EQ(window->pos(), corner) << z;
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(qtplatform::menu_action(main_window, CMD_ZOOM_1 + n - 1)->isChecked(), n == z);
    }
    // Resizing from the menu must not pin the window: a maximum equal to the current size would
    // stop the user from dragging it larger.
    EXPECT_GT(window->maximumSize().width(), window->width()) << "the user can resize it";
    EXPECT_GT(window->maximumSize().height(), window->height());
}

TEST_F(QtWindows, AboutRunsModallyUntilOk)
{
    // Registered before the trigger, which does not return while the dialog is open. The click on
    // OK is what ends the dialog's loop and lets the test go on.
    when_modal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Varnel - About");
        // Run modally, the dialog belongs to the main window, unlike the dialogs made with
        // create_dialog above, which have no parent.
        EXPECT_EQ(dialog->parentWidget(), qtplatform::widget(main_window));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "OK") b->click();
    });
    qtplatform::menu_action(main_window, CMD_ABOUT)->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtWindows, ControlsDialogFillsItsListsAndAsksBeforeDefault)
{
    // Code 57 appears in the lists as "Space" and 200 as "Up". Binding Up to Space makes its list
    // recognisable by content and gives Default something to change.
    key_u = 57;
    key_fast = 1; // Escape: Up is the only binding on Space
    when_modal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Varnel - Controls");
        QComboBox* up = nullptr;
        QPushButton* default_button = nullptr;
        QPushButton* ok = nullptr;
        for (QComboBox* c : dialog->findChildren<QComboBox*>())
            if (c->count() == 41 && c->currentText() == "Space") up = c; // only Up is bound to Space
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == "Default") default_button = b;
            if (b->text() == "OK") ok = b;
        }
        ASSERT_NE(up, nullptr);
        ASSERT_NE(default_button, nullptr);
        ASSERT_NE(ok, nullptr);
        // Without a controller the joystick lists are disabled and empty.
        int disabled = 0;
        for (QComboBox* c : dialog->findChildren<QComboBox*>())
            if (!c->isEnabled() && c->count() == 0) ++disabled;
        EXPECT_EQ(disabled, 3);
        // The handler for the question must be in place before Default is clicked, because that
        // click does not return until the question is answered.
        when_modal([](QWidget* box) {
            auto* question = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->text(), "Are you sure you want to revert to the default control setup?");
            EXPECT_EQ(question->windowTitle(), "Varnel (Debug)");
            EXPECT_EQ(question->icon(), QMessageBox::Question);
            question->button(QMessageBox::Yes)->click();
        });
        default_button->click(); // runs the question's own loop
        // The list shows the default at once; key_u is checked after OK has closed the dialog.
        EXPECT_EQ(up->currentText(), "Up");
        ok->click();
    });
    qtplatform::menu_action(main_window, CMD_CONTROLS)->trigger();
    EXPECT_EQ(key_u, 200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtWindows, TheDebuggerWindowOpensBesideTheGameAtItsPosition)
{
    QWidget* debugger = qtplatform::widget(debugger_window);
    ASSERT_NE(debugger, nullptr);
    EXPECT_TRUE(debugger->isVisible());
    // Modeless, so the game window can still be used while the debugger is open.
    EXPECT_FALSE(static_cast<QDialog*>(debugger)->isModal());
    EXPECT_EQ(debugger->parentWidget(), nullptr);
    EXPECT_EQ(debugger->pos(), QPoint(debugview_x, debugview_y));
    // On a first start it stands beside the game window, not over it.
    EXPECT_FALSE(debugger->frameGeometry().intersects(qtplatform::widget(main_window)->frameGeometry()));
}

} // namespace
