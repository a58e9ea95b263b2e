#include "platform/raster/Raster8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Pixel coordinates are kept within +-2^31: every 32-bit position is exact, and
// the clipping products below stay inside 128 bits.
constexpr double kLimit = 2147483648.0;

// Rounds to the nearest pixel, halves up; false for NaN. (No std::floor: it is
// a library call on plain x86-64, and this runs six times per triangle.)
bool ToPixel(double v, int64& pixel) {
    if (!(v >= -kLimit && v <= kLimit)) {
        if (std::isnan(v))
            return false;
        v = v < 0 ? -kLimit : kLimit;
    }
    const double w = v + 0.5;
    const auto t = static_cast<int64>(w);  // toward zero
    pixel = t - (static_cast<double>(t) > w ? 1 : 0);
    return true;
}

using int128 = __int128;

int128 CeilDiv(int128 a, int128 b) {  // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

int64 CeilDiv64(int64 a, int64 b) {  // b > 0, no overflow
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// The pixels of one line: `count` steps along the major axis, with a step
// along the minor axis whenever the remainder overflows. Branch-free inside,
// since the overflow pattern of a short line is hard to predict. An offset, not
// a pointer, so that the step past the last pixel stays harmless.
inline void Run(uint8* bits, int64 offset, int64 majorStep, int64 minorStep, int64 count, int64 rem,
                int64 twoAm, int64 twoAM, uint8 index) {
    for (int64 i = 0; i < count; ++i) {
        bits[offset] = index;
        rem += twoAm;
        const int64 mask = -static_cast<int64>(rem >= twoAM);
        rem -= twoAM & mask;
        offset += majorStep + (minorStep & mask);
    }
}

// A line with both ends inside the clip of a surface no larger than
// kShortSide: the same pixels as Raster8::Line without any clipping work, for
// the many short edges of a model. The minor offset floor(i am / aM + 1/2) comes
// from 32.32 fixed point, with the slope am * ceil(2^32 / aM) from a table
// instead of a division; the slope errs upwards by less than aM / 2^32, which
// keeps every step exact while 2 aM^3 < 2^32 (aM up to 1290). Everything is
// selected rather than branched on, as the edges of a model point every way.
constexpr int64 kShortSide = 1025;

struct Reciprocals {
    uint64 value[kShortSide];
    constexpr Reciprocals() : value{} {
        for (int64 n = 1; n < kShortSide; ++n)
            value[n] = ((uint64(1) << 32) + uint64(n) - 1) / uint64(n);
    }
};
constexpr Reciprocals kReciprocal;

// Picks a when mask is all ones, b when it is zero.
inline int64 Pick(int64 mask, int64 a, int64 b) {
    return (a & mask) | (b & ~mask);
}

// One unclipped line, ready to step: pixel i is at
// major + (acc >> 32) * minorStep after i steps.
struct Edge {
    int64 major;
    int64 majorStep;
    int64 minorStep;
    int64 aM;  // steps after the first pixel
    uint64 acc;
    uint64 slope;
};

// from and to are the ends' offsets in the surface. Everything is selected
// rather than branched on, as the edges of a model point every way.
inline Edge MakeEdge(int64 bytesPerRow, int64 x0, int64 y0, int64 from, int64 x1, int64 y1,
                     int64 to) {
    const int64 dx = x1 - x0, dy = y1 - y0;
    const int64 sdx = dx >> 63, sdy = dy >> 63;  // all ones when negative
    const int64 adx = (dx ^ sdx) - sdx, ady = (dy ^ sdy) - sdy;
    const int64 xMajor = -static_cast<int64>(adx >= ady);
    // Start from the end with the smaller major coordinate.
    const int64 flip = Pick(xMajor, sdx, sdy);
    const int64 aM = Pick(xMajor, adx, ady);
    const int64 am = Pick(xMajor, ady, adx);
    const int64 minorNegative = Pick(xMajor, sdy, sdx) ^ flip;
    const int64 minorUnit = Pick(xMajor, bytesPerRow, 1);
    return Edge{Pick(flip, to, from),
                Pick(xMajor, 1, bytesPerRow),
                (minorUnit ^ minorNegative) - minorNegative,
                aM,
                uint64(1) << 31,
                static_cast<uint64>(am) * kReciprocal.value[aM]};
}

// Pixels first to last of a line whose pixel i lies at
// major0 + i majorStep + floor((2^31 + i slope) / 2^32) minorStep, as an Edge
// steps, two pixels a step: the first alone, then pairs.
inline void FixedRun(uint8* bits, int64 major0, int64 majorStep, int64 minorStep, uint64 slope,
                     int64 first, int64 last, uint8 index) {
    int64 major = major0 + first * majorStep;
    uint64 acc = (uint64(1) << 31) + static_cast<uint64>(first) * slope;
    bits[major + static_cast<int64>(acc >> 32) * minorStep] = index;
    // With an even count the first pixel is painted again by the first pair.
    const int64 odd = -((last - first + 1) & 1);
    major += majorStep & odd;
    acc += slope & static_cast<uint64>(odd);
    const int64 majorStep2 = 2 * majorStep;
    const uint64 slope2 = 2 * slope;
    for (int64 i = first + (odd & 1); i <= last; i += 2, major += majorStep2, acc += slope2) {
        bits[major + static_cast<int64>(acc >> 32) * minorStep] = index;
        bits[major + majorStep + static_cast<int64>((acc + slope) >> 32) * minorStep] = index;
    }
}

// Out of line, so that the callers' short lines keep a small frame.
[[gnu::noinline]] void LineInside(uint8* bits, int64 bytesPerRow, int64 x0, int64 y0, int64 x1,
                                  int64 y1, uint8 index) {
    const Edge e =
        MakeEdge(bytesPerRow, x0, y0, y0 * bytesPerRow + x0, x1, y1, y1 * bytesPerRow + x1);
    FixedRun(bits, e.major, e.majorStep, e.minorStep, e.slope, 0, e.aM, index);
}

// One step of an edge in a triangle: paint, then move on unless the edge has
// reached its last pixel, in which case it stays there and paints it again.
[[gnu::always_inline]] inline void Step(uint8* bits, Edge& e, int64 i, uint8 index) {
    bits[e.major + static_cast<int64>(e.acc >> 32) * e.minorStep] = index;
    const int64 live = (i - e.aM) >> 63;  // all ones while i < aM
    e.major += e.majorStep & live;
    e.acc += e.slope & static_cast<uint64>(live);
}

// The three edges of a triangle stepped together, so that one loop ends
// instead of three whose lengths nobody can predict. Three named edges rather
// than an array, so that they live in registers at any optimisation level.
[[gnu::noinline]] void TriangleInside(uint8* bits, int64 bytesPerRow, const int64* p, uint8 index) {
    const int64 o0 = p[1] * bytesPerRow + p[0];
    const int64 o1 = p[3] * bytesPerRow + p[2];
    const int64 o2 = p[5] * bytesPerRow + p[4];
    Edge a = MakeEdge(bytesPerRow, p[0], p[1], o0, p[2], p[3], o1);
    Edge b = MakeEdge(bytesPerRow, p[2], p[3], o1, p[4], p[5], o2);
    Edge c = MakeEdge(bytesPerRow, p[4], p[5], o2, p[0], p[1], o0);
    const int64 steps = std::max(a.aM, std::max(b.aM, c.aM));
    for (int64 i = 0; i <= steps; ++i) {
        Step(bits, a, i, index);
        Step(bits, b, i, index);
        Step(bits, c, i, index);
    }
}

// The pixels of the line from (0, 0) to each (dx, dy) within the short reach,
// by the rule Raster8::Line steps by, from the end with the smaller major
// coordinate; the last pixel fills the places a shorter line leaves.
struct ShortLines {
    static constexpr int kReach = 7;
    static constexpr int kSpan = 2 * kReach + 1;
    int8 x[kSpan * kSpan][kReach + 1];
    int8 y[kSpan * kSpan][kReach + 1];
    constexpr ShortLines() : x{}, y{} {
        for (int dy = -kReach; dy <= kReach; ++dy) {
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
                const int endM = xMajor ? dx : dy, endm = xMajor ? dy : dx;
                const int M0 = endM < 0 ? endM : 0, m0 = endM < 0 ? endm : 0;
                const int aM = endM < 0 ? -endM : endM;
                const int m1 = endM < 0 ? 0 : endm;
                const int sm = m1 >= m0 ? 1 : -1, am = (m1 - m0) * sm;
                const int entry = (dy + kReach) * kSpan + dx + kReach;
                for (int i = 0; i <= kReach; ++i) {
                    const int j = i < aM ? i : aM;
                    const int f = aM == 0 ? 0 : (2 * j * am + aM) / (2 * aM);
                    const int M = M0 + j, m = m0 + sm * f;
                    x[entry][i] = static_cast<int8>(xMajor ? M : m);
                    y[entry][i] = static_cast<int8>(xMajor ? m : M);
                }
            }
        }
    }
};
constexpr ShortLines kShortLines;

}  // namespace

