#include "platform/interface/Bitmap.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/interface/View.h"
#include "platform/private/LockRule.h"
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
        QList<QRgb> table;
        table.reserve(ColorMap::kCount);
        for (int i = 0; i < ColorMap::kCount; i++) {
            const rgb_color c = ColorMap::Default().ColorForIndex(static_cast<uint8>(i));
            table.push_back(qRgb(c.red, c.green, c.blue));
        }
        fImage->setColorTable(table);
    }
    return fImage.get();
}

namespace {

struct ScreenTable {
    QRgb rgb[ColorMap::kCount];
    ScreenTable() {
        for (int i = 0; i < ColorMap::kCount; i++) {
            const rgb_color c = ColorMap::Default().ColorForIndex(static_cast<uint8>(i));
            rgb[i] = qRgb(c.red, c.green, c.blue);
        }
    }
};

const QRgb* ScreenColors() {
    static const ScreenTable table;
    return table.rgb;
}

}  // namespace

const QImage& BBitmap::ScreenImage(const QRect& area) const {
    const QRgb* table = ScreenColors();
    if (!fScreenImage) {
        fScreenImage = std::make_unique<QImage>(IsValid() ? fWidth : 0, IsValid() ? fHeight : 0,
                                                QImage::Format_RGB32);
        // In step with pixels of index 0, which is what fShown starts as.
        fScreenImage->fill(table[0]);
        fShown.assign(fPixels.size(), 0);
    }
    if (!IsValid() || fScreenImage->isNull())  // null: out of memory
        return *fScreenImage;
    const QRect r = area & QRect(0, 0, fWidth, fHeight);
    if (r.isEmpty())
        return *fScreenImage;
    // Most of a frame is the same as the last one (black, above all), so eight
    // pixels are compared at once and only the groups that differ are looked up.
    constexpr int kGroup = 8;
    const int left = r.left();
    const int width = r.width();
    const int groups = width / kGroup;
    for (int y = r.top(); y <= r.bottom(); y++) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(fBytesPerRow);
        const uint8* in = fPixels.data() + row + left;
        uint8* shown = fShown.data() + row + left;
        QRgb* out = reinterpret_cast<QRgb*>(fScreenImage->scanLine(y)) + left;
        for (int g = 0; g < groups; g++, in += kGroup, shown += kGroup, out += kGroup) {
            uint64 now, before;
            std::memcpy(&now, in, kGroup);
            std::memcpy(&before, shown, kGroup);
            if (now == before)
                continue;
            std::memcpy(shown, &now, kGroup);
            for (int k = 0; k < kGroup; k++)
                out[k] = table[in[k]];
        }
        for (int k = 0; k < width - groups * kGroup; k++) {
            shown[k] = in[k];
            out[k] = table[in[k]];
        }
    }
    return *fScreenImage;
}
