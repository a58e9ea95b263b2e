#include "platform/private/ScreenCopy.h"

#include <cstring>

#include "platform/raster/ColorMap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KVARNEL_WIDE_COPY 1
#endif

namespace kvarnel_private {

namespace {

struct ScreenTable {
    QRgb rgb[ColorMap::kCount];
    // The same colours as three tables of bytes (blue, green, red: the order
    // of a QRgb's bytes in memory, before its alpha), for the wide way.
    alignas(64) uint8 planes[3][ColorMap::kCount];
    ScreenTable() {
        for (int i = 0; i < ColorMap::kCount; i++) {
            const rgb_color c = ColorMap::Default().ColorForIndex(static_cast<uint8>(i));
            rgb[i] = qRgb(c.red, c.green, c.blue);
            for (int p = 0; p < 3; p++)
                planes[p][i] = static_cast<uint8>(rgb[i] >> (8 * p));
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

// What is left of a row after its groups: fewer than eight pixels, written
// whether they changed or not (the same colour again where they did not),
// which is cheaper than a guess per pixel.
inline void WriteTail(const uint8* in, uint8* shown, int count, const QRgb* table, QRgb* out) {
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
inline __m128i LookUp4(uint32 quad, const QRgb* table) {
    const __m128i a = _mm_cvtsi32_si128(static_cast<int>(table[quad & 0xff]));
    const __m128i b = _mm_cvtsi32_si128(static_cast<int>(table[(quad >> 8) & 0xff]));
    const __m128i c = _mm_cvtsi32_si128(static_cast<int>(table[(quad >> 16) & 0xff]));
    const __m128i d = _mm_cvtsi32_si128(static_cast<int>(table[quad >> 24]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

// Groups of sixteen, compared in one instruction; the indices of a changed
// group are taken from the register they were compared in. Also built with
// the AVX encoding of the same instructions, used where the processor has it:
// after Qt's own AVX code (QImage::fill, for one) the plain SSE2 encoding ran
// three times slower.
__attribute__((target_clones("avx", "default"))) void UpdateRows(const Rows& r) {
    const QRgb* table = Table().rgb;
    for (int y = 0; y < r.height; y++) {
        const auto [in, shown, out] = r.At(y);
        int x = 0;
        for (; x + 16 <= r.width; x += 16) {
            __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(now, before)) == 0xffff && !r.whole)
                continue;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + x), now);
            for (int q = 0; q < 16; q += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + q),
                                 LookUp4(static_cast<uint32>(_mm_cvtsi128_si32(now)), table));
                now = _mm_srli_si128(now, 4);
            }
        }
        x += UpdateGroupsOf8(in + x, shown + x, r.width - x, r.whole, table, out + x);
        WriteTail(in + x, shown + x, r.width - x, table, out + x);
    }
}
#else
void UpdateRows(const Rows& r) {
    const QRgb* table = Table().rgb;
    for (int y = 0; y < r.height; y++) {
        const auto [in, shown, out] = r.At(y);
        const int x = UpdateGroupsOf8(in, shown, r.width, r.whole, table, out);
        WriteTail(in + x, shown + x, r.width - x, table, out + x);
    }
}
#endif

#if defined(KVARNEL_WIDE_COPY)
#define KVARNEL_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

bool HasWideWay() {
    __builtin_cpu_init();  // may run before the constructor that fills in what it reads
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

// One byte of each of 64 pixels' colours: the byte table is four registers of
// 64, and a byte permute picks from two of them by the index's low seven bits.
KVARNEL_WIDE_TARGET inline __m512i LookUpPlane(const __m512i* plane, __m512i index,
                                               __mmask64 upper) {
    const __m512i low = _mm512_permutex2var_epi8(plane[0], index, plane[1]);
    const __m512i high = _mm512_permutex2var_epi8(plane[2], index, plane[3]);
    return _mm512_mask_blend_epi8(upper, low, high);
}

// The colour table as the wide way uses it, in registers.
struct WideTable {
    __m512i planes[3][4];
    __m512i reorder;
    __m512i opaque;
};

// 64 pixels' colours from their indices, in four registers of 16 pixels. The
// indices are first reordered so that interleaving the byte planes (which
// works within 16-byte lanes) leaves the pixels in order; every colour is
// opaque, so the alpha bytes need no look-up.
KVARNEL_WIDE_TARGET inline void LookUp64(const WideTable& t, __m512i indices, __m512i pixels[4]) {
    const __m512i index = _mm512_maskz_permutexvar_epi8(~0ull, t.reorder, indices);
    const __mmask64 upper = _mm512_movepi8_mask(index);
    const __m512i b = LookUpPlane(t.planes[0], index, upper);
    const __m512i g = LookUpPlane(t.planes[1], index, upper);
    const __m512i red = LookUpPlane(t.planes[2], index, upper);
    const __m512i bgLow = _mm512_unpacklo_epi8(b, g), bgHigh = _mm512_unpackhi_epi8(b, g);
    const __m512i raLow = _mm512_unpacklo_epi8(red, t.opaque);
    const __m512i raHigh = _mm512_unpackhi_epi8(red, t.opaque);
    pixels[0] = _mm512_unpacklo_epi16(bgLow, raLow);
    pixels[1] = _mm512_unpackhi_epi16(bgLow, raLow);
    pixels[2] = _mm512_unpacklo_epi16(bgHigh, raHigh);
    pixels[3] = _mm512_unpackhi_epi16(bgHigh, raHigh);
}

// Groups of 64 pixels, each looked up in a few instructions and written whole
// when any of them changed. Only a row's end is masked, so no pixel outside
// the area is touched: masked loads and stores elsewhere made the running
// program's presenting cost half as much again (the bitmap drawn and the
// target read on other cores).
KVARNEL_WIDE_TARGET void UpdateRowsWide(const Rows& r) {
    const ScreenTable& table = Table();
    WideTable t;
    for (int p = 0; p < 3; p++) {
        for (int q = 0; q < 4; q++)
            t.planes[p][q] = _mm512_load_si512(table.planes[p] + 64 * q);
    }
    // Byte 16 L + 4 k + j of the reordered indices is pixel 16 k + 4 L + j.
    alignas(64) uint8 order[64];
    for (int lane = 0; lane < 4; lane++) {
        for (int k = 0; k < 4; k++) {
            for (int j = 0; j < 4; j++)
                order[16 * lane + 4 * k + j] = static_cast<uint8>(16 * k + 4 * lane + j);
        }
    }
    t.reorder = _mm512_load_si512(order);
    t.opaque = _mm512_set1_epi8(static_cast<char>(0xff));
    __m512i pixels[4];
    for (int y = 0; y < r.height; y++) {
        const auto [in, shown, out] = r.At(y);
        int x = 0;
        for (; x + 64 <= r.width; x += 64) {
            const __m512i now = _mm512_loadu_si512(in + x);
            const __m512i before = _mm512_loadu_si512(shown + x);
            if (!r.whole && _mm512_cmpneq_epi8_mask(now, before) == 0)
                continue;
            _mm512_storeu_si512(shown + x, now);
            LookUp64(t, now, pixels);
            for (int k = 0; k < 4; k++)
                _mm512_storeu_si512(out + x + 16 * k, pixels[k]);
        }
        if (x == r.width)
            continue;
        const __mmask64 inside = (1ull << (r.width - x)) - 1;
        const __m512i now = _mm512_maskz_loadu_epi8(inside, in + x);
        const __m512i before = _mm512_maskz_loadu_epi8(inside, shown + x);
        if (!r.whole && _mm512_cmpneq_epi8_mask(now, before) == 0)
            continue;
        _mm512_mask_storeu_epi8(shown + x, inside, now);
        LookUp64(t, now, pixels);
        for (int k = 0; k < 4; k++) {
            _mm512_mask_storeu_epi32(out + x + 16 * k, static_cast<__mmask16>(inside >> (16 * k)),
                                     pixels[k]);
        }
    }
}
#else
bool HasWideWay() {
    return false;
}
void UpdateRowsWide(const Rows& r) {
    UpdateRows(r);
}
#endif

}  // namespace

ScreenCopy::ScreenCopy(Way way) : fWide(way == Way::kFastest && WideWayAvailable()) {}

bool ScreenCopy::WideWayAvailable() {
    static const bool available = HasWideWay();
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
        !known};
    if (fWide)
        UpdateRowsWide(rows);
    else
        UpdateRows(rows);
    if (!known)
        fKnown = r;
}

}  // namespace kvarnel_private
