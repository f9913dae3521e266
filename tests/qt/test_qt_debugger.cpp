// The debugger's four windows on the Qt backend, driven through their widgets.
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QApplication>
#include <QTest>

#include <cstring>

#include "core/machine.h"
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

// Clicks a control found by its resource id. A failed ASSERT here returns from this helper only,
// and the calling test goes on.
void press(platform::Window window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qtplatform::control(window, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

TEST_F(QtDebugger, AllFourWindowsOpenAndStepMovesTheListing)
{
    // The fixture's startup has already opened the debugger window; the three toggles open the
    // others.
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
    // The registers are set behind the debugger's back, so its windows are brought up to date
    // before the step.
    regs.PC = 0x4000;
    update_debugger_status();
    press(debugger_window, IDC_STEP);
    settle();
    EXPECT_EQ(regs.PC, 0x4001u);
    auto* pc_box = qobject_cast<QLineEdit*>(qtplatform::control(register_viewer_window, IDC_REG_PC));
    ASSERT_NE(pc_box, nullptr);
    // The box shows PC as six hex digits.
    EXPECT_EQ(pc_box->text().toStdString(), "004001");
    auto* listing = qobject_cast<QListWidget*>(qtplatform::control(code_viewer_window, IDC_CODE_LISTING));
    ASSERT_NE(listing, nullptr);
    // The row that holds PC is not fixed, so every row is searched for the arrow that marks the
    // current line.
    bool current_line_shown = false;
    for (int i = 0; i < listing->count(); ++i)
        current_line_shown |= listing->item(i)->text().startsWith("==> 004001:");
    EXPECT_TRUE(current_line_shown);
}

// A conditional breakpoint typed into the list's entry, Go, then F10 over a call.
TEST_F(QtDebugger, ABreakpointWithAConditionThenAStepOverByItsKey)
{
    // 4000 INC 1,A; 4002 JR 4000 -- and a call at 4010 to a routine at 4020
    const uint8_t loop[] = {0xC9, 0x61, 0x68, 0xFC};
    // The call is four bytes long, its target stored low byte first (20 40 00), so the instruction
    // after it is at 4014. The last two bytes are a jump to itself.
    const uint8_t call[] = {0x1D, 0x20, 0x40, 0x00, 0x00, 0x68, 0xFE};
    // Two NOPs and a return.
    const uint8_t routine[] = {0x00, 0x00, 0x0E};
    std::memcpy(&internal_ram[0x4000], loop, sizeof loop);
    std::memcpy(&internal_ram[0x4010], call, sizeof call);
    std::memcpy(&internal_ram[0x4020], routine, sizeof routine);
    regs.PC = 0x4000;
    // The call pushes its return address below 0x6000, well away from the code at 0x4000 to
    // 0x4022.
    set_XSP(0x6000);
    // Register code 0xE0 is A. Starting from 0, A is 1, 2 and 3 on the first three arrivals at
    // 4002, so the condition lets two pass and stops on the third.
    write_code_byte(0xE0, 0);
    update_debugger_status();

    auto* entry = qobject_cast<QLineEdit*>(qtplatform::control(debugger_window, IDC_BREAKPOINT_ENTRY));
    ASSERT_NE(entry, nullptr);
    // The address is typed in short form; the list shows it numbered and padded to six digits.
    entry->setText("4002 if A == 3");
    press(debugger_window, IDC_BREAKPOINT_ADD);
    auto* list = qobject_cast<QListWidget*>(qtplatform::control(debugger_window, IDC_BREAKPOINT_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), "1: 004002 if A == 3");

    press(debugger_window, IDC_GO);
    // The limit makes a breakpoint that is never hit fail the test instead of hanging it.
    for (int i = 0; i < 1000 && debugger_running; ++i) debugger_step(0); // the host loop's part
    settle();
    EXPECT_FALSE(debugger_running);
    EXPECT_EQ(regs.PC, 0x4002u);
    EXPECT_EQ(read_code_byte(0xE0), 3);
    // The log is a view over the machine's store, scrolled to the newest line.
    auto* log = qobject_cast<QListView*>(qtplatform::control(debugger_window, IDC_MESSAGE_LOG));
    ASSERT_NE(log, nullptr);
    // The newest message is the model's last row, and the view's current row has to be the same
    // one.
    const QModelIndex last = log->model()->index(log->model()->rowCount() - 1, 0);
    EXPECT_EQ(log->model()->data(last).toString().toStdString(), "Breakpoint reached.");
    EXPECT_EQ(log->currentIndex().row(), last.row());

    // The breakpoint at 4002 is still set, but the call, the routine and the return never pass it.
    regs.PC = 0x4010;
    update_debugger_status();
    QWidget* window = qtplatform::widget(debugger_window);
    // The offscreen platform does not activate windows by itself.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_F10);
    // Stepping over lets the routine run, so the machine may need several steps before it stops
    // again.
    for (int i = 0; i < 1000 && debugger_running; ++i) debugger_step(0);
    settle();
    // 0x4010 plus the call's four bytes. XSP back at 0x6000 shows that the return address was
    // popped, so the routine ran to its end.
    EXPECT_EQ(regs.PC, 0x4014u);
    EXPECT_EQ(XSP(), 0x6000u);
    auto* over = qobject_cast<QAbstractButton*>(qtplatform::control(debugger_window, IDC_STEP_OVER));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->toolTip().toStdString(), "Step over a call (F10)");
}

// The memory dump's 32 rows and the history's 8 lines fit their lists: no scroll bar.
TEST_F(QtDebugger, TheDumpAndTheHistoryShowAllTheirLinesWithoutScrolling)
{
    press(debugger_window, IDC_TOGGLE_MEMORY);
    press(debugger_window, IDC_TOGGLE_CODE);
    internal_ram[0x4000] = 0x00;
    // Ten steps are more than the history's eight lines, so it is full when measured. PC goes back
    // each time because the NOP moves it on.
    for (int i = 0; i < 10; ++i) {
        regs.PC = 0x4000;
        emulate_step();
    }
    update_debugger_status();
    settle();
    auto* dump = qobject_cast<QListWidget*>(qtplatform::control(memory_viewer_window, IDC_MEM_DUMP));
    auto* history = qobject_cast<QListWidget*>(qtplatform::control(code_viewer_window, IDC_CODE_HISTORY));
    ASSERT_NE(dump, nullptr);
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(dump->count(), 32);
    ASSERT_EQ(history->count(), 8);
    for (QListWidget* l : {dump, history}) {
        EXPECT_FALSE(l->verticalScrollBar()->isVisible());
        const QRect last = l->visualItemRect(l->item(l->count() - 1));
        // A hidden scroll bar alone would not prove the fit, so the last row's bottom edge must
        // also lie inside the visible area.
        EXPECT_LE(last.bottom(), l->viewport()->rect().bottom()) << l->count();
    }
}

} // namespace
