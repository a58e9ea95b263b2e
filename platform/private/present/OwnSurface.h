// Inside the kits: the switch between a view widget's own picture (on X11,
// X11Surface; on Wayland, WaylandSurface) and Qt's backing store, which is
// where it paints otherwise.
//
// A widget may have its own picture only while nothing but its view's Draw
// paints it (the view decides that, BView::OwnsItsPixels) and it is shown;
// the picture is given up when that ends, when the widget's native window
// (or, on Wayland, its window's surface) changes, and on a screen scaled for
// high density.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

#include "platform/support/SupportDefs.h"

class QPainter;
class QWidget;

namespace kvarnel_private {

class WaylandSurface;
class X11Surface;

class OwnSurface {
public:
    OwnSurface();
    ~OwnSurface();

    // What paints the picture's part `rect`, in the widget's coordinates.
    using Painting = std::function<void(QPainter&, const QRect&)>;

    // Main thread: from the next paint on, the widget paints into a picture
    // of its own, where the display allows it (see X11Surface::Create and
    // WaylandSurface::Create).
    void Use(QWidget& widget);
    // Main thread: back to Qt's backing store, and the widget repainted so.
    void Drop(QWidget& widget);
    bool InUse() const { return fX11 != nullptr || fWayland != nullptr; }
    // While true, the widget's paintEngine must be null: Qt then leaves its
    // pixels alone. On Wayland Qt's backing store still paints under the
    // picture, which hides what it holds.
    bool PaintsOnScreen() const { return fX11 != nullptr; }
    // While painting into the picture's own buffers, which nothing else writes.
    bool PaintingOwnBuffers() const { return fPaintingOwn; }

    // Main thread: the widget moved in its window, or was hidden (Qt's
    // surface of a hidden window goes; showing it again makes a new one).
    void Moved(QWidget& widget);
    void Hidden(QWidget& widget);

    // Main thread, in the widget's paint event: paints `rect` with `paint`
    // into the picture and puts it into the window. False when the widget
    // has no picture, or the paint goes elsewhere (`redirected`: a grab or
    // render()); the caller then paints the Qt way.
    bool Paint(QWidget& widget, const QRect& rect, bool redirected, const Painting& paint);

    // A thread holding the window's lock, the widget shown: the same paint
    // outside a paint event, so that the frame takes no trip through the
    // main thread. False when the picture is not of `size` (the widget's,
    // just changed, say) or there is none; the caller asks Qt instead. On
    // Wayland a frame the compositor would not show yet is left out (see
    // WaylandSurface::Ready), which counts as painted.
    bool PaintNow(QSize size, const QRect& rect, const Painting& paint);

    // A thread holding the window's lock: whether PaintNow would paint now
    // rather than leave the frame out, and how many frames the compositor has
    // said it showed (on Wayland; elsewhere always ready, none counted).
    struct Pacing {
        bool ready = true;
        uint64 shown = 0;
    };
    Pacing FramePacing();

private:
    void UseWayland(QWidget& widget);
    bool PaintWayland(QSize size, const Painting& paint);
    // `inQtsOrder` for a paint event: see X11Surface::Put.
    bool PaintX11(QSize size, const QRect& rect, const Painting& paint, bool inQtsOrder);

    std::unique_ptr<X11Surface> fX11;
    std::unique_ptr<WaylandSurface> fWayland;
    QSize fWaylandSize;  // of the picture's last frame
    bool fPaintingOwn = false;
    bool fWaylandLater = false;  // to be made at the next paint
};

// Whether a view's widget paints into a picture of its own now; false for any
// other widget.
bool UsesOwnSurface(const QWidget& widget);
// The view's widget's OwnSurface::FramePacing; any other widget's is ready.
OwnSurface::Pacing FramePacingOf(QWidget& widget);

}  // namespace kvarnel_private
