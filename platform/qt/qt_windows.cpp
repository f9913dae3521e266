// Qt backend: the application, the window table, the main window with its menu
// bar, message boxes, the open-file dialog and the event loop.
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_platform.h"
#include "resources/images.h"
#include "resources/menus.h"

namespace qtbackend {

namespace {

// Keeps the program's windows in one table keyed by handle and turns Qt events into calls of each
// window's procedure. Creation enters a window in the table, the event overrides, menu actions and
// timers call notify(), and destruction takes the entry out before the widget goes. Most of the
// functions look a handle up through entry() and do nothing, or give an empty result, when it is
// unknown. start() has to come before anything that makes a widget, and process_events() or
// wait_events() has to be called repeatedly, since they deliver the events and delete destroyed
// windows.
std::map<platform::Window, WindowEntry> windows;
// Counts up and is not reset, so the handle of a destroyed window is not given to a later one and
// a stale handle simply finds no entry.
platform::Window next_window = 1;
// Empty until post_quit(). It is not cleared after being read, so quit_posted() keeps answering
// true.
std::optional<int> quit_code;
QApplication* application = nullptr;
QString last_drop;

} // namespace

// The pointer stays good while other windows come and go, because a std::map does not move its
// elements. It dangles once this window is forgotten, so look it up again after anything that may
// run a procedure.
WindowEntry* entry(platform::Window w)
{
    auto it = windows.find(w);
    return it == windows.end() ? nullptr : &it->second;
}

// Stores a copy of the entry. Later changes must go through entry(handle), not through the
// structure that was passed in.
platform::Window add_window(const WindowEntry& e)
{
    const platform::Window handle = next_window++;
    windows.emplace(handle, e);
    return handle;
}

void forget_window(platform::Window w) { windows.erase(w); }

platform::Window find_main_window()
{
    for (auto& [handle, e] : windows)
        if (e.is_main) return handle;
    return platform::NO_WINDOW;
}

// The procedure may destroy its own window and so erase the entry, which is why nothing reads e
// after the call. Without an entry or a procedure the notification is dropped.
void notify(platform::Window w, int id, int notification)
{
    WindowEntry* e = entry(w);
    if (e && e->proc) e->proc(w, id, notification);
}

bool main_window_active()
{
    for (auto& [handle, e] : windows)
        if (e.is_main) return e.widget->isActiveWindow();
    return false;
}

// Gives a null pixmap for an unknown id. The QImage first only wraps the resource's pixels, with
// rows of width * 4 bytes (a 32-pixel row takes 128), and copy() then makes the picture
// independent of that memory.
QPixmap image_pixmap(int image_id)
{
    const ImageResource* image = find_image(image_id);
    if (!image) return QPixmap();
    const QImage picture(reinterpret_cast<const uchar*>(image->pixels), image->width, image->height,
                         image->width * 4, QImage::Format_ARGB32);
    return QPixmap::fromImage(picture.copy());
}

QIcon image_icon(int image_id) { return QIcon(image_pixmap(image_id)); }

namespace {

// The first local file among dropped URLs, or empty.
QString local_file(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return QString();
}

// Passes window events on to the procedure by handle. It holds no pointer into the table, so an
// event that arrives after the window is forgotten finds no entry and does nothing.
class MainWindow : public QMainWindow {
public:
    // Filled in by create_main_window() after the window is in the table. Events that come earlier
    // have no procedure to go to.
    platform::Window handle = platform::NO_WINDOW;
    // Client geometry without the frame, but with the menu bar's height. It is set on entering
    // full screen, and resize_window() changes its size meanwhile.
    QRect normal_geometry; // where full screen returns to

protected:
    // Only a drag that carries a local file is accepted, so a web link or plain text shows as not
    // droppable.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!local_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!local_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QString path = local_file(event->mimeData());
        if (path.isEmpty()) return;
        event->acceptProposedAction();
        // Stored before the notification, because the procedure fetches the path through
        // dropped_file() while handling it.
        last_drop = path;
        notify(handle, 0, platform::NOTIFY_FILE_DROPPED);
    }
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore(); // the procedure decides, as with the Exit command
        notify(handle, 0, platform::NOTIFY_CLOSE);
    }
    void moveEvent(QMoveEvent* event) override
    {
        QMainWindow::moveEvent(event);
        notify(handle, 0, platform::NOTIFY_MOVED);
    }
    // A new size is reported as NOTIFY_MOVED too, so the procedure has one notification for any
    // change of the window's rectangle.
    void resizeEvent(QResizeEvent* event) override
    {
        QMainWindow::resizeEvent(event);
        notify(handle, 0, platform::NOTIFY_MOVED);
    }
    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        // Once another window is active, key releases go there instead. Without this, a key held
        // during the switch would stay down in the keyboard buffer.
        if (event->type() == QEvent::ActivationChange && !isActiveWindow()) release_held_keys();
    }
};

