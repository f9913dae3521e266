// Shared by the Qt backend's files: the table of live windows and the hooks the
// widgets call back through.
#pragma once
#include <map>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/platform.h"

class QAction;
class QKeyEvent;
class QMainWindow;

namespace qtbackend {

struct WindowEntry {
    QWidget* widget = nullptr;
    platform::WindowProc proc = nullptr;
    bool is_main = false;
    int dialog_id = 0;
    std::map<int, QWidget*> controls;
    std::map<int, QAction*> menu;
    QWidget* picture = nullptr; // the main window's client area
};

WindowEntry* entry(platform::Window window);
platform::Window add_window(const WindowEntry& e);
void forget_window(platform::Window window);
platform::Window find_main_window();
// Sends a notification to the window's procedure (which may destroy it).
void notify(platform::Window window, int id, int notification);

// The main window's client area: draws the last copied picture stretched over
// the target with nearest-neighbour scaling; keys typed into it go to the
// keyboard buffer.
class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QWidget* parent);
    void show_picture(const QImage& image, const QRect& target);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a game key

private:
    QImage picture_;
    QRect target_;
};

// Pictures of resources/images as Qt sees them.
QIcon image_icon(int image_id);
QPixmap image_pixmap(int image_id);

// Keyboard buffer (qt_input.cpp).
void key_event(QKeyEvent* event, bool pressed);
void release_held_keys();
bool main_window_active();

} // namespace qtbackend
