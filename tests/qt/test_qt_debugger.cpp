// The debugger's four windows on the Qt backend, driven through their widgets.
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include "cpu/registers.h"
#include "debugger/code_viewer.h"
#include "debugger/debugger_control.h"
#include "debugger/memory_viewer.h"
#include "debugger/register_viewer.h"
#include "memory/memory.h"
#include "platform/qt/qt_platform.h"
#include "resources/debugger_dialog.h"
#include "resources/viewer_dialogs.h"

namespace {

using QtDebugger = QtDesktop;

void press(platform::Window window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qtplatform::control(window, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

TEST_F(QtDebugger, AllFourWindowsOpenAndStepMovesTheListing)
{
    ASSERT_TRUE(debugger_open);
    press(debugger_window, IDC_TOGGLE_CODE);
    press(debugger_window, IDC_TOGGLE_MEMORY);
    press(debugger_window, IDC_TOGGLE_REGISTERS);
    settle();
    for (platform::Window w : {debugger_window, code_viewer_window, memory_viewer_window, register_viewer_window}) {
        QWidget* widget = qtplatform::widget(w);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
    }

    // Two NOPs in RAM, then Step: PC and the register viewer's PC box follow.
    internal_ram[0x4000] = 0x00;
    internal_ram[0x4001] = 0x00;
    regs.PC = 0x4000;
    update_debugger_status();
    press(debugger_window, IDC_STEP);
    settle();
    EXPECT_EQ(regs.PC, 0x4001u);
    auto* pc_box = qobject_cast<QLineEdit*>(qtplatform::control(register_viewer_window, IDC_REG_PC));
    ASSERT_NE(pc_box, nullptr);
    EXPECT_EQ(pc_box->text().toStdString(), "004001");
    auto* listing = qobject_cast<QListWidget*>(qtplatform::control(code_viewer_window, IDC_CODE_LISTING));
    ASSERT_NE(listing, nullptr);
    bool current_line_shown = false;
    for (int i = 0; i < listing->count(); ++i)
        current_line_shown |= listing->item(i)->text().startsWith("==> 004001:");
    EXPECT_TRUE(current_line_shown);
}

} // namespace
