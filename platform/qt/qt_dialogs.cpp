// Qt backend: dialogs built from their tables in dialog units, and their controls.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <cstring>

#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_platform.h"
#include "resources/dialogs.h"

using namespace qtbackend;

namespace {

// Serves modal and modeless dialogs alike. It holds the font measurements that turn table units
// into pixels, and it turns Qt's own ways of closing into notifications, so a dialog stays open
// until the owner's code ends, hides or destroys it.
class Dialog : public QDialog {
public:
    using QDialog::QDialog;
    // Filled in by build_dialog once the window is registered; the notifications below are sent
    // under this handle.
    platform::Window handle = platform::NO_WINDOW;
    int base_x = 6, base_y = 13;

    // Four horizontal units make one base_x, eight vertical units one base_y; the added half
    // divisor rounds to the nearest pixel. With base_x 6, 7 units give (42 + 2) / 4 = 11; with
    // base_y 13, 14 units give (182 + 4) / 8 = 23.
    int dx(int units) const { return (units * base_x + 2) / 4; }
    int dy(int units) const { return (units * base_y + 4) / 8; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Qt would hide the dialog if the event were accepted. Ignoring it leaves the decision to
        // the window's procedure.
        event->ignore();
        notify(handle, 0, platform::NOTIFY_CLOSE);
    }
    // Escape: the close command. Enter without a default button: the OK command.
    void reject() override { notify(handle, 0, platform::NOTIFY_CLOSE); }
    void accept() override { notify(handle, 1, platform::NOTIFY_CLICKED); }
};

// A list's rows are exactly one line of its font high, so a list sized in dialog
// units for N lines shows N lines at whatever pixel size the font comes out.
// Character spans (column, length) of a row drawn on the highlight colour.
constexpr int MARKS_ROLE = Qt::UserRole + 1;

// Adds two things to Qt's row drawing: highlighted character spans behind the text, and a row
// height of exactly one font line.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Each span is a QPoint used as a pair: x is the first column, y the number of columns.
        // list_set_marks stores them in this form; SourceModel has no data for this role, so its
        // rows get no highlight.
        const QVariantList spans = index.data(MARKS_ROLE).toList();
        if (!spans.isEmpty()) {
            // The lists are drawn in a fixed-pitch font, so a column is a fixed width.
            const QFontMetrics metrics(option.font);
            const int column = metrics.horizontalAdvance(QLatin1Char('0'));
            // Repeats the margin Qt leaves before an item's text, so the highlight lines up with
            // the characters. With a margin of 2 and columns 8 pixels wide, a span at column 5 of
            // length 2 starts 3 + 40 = 43 pixels into the row and is 16 wide.
            const int left = option.rect.left() + option.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
            for (const QVariant& v : spans) {
                const QPoint span = v.toPoint();
                painter->fillRect(QRect(left + span.x() * column, option.rect.top(), span.y() * column,
                                        option.rect.height()),
                                  QColor(255, 230, 150));
            }
        }
        // The text must come after the highlight, or the filled rectangles would cover it.
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows with a picture keep Qt's own height, since one text line could be too low for the
        // icon.
        if (!index.data(Qt::DecorationRole).isValid()) size.setHeight(QFontMetrics(option.font).height());
        return size;
    }
};

// The lines of a platform::ListSource: asked for when drawn, never copied.
class SourceModel : public QAbstractListModel {
public:
    // Borrowed, not owned: the ListSource has to stay alive as long as it is bound, because only
    // its address is kept.
    const platform::ListSource* source = nullptr;
    // The line count last announced to the view. The source may already hold more or fewer lines;
    // Qt needs rowCount to stay put until the change is announced through changed().
    int rows = 0;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Roles other than the text get an empty value, which leaves the view to its defaults.
        if (role != Qt::DisplayRole || !source || index.row() >= rows) return {};
        const std::string line = source->line(index.row());
        return QString::fromLatin1(line.data(), qsizetype(line.size()));
    }
    // Brings the view up to date with the source. With 100 rows known and 130 in the source, an
    // appended change inserts rows 100 to 129 and leaves the rest alone. An unchanged count after
    // appending does nothing. A shrunken count, or any change that is not an append, resets the
    // whole model, because old lines may now read differently.
    void changed(bool appended)
    {
        const int now = source ? source->count() : 0;
        if (appended && now > rows) {
            beginInsertRows({}, rows, now - 1);
            rows = now;
            endInsertRows();
        } else if (!appended || now != rows) {
            beginResetModel();
            rows = now;
            endResetModel();
        }
    }
};