Raster8::Raster8(uint8* bits, int32 width, int32 height, int32 bytesPerRow) {
    SetSurface(bits, width, height, bytesPerRow);
}

void Raster8::SetSurface(uint8* bits, int32 width, int32 height, int32 bytesPerRow) {
    if (bits == nullptr || width < 1 || height < 1 || bytesPerRow < width) {
        fBits = nullptr;
        fWidth = fHeight = fBytesPerRow = 0;
    } else {
        fBits = bits;
        fWidth = width;
        fHeight = height;
        fBytesPerRow = bytesPerRow;
    }
    fOriginX = fOriginY = 0.0;
    fHasClip = false;
    UpdateShortTable();
    UpdateClip();
}

void Raster8::UpdateShortTable() {
    static_assert(kShortReach == ShortLines::kReach);
    // Inside a surface this small every line is short.
    fShortLines = fWidth <= kShortSide && fHeight <= kShortSide;
    // Offsets up to kShortReach rows away must fit in 16 bits.
    fShortTable = fShortLines && fBytesPerRow <= 4096;
    if (!fShortTable || fShortTableRow == fBytesPerRow)
        return;
    for (int e = 0; e < kShortSpan * kShortSpan; ++e) {
        for (int i = 0; i < kShortPixels; ++i) {
            fShortOffsets[e][i] =
                static_cast<int16>(kShortLines.y[e][i] * fBytesPerRow + kShortLines.x[e][i]);
        }
    }
    fShortTableRow = fBytesPerRow;
}

