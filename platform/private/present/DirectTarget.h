// Inside the kits: whether a bitmap's pixels may be written straight into
// the 32-bit image a painter paints into (the view's own X11 picture, or
// Qt's raster backing store), which is then exactly what drawing them would
// have done.
#pragma once

#include <QPoint>
#include <QRect>

class QImage;
class QPainter;
class QWidget;

namespace kvarnel_private {

// The image under the painter if opaque pixels of ours may be written into
// it directly: a raster engine on a 32-bit image at one pixel per pixel, no
// clip but one rectangle, no fade or mixing, a whole-pixel move, and a widget
// that is opaque and that nothing else paints over. Then `origin` is where
// the bitmap's (0, 0) lies in it, for the bitmap placed at `at` in the
// painter's coordinates, and `area` (bitmap coordinates) is cut to what may
// be written. Null otherwise, with both left as they were.
QImage* DirectTarget(const QPainter& painter, const QWidget& widget, QPoint at, QPoint* origin,
                     QRect* area);

// No child widget of this one and no widget stacked above it or one of its
// parents paints over it.
bool PaintsAlone(const QWidget& widget);

}  // namespace kvarnel_private
