#include "platform/private/present/ScreenCopy.h"

#include <cstring>

#include "platform/raster/ColorMap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

const ScreenTable& Table() {
    static const ScreenTable table;
    return table;
}

// The rows of an area to bring up to date: the bitmap's indices, the indices
// last written (in the bitmap's layout) and the target's pixels.
struct Rows {
    const uint8* in;
    uint8* shown;
    size_t inStride;  // bytes, for in and shown alike
    QRgb* out;
    size_t outStride;  // pixels
    int width;
    int height;
    bool whole;  // the target's content is unknown: write every pixel
    int ahead;   // how far past a group, in pixels, the target's line is asked for

    struct Row {
        const uint8* in;
        uint8* shown;
        QRgb* out;
    };
    Row At(int y) const {
        const size_t i = static_cast<size_t>(y) * inStride;
        return Row{in + i, shown + i, out + static_cast<size_t>(y) * outStride};
    }
};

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

// What is left of a row after its groups, fewer than eight pixels: written
// whole when any of them changed. Not written at all otherwise: the display
// server has read the target since, so a write would first fetch the line
// back from it, once for every row.
inline void UpdateTail(const uint8* in, uint8* shown, int count, bool whole, const QRgb* table,
                       QRgb* out) {
    if (!whole && std::memcmp(in, shown, static_cast<size_t>(count)) == 0)
        return;
    for (int x = 0; x < count; x++) {
        shown[x] = in[x];
        out[x] = table[in[x]];
    }
}

// Groups of eight compared at once; a group that differs is looked up whole,
// which beats picking out its changed pixels once lines cross most groups (a
// model zoomed in).
int UpdateGroupsOf8(const uint8* in, uint8* shown, int width, bool whole, const QRgb* table,
                    QRgb* out) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64 now, before;
        std::memcpy(&now, in + x, 8);
        std::memcpy(&before, shown + x, 8);
        if (now == before && !whole)
            continue;
        std::memcpy(shown + x, &now, 8);
        WriteGroup(in + x, table, out + x);
    }
    return x;
}

#if defined(__SSE2__)
// Four pixels from four indices (the low bytes of `quad`, first pixel lowest),
// put together and stored at once, which measures faster than a store per
// pixel.
__attribute__((always_inline)) inline __m128i LookUp4(uint32 quad, const QRgb* table) {
    const __m128i a = _mm_cvtsi32_si128(static_cast<int>(table[quad & 0xff]));
    const __m128i b = _mm_cvtsi32_si128(static_cast<int>(table[(quad >> 8) & 0xff]));
    const __m128i c = _mm_cvtsi32_si128(static_cast<int>(table[(quad >> 16) & 0xff]));
    const __m128i d = _mm_cvtsi32_si128(static_cast<int>(table[quad >> 24]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

// Groups of sixteen, compared in one instruction; the indices of a changed
// group are taken from the register they were compared in. Returns how many
// groups of sixteen changed.
__attribute__((always_inline)) inline int UpdateRowsBy16(const Rows& r) {
    const QRgb* table = Table().rgb;
    int changed = 0;
    for (int y = 0; y < r.height; y++) {
        const auto [in, shown, out] = r.At(y);
        int x = 0;
        for (; x + 16 <= r.width; x += 16) {
            __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + x));
            // The target's pixels further on, asked for to be written: the
            // display server has read them since the last frame, so each line
            // written comes back from its cache first, and asked early enough
            // those trips overlap. Far ahead only while most groups change, as
            // a model zoomed in does: a line asked for and then not written is
            // taken from the server for nothing.
            __builtin_prefetch(out + x + r.ahead, 1, 3);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(now, before)) == 0xffff && !r.whole)
                continue;
            ++changed;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + x), now);
            for (int q = 0; q < 16; q += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + q),
                                 LookUp4(static_cast<uint32>(_mm_cvtsi128_si32(now)), table));
                now = _mm_srli_si128(now, 4);
            }
        }
        x += UpdateGroupsOf8(in + x, shown + x, r.width - x, r.whole, table, out + x);
        UpdateTail(in + x, shown + x, r.width - x, r.whole, table, out + x);
    }
    return changed;
}

int UpdateRowsPortable(const Rows& r) {
    return UpdateRowsBy16(r);
}

// The same instructions in the AVX encoding, for processors that have it:
// after Qt's own AVX code (QImage::fill, for one) the plain SSE2 encoding ran
// three times slower. Chosen at run time rather than by an ifunc resolver,
// which runs before the sanitizers are ready, and so both ways can be tested.
// Its prefetch for writing is a no-op on the few processors with AVX that
// lack one.
__attribute__((target("avx,prfchw"))) int UpdateRowsAvx(const Rows& r) {
    return UpdateRowsBy16(r);
}

bool HasAvx() {
    __builtin_cpu_init();  // may run before the constructor that fills in what it reads
    return __builtin_cpu_supports("avx");
}
#else
int UpdateRowsPortable(const Rows& r) {
    const QRgb* table = Table().rgb;
    for (int y = 0; y < r.height; y++) {
        const auto [in, shown, out] = r.At(y);
        const int x = UpdateGroupsOf8(in, shown, r.width, r.whole, table, out);
        UpdateTail(in + x, shown + x, r.width - x, r.whole, table, out + x);
    }
    return 0;
}

int UpdateRowsAvx(const Rows& r) {
    return UpdateRowsPortable(r);
}

bool HasAvx() {
    return false;
}
#endif

}  // namespace

ScreenCopy::ScreenCopy(Way way) : fAvx(way == Way::kFastest && AvxWayAvailable()) {}

bool ScreenCopy::AvxWayAvailable() {
    static const bool available = HasAvx();
    return available;
}

const QRgb* ScreenCopy::Colors() {
    return Table().rgb;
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
    const size_t first = static_cast<size_t>(r.top()) * static_cast<size_t>(bytesPerRow) +
                         static_cast<size_t>(r.left());
    const Rows rows{
        pixels + first,
        fShown.data() + first,
        static_cast<size_t>(bytesPerRow),
        reinterpret_cast<QRgb*>(bits + (origin.y() + r.top()) * stride) + origin.x() + r.left(),
        static_cast<size_t>(stride) / sizeof(QRgb),
        r.width(),
        r.height(),
        !known,
        fMostChanged ? kFarAhead : kNearAhead};
    const int changed = fAvx ? UpdateRowsAvx(rows) : UpdateRowsPortable(rows);
    // Frames of a turning model change alike from one to the next.
    fMostChanged = 2 * changed > (r.width() / 16) * r.height();
    if (!known)
        fKnown = r;
}

}  // namespace kvarnel_private