void Raster8::SetOrigin(BPoint origin) {
    fOriginX = origin.x;
    fOriginY = origin.y;
    UpdateClip();
}

void Raster8::UpdateWholeOrigin() {
    constexpr double kSmall = 1048576.0;
    fWholeOrigin = std::fabs(fOriginX) <= kSmall && std::fabs(fOriginY) <= kSmall &&
                   fOriginX == std::trunc(fOriginX) && fOriginY == std::trunc(fOriginY);
    fWholeX = fWholeOrigin ? static_cast<int64>(fOriginX) : 0;
    fWholeY = fWholeOrigin ? static_cast<int64>(fOriginY) : 0;
}

void Raster8::SetClip(BRect clip) {
    fHasClip = true;
    fClip = clip;
    UpdateClip();
}

void Raster8::ClearClip() {
    fHasClip = false;
    UpdateClip();
}

BRect Raster8::ClipBounds() const {
    if (fClipX0 > fClipX1 || fClipY0 > fClipY1)
        return BRect();
    return BRect(static_cast<float>(fClipX0), static_cast<float>(fClipY0),
                 static_cast<float>(fClipX1), static_cast<float>(fClipY1));
}

void Raster8::UpdateClip() {
    ClipToView();
    fFastCorners = fShortLines && fWholeOrigin && fClipX0 <= fClipX1 && fClipY0 <= fClipY1;
}

void Raster8::ClipToView() {
    fClipX0 = 0;
    fClipY0 = 0;
    fClipX1 = static_cast<int64>(fWidth) - 1;
    fClipY1 = static_cast<int64>(fHeight) - 1;
    UpdateWholeOrigin();
    if (!fHasClip)
        return;
    int64 l, t, r, b;
    if (!ToPixel(fClip.left + fOriginX, l) || !ToPixel(fClip.top + fOriginY, t) ||
        !ToPixel(fClip.right + fOriginX, r) || !ToPixel(fClip.bottom + fOriginY, b)) {
        fClipX1 = fClipY1 = -1;
        return;
    }
    fClipX0 = std::max(fClipX0, l);
    fClipY0 = std::max(fClipY0, t);
    fClipX1 = std::min(fClipX1, r);
    fClipY1 = std::min(fClipY1, b);
}

