// A rectangle whose edges are all included: (0, 0, 9, 4) covers 10 by 5 pixels,
// and equal corners cover one pixel. Width() and Height() are right - left and
// bottom - top, one less than the number of pixels covered.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/raster/Point.h"
#include "platform/support/SupportDefs.h"

// Four independent edges that no constructor or setter sorts or checks. A rectangle with left >
// right or top > bottom can therefore exist, and serves as the empty result of an intersection;
// callers test it with IsValid.
class BRect {
public:
    float left;
    float top;
    float right;
    float bottom;

    // An invalid rectangle, as the kit's default.
    constexpr BRect() : left(0.0f), top(0.0f), right(-1.0f), bottom(-1.0f) {}
    constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr BRect(BPoint leftTop, BPoint rightBottom)
        : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

    constexpr void Set(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }

    constexpr BPoint LeftTop() const { return BPoint(left, top); }
    constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
    constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
    constexpr BPoint RightTop() const { return BPoint(right, top); }
    constexpr void SetLeftTop(BPoint p) {
        left = p.x;
        top = p.y;
    }
    constexpr void SetRightBottom(BPoint p) {
        right = p.x;
        bottom = p.y;
    }

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    // Rounds a fractional extent up, so 0 to 9.5 gives 10. For whole edges it is still one less
    // than the pixels covered: 0 to 9 gives 9.
    int32 IntegerWidth() const { return static_cast<int32>(std::ceil(right - left)); }
    int32 IntegerHeight() const { return static_cast<int32>(std::ceil(bottom - top)); }

    // Equal edges are valid, as they cover one pixel; a NaN edge fails the comparison and makes
    // the rectangle invalid.
    constexpr bool IsValid() const { return left <= right && top <= bottom; }

    constexpr bool Contains(BPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    // Compares edges only and does not ask whether either rectangle is valid.
    constexpr bool Contains(const BRect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    constexpr bool Intersects(const BRect& r) const {
        // Edges are included, so touching is enough: (0, 0, 9, 4) and (9, 4, 12, 8) share the
        // pixel (9, 4).
        return IsValid() && r.IsValid() && r.left <= right && r.right >= left && r.top <= bottom &&
               r.bottom >= top;
    }

    // Intersection; invalid when the two do not meet.
    constexpr BRect operator&(const BRect& r) const {
        // Rectangles that lie apart come out with crossed edges: left to right 0..9 and 12..20
        // give left 12, right 9.
        return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                     std::min(bottom, r.bottom));
    }
    // The smallest rectangle holding both.
    constexpr BRect operator|(const BRect& r) const {
        // An invalid operand is not skipped: the default rectangle joined with (5, 5, 9, 9) gives
        // (0, 0, 9, 9).
        return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                     std::max(bottom, r.bottom));
    }
    constexpr bool operator==(const BRect& other) const = default;

    constexpr BRect& OffsetBy(float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    constexpr BRect& OffsetBy(BPoint d) { return OffsetBy(d.x, d.y); }
    // Both distances are computed before OffsetBy moves an edge, so right and bottom shift by the
    // same amounts as left and top.
    constexpr BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
    constexpr BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }
    constexpr BRect OffsetByCopy(float dx, float dy) const { return BRect(*this).OffsetBy(dx, dy); }
    constexpr BRect OffsetToCopy(float x, float y) const { return BRect(*this).OffsetTo(x, y); }

    // Moves every edge inwards by dx and dy; negative values grow the rectangle.
    constexpr BRect& InsetBy(float dx, float dy) {
        // Insetting too far crosses the edges and leaves an invalid rectangle: (0, 0, 9, 4) inset
        // by 3 has top 3 and bottom 1.
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    constexpr BRect& InsetBy(BPoint d) { return InsetBy(d.x, d.y); }
    // Changes a temporary copy and returns it by value, so this rectangle stays as it was.
    constexpr BRect InsetByCopy(float dx, float dy) const { return BRect(*this).InsetBy(dx, dy); }
};