// Builds the menu bar from its table; actions by command id into `actions`.
void build_menu(QMenuBar* bar, const MenuTemplate& menu, platform::Window handle, std::map<int, QAction*>& actions)
{
    // Stack of the popups being filled, innermost last. The sequence Popup A, Command, Popup B,
    // Command, End, End puts the second command in B inside A and leaves the stack empty, so a
    // following popup lands on the bar itself.
    std::vector<QMenu*> open;
    for (int i = 0; i < menu.item_count; ++i) {
        const MenuItemTemplate& item = menu.items[i];
        switch (item.kind) {
        case MenuItemKind::Popup: {
            QMenu* popup = open.empty() ? bar->addMenu(item.text) : open.back()->addMenu(item.text);
            if (item.flags & MENU_GRAYED) popup->menuAction()->setEnabled(false);
            open.push_back(popup);
            break;
        }
        case MenuItemKind::End:
            if (!open.empty()) open.pop_back();
            break;
        case MenuItemKind::Separator:
            if (!open.empty()) {
                QAction* separator = open.back()->addSeparator();
                // A separator with an id can be shown and hidden like a command. Popups are not
                // entered in the map, so the menu functions cannot reach them by id.
                if (item.command_id) actions[item.command_id] = separator;
            }
            break;
        case MenuItemKind::Command: {
            // "Text\tKey": the key after the tab is the item's shortcut, in any of the program's windows.
            const QString text = QString::fromUtf8(item.text);
            // "Open\tCtrl+O" has its tab at 4, which gives the label "Open" and the shortcut from
            // position 5, "Ctrl+O".
            const qsizetype tab = text.indexOf('\t');
            const QString label = tab < 0 ? text : text.left(tab);
            QAction* action = open.empty() ? bar->addAction(label) : open.back()->addAction(label);
            if (tab >= 0) {
                action->setShortcut(QKeySequence(text.mid(tab + 1)));
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            action->setEnabled(!(item.flags & MENU_GRAYED));
            if (item.flags & MENU_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            const int id = item.command_id;
            QObject::connect(action, &QAction::triggered, action, [action, handle, id](bool) {
                // Marks are the program's to set: undo Qt's own toggle.
                if (action->isCheckable()) {
                    const QSignalBlocker block(action);
                    // Qt flips a checkable action before it emits triggered. Flipping it back lets
                    // the procedure see the mark as it was before the click and change it through
                    // check_menu_item().
                    action->setChecked(!action->isChecked());
                }
                notify(handle, id, platform::NOTIFY_COMMAND);
            });
            actions[id] = action;
            break;
        }
        }
    }
}

// An unknown owner gives null, and the dialog then opens without a parent.
QWidget* parent_widget(platform::Window owner)
{
    WindowEntry* e = entry(owner);
    return e ? e->widget : nullptr;
}

// processEvents() called outside a running event loop leaves deferred deletions in the queue. They
// are delivered explicitly here, or destroyed windows would pile up.
void drop_deleted_widgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A click in one of the program's windows brings that window to the front. A
// window manager does this itself; on a bare X server (no window manager) the
// windows would otherwise stay stacked in the order they were first shown.
class RaiseOnClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && object->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(object)->window();
            // Only windows in the table are raised, so clicks in menus and Qt's own dialogs are
            // left alone.
            for (auto& [handle, e] : windows)
                if (e.widget == window) {
                    window->raise();
                    break;
                }
        }
        // The click is only observed. Returning true would keep it from the widget.
        return false;
    }
};

} // namespace

} // namespace qtbackend

using namespace qtbackend;

