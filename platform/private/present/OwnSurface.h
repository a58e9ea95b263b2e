// Inside the kits: the switch between a view widget's own picture on X11
// (X11Surface) and Qt's backing store, which is where it paints otherwise.
//
// A widget may have its own picture only while nothing but its view's Draw
// paints it (the view decides that, BView::OwnsItsPixels) and it is shown;
// the picture is given up when that ends, when the widget's native window
// changes, and on a screen scaled for high density.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace kvarnel_private {

class X11Surface;

class OwnSurface {
public:
    OwnSurface();
    ~OwnSurface();

    // Main thread: from the next paint on, the widget paints into a picture
    // of its own, where the display allows it (see X11Surface::Create).
    void Use(QWidget& widget);
    // Main thread: back to Qt's backing store, and the widget repainted so.
    void Drop(QWidget& widget);
    // While true, the widget's paintEngine must be null: Qt then leaves its
    // pixels alone.
    bool InUse() const { return fSurface != nullptr; }

    // Main thread, in the widget's paint event: paints `rect` with `paint`
    // into the picture and puts it into the window. False when the widget
    // has no picture, or the paint goes elsewhere (`redirected`: a grab or
    // render()); the caller then paints the Qt way.
    bool Paint(QWidget& widget, const QRect& rect, bool redirected,
               const std::function<void(QPainter&)>& paint);

    // A thread holding the window's lock, the widget shown: the same paint
    // outside a paint event, so that the frame takes no trip through the
    // main thread. False when the picture is not of `size` (the widget's,
    // just changed, say) or there is none; the caller asks Qt instead.
    bool PaintNow(QSize size, const QRect& rect, const std::function<void(QPainter&)>& paint);

private:
    std::unique_ptr<X11Surface> fSurface;
};

}  // namespace kvarnel_private
