#include "platform/interface/Bitmap.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/interface/View.h"
#include "platform/private/LockRule.h"
#include "platform/private/present/ScreenCopy.h"
#include "platform/raster/ColorMap.h"

namespace {

// Larger bitmaps are refused rather than allocated: 16384 pixels a side.
constexpr float kMaxSide = 16384.0f;

}  // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews, bool)
    : fSpace(space), fAcceptsViews(acceptsViews) {
    const bool finite = std::isfinite(bounds.left) && std::isfinite(bounds.top) &&
                        std::isfinite(bounds.right) && std::isfinite(bounds.bottom);
    if (space != B_CMAP8 || !finite || !bounds.IsValid() || bounds.Width() >= kMaxSide ||
        bounds.Height() >= kMaxSide) {
        fStatus = B_BAD_VALUE;
        return;
    }
    fWidth = static_cast<int32>(std::floor(bounds.Width())) + 1;
    fHeight = static_cast<int32>(std::floor(bounds.Height())) + 1;
    fBytesPerRow = (fWidth + 3) & ~3;
    fBounds = BRect(0.0f, 0.0f, static_cast<float>(fWidth - 1), static_cast<float>(fHeight - 1));
    fPixels.assign(static_cast<size_t>(fBytesPerRow) * static_cast<size_t>(fHeight), 0);
    fStatus = B_OK;
}

BBitmap::~BBitmap() {
    while (!fChildren.empty())
        delete fChildren.back();
}

void* BBitmap::Bits() const {
    return fPixels.empty() ? nullptr : const_cast<uint8*>(fPixels.data());
}

void BBitmap::AddChild(BView* view) {
    if (view == nullptr || !kvarnel_private::CheckFreeToAdd(view, nullptr, "BBitmap::AddChild") ||
        !fAcceptsViews || !IsValid())
        return;
    fChildren.push_back(view);
    view->AttachTo(nullptr, nullptr, this);
}

bool BBitmap::RemoveChild(BView* view) {
    if (view == nullptr || view->fBitmap != this)
        return false;
    return view->RemoveSelf();
}

BView* BBitmap::ChildAt(int32 index) const {
    if (index < 0 || index >= CountChildren())
        return nullptr;
    return fChildren[static_cast<size_t>(index)];
}

const QImage* BBitmap::Image() const {
    if (!IsValid())
        return nullptr;
    if (!fImage) {
        // Shares our pixels: drawing it always shows the current frame.
        fImage = std::make_unique<QImage>(static_cast<uchar*>(Bits()), fWidth, fHeight,
                                          fBytesPerRow, QImage::Format_Indexed8);
        const QRgb* colors = kvarnel_private::ScreenCopy::Colors();
        fImage->setColorTable(QList<QRgb>(colors, colors + ColorMap::kCount));
    }
    return fImage.get();
}
