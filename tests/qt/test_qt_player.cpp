// Full screen, free resizing, drag and drop, window timers under a modal
// dialog and the Paths dialog's folder chooser on the Qt backend.
#include "tests/qt/qt_fixture.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "cartridge/rom.h"
#include "host/display.h"
#include "host/main_window.h"
#include "host/paths.h"
#include "host/recent_games.h"
#include "platform/qt/qt_platform.h"
#include "resources/menus.h"
#include "resources/player_dialogs.h"
#include "video/renderer.h"

namespace {

// Adds one measuring helper to the desktop fixture, so a test can compare where the picture really
// lands with a scale it works out itself.
class QtPlayer : public QtDesktop {
protected:
    QRect drawn_area();
};

// A white picture: what is not black in a grab is the picture.
QRect QtPlayer::drawn_area()
{
    // This overwrites the whole frame buffer, so a test that needs its own picture must draw it
    // again afterwards.
    for (uint32_t& p : frame_buffer) p = 0x00FFFFFF;
    present_frame();
    settle();
    const QImage shot =
        qtplatform::picture_widget(main_window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The default rectangle is empty, and uniting it with the first white pixel gives just that
    // pixel. From there it grows into the bounding box; with no white pixel at all the returned
    // size is 0 x 0.
    QRect area;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) area |= QRect(x, y, 1, 1);
    return area;
}

TEST_F(QtPlayer, FullScreenShowsThePictureAtAWholeScaleCentredOnBlack)
{
    QWidget* picture = qtplatform::picture_widget(main_window);
    auto* window = static_cast<QMainWindow*>(qtplatform::widget(main_window));
    const QRect before = window->geometry();
    // Alt+Enter in the game's picture.
    QTest::keyClick(picture, Qt::Key_Return, Qt::AltModifier);
    settle();
    ASSERT_TRUE(window->isFullScreen());
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_TRUE(qtplatform::menu_action(main_window, CMD_FULL_SCREEN)->isChecked());
    const QSize screen = window->screen()->geometry().size();
    EXPECT_EQ(picture->size(), screen);
    // Four pixels come off each direction before the division, the remainder is dropped and the
    // tighter direction decides. On an 800 x 800 screen: 796 / 160 = 4 and 796 / 152 = 5, so k is
    // 4 and the white area is 640 x 608.
    const int k = std::min((screen.width() - 4) / 160, (screen.height() - 4) / 152);
    const QRect area = drawn_area();
    EXPECT_EQ(area.size(), QSize(160 * k, 152 * k));
    // The tolerance covers rounding: QRect's right edge is left + width - 1, so an area 640 wide
    // starting at 80 has its centre at 399, while half of an 800-pixel screen is 400.
    EXPECT_NEAR(area.center().x(), screen.width() / 2, 1);
    EXPECT_NEAR(area.center().y(), screen.height() / 2, 1);
    // Escape leaves it, back where it was.
    QTest::keyClick(picture, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_EQ(window->geometry(), before);
    EXPECT_FALSE(qtplatform::menu_action(main_window, CMD_FULL_SCREEN)->isChecked());
}

TEST_F(QtPlayer, AFreelyResizedWindowScalesThePictureByWholeFactors)
{
    auto* window = static_cast<QMainWindow*>(qtplatform::widget(main_window));
    // The menu bar takes its height out of the window, so it is added to leave about 600 x 420 for
    // the picture.
    window->resize(600, 420 + window->menuBar()->height());
    settle();
    QWidget* picture = qtplatform::picture_widget(main_window);
    EXPECT_EQ(main_client_rect.width(), picture->width());
    // With 600 x 420 for the picture: 596 / 160 = 3 and 416 / 152 = 2, so k is 2 and the area 320
    // x 304.
    const int k = std::min((picture->width() - 4) / 160, (picture->height() - 4) / 152);
    EXPECT_GE(k, 2);
    EXPECT_EQ(drawn_area().size(), QSize(160 * k, 152 * k));
    // The zoom items still set exact sizes.
    qtplatform::menu_action(main_window, CMD_ZOOM_1)->trigger();
    settle();
    EXPECT_EQ(picture->size(), QSize(164, 156));
}

// The drag and drop as the window system delivers it.
bool drop_on_main_window(const std::string& path)
{
    // The events keep a pointer to this object, so it has to outlive both sendEvent calls, which
    // return after the handlers have run.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* window = qtplatform::widget(main_window);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // A drop event starts out ignored, so acceptance means a handler took it. A window that
    // refuses the drag gets no drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

TEST_F(QtPlayer, AnImageDroppedOnTheGameWindowIsLoaded)
{
    std::vector<char> image(0x80000, 0);
    const char licence[] = " LICENSED BY SNK CORPORATION";
    for (int i = 0; i < 28; ++i) image[size_t(i)] = licence[i];
    image[0x1C] = 0x40;
    image[0x1D] = 0x00;
    image[0x1E] = 0x20;
    const char title[] = "DROPPED     ";
    // Seven letters and five blanks fill the twelve bytes; the window title expected below keeps
    // the blanks.
    for (int i = 0; i < 12; ++i) image[size_t(0x24 + i)] = title[i];
    image[0x40] = 0x68;
    image[0x41] = char(0xFE);
    const std::string path = folder_.filePath("dropped.ngc").toStdString();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the drop makes the program read it.
    std::ofstream(path, std::ios::binary).write(image.data(), std::streamsize(image.size()));
    ASSERT_TRUE(drop_on_main_window(path));
    settle();
    ASSERT_NE(rom_image, nullptr);
    EXPECT_EQ(main_window_title(), "Varnel (Debug) - DROPPED     ");
    EXPECT_EQ(recent_games[0], path);
    // Text without a file is not taken.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(qtplatform::widget(main_window), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// Kept outside the callback, whose parameters have no room for a test's own data; the test resets
// it before use.
int timer_ticks = 0;

// Comparing with == ends the dialog once, at the third tick, while a later tick would still raise
// the counter and so show a timer that outlived its window.
void ticking_proc(platform::Window w, int, int notification)
{
    if (notification == platform::NOTIFY_INIT) platform::set_window_timer(w, 20);
    if (notification == platform::NOTIFY_TIMER && ++timer_ticks == 3) platform::end_dialog(w, 7);
}

TEST_F(QtPlayer, AWindowTimerTicksWhileAModalDialogRuns)
{
    // The dialog ends itself from its third tick: nothing else would end it.
    timer_ticks = 0;
    EXPECT_EQ(platform::run_modal_dialog(DIALOG_PATHS, main_window, ticking_proc), 7);
    EXPECT_EQ(timer_ticks, 3);
    settle();
    EXPECT_EQ(timer_ticks, 3); // gone with its window
}

TEST_F(QtPlayer, BrowseInPathsOpensAFolderChooserThatFillsTheBox)
{
    ASSERT_TRUE(QDir(folder_.path()).mkpath("shots"));
    const QString start = folder_.path();
    const QString chosen = folder_.filePath("shots");
    screenshot_dir = start.toStdString();
    std::string box_text;
    // Both callbacks are registered before the call that opens their dialog, since a modal dialog
    // holds up its caller until it closes.
    when_modal([&](QWidget* dialog) {
        QPushButton* browse = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Browse..." && b->geometry().top() > dialog->height() / 3 &&
                b->geometry().top() < dialog->height() * 2 / 3)
                browse = b; // the third row's
        ASSERT_NE(browse, nullptr);
        when_modal([&](QWidget* chooser) {
            auto* files = qobject_cast<QFileDialog*>(chooser);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(QDir(files->directory()).canonicalPath(), QDir(start).canonicalPath());
            EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
            files->setDirectory(chosen);
            // QFileDialog declares accept() protected but QDialog has it public; the call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(files)->accept(); // as the Choose button does
        });
        browse->click();
        // Canonical paths make the match independent of links and spelling, while box_text keeps
        // the box's exact text for the comparison with the setting.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (QDir(edit->text()).canonicalPath() == QDir(chosen).canonicalPath()) box_text = edit->text().toStdString();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "OK") b->click();
    });
    qtplatform::menu_action(main_window, CMD_PATHS)->trigger();
    EXPECT_FALSE(box_text.empty());
    EXPECT_EQ(screenshot_dir, box_text);
    screenshot_dir.clear();
}

} // namespace
