/*
 * Brings the desktop program up and down around each test and runs the Qt event loop by hand.
 */
#include "tests/qt/qt_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/desktop.h"
#include "debugger/message_log.h"
#include "platform/qt/qt_platform.h"

void QtDesktop::SetUp()
{
    ASSERT_TRUE(folder_.isValid());
    // Must come before desktop_startup, so that the program starts on these settings.
    qtplatform::set_settings_file(folder_.filePath("Varnel.conf"));
    for (const MessageFilter& f : message_filters) *f.flag = 0;
    ASSERT_TRUE(desktop_startup(""));
    settle();
}

void QtDesktop::TearDown()
{
    desktop_shutdown();
    settle();
    qtplatform::set_display_depth(0);
}

void QtDesktop::settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        // processEvents alone leaves deleteLater objects waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(5);
    }
}

void when_modal(std::function<void(QWidget*)> act)
{
    // exec() blocks its caller, so the action is queued beforehand and runs inside the dialog's
    // own event loop.
    QTimer::singleShot(50, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}
