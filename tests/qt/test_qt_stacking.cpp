// The program's windows as a user sees them on a bare X server: which one lies
// on top, and the whole main window (menu bar and picture) as drawn.
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QTest>

#include "app/desktop.h"
#include "debugger/debugger_control.h"
#include "host/display.h"
#include "host/main_window.h"
#include "platform/qt/qt_platform.h"
#include "resources/debugger_dialog.h"
#include "resources/menus.h"
#include "video/renderer.h"

namespace {

// Without a window manager a window goes on top of the others when it is
// shown or raised: the last top-level window to be shown or raised is the one
// on top.
class StackRecorder : public QObject {
public:
    QWidget* top = nullptr;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow())
            top = static_cast<QWidget*>(object);
        return false;
    }
};

class QtStacking : public QtDesktop {
protected:
    // Starts again with the recorder listening from the first window on.
    void SetUp() override
    {
        QtDesktop::SetUp();
        desktop_shutdown();
        settle();
        QApplication::instance()->installEventFilter(&recorder_);
        ASSERT_TRUE(desktop_startup(""));
        settle();
    }
    void TearDown() override
    {
        QApplication::instance()->removeEventFilter(&recorder_);
        QtDesktop::TearDown();
    }

    StackRecorder recorder_;
};

TEST_F(QtStacking, TheMainWindowIsOnTopAtStartAndClicksRaiseTheWindowClicked)
{
    ASSERT_TRUE(debugger_open);
    QWidget* main = qtplatform::widget(main_window);
    QWidget* debugger = qtplatform::widget(debugger_window);
    // The debugger window, opened after the main window, stands beside it on a
    // first start; the game window is on top all the same.
    EXPECT_FALSE(debugger->geometry().intersects(main->geometry()));
    EXPECT_EQ(recorder_.top, main);

    // A click anywhere in the debugger window (here its message list) brings it up.
    QWidget* log = qtplatform::control(debugger_window, IDC_MESSAGE_LOG);
    ASSERT_NE(log, nullptr);
    QTest::mouseClick(log, Qt::LeftButton);
    EXPECT_EQ(recorder_.top, debugger);
    QTest::mouseClick(qtplatform::picture_widget(main_window), Qt::LeftButton);
    EXPECT_EQ(recorder_.top, main);

    // Go hands the game the keys and shows its window.
    QTest::mouseClick(log, Qt::LeftButton);
    ASSERT_EQ(recorder_.top, debugger);
    auto* go = qobject_cast<QAbstractButton*>(qtplatform::control(debugger_window, IDC_GO));
    ASSERT_NE(go, nullptr);
    go->click();
    EXPECT_EQ(recorder_.top, main);
}

using QtWholeWindow = QtDesktop;

TEST_F(QtWholeWindow, TheMenuBarIsDrawnAboveThePicture)
{
    qtplatform::menu_action(main_window, CMD_ZOOM_2)->trigger();
    for (uint32_t& p : frame_buffer) p = 0x0000C000; // a green screen
    present_frame();
    settle();
    QWidget* main = qtplatform::widget(main_window);
    const QImage shot = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int menu = platform::frame_metrics().menu;
    ASSERT_GT(menu, 0);
    ASSERT_EQ(shot.size(), QSize(324, menu + 308));

    // The menu bar: its own background with the titles' text on it, no picture.
    const QRgb background = shot.pixel(shot.width() - 2, menu / 2);
    EXPECT_NE(background & 0xFFFFFF, 0u);
    EXPECT_NE(background & 0xFFFFFF, 0x00C000u);
    int text_pixels = 0;
    for (int y = 0; y < menu; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            EXPECT_NE(c & 0xFFFFFF, 0x00C000u) << x << "," << y;
            text_pixels += qGray(c) + 64 < qGray(background);
        }
    EXPECT_GT(text_pixels, 30) << "the menu titles are drawn";
    // The three titles sit where the menu bar places them.
    auto* bar = qtplatform::menu_bar(main_window);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 324, menu));

    // Below it the picture: the black border, then the frame.
    for (int x = 0; x < shot.width(); x += 5) EXPECT_EQ(shot.pixel(x, menu) & 0xFFFFFF, 0u) << x;
    for (int y = menu + 8; y < shot.height() - 8; y += 9)
        for (int x = 8; x < shot.width() - 8; x += 9) ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFF, 0x00C000u) << x << "," << y;
}

} // namespace
