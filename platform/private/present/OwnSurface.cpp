#include "platform/private/present/OwnSurface.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/private/present/WaylandSurface.h"
#include "platform/private/present/X11Surface.h"

namespace kvarnel_private {

OwnSurface::OwnSurface() = default;
OwnSurface::~OwnSurface() = default;

void OwnSurface::Use(QWidget& widget) {
    if (InUse() || !widget.isVisible())
        return;
    fX11 = X11Surface::Create(&widget);
    if (fX11 != nullptr) {
        widget.setAttribute(Qt::WA_PaintOnScreen);
        return;
    }
    UseWayland(widget);
}

void OwnSurface::UseWayland(QWidget& widget) {
    fWaylandLater = false;
    fWaylandSize = QSize();
    if (!WaylandSurface::OnWayland())
        return;
    // Shown again, the window makes its surface after this show: the first
    // paint then makes the picture.
    if (!WaylandSurface::WindowHasSurface(widget)) {
        fWaylandLater = true;
        return;
    }
    fWayland = WaylandSurface::Create(&widget);
}

void OwnSurface::Drop(QWidget& widget) {
    fWaylandLater = false;
    if (!InUse())
        return;
    fX11.reset();
    fWayland.reset();
    widget.setAttribute(Qt::WA_PaintOnScreen, false);
    widget.update();
}

void OwnSurface::Moved(QWidget& widget) {
    if (fWayland != nullptr)
        fWayland->Place(widget);
}

void OwnSurface::Hidden(QWidget&) {
    if (fWayland == nullptr)
        return;
    fWayland.reset();
    fWaylandLater = true;
}

bool OwnSurface::Paint(QWidget& widget, const QRect& rect, bool redirected, const Painting& paint) {
    if (fWaylandLater && !redirected && widget.isVisible())
        UseWayland(widget);
    if (!InUse())
        return false;
    // Moved to a screen of another density: Qt's way from the next paint on.
    if (widget.devicePixelRatioF() != 1.0) {
        const bool onScreen = PaintsOnScreen();
        Drop(widget);
        return onScreen;
    }
    if (redirected)
        return false;
    if (fWayland != nullptr) {
        // The window has a new surface, the picture a new parent.
        if (!fWayland->Fits(widget)) {
            fWayland = WaylandSurface::Create(&widget);
            fWaylandSize = QSize();
            if (fWayland == nullptr)
                return false;
        }
        fWayland->Place(widget);
        if (PaintWayland(widget.size(), paint))
            return true;
        Drop(widget);
        return false;
    }
    // A paint event: rare (exposes, resizes) since the animation's frames come
    // through PaintNow, so its one round trip costs nothing a frame.
    if (!PaintX11(widget.size(), rect, paint, true))
        Drop(widget);
    return true;
}

bool OwnSurface::PaintNow(QSize size, const QRect& rect, const Painting& paint) {
    if (size.isEmpty())
        return false;
    if (fWayland != nullptr) {
        // A new size is first painted by the main thread, which places the
        // picture as the window lays it out.
        if (size != fWaylandSize)
            return false;
        if (!fWayland->Ready()) {
            fWayland->Skipped();
            return true;
        }
        return PaintWayland(size, paint);
    }
    if (fX11 == nullptr || fX11->Size() != size)
        return false;
    return PaintX11(size, rect, paint, false);
}

OwnSurface::Pacing OwnSurface::FramePacing() {
    if (fWayland == nullptr)
        return Pacing();
    return Pacing{fWayland->Ready(), fWayland->FramesShown()};
}

bool OwnSurface::PaintX11(QSize size, const QRect& rect, const Painting& paint, bool inQtsOrder) {
    QImage* image = fX11->Begin(size);
    if (image == nullptr)
        return false;
    QPainter painter(image);
    paint(painter, rect);
    painter.end();
    fX11->Put(rect, inQtsOrder);
    return true;
}

bool OwnSurface::PaintWayland(QSize size, const Painting& paint) {
    QImage* image = fWayland->Begin(size);
    if (image == nullptr)
        return false;
    // Each buffer holds an older frame: the whole picture is painted.
    const QRect all(QPoint(0, 0), size);
    QPainter painter(image);
    fPaintingOwn = true;
    paint(painter, all);
    fPaintingOwn = false;
    painter.end();
    fWayland->Put(all);
    fWaylandSize = size;
    return true;
}

}  // namespace kvarnel_private