// The wheel or Page Up/Down beyond the first or last line tells the owner, which
// may bring in more lines (the code viewer's listing).
class ScrollNotifier : public QObject {
public:
    // The view is the parent, so the notifier is deleted along with it.
    ScrollNotifier(QAbstractItemView* view, platform::Window handle, int id)
        : QObject(view), view_(view), handle_(handle), id_(id) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only these two kinds: other events also arrive while the view is being destroyed.
        if (event->type() != QEvent::Wheel && event->type() != QEvent::KeyPress) return false;
        // The scroll bar is consulted even where its policy keeps it hidden, as it still holds the
        // list's range and position.
        QScrollBar* bar = view_->verticalScrollBar();
        int direction = 0;
        if (event->type() == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // Only a wheel turn at the very end of the range counts. A list that fits entirely has
            // equal minimum and maximum, so both directions are reported.
            if (delta > 0 && bar->value() == bar->minimum()) direction = -1;
            if (delta < 0 && bar->value() == bar->maximum()) direction = 1;
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_PageUp && bar->value() == bar->minimum()) direction = -1;
            if (key == Qt::Key_PageDown && bar->value() == bar->maximum()) direction = 1;
        }
        // Away from the ends the event passes on and the view scrolls as usual.
        if (direction == 0) return false;
        notify(handle_, id_, direction < 0 ? platform::NOTIFY_SCROLL_UP : platform::NOTIFY_SCROLL_DOWN);
        // The event is used up here, so the view does not also act on it after the owner may have
        // changed the lines.
        return true;
    }

private:
    QAbstractItemView* view_;
    platform::Window handle_;
    int id_;
};

// A picture the program draws, one screen pixel per picture pixel, inside a
// scroll area; pointer moves and clicks go to the owner with their position.
class Canvas : public QWidget {
public:
    Canvas(QWidget* parent, platform::Window handle, int id) : QWidget(parent), handle_(handle), id_(id)
    {
        // Without tracking, Qt reports pointer moves only while a mouse button is held, and
        // hovering would go unnoticed.
        setMouseTracking(true);
    }
    // Copies the pixels into the widget's own image, so the caller's buffer is not needed after
    // the call. It must hold width times height values.
    void show_picture(const uint32_t* pixels, int width, int height)
    {
        // A new image is allocated only when the size changes. Resizing the widget along with it
        // is what gives the surrounding scroll area its new range.
        if (image_.width() != width || image_.height() != height) {
            image_ = QImage(width, height, QImage::Format_RGB32);
            resize(width, height);
        }
        // Copied row by row because the source rows lie directly behind one another, while the
        // distance between the image's rows is QImage's affair.
        for (int y = 0; y < height; ++y)
            std::memcpy(image_.scanLine(y), pixels + size_t(y) * size_t(width), size_t(width) * 4);
        update();
    }
    // Last position inside the picture; -1 until the first hover or click. It is kept when the
    // pointer leaves.
    int pointer_x = -1, pointer_y = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawImage(0, 0, image_);
    }
    void mouseMoveEvent(QMouseEvent* event) override { point(event, platform::NOTIFY_HOVER); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) point(event, platform::NOTIFY_CLICKED);
    }

