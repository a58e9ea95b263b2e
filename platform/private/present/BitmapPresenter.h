// Inside the kits: how one view puts 8-bit bitmaps on the screen in its Draw.
//
// Where the painter paints into a 32-bit image that may be written directly
// (DirectTarget), the pixels go straight into it; otherwise into a 32-bit
// screen image of the presenter's own, which the painter then draws. Either
// way a ScreenCopy remembers what it last wrote, so a frame looks up only
// the pixels that changed.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/private/present/ScreenCopy.h"
#include "platform/support/SupportDefs.h"

class BBitmap;
class QPainter;
class QWidget;

namespace kvarnel_private {

class BitmapPresenter {
public:
    // Main thread, inside the widget's paint: draws the part `update` (in the
    // painter's coordinates) of a valid bitmap, with its (0, 0) at `at`.
    void Present(QPainter& painter, const QWidget& widget, const BBitmap& bitmap, QPoint at,
                 const QRect& update);
    // The painter drew something else on the widget: what the image under it
    // holds is no longer known.
    void DrewOther() { ++fStamp; }

    // The two ways, on their own (for tests and benchmarks). The part `area`
    // (bitmap coordinates) turned into the screen image, of the bitmap's size:
    const QImage& ScreenImage(const BBitmap& bitmap, const QRect& area);
    // ... or written straight into `target`, the bitmap's (0, 0) at `origin`.
    void PresentInto(const BBitmap& bitmap, QImage& target, QPoint origin, const QRect& area);

private:
    ScreenCopy fDirect;  // what the image under the painter holds
    ScreenCopy fScreen;  // what fScreenImage holds
    QImage fScreenImage;
    uint64 fStamp = 0;
    const BBitmap* fLastDirect = nullptr;  // only compared, never used
};

}  // namespace kvarnel_private
