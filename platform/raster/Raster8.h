// Drawing into an 8-bit surface: filled rectangles, lines and triangle outlines
// at pen size 1, each in one colour index.
//
// Coordinates are those of the drawing view: a point (x, y) lands on the surface
// pixel round(x + origin.x), round(y + origin.y), halves rounding up. Everything
// is clipped to the clip rectangle (in drawing coordinates, edges included) and
// to the surface. Far-away coordinates are clipped arithmetically in constant
// time, without overflow; a line draws exactly the pixels that the same line
// would draw on an unbounded surface. Nothing here allocates.
#pragma once

#include "platform/raster/Point.h"
#include "platform/raster/Rect.h"
#include "platform/support/SupportDefs.h"

class Raster8 {
public:
    // A raster with no surface draws nothing.
    Raster8() = default;
    Raster8(uint8* bits, int32 width, int32 height, int32 bytesPerRow);

    // A surface with no bits, a size below 1 or rows shorter than width is
    // treated as empty. The clip is reset to the whole surface, the origin to 0.
    void SetSurface(uint8* bits, int32 width, int32 height, int32 bytesPerRow);

    // Where the drawing view's (0, 0) lies on the surface.
    void SetOrigin(BPoint origin);
    // The drawing view's bounds, in its own coordinates.
    void SetClip(BRect clip);
    // No clip but the surface.
    void ClearClip();

    // Fills every pixel from (left, top) to (right, bottom), both included.
    void FillRect(BRect rect, uint8 index);
    // A one-pixel line from one point to the other, both ends included. The
    // pixels do not depend on which end comes first.
    void StrokeLine(BPoint from, BPoint to, uint8 index);
    // The edges of a triangle, as StrokeTriangle's `edges` picks them.
    static constexpr uint8 kEdge12 = 1;  // p1-p2
    static constexpr uint8 kEdge23 = 2;  // p2-p3
    static constexpr uint8 kEdge31 = 4;  // p3-p1
    static constexpr uint8 kAllEdges = kEdge12 | kEdge23 | kEdge31;
    // The outline p1-p2, p2-p3, p3-p1, or those of its edges that `edges`
    // names: each edge exactly the pixels StrokeLine draws for it.
    void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, uint8 index);
    void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, uint8 index, uint8 edges);
    // The same with whole-number corners x1, y1, x2, y2, x3, y3, as a projection
    // gives them: each lands where the nearest float to it would.
    // Inline for the usual triangle of a view's frame, one call a face saved.
    void StrokeTriangle(const int32* corners, uint8 index, uint8 edges = kAllEdges);

    uint8* Bits() const { return fBits; }
    int32 Width() const { return fWidth; }
    int32 Height() const { return fHeight; }
    int32 BytesPerRow() const { return fBytesPerRow; }
    // The pixels that may be drawn, in surface coordinates; invalid when none.
    BRect ClipBounds() const;