private:
    void point(QMouseEvent* event, int notification)
    {
        // Widget coordinates are picture coordinates here, because the image is drawn unscaled at
        // (0, 0) and the widget itself is what the scroll area moves.
        const QPoint p = event->position().toPoint();
        // During a drag Qt also delivers positions outside the widget. They are dropped, and the
        // last valid position stands.
        if (p.x() < 0 || p.y() < 0 || p.x() >= image_.width() || p.y() >= image_.height()) return;
        // Stored before notifying, so that the procedure can ask control_pointer for the position
        // of this very event.
        pointer_x = p.x();
        pointer_y = p.y();
        notify(handle_, id_, notification);
    }

    QImage image_;
    platform::Window handle_;
    int id_;
};

// The classic dialog face is replaced by the desktop's general font. Other names are used as
// given; for Courier the hint steers Qt to another fixed-pitch font if that face is absent, which
// the column arithmetic in LineDelegate relies on.
QFont dialog_font(const DialogTemplate& t)
{
    QFont font;
    const QString name = QString::fromUtf8(t.font_name);
    if (name == "MS Sans Serif") {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    } else {
        font = QFont(name);
        if (name.contains("Courier")) font.setStyleHint(QFont::Monospace);
    }
    font.setPointSize(t.font_points);
    return font;
}

// The dialog units of a font as a classic dialog manager measures them.
void measure_base_units(const QFont& font, int& base_x, int& base_y)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Average letter width, rounded: 52 letters measuring 338 pixels give 338 / 26 = 13 for two
    // letters, and (13 + 1) / 2 = 7 for one. The lower limit of 1 keeps controls from collapsing
    // to nothing if a font measures as zero.
    base_x = std::max(1, (letters / 26 + 1) / 2);
    base_y = std::max(1, metrics.height());
}

