// The video viewer on the Qt backend: opened from the debugger's button, its
// picture drawn in a scroll area, the pointer's place told, the sprite table
// with a picture on every line.
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "debugger/debugger_control.h"
#include "debugger/video_viewer.h"
#include "memory/memory.h"
#include "platform/qt/qt_platform.h"
#include "resources/debugger_dialog.h"
#include "resources/video_dialog.h"

namespace {

using QtVideo = QtDesktop;

TEST_F(QtVideo, TheVideoWindowOpensShowsTheTilesAndTellsWhatThePointerIsOver)
{
    // Tile 3, row 0: values 3,3,3,3,0,0,0,0.
    internal_ram[0xA000 + 16 * 3] = 0x00;
    internal_ram[0xA000 + 16 * 3 + 1] = 0xFF;
    auto* button = qobject_cast<QAbstractButton*>(qtplatform::control(debugger_window, IDC_TOGGLE_VIDEO));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), "Video");
    button->click();
    settle();
    ASSERT_TRUE(video_viewer_open);
    QWidget* window = qtplatform::widget(video_viewer_window);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Video - Varnel");

    auto* area = qobject_cast<QScrollArea*>(qtplatform::control(video_viewer_window, IDC_VIDEO_PICTURE));
    ASSERT_NE(area, nullptr);
    QWidget* canvas = area->widget();
    ASSERT_EQ(canvas->size(), QSize(256, 512)) << "the tile sheet at zoom 2";
    const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Tile 3 starts at x 48: its first four pixels are white (value 3, mono shades), the next black.
    EXPECT_EQ(shot.pixel(48, 0) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(shot.pixel(55, 1) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(shot.pixel(56, 0) & 0xFFFFFF, 0u);

    QMouseEvent move(QEvent::MouseMove, QPointF(50, 4), canvas->mapToGlobal(QPointF(50, 4)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    settle();
    auto* details = qobject_cast<QLabel*>(qtplatform::control(video_viewer_window, IDC_VIDEO_DETAILS));
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->text().startsWith("tile 0x003 at 00A030: 00 FF")) << details->text().toStdString();

    // The Sprites view: 64 lines, each with its sprite's picture.
    auto* views = qobject_cast<QComboBox*>(qtplatform::control(video_viewer_window, IDC_VIDEO_VIEW));
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->count(), VIDEO_VIEW_COUNT);
    views->setCurrentIndex(int(VideoView::Sprites));
    emit views->activated(int(VideoView::Sprites));
    settle();
    auto* table = qobject_cast<QListWidget*>(qtplatform::control(video_viewer_window, IDC_VIDEO_TABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(), 64);
    EXPECT_FALSE(table->item(63)->icon().isNull());
    EXPECT_EQ(canvas->size(), QSize(320, 304)) << "the picture at zoom 2";

    // A sprite that moves while the list is scrolled away from its chosen line:
    // the line changes, the list stays where it was and keeps its choice.
    table->setCurrentRow(2);
    table->scrollToBottom();
    settle();
    const int scrolled = table->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    internal_ram[0x8802] = 77;
    refresh_video_viewer();
    settle();
    EXPECT_TRUE(table->item(0)->text().contains(" 77,")) << table->item(0)->text().toStdString();
    EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(table->currentRow(), 2);

    // The close box closes it.
    window->close();
    settle();
    EXPECT_FALSE(video_viewer_open);
}

} // namespace
