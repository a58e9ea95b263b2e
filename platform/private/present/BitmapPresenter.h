// Inside the kits: how one view puts 8-bit bitmaps on the screen in its Draw.
//
// Where the painter paints into a 32-bit image that may be written directly
// (DirectTarget), the pixels go straight into it; otherwise into a 32-bit
// screen image of the presenter's own, which the painter then draws. Either
// way a ScreenCopy remembers what it last wrote, so a frame looks up only
// the pixels that changed (one for each buffer of a picture whose frames go
// into buffers in turn, on Wayland).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>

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
    // `ownImages`: the painter paints into images that nothing but this
    // presenter writes (a picture's buffers in turn), each of which may then be
    // kept up to date from what it last held; Qt's backing store copies
    // between its buffers behind our back.
    void Present(QPainter& painter, const QWidget& widget, const BBitmap& bitmap, QPoint at,
                 const QRect& update, bool ownImages = false);
    // The painter drew something else on the widget: what the image under it
    // holds is no longer known.
    void DrewOther() { ++fStamp; }

    // The two ways, on their own (for tests and benchmarks). The part `area`
    // (bitmap coordinates) turned into the screen image, of the bitmap's size:
    const QImage& ScreenImage(const BBitmap& bitmap, const QRect& area);
    // ... or written straight into `target`, the bitmap's (0, 0) at `origin`.
    void PresentInto(const BBitmap& bitmap, QImage& target, QPoint origin, const QRect& area,
                     bool ownImages = false);

private:
    // What one image under the painter holds.
    struct Direct {
        const uchar* bits = nullptr;  // only compared, never used
        uint64 used = 0;
        ScreenCopy copy;
    };
    Direct& DirectFor(const QImage& target);

    ScreenCopy fOther;              // what any other image under the painter holds
    std::array<Direct, 3> fDirect;  // what each of our own images holds
    uint64 fUses = 0;
    ScreenCopy fScreen;  // what fScreenImage holds
    QImage fScreenImage;
    uint64 fStamp = 0;
    const BBitmap* fLastDirect = nullptr;  // only compared, never used
};

}  // namespace kvarnel_private