namespace platform {

// QApplication keeps references to argc and argv, so both must outlive it. A repeated call returns
// true at once, without making a second application.
bool start(int& argc, char** argv)
{
    if (QCoreApplication::instance()) return true;
#if defined(Q_OS_LINUX)
    // Qt gives up with an abort when it cannot reach a display; say why instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // Setting QT_QPA_PLATFORM skips this check, since a platform such as offscreen needs no
        // display.
        std::fprintf(stderr, "varnel: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
        return false;
    }
#endif
    // Fonts named by the dialog tables, on systems that do not have them.
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    application = new QApplication(argc, argv);
    QApplication::setApplicationName("Varnel");
    // Closing the last window must not end the program by itself. The end is announced through
    // post_quit() and read with quit_posted().
    QApplication::setQuitOnLastWindowClosed(false);
    application->installEventFilter(new RaiseOnClick(application));
    QObject::connect(application, &QGuiApplication::applicationStateChanged, application,
                     [](Qt::ApplicationState state) {
                         // The main window is looked up at each change because it may not exist
                         // yet or any more. The id carries the state: 1 for active, 0 for not.
                         notify(find_main_window(), state == Qt::ApplicationActive ? 1 : 0, NOTIFY_ACTIVATION);
                     });
    return QGuiApplication::primaryScreen() != nullptr;
}

void screen_size(int& width, int& height)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, callers still get a usable size rather than zeros.
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    width = size.width();
    height = size.height();
}

// The window manager draws the frame and title outside the window's geometry,
// so only the menu bar counts here.
FrameMetrics frame_metrics()
{
    // Measured once on a throwaway menu bar with one entry and then kept. The first call needs the
    // QApplication, so it must come after start().
    static int menu_height = [] {
        QMenuBar bar;
        bar.addMenu("&Game");
        return bar.sizeHint().height();
    }();
    return {0, 0, 0, menu_height};
}

// The window is created hidden and stays so until show_window().
Window create_main_window(const std::string& title, int x, int y, int outer_width, int outer_height, int menu_id,
                          int icon_id, WindowProc proc)
{
    auto* window = new MainWindow;
    // The buttons are listed one by one, which leaves out the maximize button.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromStdString(title));
    window->setWindowIcon(image_icon(icon_id));
    auto* picture = new PictureWidget(window);
    window->setCentralWidget(picture);
    // Freely resizable down to the smallest zoom's picture.
    picture->setMinimumSize(164, 156);
    window->setAcceptDrops(true);

    WindowEntry e;
    e.widget = window;
    e.is_main = true;
    e.picture = picture;
    const Window handle = add_window(e);
    window->handle = handle;
    // The actions go straight into the stored entry's map, since e was only the source of the
    // copy.
    if (const MenuTemplate* menu = find_menu_template(menu_id)) build_menu(window->menuBar(), *menu, handle, entry(handle)->menu);
    // Messages flow only once the window is complete.
    entry(handle)->proc = proc;
    window->move(x, y);
    // This already sends NOTIFY_MOVED, so the procedure must cope with being called before the
    // caller has received the handle.
    resize_window(handle, outer_width, outer_height);
    return handle;
}

// For the main window the outer size covers the menu bar, and the picture gets the rest: with a
// 22-pixel menu bar, 640 x 502 leaves a picture of 640 x 480. Other windows take the size as it
// is.
void resize_window(Window w, int outer_width, int outer_height)
{
    WindowEntry* e = entry(w);
    if (!e) return;
    if (!e->is_main) {
        e->widget->resize(outer_width, outer_height);
        return;
    }
    auto* window = static_cast<MainWindow*>(e->widget);
    const FrameMetrics m = frame_metrics();
    const int width = std::max(1, outer_width - 2 * m.frame_x);
    const int height = std::max(1, outer_height - 2 * m.frame_y - m.caption - m.menu);
    if (window->isFullScreen()) {
        // Applied when full screen ends.
        window->normal_geometry.setSize(QSize(width, height + m.menu));
        return;
    }
    // The picture gets exactly this size: a narrow window's menu bar may wrap
    // onto a second line, which the window's height then takes in.
    e->picture->setFixedSize(width, height);
    // With the picture's size fixed, this constraint makes the layout shrink or grow the window to
    // just fit it. The resulting size is read before the constraint is lifted.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window->layout()->activate();
    const QSize size = window->size();
    // Then free again for the user's resizing.
    window->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    // The fixed-size constraint leaves the window's minimum and maximum equal, so both must be
    // opened again or the user could not resize it.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A picture asked for below 164 x 156 keeps its own size as the minimum. A fixed minimum would
    // push it back up.
    e->picture->setMinimumSize(std::min(width, 164), std::min(height, 156));
    e->picture->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->layout()->activate();
    window->resize(size);
    // Sent explicitly because Qt emits no resize event when the size is unchanged and holds it
    // back while the window is hidden.
    notify(w, 0, NOTIFY_MOVED);
}