// Makes one child widget from its table entry, places it and connects its user actions to
// notify(). The connections capture the handle and id by value, so the table entry is not
// consulted again. They use signals that Qt raises for user actions, not for values set by the
// program.
QWidget* build_control(Dialog* dialog, const ControlTemplate& c, platform::Window handle)
{
    const QString text = QString::fromUtf8(c.text);
    const QRect area(dialog->dx(c.x), dialog->dy(c.y), dialog->dx(c.width), dialog->dy(c.height));
    const int id = c.id;
    QWidget* widget = nullptr;
    switch (c.kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* button = new QPushButton(text, dialog);
        // Qt makes push buttons in a dialog auto-default, so that Enter would press whichever has
        // the focus. Only the table's default button should react that way.
        button->setAutoDefault(false);
        if (c.kind == ControlKind::DefaultButton) button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, button, [handle, id] { notify(handle, id, platform::NOTIFY_CLICKED); });
        widget = button;
        break;
    }
    case ControlKind::AutoCheckBox:
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(text, dialog);
        const bool automatic = c.kind == ControlKind::AutoCheckBox;
        // Qt has already flipped the box when clicked arrives. For a non-automatic box the flip is
        // undone before the owner hears of it: an empty box arrives with checked = true and is set
        // back to false, and the procedure may then call set_checked.
        QObject::connect(box, &QCheckBox::clicked, box, [box, handle, id, automatic](bool checked) {
            if (!automatic) {
                const QSignalBlocker block(box);
                box->setChecked(!checked); // the procedure sets the mark itself
            }
            notify(handle, id, platform::NOTIFY_CLICKED);
        });
        widget = box;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, dialog);
        edit->setReadOnly(c.style & STYLE_READONLY);
        if (c.style & STYLE_UPPERCASE)
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
                // setText moves the cursor to the end, so the position is saved and restored;
                // otherwise typing in the middle of the text would jump. setText does not raise
                // textEdited, so this handler does not call itself, and text set by the program is
                // not converted.
                const int cursor = edit->cursorPosition();
                edit->setText(typed.toUpper());
                edit->setCursorPosition(cursor);
            });
        widget = edit;
        break;
    }
    case ControlKind::Static: {
        auto* label = new QLabel(text, dialog);
        label->setWordWrap(true);
        Qt::Alignment align = Qt::AlignTop;
        align |= (c.style & STYLE_CENTER) ? Qt::AlignHCenter : (c.style & STYLE_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(align);
        widget = label;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(text, dialog);
        break;
    case ControlKind::List: {
        // A list the caller feeds (list_bind) is a plain view over a model; the
        // others keep their own items.
        QListView* view = nullptr;
        // The choice made here decides how the list functions below treat the control:
        // source_model recognises a fed list by its model, while the others are found as
        // QListWidget.
        if (c.style & STYLE_SOURCE) {
            view = new QListView(dialog);
            auto* model = new SourceModel;
            // A view does not take ownership of a model set on it; the parent link ties the
            // model's life to the view.
            model->setParent(view);
            view->setModel(model);
            QObject::connect(view, &QListView::clicked, view, [handle, id](const QModelIndex&) {
                notify(handle, id, platform::NOTIFY_SELECTION);
            });
        } else {
            auto* list = new QListWidget(dialog);
            if (c.style & STYLE_SORT) list->setSortingEnabled(true);
            if (c.style & STYLE_NOTIFY)
                QObject::connect(list, &QListWidget::itemClicked, list, [handle, id](QListWidgetItem*) {
                    notify(handle, id, platform::NOTIFY_SELECTION);
                });
            view = list;
        }
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        // Lets Qt measure one row and use it for the rest, which spares a long log a size query
        // for each line.
        view->setUniformItemSizes(true);
        view->setItemDelegate(new LineDelegate(view));
        // Without the scroll-bar style a list never shows one: it is sized for its lines.
        view->setVerticalScrollBarPolicy((c.style & STYLE_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // The list can still have a current line set by the program, but it is drawn like its
        // neighbours, and the control takes no keyboard focus.
        if (c.style & STYLE_NO_HIGHLIGHT) {
            view->setStyleSheet("QListView::item:selected, QListView::item:hover { background: transparent; "
                                "color: palette(text); }");
            view->setFocusPolicy(Qt::NoFocus);
        }
        if (c.style & STYLE_SCROLL_NOTIFY) {
            auto* notifier = new ScrollNotifier(view, handle, id);
            // Both objects are needed: key presses go to the view, wheel turns to its viewport.
            view->installEventFilter(notifier);
            view->viewport()->installEventFilter(notifier);
        }
        widget = view;
        break;
    }
    case ControlKind::DropDownList: {
        auto* combo = new QComboBox(dialog);
        combo->setEditable(false);
        // activated also fires when the user picks the entry that is already current, and stays
        // quiet when the program changes it.
        QObject::connect(combo, &QComboBox::activated, combo, [handle, id](int) {
            notify(handle, id, platform::NOTIFY_SELECTION);
        });
        // The table's height is that of the open list.
        const int row = QFontMetrics(combo->font()).height() + 2;
        // What is left of the table's height below the closed box is divided into rows. An area of
        // 120 pixels with a box of 24 and rows of 16 gives (120 - 24) / 16 = 6 visible entries;
        // fewer than 3 are raised to 3.
        combo->setMaxVisibleItems(std::max(3, (area.height() - combo->sizeHint().height()) / std::max(1, row)));
        combo->setGeometry(area.x(), area.y(), area.width(), combo->sizeHint().height());
        widget = combo;
        break;
    }
    case ControlKind::Canvas: {
        auto* area = new QScrollArea(dialog);
        area->setBackgroundRole(QPalette::Dark);
        // The canvas starts without a picture. The scroll area does not stretch its widget, so the
        // canvas keeps the picture's size and scroll bars appear when it is too large.
        area->setWidget(new Canvas(area, handle, id));
        widget = area;
        break;
    }
    case ControlKind::Picture: {
        auto* label = new QLabel(dialog);
        // For this kind the table's text is not a caption but the number of the image.
        const QPixmap picture = image_pixmap(text.toInt());
        label->setPixmap(picture);
        // A picture control takes its image's own size.
        label->setGeometry(area.x(), area.y(), picture.isNull() ? area.width() : picture.width(),
                           picture.isNull() ? area.height() : picture.height());
        widget = label;
        break;
    }
    }
    // Drop-downs and pictures have set their own geometry above, and the table's rectangle would
    // overwrite it.
    if (c.kind != ControlKind::DropDownList && c.kind != ControlKind::Picture) widget->setGeometry(area);
    if (c.style & STYLE_DISABLED) widget->setEnabled(false);
    return widget;
}

// Builds the dialog hidden, registers it, then adds the controls, which need the handle for their
// notifications. An unknown id gives NO_WINDOW; an unknown owner just leaves the dialog without
// parent or starting position.
platform::Window build_dialog(int dialog_id, platform::Window owner, platform::WindowProc proc, bool modal)
{
    const DialogTemplate* t = find_dialog_template(dialog_id);
    if (!t) return platform::NO_WINDOW;
    WindowEntry* owner_entry = entry(owner);
    // A modal dialog belongs to its owner and stays above it. A modeless one (the
    // debugger's windows) is a window of its own: owned, a window manager would
    // keep it above the game's window for good.
    auto* dialog = new Dialog(modal && owner_entry ? owner_entry->widget : nullptr);
    dialog->setWindowFlags((modal ? Qt::Dialog : Qt::Window | Qt::WindowMinimizeButtonHint) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(QString::fromUtf8(t->caption));
    dialog->setModal(modal);
    const QFont font = dialog_font(*t);
    dialog->setFont(font);
    measure_base_units(font, dialog->base_x, dialog->base_y);
    // Controls sit at fixed pixel positions with no layout behind them, so a resizable dialog
    // would not rearrange them.
    dialog->setFixedSize(dialog->dx(t->width), dialog->dy(t->height));

    WindowEntry e;
    e.widget = dialog;
    e.dialog_id = dialog_id;
    const platform::Window handle = add_window(e);
    dialog->handle = handle;
    for (int i = 0; i < t->control_count; ++i) {
        QWidget* widget = build_control(dialog, t->controls[i], handle);
        // Controls with a negative id are shown but cannot be addressed afterwards. If an id
        // occurs twice, the later control is the one found.
        if (t->controls[i].id >= 0) entry(handle)->controls[t->controls[i].id] = widget;
    }
    if (owner_entry && !modal) {
        // Beside the owner by default; the caller moves it where it belongs.
        dialog->move(owner_entry->widget->pos() + QPoint(t->x, t->y));
    }
    // Entered last, when all the controls are in place for the procedure to address.
    entry(handle)->proc = proc;
    return handle;
}

template <typename T>
T* find_control(platform::Window w, int id)
{
    // Null for an unknown window, an unknown id or a control of another type. The callers use the
    // last case to tell list boxes, drop-downs and the rest apart by trying one type after
    // another.
    WindowEntry* e = entry(w);
    if (!e) return nullptr;
    auto it = e->controls.find(id);
    return it == e->controls.end() ? nullptr : dynamic_cast<T*>(it->second);
}

} // namespace

namespace platform {

Window create_dialog(int dialog_id, Window owner, WindowProc proc) { return build_dialog(dialog_id, owner, proc, false); }

// Works out the size from the table alone, without creating a window. The rounding has to match
// Dialog::dx and dy, or the prediction would differ from the dialog that is built.
bool dialog_outer_size(int dialog_id, int& width, int& height)
{
    const DialogTemplate* t = find_dialog_template(dialog_id);
    if (!t) return false;
    int base_x = 0, base_y = 0;
    measure_base_units(dialog_font(*t), base_x, base_y);
    // A window manager's frame and title bar lie outside the window; a usual
    // one's, as the first windows cannot measure it before they are shown.
    constexpr int FRAME_WIDTH = 8, FRAME_HEIGHT = 32;
    // With a table width of 200 and base_x 7 this is (1400 + 2) / 4 = 350, plus 8 for the frame:
    // 358.
    width = (t->width * base_x + 2) / 4 + FRAME_WIDTH;
    height = (t->height * base_y + 4) / 8 + FRAME_HEIGHT;
    return true;
}

int run_modal_dialog(int dialog_id, Window owner, WindowProc proc)
{
    const Window w = build_dialog(dialog_id, owner, proc, true);
    if (w == NO_WINDOW) return -1;
    // The pointer is taken now because the entry may be gone by the time the dialog is deleted.
    QDialog* dialog = static_cast<QDialog*>(entry(w)->widget);
    // Sent before exec, so the procedure can fill the controls before the dialog appears.
    notify(w, 0, NOTIFY_INIT);
    // The procedure runs during NOTIFY_INIT and during exec and may remove the window, so the
    // entry is looked up afresh each time instead of being kept.
    const int result = entry(w) ? dialog->exec() : -1;
    if (entry(w)) forget_window(w);
    delete dialog;
    return result;
}

void end_dialog(Window w, int result)
{
    WindowEntry* e = entry(w);
    if (!e || !e->dialog_id) return;
    // Sets the result and hides the dialog, which lets exec return. Removing the entry and
    // deleting the widget are left to run_modal_dialog; a modeless dialog is merely hidden. The
    // dialog_id test above keeps windows not built from a table away from this cast.
    static_cast<QDialog*>(e->widget)->done(result);
}

void set_control_text(Window w, int id, const std::string& text)
{
    WindowEntry* e = entry(w);
    // The test matters beyond the missing control: operator[] on an absent id would insert an
    // empty entry into the map.
    if (!e || !e->controls.count(id)) return;
    // Our texts are bytes: memory rows carry 0x80-0xFF as they are.
    const QString t = QString::fromLatin1(text.data(), qsizetype(text.size()));
    QWidget* c = e->controls[id];
    // Tried by type; a control of another kind, such as a list, ignores the call.
    if (auto* label = dynamic_cast<QLabel*>(c)) label->setText(t);
    else if (auto* edit = dynamic_cast<QLineEdit*>(c)) edit->setText(t);
    else if (auto* button = dynamic_cast<QAbstractButton*>(c)) button->setText(t);
    else if (auto* group = dynamic_cast<QGroupBox*>(c)) group->setTitle(t);
}

std::string control_text(Window w, int id)
{
    WindowEntry* e = entry(w);
    if (!e || !e->controls.count(id)) return std::string();
    QWidget* c = e->controls[id];
    // The reverse of set_control_text: a byte such as 0xE9 stored there comes back as the same
    // byte. Characters outside Latin-1, which a user can type into an edit box, do not survive.
    if (auto* label = dynamic_cast<QLabel*>(c)) return label->text().toLatin1().toStdString();
    if (auto* edit = dynamic_cast<QLineEdit*>(c)) return edit->text().toLatin1().toStdString();
    if (auto* button = dynamic_cast<QAbstractButton*>(c)) return button->text().toLatin1().toStdString();
    if (auto* group = dynamic_cast<QGroupBox*>(c)) return group->title().toLatin1().toStdString();
    if (auto* combo = dynamic_cast<QComboBox*>(c)) return combo->currentText().toLatin1().toStdString();
    return std::string();
}

void enable_control(Window w, int id, bool enabled)
{
    WindowEntry* e = entry(w);
    if (e && e->controls.count(id)) e->controls[id]->setEnabled(enabled);
}

bool control_enabled(Window w, int id)
{
    WindowEntry* e = entry(w);
    return e && e->controls.count(id) && e->controls[id]->isEnabled();
}

void set_checked(Window w, int id, bool checked)
{
    if (auto* box = find_control<QAbstractButton>(w, id)) {
        const QSignalBlocker block(box);
        box->setChecked(checked);
    }
}

bool is_checked(Window w, int id)
{
    auto* box = find_control<QAbstractButton>(w, id);
    return box && box->isChecked();
}

SourceModel* source_model(Window w, int id)
{
    auto* view = find_control<QListView>(w, id);
    return view ? dynamic_cast<SourceModel*>(view->model()) : nullptr;
}

void list_bind(Window w, int id, const ListSource* source)
{
    // Only the address is stored, and the reset makes the view forget the old lines. Binding null
    // empties the list.
    if (SourceModel* model = source_model(w, id)) {
        model->source = source;
        model->changed(false);
    }
}

void list_source_changed(Window w, int id, bool appended)
{
    SourceModel* model = source_model(w, id);
    if (!model) return;
    auto* view = find_control<QListView>(w, id);
    model->changed(appended);
    if (model->rows > 0) {
        // Blocks the view's signals only; the model's row announcements still reach the view.
        const QSignalBlocker block(view);
        view->setCurrentIndex(model->index(model->rows - 1));
        view->scrollToBottom();
    }
}

void list_set_marks(Window w, int id, const std::vector<TextMark>& marks)
{
    auto* list = find_control<QListWidget>(w, id);
    if (!list) return;
    // Old marks are wiped from every line first, so each call describes the complete set.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setData(MARKS_ROLE, QVariant());
    for (const TextMark& m : marks) {
        QListWidgetItem* item = list->item(m.line);
        if (!item) continue;
        QVariantList spans = item->data(MARKS_ROLE).toList();
        spans.append(QPoint(m.column, m.length));
        item->setData(MARKS_ROLE, spans);
    }
}

void set_control_marked(Window w, int id, bool marked)
{
    WindowEntry* e = entry(w);
    if (!e || !e->controls.count(id)) return;
    QWidget* c = e->controls[id];
    const QString style = marked ? "background: rgb(255, 230, 150);" : "";
    // Setting a style sheet makes Qt restyle the widget even if the text is the same, so unchanged
    // states are filtered out.
    if (c->styleSheet() != style) c->setStyleSheet(style);
}

void set_tooltip(Window w, int id, const std::string& text)
{
    WindowEntry* e = entry(w);
    // Tooltips are read as UTF-8, unlike control texts and list lines, which are Latin-1 bytes.
    if (e && e->controls.count(id)) e->controls[id]->setToolTip(QString::fromUtf8(text.c_str()));
}

std::string tooltip(Window w, int id)
{
    WindowEntry* e = entry(w);
    if (!e || !e->controls.count(id)) return std::string();
    return e->controls[id]->toolTip().toStdString();
}

void set_shortcuts(Window w, const Shortcut* shortcuts, int count)
{
    WindowEntry* e = entry(w);
    if (!e) return;
    for (int i = 0; i < count; ++i) {
        // The window's widget is the parent, so the shortcuts disappear with it.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromUtf8(shortcuts[i].keys)), e->widget);
        shortcut->setContext(Qt::WindowShortcut);
        // Copied out of the array, which therefore need not outlive the call.
        const int command = shortcuts[i].command;
        QObject::connect(shortcut, &QShortcut::activated, e->widget, [w, command] {
            notify(w, command, NOTIFY_SHORTCUT);
        });
    }
}

void list_clear(Window w, int id)
{
    if (auto* list = find_control<QListWidget>(w, id)) {
        const QSignalBlocker block(list);
        // Marks and pictures are stored in the items and go with them. A source-fed list is not
        // touched here: its content changes through its source.
        list->clear();
    } else if (auto* combo = find_control<QComboBox>(w, id)) {
        const QSignalBlocker block(combo);
        combo->clear();
    }
}

int list_add(Window w, int id, const std::string& line)
{
    const QString text = QString::fromLatin1(line.data(), qsizetype(line.size()));
    if (auto* list = find_control<QListWidget>(w, id)) {
        const QSignalBlocker block(list);
        list->addItem(text);
        return list->count() - 1;
    }
    if (auto* combo = find_control<QComboBox>(w, id)) {
        const QSignalBlocker block(combo);
        combo->addItem(text);
        // A new list starts without a selection, as a classic drop-down does.
        if (combo->count() == 1) combo->setCurrentIndex(-1);
        return combo->count() - 1;
    }
    return -1;
}

void list_set_current(Window w, int id, int index)
{
    if (SourceModel* model = source_model(w, id)) {
        auto* view = find_control<QListView>(w, id);
        const QSignalBlocker block(view);
        // Checked against the announced rows, not the source's count, since the view knows no
        // other lines yet. An index out of range clears the selection.
        view->setCurrentIndex(index >= 0 && index < model->rows ? model->index(index) : QModelIndex());
        if (view->currentIndex().isValid()) view->scrollTo(view->currentIndex());
        return;
    }
    if (auto* list = find_control<QListWidget>(w, id)) {
        const QSignalBlocker block(list);
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
        if (QListWidgetItem* item = list->currentItem()) list->scrollToItem(item);
    } else if (auto* combo = find_control<QComboBox>(w, id)) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

int list_current(Window w, int id)
{
    if (source_model(w, id)) {
        const QModelIndex current = find_control<QListView>(w, id)->currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    if (auto* list = find_control<QListWidget>(w, id)) return list->currentRow();
    if (auto* combo = find_control<QComboBox>(w, id)) return combo->currentIndex();
    return -1;
}

int list_count(Window w, int id)
{
    // Asks the source directly, so the result can differ from what is on screen until
    // list_source_changed is called.
    if (SourceModel* model = source_model(w, id)) return model->source ? model->source->count() : 0;
    if (auto* list = find_control<QListWidget>(w, id)) return list->count();
    if (auto* combo = find_control<QComboBox>(w, id)) return combo->count();
    return 0;
}

void list_set_line(Window w, int id, int index, const std::string& line)
{
    auto* list = find_control<QListWidget>(w, id);
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    if (!item) return;
    const QSignalBlocker block(list);
    item->setText(QString::fromLatin1(line.data(), qsizetype(line.size())));
}

void list_set_picture(Window w, int id, int index, const uint32_t* pixels, int width, int height)
{
    auto* list = find_control<QListWidget>(w, id);
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    if (!item || width <= 0 || height <= 0) return;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels + size_t(y) * size_t(width), size_t(width) * 4);
    // The icon size belongs to the whole list and only grows: 16 x 16 with a new 24 x 8 picture
    // becomes 24 x 16. Too small a size would make Qt shrink the larger pictures.
    const QSize size = list->iconSize().expandedTo(QSize(width, height));
    if (size != list->iconSize()) list->setIconSize(size);
    const QSignalBlocker block(list);
    item->setIcon(QIcon(QPixmap::fromImage(image)));
}

void set_control_picture(Window w, int id, const uint32_t* pixels, int width, int height)
{
    auto* area = find_control<QScrollArea>(w, id);
    // The unchecked cast holds because build_control is where the scroll areas come from, and it
    // puts a Canvas into each.
    auto* canvas = area ? static_cast<Canvas*>(area->widget()) : nullptr;
    if (canvas && width >= 0 && height >= 0) canvas->show_picture(pixels, width, height);
}

bool control_pointer(Window w, int id, int& x, int& y)
{
    auto* area = find_control<QScrollArea>(w, id);
    auto* canvas = area ? static_cast<Canvas*>(area->widget()) : nullptr;
    // Testing x is enough, since both coordinates are set together.
    if (!canvas || canvas->pointer_x < 0) return false;
    x = canvas->pointer_x;
    y = canvas->pointer_y;
    return true;
}

std::string list_line(Window w, int id, int index)
{
    if (SourceModel* model = source_model(w, id))
        return model->source && index >= 0 && index < model->source->count() ? model->source->line(index) : std::string();
    if (auto* list = find_control<QListWidget>(w, id)) {
        QListWidgetItem* item = list->item(index);
        return item ? item->text().toLatin1().toStdString() : std::string();
    }
    if (auto* combo = find_control<QComboBox>(w, id))
        return index >= 0 && index < combo->count() ? combo->itemText(index).toLatin1().toStdString() : std::string();
    return std::string();
}

} // namespace platform

namespace qtplatform {

void dialog_base_units(platform::Window w, int& base_x, int& base_y)
{
    WindowEntry* e = entry(w);
    // A window not built as a Dialog, or an unknown handle, yields 0 for both units, which
    // measure_base_units cannot produce.
    auto* dialog = e ? dynamic_cast<Dialog*>(e->widget) : nullptr;
    base_x = dialog ? dialog->base_x : 0;
    base_y = dialog ? dialog->base_y : 0;
}

} // namespace qtplatform
