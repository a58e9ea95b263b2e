#include "platform/raster/Raster8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Pixel coordinates are kept within +-2^31: every 32-bit position is exact, and
// the clipping products below stay inside 128 bits.
constexpr double kLimit = 2147483648.0;

// Rounds to the nearest pixel, halves up; false for NaN.
bool ToPixel(double v, int64& pixel) {
    if (std::isnan(v))
        return false;
    pixel = static_cast<int64>(std::floor(std::clamp(v, -kLimit, kLimit) + 0.5));
    return true;
}

using int128 = __int128;

int128 CeilDiv(int128 a, int128 b) {  // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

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
    UpdateClip();
}

void Raster8::SetOrigin(BPoint origin) {
    fOriginX = origin.x;
    fOriginY = origin.y;
    UpdateClip();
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
    fClipX0 = 0;
    fClipY0 = 0;
    fClipX1 = static_cast<int64>(fWidth) - 1;
    fClipY1 = static_cast<int64>(fHeight) - 1;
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

void Raster8::FillRect(BRect rect, uint8 index) {
    int64 l, t, r, b;
    if (!ToPixel(rect.left + fOriginX, l) || !ToPixel(rect.top + fOriginY, t) ||
        !ToPixel(rect.right + fOriginX, r) || !ToPixel(rect.bottom + fOriginY, b))
        return;
    l = std::max(l, fClipX0);
    t = std::max(t, fClipY0);
    r = std::min(r, fClipX1);
    b = std::min(b, fClipY1);
    if (l > r || t > b)
        return;
    uint8* row = fBits + t * fBytesPerRow + l;
    const size_t length = static_cast<size_t>(r - l + 1);
    for (int64 y = t; y <= b; ++y, row += fBytesPerRow)
        std::memset(row, index, length);
}

void Raster8::StrokeLine(BPoint from, BPoint to, uint8 index) {
    int64 x0, y0, x1, y1;
    if (!ToPixel(from.x + fOriginX, x0) || !ToPixel(from.y + fOriginY, y0) ||
        !ToPixel(to.x + fOriginX, x1) || !ToPixel(to.y + fOriginY, y1))
        return;
    Line(x0, y0, x1, y1, index);
}

void Raster8::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, uint8 index) {
    int64 x1, y1, x2, y2, x3, y3;
    if (!ToPixel(p1.x + fOriginX, x1) || !ToPixel(p1.y + fOriginY, y1) ||
        !ToPixel(p2.x + fOriginX, x2) || !ToPixel(p2.y + fOriginY, y2) ||
        !ToPixel(p3.x + fOriginX, x3) || !ToPixel(p3.y + fOriginY, y3))
        return;
    Line(x1, y1, x2, y2, index);
    Line(x2, y2, x3, y3, index);
    Line(x3, y3, x1, y1, index);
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
        first = std::max<int64>(first, cM0 - M0);
        last = std::min<int64>(last, cM1 - M0);
        // The minor offsets that land inside the clip: lo <= f(i) <= hi.
        const int64 lo = sm > 0 ? cm0 - m0 : m0 - cm1;
        const int64 hi = sm > 0 ? cm1 - m0 : m0 - cm0;
        if (am == 0) {
            if (lo > 0 || hi < 0)
                return;
        } else {
            const int128 twoAm = static_cast<int128>(2) * am;
            const int128 iLo = CeilDiv((static_cast<int128>(2) * lo - 1) * aM, twoAm);
            const int128 iHi = CeilDiv((static_cast<int128>(2) * hi + 1) * aM, twoAm) - 1;
            if (iLo > first)
                first = static_cast<int64>(std::min<int128>(iLo, last + 1));
            if (iHi < last)
                last = static_cast<int64>(std::max<int128>(iHi, first - 1));
        }
        if (first > last)
            return;
        const int128 num = static_cast<int128>(2) * first * am + aM;
        f = static_cast<int64>(num / (2 * static_cast<int128>(aM)));
        rem = static_cast<int64>(num % (2 * static_cast<int128>(aM)));
    }

    const int64 M = M0 + first, m = m0 + sm * f;
    const int64 x = xMajor ? M : m, y = xMajor ? m : M;
    // An offset, not a pointer, so that the step past the last pixel stays harmless.
    int64 offset = y * fBytesPerRow + x;
    const int64 majorStep = xMajor ? 1 : fBytesPerRow;
    const int64 minorStep = xMajor ? sm * fBytesPerRow : sm;
    const int64 twoAm = 2 * am, twoAM = 2 * aM;
    for (int64 i = first; i <= last; ++i) {
        fBits[offset] = index;
        offset += majorStep;
        rem += twoAm;
        if (rem >= twoAM) {
            rem -= twoAM;
            offset += minorStep;
        }
    }
}