void set_full_screen(Window w, bool full)
{
    WindowEntry* e = entry(w);
    if (!e || !e->is_main) return;
    auto* window = static_cast<MainWindow*>(e->widget);
    // Entering twice would overwrite normal_geometry with the full-screen rectangle, and the way
    // back would be lost.
    if (window->isFullScreen() == full) return;
    if (full) {
        window->normal_geometry = window->geometry();
        window->menuBar()->hide();
        window->showFullScreen();
    } else {
        window->showNormal();
        window->menuBar()->show();
        // Done last, once the window is normal and the menu bar is back, because the saved height
        // includes the bar.
        window->setGeometry(window->normal_geometry);
    }
    e->picture->setFocus();
    notify(w, 0, NOTIFY_MOVED);
}

bool is_full_screen(Window w)
{
    WindowEntry* e = entry(w);
    return e && e->is_main && e->widget->isFullScreen();
}

std::string dropped_file() { return last_drop.toStdString(); }

Rect window_rect(Window w)
{
    WindowEntry* e = entry(w);
    if (!e) return {};
    const QRect r = e->widget->frameGeometry();
    // Right and bottom lie one past the last pixel. QRect::right() would be one less: left 100 and
    // width 640 give 740 here, but 739 there.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect client_rect(Window w)
{
    WindowEntry* e = entry(w);
    if (!e) return {};
    // For the main window this is the picture without the menu bar; a window without a picture
    // counts as a whole. The result is in screen coordinates.
    QWidget* client = e->picture ? e->picture : e->widget;
    const QPoint origin = client->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + client->width(), origin.y() + client->height()};
}

bool window_minimized(Window w)
{
    WindowEntry* e = entry(w);
    return e && e->widget->isMinimized();
}

double refresh_rate_hz(Window w)
{
    WindowEntry* e = entry(w);
    const QScreen* screen = e ? e->widget->screen() : nullptr;
    // 0 means the rate is unknown, so callers must check before dividing by it.
    return screen ? screen->refreshRate() : 0;
}

void set_focus(Window w)
{
    WindowEntry* e = entry(w);
    if (!e) return;
    // Raised as well: without a window manager nothing else restacks it, and the
    // debugger windows opened after it would keep it covered.
    e->widget->raise();
    e->widget->activateWindow();
    (e->picture ? e->picture : e->widget)->setFocus();
}

void check_menu_item(Window w, int id, bool checked)
{
    WindowEntry* e = entry(w);
    // Tested with count() first, because operator[] would insert a null action for an unknown id.
    if (!e || !e->menu.count(id)) return;
    QAction* action = e->menu[id];
    // An item becomes checkable the first time it is marked or unmarked, since Qt ignores
    // setChecked() on one that is not.
    action->setCheckable(true);
    const QSignalBlocker block(action);
    action->setChecked(checked);
}

bool menu_item_checked(Window w, int id)
{
    WindowEntry* e = entry(w);
    return e && e->menu.count(id) && e->menu[id]->isChecked();
}

void enable_menu_item(Window w, int id, bool enabled)
{
    WindowEntry* e = entry(w);
    if (e && e->menu.count(id)) e->menu[id]->setEnabled(enabled);
}

bool menu_item_enabled(Window w, int id)
{
    WindowEntry* e = entry(w);
    return e && e->menu.count(id) && e->menu[id]->isEnabled();
}

void set_menu_item_text(Window w, int id, const std::string& text)
{
    WindowEntry* e = entry(w);
    // Changes the label only. A shortcut set by build_menu() keeps working.
    if (e && e->menu.count(id)) e->menu[id]->setText(QString::fromStdString(text));
}

std::string menu_item_text(Window w, int id)
{
    WindowEntry* e = entry(w);
    return e && e->menu.count(id) ? e->menu[id]->text().toStdString() : std::string();
}

