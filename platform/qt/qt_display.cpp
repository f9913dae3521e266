// Qt backend: the display surfaces (QImages in the screen's pixel format) and
// the main window's client area that shows them.
#include <cstring>
#include <map>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_platform.h"

using namespace qtbackend;

namespace {

std::map<platform::Surface, QImage> surfaces;
platform::Surface next_surface = 1;
platform::Window display_window = platform::NO_WINDOW;
int forced_depth = 0;

int screen_depth()
{
    if (forced_depth) return forced_depth;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}

// The image format pictures are drawn in, for a screen depth; Invalid when
// there is none that matches.
QImage::Format image_format(int depth)
{
    switch (depth) {
    case 32:
    case 24: return QImage::Format_RGB32; // 24-bit colour in 32-bit pixels
    case 16: return QImage::Format_RGB16;
    case 15: return QImage::Format_RGB555;
    default: return QImage::Format_Invalid;
    }
}

} // namespace

namespace qtbackend {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::show_picture(const QImage& image, const QRect& target)
{
    const bool same_shape = picture_.size() == image.size() && picture_.format() == image.format() &&
                            picture_.bytesPerLine() == image.bytesPerLine();
    if (same_shape && target == target_ &&
        std::memcmp(picture_.constBits(), image.constBits(), size_t(image.sizeInBytes())) == 0)
        return; // the window shows this already: no repaint
    // Into the picture's own buffer: the caller writes the next frame into its image.
    if (same_shape) std::memcpy(picture_.bits(), image.constBits(), size_t(image.sizeInBytes()));
    else picture_ = image.copy();
    target_ = target;
    update();
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect target = target_.isValid() ? target_ : rect();
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Black only where the picture does not cover the client area.
    for (const QRect& r : QRegion(rect()).subtracted(QRegion(target))) painter.fillRect(r, Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture_);
}

void PictureWidget::keyPressEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) key_event(event, true);
}

void PictureWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) key_event(event, false);
}

void PictureWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    release_held_keys();
}

} // namespace qtbackend

namespace platform {

bool open_display(Window w)
{
    WindowEntry* e = entry(w);
    if (!e || !e->picture) return false;
    display_window = w;
    return true;
}

void close_display()
{
    surfaces.clear();
    display_window = NO_WINDOW;
}

PixelFormat display_pixel_format()
{
    switch (image_format(screen_depth())) {
    case QImage::Format_RGB32: return {32, 0xFF0000, 0x00FF00, 0x0000FF};
    case QImage::Format_RGB16: return {16, 0xF800, 0x07E0, 0x001F};
    case QImage::Format_RGB555: return {16, 0x7C00, 0x03E0, 0x001F};
    default: return {screen_depth(), 0, 0, 0};
    }
}

Surface create_surface(int width, int height)
{
    if (display_window == NO_WINDOW || width <= 0 || height <= 0) return NO_SURFACE;
    QImage::Format format = image_format(screen_depth());
    // No matching format: an 8-bit image stands in, which the caller refuses.
    QImage image = format == QImage::Format_Invalid ? QImage(width, height, QImage::Format_Grayscale8)
                                                    : QImage(width, height, format);
    image.fill(0);
    const Surface handle = next_surface++;
    surfaces.emplace(handle, std::move(image));
    return handle;
}

void destroy_surface(Surface s) { surfaces.erase(s); }

bool lock_surface(Surface s, void*& pixels, int& pitch_bytes, PixelFormat& format)
{
    auto it = surfaces.find(s);
    if (it == surfaces.end()) return false;
    pixels = it->second.bits();
    pitch_bytes = int(it->second.bytesPerLine());
    format = display_pixel_format();
    format.bits_per_pixel = it->second.depth();
    return true;
}

void unlock_surface(Surface) {}

bool copy_to_window(Surface s, Window w, const Rect& target)
{
    auto it = surfaces.find(s);
    WindowEntry* e = entry(w);
    if (it == surfaces.end() || !e || !e->picture) return false;
    auto* picture = static_cast<PictureWidget*>(e->picture);
    // The client rectangle itself (the usual target) is the whole widget, wherever
    // the window has just been moved to.
    const QSize size(target.width(), target.height());
    const QRect local = size == picture->size() ? picture->rect()
                                                : QRect(picture->mapFromGlobal(QPoint(target.left, target.top)), size);
    picture->show_picture(it->second, local);
    return true;
}

} // namespace platform

namespace qtplatform {

void set_display_depth(int bits) { forced_depth = bits; }

} // namespace qtplatform