void Raster8::Plot(int64 x, int64 y, uint8 index) {
    if (x >= fClipX0 && x <= fClipX1 && y >= fClipY0 && y <= fClipY1)
        fBits[y * fBytesPerRow + x] = index;
}

// Rounds n coordinates, alternately x and y, to surface pixels; false if any
// is NaN. Small coordinates and a whole-pixel origin, the usual case, skip the
// range checks. Inlined into each caller with n known there, as it runs for
// every point and triangle.
template <int n>
[[gnu::always_inline]] inline bool Raster8::ToPixels(const float* v, int64* pixels) const {
    constexpr float kSmall = 4194304.0f;  // 2^22
    bool small = fWholeOrigin;
    [&]<int... k>(std::integer_sequence<int, k...>) {
        ((small &= std::fabs(v[k]) < kSmall), ...);  // false for NaN
    }
    (std::make_integer_sequence<int, n>{});
    if (small) {
        // floor(v + 0.5) as the truncation of v + 0.5 + 2^22, which is
        // positive. In double that sum is exact enough: a float this small is
        // either a half-integer or at least 2^-25 from one, and the sum's
        // rounding error is below 2^-30. (In float, v + 0.5 alone is not:
        // 0.49999997f + 0.5f gives 1.)
        constexpr double kShift = 4194304.5;
        [&]<int... k>(std::integer_sequence<int, k...>) {
            ((pixels[k] = static_cast<int64>(static_cast<double>(v[k]) + kShift) -
                          static_cast<int64>(kSmall) + (k % 2 == 0 ? fWholeX : fWholeY)),
             ...);
        }
        (std::make_integer_sequence<int, n>{});
        return true;
    }
    for (int k = 0; k < n; ++k) {
        if (!ToPixel(v[k] + (k % 2 == 0 ? fOriginX : fOriginY), pixels[k]))
            return false;
    }
    return true;
}

void Raster8::FillRect(BRect rect, uint8 index) {
    const float v[4] = {rect.left, rect.top, rect.right, rect.bottom};
    int64 p[4];
    if (!ToPixels<4>(v, p))
        return;
    const int64 l = std::max(p[0], fClipX0), t = std::max(p[1], fClipY0);
    const int64 r = std::min(p[2], fClipX1), b = std::min(p[3], fClipY1);
    if (l > r || t > b)
        return;
    uint8* row = fBits + t * fBytesPerRow + l;
    if (l == r) {  // points, thousands a frame: no call to memset
        for (int64 y = t; y <= b; ++y, row += fBytesPerRow)
            *row = index;
        return;
    }
    const size_t length = static_cast<size_t>(r - l + 1);
    for (int64 y = t; y <= b; ++y, row += fBytesPerRow)
        std::memset(row, index, length);
}

void Raster8::StrokeLine(BPoint from, BPoint to, uint8 index) {
    const float v[4] = {from.x, from.y, to.x, to.y};
    int64 p[4];
    if (!ToPixels<4>(v, p))
        return;
    if (fShortLines && Inside(p[0], p[1]) && Inside(p[2], p[3]))
        ShortOrLongLine(p[0], p[1], p[2], p[3], index);
    else
        Line(p[0], p[1], p[2], p[3], index);
}

// A triangle of short lines with every corner inside the clip.
[[gnu::always_inline]] inline void Raster8::TriangleInsideClip(const int64* p, uint8 index,
                                                               uint8 edges) {
    if ((edges & kAllEdges) == kAllEdges) {
        TriangleInside(fBits, fBytesPerRow, p, index);
        return;
    }
    EdgesInside(p, index, edges);
}

// The triangle's corners as surface pixels.
[[gnu::always_inline]] inline void Raster8::TriangleAt(const int64* p, uint8 index, uint8 edges) {
    const bool in0 = fShortLines && Inside(p[0], p[1]);
    const bool in1 = fShortLines && Inside(p[2], p[3]);
    const bool in2 = fShortLines && Inside(p[4], p[5]);
    if (in0 && in1 && in2)
        TriangleInsideClip(p, index, edges);
    else
        TriangleEdges(p, index, edges, in0, in1, in2);
}

// The triangle's corners as surface pixels, and which of them lie inside the
// clip of a surface of short lines.
[[gnu::always_inline]] inline void Raster8::TriangleEdges(const int64* p, uint8 index, uint8 edges,
                                                          bool in0, bool in1, bool in2) {
    if (std::max({p[0], p[2], p[4]}) < fClipX0 || std::min({p[0], p[2], p[4]}) > fClipX1 ||
        std::max({p[1], p[3], p[5]}) < fClipY0 || std::min({p[1], p[3], p[5]}) > fClipY1) {
        return;  // it misses the clip, as many do in a view zoomed in
    }
    // An edge with both ends inside needs no clipping, even when its triangle does.
    // Inlined by hand: the program's -O2 build would call it.
    const auto edge = [&](uint8 bit, int from, int to, bool inside) __attribute__((always_inline)) {
        if ((edges & bit) == 0)
            return;
        if (inside)
            ShortOrLongLine(p[from], p[from + 1], p[to], p[to + 1], index);
        else
            Line(p[from], p[from + 1], p[to], p[to + 1], index);
    };
    edge(kEdge12, 0, 2, in0 && in1);
    edge(kEdge23, 2, 4, in1 && in2);
    edge(kEdge31, 4, 0, in2 && in0);
}

// The whole outline on its own, so that the edge choices fold away.
void Raster8::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, uint8 index) {
    const float v[6] = {p1.x, p1.y, p2.x, p2.y, p3.x, p3.y};
    int64 p[6];
    if (ToPixels<6>(v, p))
        TriangleAt(p, index, kAllEdges);
}

void Raster8::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, uint8 index, uint8 edges) {
    const float v[6] = {p1.x, p1.y, p2.x, p2.y, p3.x, p3.y};
    int64 p[6];
    if ((edges & kAllEdges) != 0 && ToPixels<6>(v, p))
        TriangleAt(p, index, edges);
}

void Raster8::LongLineInside(int64 x0, int64 y0, int64 x1, int64 y1, uint8 index) {
    LineInside(fBits, fBytesPerRow, x0, y0, x1, y1, index);
}

void Raster8::TriangleOfCorners(const int32* corners, uint8 index, uint8 edges) {
    if ((edges & kAllEdges) == 0)
        return;
    if (fFastCorners) {
        int64 p[6];
        bool in[3];
        PlaceCorners(corners, p, in);
        if (in[0] && in[1] && in[2]) {
            TriangleInsideClip(p, index, edges);
            return;
        }
        if (Small(corners)) {  // a whole-pixel origin is part of fFastCorners
            TriangleEdges(p, index, edges, in[0], in[1], in[2]);
            return;
        }
    }
    TriangleAnywhere(corners, index, edges);
}

// Below 2^24 every whole number is its own float, so with a whole-pixel origin
// a corner's pixel is the corner moved by the origin.
[[gnu::always_inline]] inline bool Raster8::Small(const int32* corners) {
    constexpr int32 kExact = 1 << 24;
    // Unrolled by hand, as -O2 would loop and keep the pixels in memory.
    bool small = true;
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k)
        small &= corners[k] > -kExact && corners[k] < kExact;
    return small;
}

// Out of line, so that the usual triangle keeps a small frame.
[[gnu::noinline]] void Raster8::TriangleAnywhere(const int32* corners, uint8 index, uint8 edges) {
    int64 p[6];
    if (fWholeOrigin && Small(corners)) {
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k)
            p[k] = corners[k] + (k % 2 == 0 ? fWholeX : fWholeY);
    } else {
        float v[6];
        for (int k = 0; k < 6; ++k)
            v[k] = static_cast<float>(corners[k]);
        if (!ToPixels<6>(v, p))
            return;
    }
    TriangleAt(p, index, edges);
}