void show_menu_item(Window w, int id, bool visible)
{
    WindowEntry* e = entry(w);
    if (e && e->menu.count(id)) e->menu[id]->setVisible(visible);
}

bool menu_item_visible(Window w, int id)
{
    WindowEntry* e = entry(w);
    return e && e->menu.count(id) && e->menu[id]->isVisible();
}

void process_events()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    drop_deleted_widgets();
}

// A negative timeout waits until some event arrives, and 0 only handles what is pending. The wait
// may end early on any event, so the caller has to check its own deadline.
void wait_events(int64_t timeout_us)
{
    if (timeout_us < 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        // A precise single-shot timer wakes the wait at the deadline.
        static QTimer* wake = [] {
            auto* t = new QTimer;
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);
            QObject::connect(t, &QTimer::timeout, [] {});
            return t;
        }();
        // Rounded up so the wait does not end before the deadline: 1 us gives 1 ms and 16667 us
        // gives 17 ms. Anything above a second is cut to 1000 ms, and the caller waits again.
        const int ms = int(std::min<int64_t>((timeout_us + 999) / 1000, 1000));
        if (ms > 0) {
            wake->start(ms);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // Stopped in case another event ended the wait, or the leftover timeout would cut a
            // later wait short.
            wake->stop();
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    drop_deleted_widgets();
}

void post_quit(int code)
{
    // The first code wins; later calls change nothing.
    if (!quit_code) quit_code = code;
}

bool quit_posted(int& code)
{
    if (!quit_code) return false;
    code = *quit_code;
    return true;
}

uint64_t time_us()
{
    using namespace std::chrono;
    // A steady clock does not jump when the system time is set. Its start is arbitrary, so only
    // differences mean anything.
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void destroy_window(Window w)
{
    WindowEntry* e = entry(w);
    if (!e) return;
    QWidget* widget = e->widget;
    // Forgotten before it is hidden, so events caused by hiding or arriving before the deletion no
    // longer reach the procedure, and window_exists() is false at once.
    forget_window(w);
    widget->hide();
    // Its own event handler may be what destroys it: delete on the way out.
    widget->deleteLater();
}

bool window_exists(Window w) { return entry(w) != nullptr; }

void show_window(Window w, bool visible)
{
    if (WindowEntry* e = entry(w)) e->widget->setVisible(visible);
}

void set_window_title(Window w, const std::string& title)
{
    if (WindowEntry* e = entry(w)) e->widget->setWindowTitle(QString::fromStdString(title));
}

std::string window_title(Window w)
{
    WindowEntry* e = entry(w);
    return e ? e->widget->windowTitle().toStdString() : std::string();
}

void move_window(Window w, int x, int y)
{
    if (WindowEntry* e = entry(w)) e->widget->move(x, y);
}

void window_position(Window w, int& x, int& y)
{
    WindowEntry* e = entry(w);
    // pos() counts the frame just as move() does, so a saved position can be given back to
    // move_window(). An unknown window gives 0, 0.
    const QPoint p = e ? e->widget->pos() : QPoint();
    x = p.x();
    y = p.y();
}

// Blocks until answered, but exec() runs an event loop of its own, so timers and other
// notifications still reach the procedures meanwhile.
int message_box(Window owner, const std::string& text, const std::string& caption, int kind)
{
    QMessageBox box(parent_widget(owner));
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    if (kind == MESSAGE_QUESTION_YES_NO) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Closing the box without choosing counts as No.
        return box.exec() == QMessageBox::Yes ? ANSWER_YES : ANSWER_NO;
    }
    box.setIcon(QMessageBox::Critical);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return ANSWER_OK;
}

bool open_file_dialog(Window owner, const OpenFileRequest& request, std::string& chosen_path)
{
    QString folder = QString::fromStdString(request.initial_folder);
#ifndef Q_OS_WIN
    folder.replace('\\', '/'); // a folder written the Windows way, such as the default .\ROMS\ .
#endif
    if (!QDir(folder).exists()) folder = QDir::currentPath();
    QFileDialog dialog(parent_widget(owner), QString::fromStdString(request.title), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The shown name keeps its own text; the patterns go in the hidden part.
    QString patterns = QString::fromStdString(request.patterns);
    // Qt separates patterns with spaces: "*.a;*.b" becomes "Name (*.a *.b)".
    patterns.replace(';', ' ');
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QString::fromStdString(request.filter_name) + " (" + patterns + ")");
    // On cancel chosen_path keeps what the caller had in it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen_path = dialog.selectedFiles().first().toStdString();
    return true;
}

bool save_file_dialog(Window owner, const OpenFileRequest& request, std::string& chosen_path)
{
    QString patterns = QString::fromStdString(request.patterns);
    patterns.replace(';', ' ');
    const QString path = QFileDialog::getSaveFileName(parent_widget(owner), QString::fromStdString(request.title),
                                                      QDir::currentPath(),
                                                      QString::fromStdString(request.filter_name) + " (" + patterns + ")");
    if (path.isEmpty()) return false;
    chosen_path = path.toStdString();
    return true;
}

bool choose_folder_dialog(Window owner, const std::string& title, const std::string& initial_folder,
                          std::string& chosen_folder)
{
    // A folder not made yet (the default ones until first used): its nearest existing parent.
    QString folder = QString::fromStdString(initial_folder);
    // Climbs one level at a time: for /home/u/a/b with only /home/u present it tries a, then u. A
    // path that is its own parent ends the climb, and a relative one ends at ".", which becomes
    // the current folder.
    while (!folder.isEmpty() && !QDir(folder).exists()) {
        const QString parent = QFileInfo(folder).path();
        folder = parent == folder ? QString() : parent;
    }
    if (folder.isEmpty() || folder == ".") folder = QDir::currentPath();
    const QString path =
        QFileDialog::getExistingDirectory(parent_widget(owner), QString::fromStdString(title), folder);
    if (path.isEmpty()) return false;
    // Returned with the system's own separators, unlike the paths from the file dialogs.
    chosen_folder = QDir::toNativeSeparators(path).toStdString();
    return true;
}

Window main_window() { return find_main_window(); }

// Each window has at most one timer, found again by its object name. Calling again restarts it
// with the new interval, and zero or less removes it.
void set_window_timer(Window w, int interval_ms)
{
    WindowEntry* e = entry(w);
    if (!e) return;
    // The timer is the window's child, so it goes with the window.
    auto* timer = e->widget->findChild<QTimer*>(QStringLiteral("varnel-window-timer"), Qt::FindDirectChildrenOnly);
    if (interval_ms <= 0) {
        delete timer;
        return;
    }
    if (!timer) {
        timer = new QTimer(e->widget);
        timer->setObjectName(QStringLiteral("varnel-window-timer"));
        // Connected only when the timer is made, so changing the interval does not double the
        // notifications. The handle is captured rather than the entry, which may be gone when the
        // timer fires.
        QObject::connect(timer, &QTimer::timeout, [w] {
            if (entry(w)) notify(w, 0, NOTIFY_TIMER);
        });
    }
    timer->start(interval_ms);
}

} // namespace platform

