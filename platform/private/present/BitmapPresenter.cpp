#include "platform/private/present/BitmapPresenter.h"

#include <QPainter>

#include "platform/interface/Bitmap.h"
#include "platform/private/present/DirectTarget.h"

namespace kvarnel_private {

namespace {

QSize SizeOf(const BBitmap& bitmap) {
    const BRect bounds = bitmap.Bounds();
    return QSize(static_cast<int>(bounds.right) + 1, static_cast<int>(bounds.bottom) + 1);
}

}  // namespace

void BitmapPresenter::Present(QPainter& painter, const QWidget& widget, const BBitmap& bitmap,
                              QPoint at, const QRect& update, bool ownImages) {
    // Only the part under the update rectangle is converted and copied.
    const QRect area = update.translated(-at) & QRect(QPoint(0, 0), SizeOf(bitmap));
    if (area.isEmpty())
        return;
    QPoint origin;
    QRect part = area;
    if (QImage* target = DirectTarget(painter, widget, at, &origin, &part)) {
        // Each frame then costs one look-up per changed pixel, and no copy.
        if (&bitmap != fLastDirect) {
            fLastDirect = &bitmap;
            DrewOther();
        }
        PresentInto(bitmap, *target, origin, part, ownImages);
        return;
    }
    DrewOther();
    painter.drawImage(at + area.topLeft(), ScreenImage(bitmap, area), area);
}

const QImage& BitmapPresenter::ScreenImage(const BBitmap& bitmap, const QRect& area) {
    const QSize size = SizeOf(bitmap);
    if (fScreenImage.size() != size) {
        fScreenImage = QImage(size, QImage::Format_RGB32);
        fScreenImage.fill(ScreenCopy::Colors()[0]);
    }
    // A null image (out of memory, or an invalid bitmap) is left alone.
    if (bitmap.IsValid() && !fScreenImage.isNull())
        fScreen.Update(static_cast<const uint8*>(bitmap.Bits()), size.width(), size.height(),
                       bitmap.BytesPerRow(), fScreenImage, QPoint(), area);
    return fScreenImage;
}

void BitmapPresenter::PresentInto(const BBitmap& bitmap, QImage& target, QPoint origin,
                                  const QRect& area, bool ownImages) {
    if (!bitmap.IsValid())
        return;
    const QSize size = SizeOf(bitmap);
    ScreenCopy& copy = ownImages ? DirectFor(target).copy : fOther;
    copy.Update(static_cast<const uint8*>(bitmap.Bits()), size.width(), size.height(),
                bitmap.BytesPerRow(), target, origin, area, fStamp);
}

BitmapPresenter::Direct& BitmapPresenter::DirectFor(const QImage& target) {
    // The copy that last wrote into this image, else the one unused longest,
    // whose target check then finds it knows nothing of this one.
    Direct* pick = &fDirect[0];
    for (Direct& d : fDirect) {
        if (d.bits == target.constBits()) {
            pick = &d;
            break;
        }
        if (d.used < pick->used)
            pick = &d;
    }
    pick->bits = target.constBits();
    pick->used = ++fUses;
    return *pick;
}

}  // namespace kvarnel_private