// The line steps one pixel at a time along its major axis (x when |dx| >= |dy|),
// from the end with the smaller major coordinate. At step i the minor offset is
// f(i) = floor((2 i am + aM) / (2 aM)): i am / aM rounded, halves away from the
// start. Clipping finds the first and last visible steps from that formula, so
// the cost depends only on the pixels inside the clip.
void Raster8::Line(int64 x0, int64 y0, int64 x1, int64 y1, uint8 index) {
    if (fClipX0 > fClipX1 || fClipY0 > fClipY1)
        return;
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    int64 M0 = xMajor ? x0 : y0, m0 = xMajor ? y0 : x0;
    int64 M1 = xMajor ? x1 : y1, m1 = xMajor ? y1 : x1;
    if (M0 > M1) {
        std::swap(M0, M1);
        std::swap(m0, m1);
    }
    const int64 aM = M1 - M0;
    if (aM == 0) {
        Plot(x0, y0, index);
        return;
    }
    const int64 sm = m1 >= m0 ? 1 : -1;
    const int64 am = (m1 - m0) * sm;
    const int64 cM0 = xMajor ? fClipX0 : fClipY0, cM1 = xMajor ? fClipX1 : fClipY1;
    const int64 cm0 = xMajor ? fClipY0 : fClipX0, cm1 = xMajor ? fClipY1 : fClipX1;

    int64 first = 0, last = aM;
    int64 f = 0;     // minor offset at step `first`
    int64 rem = aM;  // 2 first am + aM - 2 aM f, in [0, 2 aM)
    const bool inside =
        M0 >= cM0 && M1 <= cM1 && std::min(m0, m1) >= cm0 && std::max(m0, m1) <= cm1;
    if (!inside) {
        if (M1 < cM0 || M0 > cM1 || std::max(m0, m1) < cm0 || std::min(m0, m1) > cm1)
            return;  // its bounding box misses the clip
        first = std::max<int64>(first, cM0 - M0);
        last = std::min<int64>(last, cM1 - M0);
        // The minor offsets that land inside the clip: lo <= f(i) <= hi.
        const int64 lo = sm > 0 ? cm0 - m0 : m0 - cm1;
        const int64 hi = sm > 0 ? cm1 - m0 : m0 - cm0;
        if (am == 0) {
            if (lo > 0 || hi < 0)
                return;
        } else {
            int128 iLo, iHi;
            constexpr int64 kNarrow = int64(1) << 30;
            if (aM < kNarrow && lo > -kNarrow && lo < kNarrow && hi > -kNarrow && hi < kNarrow) {
                // The usual case: the products fit in 64 bits, and so the
                // divisions, which in 128 bits are library calls.
                iLo = CeilDiv64((2 * lo - 1) * aM, 2 * am);
                iHi = CeilDiv64((2 * hi + 1) * aM, 2 * am) - 1;
            } else {
                const int128 twoAm = static_cast<int128>(2) * am;
                iLo = CeilDiv((static_cast<int128>(2) * lo - 1) * aM, twoAm);
                iHi = CeilDiv((static_cast<int128>(2) * hi + 1) * aM, twoAm) - 1;
            }
            if (iLo > first)
                first = static_cast<int64>(std::min<int128>(iLo, last + 1));
            if (iHi < last)
                last = static_cast<int64>(std::max<int128>(iHi, first - 1));
        }
        if (first > last)
            return;
    }
    if (aM < kShortSide) {
        // Short enough for the fixed-point steps, from the line's own start.
        const int64 origin = (xMajor ? m0 : M0) * fBytesPerRow + (xMajor ? M0 : m0);
        const int64 minorUnit = xMajor ? fBytesPerRow : 1;
        FixedRun(fBits, origin, xMajor ? 1 : fBytesPerRow, sm * minorUnit,
                 static_cast<uint64>(am) * kReciprocal.value[aM], first, last, index);
        return;
    }
    if (!inside) {
        const int128 num = static_cast<int128>(2) * first * am + aM;
        f = static_cast<int64>(num / (2 * static_cast<int128>(aM)));
        rem = static_cast<int64>(num % (2 * static_cast<int128>(aM)));
    }

    const int64 M = M0 + first, m = m0 + sm * f;
    const int64 x = xMajor ? M : m, y = xMajor ? m : M;
    const int64 offset = y * fBytesPerRow + x;
    const int64 count = last - first + 1;
    if (xMajor)
        Run(fBits, offset, 1, sm * fBytesPerRow, count, rem, 2 * am, 2 * aM, index);
    else
        Run(fBits, offset, fBytesPerRow, sm, count, rem, 2 * am, 2 * aM, index);
}