namespace qtplatform {

QWidget* widget(platform::Window w)
{
    WindowEntry* e = entry(w);
    return e ? e->widget : nullptr;
}

QWidget* picture_widget(platform::Window w)
{
    WindowEntry* e = entry(w);
    return e ? e->picture : nullptr;
}

QMenuBar* menu_bar(platform::Window w)
{
    WindowEntry* e = entry(w);
    // Only the main window is known to be a QMainWindow, so is_main must hold before the cast.
    return e && e->is_main ? static_cast<QMainWindow*>(e->widget)->menuBar() : nullptr;
}

QAction* menu_action(platform::Window w, int id)
{
    WindowEntry* e = entry(w);
    return e && e->menu.count(id) ? e->menu[id] : nullptr;
}

QWidget* control(platform::Window w, int id)
{
    WindowEntry* e = entry(w);
    return e && e->controls.count(id) ? e->controls[id] : nullptr;
}

} // namespace qtplatform

namespace platform {

bool local_time(std::tm& out)
{
    const std::time_t now = std::time(nullptr);
    // Fills the caller's structure instead of the C library's shared one, so a later call does not
    // overwrite the result.
    return localtime_r(&now, &out) != nullptr;
}

uint32_t tick_count_ms()
{
    using namespace std::chrono;
    // Wraps to 0 after 2^32 ms, about 49.7 days. Unsigned subtraction still gives the right
    // interval across the wrap: 0x10 - 0xFFFFFFF0 is 32 ms.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform
