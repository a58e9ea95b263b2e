// Inside the kits: an 8-bit bitmap's pixels kept up to date in a 32-bit image
// (its own screen image, or straight in a window's backing store).
//
// It remembers the indices it last wrote, so a frame looks up only the pixels
// that differ from them: most of a frame is the same as the last one (black,
// above all), and 16 pixels are compared at once. That memory is only as
// good as the target's content: a different target, or one that something else
// was drawn into, is written whole again.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

#include "platform/support/SupportDefs.h"

namespace kvarnel_private {

class ScreenCopy {
public:
    // How changed pixels are looked up: in the AVX encoding where this
    // processor has it, or in the encoding every processor has. Both write the
    // same pixels.
    enum class Way { kFastest, kPortable };
    explicit ScreenCopy(Way way = Way::kFastest);

    // Whether this processor has the AVX way.
    static bool AvxWayAvailable();

    // Writes the part `area` (bitmap coordinates, within width x height) of the
    // pixels into target, the bitmap's (0, 0) at `origin` in the target's
    // pixels; what lies outside the target is left out. The target must have
    // 32-bit RGB pixels (Format_RGB32 or ARGB32, premultiplied or not). `stamp`
    // names what else has been drawn there: a different stamp than last time
    // means the target may hold anything, and the whole area is written.
    void Update(const uint8* pixels, int32 width, int32 height, int32 bytesPerRow, QImage& target,
                QPoint origin, const QRect& area, uint64 stamp = 0);

    // The 32-bit colour of each index, opaque.
    static const QRgb* Colors();

private:
    // Tells whether the pixels known in the target are still there: the same
    // image (not a new or reallocated one), at the same place, nothing drawn.
    struct Target {
        qint64 serial = -1;
        const uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        QSize size;
        QPoint origin;
        uint64 stamp = 0;
        bool operator==(const Target&) const = default;
    };

    // How far ahead of a group of 16 the target's line is asked for, in
    // pixels: twenty groups on while most groups change (a model zoomed in),
    // which overlaps the lines' trips back from the display server, else three.
    static constexpr int kFarAhead = 320;
    static constexpr int kNearAhead = 48;

    bool fAvx;
    bool fMostChanged = false;  // in the last update
    Target fTarget;
    QRect fKnown;               // where fShown is what the target holds, bitmap coordinates
    std::vector<uint8> fShown;  // the indices last written, in the bitmap's layout
};

}  // namespace kvarnel_private
