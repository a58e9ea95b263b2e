// An offscreen 8-bit picture that views can draw into.
//
// Only B_CMAP8 is supported: one byte per pixel, an index into the shared
// colour map (ColorMap::Default()). Rows are padded to a multiple of 4 bytes.
// The bitmap has a lock of its own; views added to it draw into its pixels
// through the raster while it is locked. No window or display is needed.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/Locker.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Rect.h"
#include "platform/support/SupportDefs.h"

class BView;
class QImage;

class BBitmap {
public:
    // bounds are inclusive: (0, 0)-(600, 600) is 601 by 601 pixels. The pixels
    // start as index 0 (black). Other colour spaces, invalid or huge bounds give
    // InitCheck B_BAD_VALUE and no pixels.
    BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
            bool needsContiguous = false);
    // Deletes the views still attached.
    ~BBitmap();

    BBitmap(const BBitmap&) = delete;
    BBitmap& operator=(const BBitmap&) = delete;

    status_t InitCheck() const { return fStatus; }
    bool IsValid() const { return fStatus == B_OK; }

    // (0, 0)-(width - 1, height - 1).
    BRect Bounds() const { return fBounds; }
    void* Bits() const;
    int32 BitsLength() const { return static_cast<int32>(fPixels.size()); }
    int32 BytesPerRow() const { return fBytesPerRow; }
    color_space ColorSpace() const { return fSpace; }

    bool Lock() { return fLocker.Lock(); }
    void Unlock() { fLocker.Unlock(); }
    bool IsLocked() const { return fLocker.IsLocked(); }

    // Only for a bitmap that accepts views. The view's frame is in the bitmap's
    // pixel coordinates; it is the bitmap's until removed.
    void AddChild(BView* view);
    bool RemoveChild(BView* view);
    int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
    BView* ChildAt(int32 index) const;

    // Platform use only: the pixels as a Format_Indexed8 image over the same
    // memory, with the colour map as its colour table; null when invalid.
    const QImage* Image() const;

private:
    friend class BView;

    status_t fStatus = B_NO_INIT;
    BRect fBounds;
    color_space fSpace;
    bool fAcceptsViews;
    int32 fWidth = 0;
    int32 fHeight = 0;
    int32 fBytesPerRow = 0;
    std::vector<uint8> fPixels;
    std::vector<BView*> fChildren;
    BLocker fLocker;
    mutable std::unique_ptr<QImage> fImage;
};
