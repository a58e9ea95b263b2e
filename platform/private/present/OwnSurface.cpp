#include "platform/private/present/OwnSurface.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/private/present/X11Surface.h"

namespace kvarnel_private {

OwnSurface::OwnSurface() = default;
OwnSurface::~OwnSurface() = default;

void OwnSurface::Use(QWidget& widget) {
    if (fSurface != nullptr || !widget.isVisible())
        return;
    fSurface = X11Surface::Create(&widget);
    if (fSurface != nullptr)
        widget.setAttribute(Qt::WA_PaintOnScreen);
}

void OwnSurface::Drop(QWidget& widget) {
    if (fSurface == nullptr)
        return;
    fSurface.reset();
    widget.setAttribute(Qt::WA_PaintOnScreen, false);
    widget.update();
}

bool OwnSurface::Paint(QWidget& widget, const QRect& rect, bool redirected,
                       const std::function<void(QPainter&)>& paint) {
    if (fSurface == nullptr)
        return false;
    // Moved to a screen of another density: Qt's way from the next paint on.
    if (widget.devicePixelRatioF() != 1.0) {
        Drop(widget);
        return true;
    }
    if (redirected)
        return false;
    QImage* image = fSurface->Begin(widget.size());
    if (image == nullptr) {
        Drop(widget);
        return true;
    }
    QPainter painter(image);
    paint(painter);
    painter.end();
    // A paint event: rare (exposes, resizes) since the animation's frames come
    // through PaintNow, so its one round trip costs nothing a frame.
    fSurface->Put(rect, true);
    return true;
}

bool OwnSurface::PaintNow(QSize size, const QRect& rect,
                          const std::function<void(QPainter&)>& paint) {
    if (fSurface == nullptr || size.isEmpty() || fSurface->Size() != size)
        return false;
    QImage* image = fSurface->Begin(size);
    if (image == nullptr)
        return false;
    QPainter painter(image);
    paint(painter);
    painter.end();
    fSurface->Put(rect);
    return true;
}

}  // namespace kvarnel_private
