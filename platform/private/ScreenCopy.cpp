#include "platform/private/ScreenCopy.h"

#include <cstring>

#include "platform/raster/ColorMap.h"

namespace kvarnel_private {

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

constexpr int kGroup = 8;

// Spelled out: eight independent look-ups, no loop to count.
inline void WriteGroup(const uint8* in, const QRgb* table, QRgb* out) {
    out[0] = table[in[0]];
    out[1] = table[in[1]];
    out[2] = table[in[2]];
    out[3] = table[in[3]];
    out[4] = table[in[4]];
    out[5] = table[in[5]];
    out[6] = table[in[6]];
    out[7] = table[in[7]];
}

// One row where the shown indices are known: only the groups that differ are
// looked up, each whole, which beats picking out its changed pixels once
// lines cross most groups (a model zoomed in).
void UpdateRow(const uint8* in, uint8* shown, int width, const QRgb* table, QRgb* out) {
    int x = 0;
    for (; x + kGroup <= width; x += kGroup) {
        uint64 now, before;
        std::memcpy(&now, in + x, kGroup);
        std::memcpy(&before, shown + x, kGroup);
        if (now == before)
            continue;
        std::memcpy(shown + x, &now, kGroup);
        WriteGroup(in + x, table, out + x);
    }
    for (; x < width; x++) {
        if (shown[x] != in[x]) {
            shown[x] = in[x];
            out[x] = table[in[x]];
        }
    }
}

}  // namespace

const QRgb* ScreenCopy::Colors() {
    static const ScreenTable table;
    return table.rgb;
}

void ScreenCopy::Update(const uint8* pixels, int32 width, int32 height, int32 bytesPerRow,
                        QImage& target, QPoint origin, const QRect& area, uint64 stamp) {
    const QRect r = area & QRect(0, 0, width, height) & QRect(-origin, target.size());
    if (r.isEmpty() || target.isNull() || target.depth() != 32)
        return;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const Target now{target.cacheKey() >> 32, bits, stride, target.size(), origin, stamp};
    const size_t size = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(height);
    if (!(now == fTarget) || fShown.size() != size) {
        fTarget = now;
        fKnown = QRect();
        fShown.assign(size, 0);
    }
    const bool known = fKnown.contains(r);
    const QRgb* table = Colors();
    const int left = r.left();
    const int w = r.width();
    for (int y = r.top(); y <= r.bottom(); y++) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow) + left;
        const uint8* in = pixels + row;
        uint8* shown = fShown.data() + row;
        QRgb* out = reinterpret_cast<QRgb*>(bits + (origin.y() + y) * stride) + origin.x() + left;
        if (known) {
            UpdateRow(in, shown, w, table, out);
        } else {
            for (int x = 0; x < w; x++)
                out[x] = table[in[x]];
            std::memcpy(shown, in, static_cast<size_t>(w));
        }
    }
    if (!known)
        fKnown = r;
}

}  // namespace kvarnel_private