private:
    void UpdateClip();
    void ClipToView();
    void UpdateWholeOrigin();
    template <int n>
    bool ToPixels(const float* v, int64* pixels) const;
    bool Inside(int64 x, int64 y) const {
        return x >= fClipX0 && x <= fClipX1 && y >= fClipY0 && y <= fClipY1;
    }
    void Plot(int64 x, int64 y, uint8 index);
    void UpdateShortTable();
    void TriangleAt(const int64* pixels, uint8 index, uint8 edges);
    void TriangleOfCorners(const int32* corners, uint8 index, uint8 edges);
    void EdgesInside(const int64* pixels, uint8 index, uint8 edges);
    void ShortOrLongLine(int64 x0, int64 y0, int64 x1, int64 y1, uint8 index);
    void LongLineInside(int64 x0, int64 y0, int64 x1, int64 y1, uint8 index);
    static bool Small(const int32* corners);
    void PlaceCorners(const int32* corners, int64* pixels, bool* in) const;
    void TriangleAnywhere(const int32* corners, uint8 index, uint8 edges);
    void TriangleInsideClip(const int64* pixels, uint8 index, uint8 edges);
    void TriangleEdges(const int64* pixels, uint8 index, uint8 edges, bool in0, bool in1, bool in2);
    void Line(int64 x0, int64 y0, int64 x1, int64 y1, uint8 index);

    uint8* fBits = nullptr;
    int32 fWidth = 0;
    int32 fHeight = 0;
    int32 fBytesPerRow = 0;
    double fOriginX = 0.0;
    double fOriginY = 0.0;
    bool fHasClip = false;
    BRect fClip;
    // Drawable pixels in surface coordinates, edges included; empty when x0 > x1.
    int64 fClipX0 = 0;
    int64 fClipY0 = 0;
    int64 fClipX1 = -1;
    int64 fClipY1 = -1;
    bool fShortLines = false;
    // Lines whose ends are at most kShortReach apart on each axis, as most
    // edges of a model are: each one's pixels as eight offsets from its first
    // end (the last repeated as needed), for this surface's rows.
    static constexpr int kShortReach = 7;
    static constexpr int kShortSpan = 2 * kShortReach + 1;
    static constexpr int kShortPixels = kShortReach + 1;
    bool fShortTable = false;
    int32 fShortTableRow = 0;
    int16 fShortOffsets[kShortSpan * kShortSpan][kShortPixels];
    // Short lines, a whole-pixel origin and a clip that is not empty, as a
    // view's frames have: whole-number corners take the quickest checks.
    bool fFastCorners = false;
    // A whole-pixel origin, for rounding in float.
    bool fWholeOrigin = true;
    int64 fWholeX = 0;
    int64 fWholeY = 0;
};

// A line with both ends inside the clip of a surface of short lines: from the
// table when it is short.
inline void Raster8::ShortOrLongLine(int64 x0, int64 y0, int64 x1, int64 y1, uint8 index) {
    const auto dx = static_cast<uint64>(x1 - x0 + kShortReach);
    const auto dy = static_cast<uint64>(y1 - y0 + kShortReach);
    if (fShortTable && dx < kShortSpan && dy < kShortSpan) {
        uint8* first = fBits + y0 * fBytesPerRow + x0;
        const int16* offsets = fShortOffsets[dy * kShortSpan + dx];
#pragma GCC unroll 8
        for (int i = 0; i < kShortPixels; ++i)
            first[offsets[i]] = index;
    } else {
        LongLineInside(x0, y0, x1, y1, index);
    }
}

// The chosen edges of a triangle with every corner inside the clip of a
// surface of short lines, one by one.
inline void Raster8::EdgesInside(const int64* p, uint8 index, uint8 edges) {
    if (edges & kEdge12)
        ShortOrLongLine(p[0], p[1], p[2], p[3], index);
    if (edges & kEdge23)
        ShortOrLongLine(p[2], p[3], p[4], p[5], index);
    if (edges & kEdge31)
        ShortOrLongLine(p[4], p[5], p[0], p[1], index);
}

// With fFastCorners: each corner as a surface pixel, and whether it lies
// inside the clip, in one unsigned compare per axis (a corner inside is small
// enough to be its own float).
[[gnu::always_inline]] inline void Raster8::PlaceCorners(const int32* corners, int64* p,
                                                         bool* in) const {
    const auto width = static_cast<uint64>(fClipX1 - fClipX0);
    const auto height = static_cast<uint64>(fClipY1 - fClipY0);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        p[2 * k] = corners[2 * k] + fWholeX;
        p[2 * k + 1] = corners[2 * k + 1] + fWholeY;
        in[k] = static_cast<uint64>(p[2 * k] - fClipX0) <= width &&
                static_cast<uint64>(p[2 * k + 1] - fClipY0) <= height;
    }
}

inline void Raster8::StrokeTriangle(const int32* corners, uint8 index, uint8 edges) {
    // The usual case, drawn here: some of the edges, every corner inside the
    // clip.
    if (fFastCorners && (edges & kAllEdges) != kAllEdges) {
        int64 p[6];
        bool in[3];
        PlaceCorners(corners, p, in);
        if (in[0] && in[1] && in[2]) {
            EdgesInside(p, index, edges);
            return;
        }
    }
    TriangleOfCorners(corners, index, edges);
}
