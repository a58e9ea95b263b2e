/*
 * Draws with Raster8 into small byte surfaces and compares the pixels, mostly as text. What is
 * expected comes from frames drawn by hand, from a second drawing by another route (a larger
 * surface, swapped ends, floats in place of whole numbers), or from ReferenceLine, which computes
 * a line pixel by pixel. Surface ties this together: it owns the bytes, hands them to its Raster8
 * and marks the bytes past each row's width, so that a write beyond a row shows in PaddingIntact.
 * The random cases start from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/Raster8.h"

namespace {

constexpr uint8 kPad = 0xEE;  // bytes past each row's width must never change

// A surface with padded rows, shown as text: '.' for 0, '#' for 1.
struct Surface {
    int32 width, height, bytesPerRow;
    // raster draws through the data() pointer it is given in the constructor, so bits must not
    // change its size afterwards, and a copied Surface would still draw into the bytes of the
    // first.
    std::vector<uint8> bits;
    Raster8 raster;

    Surface(int32 w, int32 h, int32 pad = 3)
        : width(w), height(h), bytesPerRow(w + pad), bits(size_t(h) * (w + pad), 0) {
        // With w = 10 and a pad of 3, each row takes 13 bytes, of which those at x = 10, 11 and 12
        // are marked. Drawing that runs past column 9 overwrites a mark instead of silently
        // reaching the next row.
        for (int32 y = 0; y < h; ++y)
            for (int32 x = w; x < bytesPerRow; ++x)
                bits[size_t(y) * bytesPerRow + x] = kPad;
        raster.SetSurface(bits.data(), w, h, bytesPerRow);
    }
    uint8 At(int32 x, int32 y) const { return bits[size_t(y) * bytesPerRow + x]; }
    // A byte that is neither 0 nor 1 becomes '?', which no expected picture holds, so a stray
    // value fails the comparison as surely as a misplaced pixel.
    std::string Art() const {
        std::string art;
        for (int32 y = 0; y < height; ++y) {
            for (int32 x = 0; x < width; ++x)
                art += At(x, y) == 0 ? '.' : At(x, y) == 1 ? '#' : '?';
            art += '\n';
        }
        return art;
    }
    bool PaddingIntact() const {
        for (int32 y = 0; y < height; ++y)
            for (int32 x = width; x < bytesPerRow; ++x)
                if (bits[size_t(y) * bytesPerRow + x] != kPad)
                    return false;
        return true;
    }
};

std::string Lines(std::initializer_list<const char*> rows) {
    std::string art;
    for (const char* row : rows)
        art += std::string(row) + '\n';
    return art;
}

const std::string kEmpty = Lines({"..........", "..........", "..........", "..........",
                                  "..........", "..........", "..........", ".........."});

// Floats of this size are 1/8 apart, so sums such as kFar + 5 below are still exact.
constexpr float kFar = 1048576.0f;  // 2^20

TEST(RectTest, InclusiveEdges) {
    const BRect view(0, 0, 400, 311);
    // Width is right minus left, so this rectangle of width 400 covers 401 pixel columns, 0 to
    // 400. IntegerWidth rounds a fraction up, 2.5 to 3.
    EXPECT_EQ(view.Width(), 400.0f);
    EXPECT_EQ(view.Height(), 311.0f);
    EXPECT_EQ(BRect(0, 0, 2.5f, 1.2f).IntegerWidth(), 3);
    EXPECT_EQ(BRect(0, 0, 2.5f, 1.2f).IntegerHeight(), 2);
    EXPECT_TRUE(BRect(3, 3, 3, 3).IsValid()) << "equal corners hold one pixel";
    EXPECT_FALSE(BRect().IsValid());
    EXPECT_TRUE(view.Contains(BPoint(400, 311)));
    EXPECT_FALSE(view.Contains(BPoint(400.5f, 0)));
    EXPECT_TRUE(view.Contains(BRect(0, 0, 400, 311)));

    const struct {
        BRect a, b;
        bool meet;
        BRect both, around;
    } cases[] = {
        {BRect(0, 0, 10, 10), BRect(5, 5, 20, 20), true, BRect(5, 5, 10, 10), BRect(0, 0, 20, 20)},
        {BRect(0, 0, 10, 10), BRect(10, 10, 12, 12), true, BRect(10, 10, 10, 10),
         BRect(0, 0, 12, 12)},  // a shared corner pixel
        {BRect(0, 0, 10, 10), BRect(11, 0, 12, 10), false, BRect(11, 0, 10, 10),
         BRect(0, 0, 12, 10)},
        {BRect(0, 0, 10, 10), BRect(), false, BRect(0, 0, -1, -1), BRect(0, 0, 10, 10)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.meet);
        // The common part takes the larger left and top and the smaller right and bottom. For
        // 0..10 and 11..12 that gives left 11 and right 10, an inverted rectangle, which is how an
        // empty result is told.
        EXPECT_EQ((c.a & c.b), c.both);
        EXPECT_EQ((c.a & c.b).IsValid(), c.meet);
        EXPECT_EQ((c.a | c.b), c.around);
    }

    BRect r(0, 0, 400, 311);
    r.OffsetBy(10, 20);
    EXPECT_EQ(r, BRect(10, 20, 410, 331));
    r.OffsetTo(BPoint(0, 0));
    EXPECT_EQ(r, view);
    // A positive inset moves both sides inwards, a negative one outwards: left and right go from 0
    // and 400 to 5 and 395, top and bottom from 0 and 311 to -5 and 316.
    r.InsetBy(5, -5);
    EXPECT_EQ(r, BRect(5, -5, 395, 316));
    EXPECT_EQ(r.LeftTop(), BPoint(5, -5));
    EXPECT_EQ(r.RightBottom(), BPoint(395, 316));
}

TEST(RasterTest, GoldenFrames) {
    const struct {
        const char* name;
        std::function<void(Raster8&)> draw;
        std::string expected;
    } cases[] = {
        {"one-pixel rectangle", [](Raster8& r) { r.FillRect(BRect(3, 2, 3, 2), 1); },
         Lines({"..........", "..........", "...#......", "..........", "..........", "..........",
                "..........", ".........."})},
        {"rectangle with both corners included",
         [](Raster8& r) { r.FillRect(BRect(1, 1, 4, 3), 1); },
         Lines({"..........", ".####.....", ".####.....", ".####.....", "..........", "..........",
                "..........", ".........."})},
        {"rectangles crossing the edges",
         [](Raster8& r) {
             r.FillRect(BRect(-5, -5, 1, 1), 1);
             r.FillRect(BRect(8, 6, 100, 100), 1);
         },
         Lines({"##........", "##........", "..........", "..........", "..........", "..........",
                "........##", "........##"})},
        {"rectangle covering everything from far away",
         [](Raster8& r) { r.FillRect(BRect(-1e30f, -kFar, 1e30f, kFar), 1); },
         Lines({"##########", "##########", "##########", "##########", "##########", "##########",
                "##########", "##########"})},
        {"rectangles far outside, inverted or not a number",
         [](Raster8& r) {
             r.FillRect(BRect(kFar, kFar, kFar + 5, kFar + 5), 1);
             // Its rows 2 to 4 do lie on the surface, so it is the columns alone that rule it out.
             r.FillRect(BRect(-kFar, 2, -kFar + 3, 4), 1);
             // Right is less than left, and such a rectangle is empty; its sides are not swapped.
             r.FillRect(BRect(5, 5, 2, 6), 1);
             r.FillRect(BRect(NAN, 0, 5, 5), 1);
         },
         kEmpty},
        {"rounding: halves go up",
         [](Raster8& r) {
             // 0.5 goes up to column 1 and 0.4 down to row 0. In the next call 2.49 goes to column
             // 2 and 2.5 to row 3.
             r.FillRect(BRect(0.5f, 0.4f, 0.5f, 0.4f), 1);
             r.FillRect(BRect(2.49f, 2.5f, 2.49f, 2.5f), 1);
         },
         Lines({".#........", "..........", "..........", "..#.......", "..........", "..........",
                "..........", ".........."})},
        {"horizontal, vertical and diagonal lines",
         [](Raster8& r) {
             r.StrokeLine(BPoint(1, 0), BPoint(8, 0), 1);
             r.StrokeLine(BPoint(9, 7), BPoint(9, 2), 1);
             r.StrokeLine(BPoint(0, 1), BPoint(6, 7), 1);
         },
         Lines({".########.", "#.........", ".#.......#", "..#......#", "...#.....#", "....#....#",
                ".....#...#", "......#..#"})},
        {"shallow line rounds to the nearest row",
         [](Raster8& r) { r.StrokeLine(BPoint(0, 0), BPoint(9, 3), 1); },
         Lines({"##........", "..###.....", ".....###..", "........##", "..........", "..........",
                "..........", ".........."})},
        {"steep line, drawn from its lower end",
         [](Raster8& r) { r.StrokeLine(BPoint(3, 7), BPoint(0, 0), 1); },
         Lines({"#.........", "#.........", ".#........", ".#........", "..#.......", "..#.......",
                "...#......", "...#......"})},
        {"triangle inside",
         [](Raster8& r) { r.StrokeTriangle(BPoint(1, 1), BPoint(8, 1), BPoint(1, 6), 1); },
         Lines({"..........", ".########.", ".#....##..", ".#...#....", ".#..#.....", ".###......",
                ".#........", ".........."})},
        {"triangle crossing the edges",
         [](Raster8& r) { r.StrokeTriangle(BPoint(-2, -2), BPoint(5, -2), BPoint(-2, 3), 1); },
         Lines({"..#.......", ".#........", "#.........", "..........", "..........", "..........",
                "..........", ".........."})},
        {"triangle far outside",
         [](Raster8& r) {
             r.StrokeTriangle(BPoint(kFar, kFar), BPoint(kFar + 10, kFar), BPoint(kFar, kFar + 9),
                              1);
             // This one spans the surface's columns, but its lowest row is -1, one above the
             // surface, so even its long edges may leave no pixel.
             r.StrokeTriangle(BPoint(-kFar, -kFar), BPoint(kFar, -kFar), BPoint(kFar, -1), 1);
         },
         kEmpty},
        {"far ends whose lines cross the surface",
         [](Raster8& r) {
             r.StrokeLine(BPoint(-kFar, 1), BPoint(kFar, 1), 1);
             // Only the first edge meets the surface: it runs along y = x + 3, from (0, 3) to (4,
             // 7). The second is upright at kFar, and the third is about half a million rows above
             // where it passes these columns.
             r.StrokeTriangle(BPoint(-kFar, -kFar + 3), BPoint(kFar, kFar + 3), BPoint(kFar, 2), 1);
         },
         Lines({"..........", "##########", "..........", "#.........", ".#........", "..#.......",
                "...#......", "....#....."})},
        {"degenerate triangle is a point",
         [](Raster8& r) { r.StrokeTriangle(BPoint(4, 4), BPoint(4, 4), BPoint(4, 4), 1); },
         Lines({"..........", "..........", "..........", "..........", "....#.....", "..........",
                "..........", ".........."})},
        {"infinite and not-a-number corners draw nothing",
         [](Raster8& r) {
             const float inf = std::numeric_limits<float>::infinity();
             // One corner that is not a number stops the whole triangle, even the edge between its
             // two good corners.
             r.StrokeTriangle(BPoint(1, 1), BPoint(NAN, 1), BPoint(1, 6), 1);
             r.StrokeLine(BPoint(1, 1), BPoint(1, NAN), 1);
             r.StrokeLine(BPoint(-inf, -inf), BPoint(-inf, inf), 1);
         },
         kEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new surface for each case, so that no picture contains what an earlier one drew.
        Surface s(10, 8);
        c.draw(s.raster);
        EXPECT_EQ(s.Art(), c.expected);
        EXPECT_TRUE(s.PaddingIntact());
    }
}

TEST(RasterTest, ClipToADrawingViewSmallerThanTheSurface) {
    Surface s(10, 8);
    // A view whose (0, 0) sits at (2, 1) of the surface and whose bounds are 0..5 by 0..4.
    s.raster.SetOrigin(BPoint(2, 1));
    s.raster.SetClip(BRect(0, 0, 5, 4));
    // The clip is given in the view's coordinates and reported in the surface's: the origin (2, 1)
    // turns columns 0..5 into 2..7 and rows 0..4 into 1..5.
    EXPECT_EQ(s.raster.ClipBounds(), BRect(2, 1, 7, 5));
    s.raster.FillRect(BRect(-100, -100, 100, 100), 1);
    EXPECT_EQ(s.Art(), Lines({"..........", "..######..", "..######..", "..######..", "..######..",
                              "..######..", "..........", ".........."}));

    Surface t(10, 8);
    t.raster.SetOrigin(BPoint(2, 1));
    t.raster.SetClip(BRect(0, 0, 5, 4));
    t.raster.FillRect(BRect(0, 0, 0, 0), 1);
    // With the origin added this lies in row 5, and the clip cuts its columns down to 2..7.
    t.raster.StrokeLine(BPoint(-3, 4), BPoint(20, 4), 1);
    // The corner (3, 1) lands on (5, 2). One edge leaves it to the right until the clip ends at
    // column 7, one goes up to the clip's top row 1, and the third passes far away from both.
    t.raster.StrokeTriangle(BPoint(3, 1), BPoint(kFar, 1), BPoint(3, -kFar), 1);
    EXPECT_EQ(t.Art(), Lines({"..........", "..#..#....", ".....###..", "..........", "..........",
                              "..######..", "..........", ".........."}));

    // A clip beyond the surface is cut to it; ClearClip restores the whole surface.
    Surface u(10, 8);
    u.raster.SetClip(BRect(-50, 6, 50, 50));
    EXPECT_EQ(u.raster.ClipBounds(), BRect(0, 6, 9, 7));
    u.raster.ClearClip();
    EXPECT_EQ(u.raster.ClipBounds(), BRect(0, 0, 9, 7));
    // An inverted clip holds no pixel, so the fill of the whole surface below must leave it empty.
    u.raster.SetClip(BRect(5, 5, 4, 4));
    u.raster.FillRect(BRect(0, 0, 9, 7), 1);
    EXPECT_EQ(u.Art(), kEmpty);
}

TEST(RasterTest, RoundingIsTheSameOnEveryPath) {
    // Small values with a whole origin take a float shortcut; large ones and
    // fractional origins do not. All must round to floor(v + origin + 1/2).
    const struct {
        float v;
        float origin;
    } cases[] = {
        {0.5f, 0},        {-0.5f, 0},       {-1.5f, 0},      {2.4999998f, 0},
        {-2.5000002f, 0}, {4194303.5f, 0},  {4194304.5f, 0}, {-4194304.5f, 0},
        {1e-30f, 0},      {-1e-30f, 0},     {3.25f, 0.25f},  {3.2f, 0.25f},
        {-7.75f, 0.25f},  {100.5f, -96.0f}, {8388609.0f, 0}, {0.49999997f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " + " << c.origin);
        // Worked out in double because float itself would round wrongly here: 0.49999997f + 0.5f
        // gives 1 in float and would land in pixel 1, while the exact sum is just below 1 and
        // belongs to pixel 0.
        const auto expected = static_cast<int64>(std::floor(double(c.v) + c.origin + 0.5));
        // Shift the surface so that the expected pixel is its column 4.
        const auto shift = static_cast<float>(4 - expected);
        Surface s(9, 1);
        s.raster.SetOrigin(BPoint(c.origin + shift, 0));
        s.raster.FillRect(BRect(c.v, 0, c.v, 0), 1);
        EXPECT_EQ(s.Art(), "....#....\n");
        Surface t(9, 1);
        t.raster.SetOrigin(BPoint(c.origin + shift, 0));
        // Three equal corners paint a single pixel, which makes the triangle's rounding comparable
        // with the rectangle's.
        t.raster.StrokeTriangle(BPoint(c.v, 0), BPoint(c.v, 0), BPoint(c.v, 0), 1);
        EXPECT_EQ(t.Art(), "....#....\n");
    }
}

TEST(RasterTest, UnusableSurfacesDrawNothing) {
    std::vector<uint8> bits(64, 0);
    // In turn: no bytes, no width, a negative height, and rows of 4 bytes that are too short for 8
    // pixels.
    const struct {
        uint8* bits;
        int32 width, height, bytesPerRow;
    } cases[] = {{nullptr, 8, 8, 8},
                 {bits.data(), 0, 8, 8},
                 {bits.data(), 8, -1, 8},
                 {bits.data(), 8, 8, 4}};
    for (const auto& c : cases) {
        // The vector has 8 * 8 bytes, so a drawing wrongly made in one of the cases with a real
        // pointer would leave ones that the count at the end finds missing from its 64 zeros.
        Raster8 raster(c.bits, c.width, c.height, c.bytesPerRow);
        EXPECT_FALSE(raster.ClipBounds().IsValid());
        raster.FillRect(BRect(0, 0, 7, 7), 1);
        raster.StrokeTriangle(BPoint(0, 0), BPoint(7, 0), BPoint(0, 7), 1);
    }
    Raster8 none;
    none.FillRect(BRect(0, 0, 7, 7), 1);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), 0), 64);
}

// The line's own definition, pixel by pixel along its major axis, for the
// major positions inside the clip only, so that far-away lines stay cheap.
void ReferenceLine(std::vector<uint8>& bits, int32 bytesPerRow, int64 cx0, int64 cy0, int64 cx1,
                   int64 cy1, int64 x0, int64 y0, int64 x1, int64 y1) {
    // M is the axis with the longer extent and takes one step per pixel; m is the other. A line at
    // exactly 45 degrees counts as x major.
    const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    int64 M0 = xMajor ? x0 : y0, m0 = xMajor ? y0 : x0;
    int64 M1 = xMajor ? x1 : y1, m1 = xMajor ? y1 : x1;
    // Walking from the smaller M upwards makes the result the same whichever end is given first,
    // since halves are then rounded from the same end.
    if (M0 > M1) {
        std::swap(M0, M1);
        std::swap(m0, m1);
    }
    const int64 aM = M1 - M0, sm = m1 >= m0 ? 1 : -1, am = (m1 - m0) * sm;
    // Steps outside the clip are skipped by arithmetic instead of being walked, so a line of
    // billions of steps costs no more than the clip is wide or high. If the line misses the clip
    // along this axis, hi is below lo and nothing is done.
    const int64 lo = std::max(M0, xMajor ? cx0 : cy0), hi = std::min(M1, xMajor ? cx1 : cy1);
    for (int64 M = lo; M <= hi; ++M) {
        // The ends may lie almost 2^32 apart on both axes, so 2 * i * am can exceed 64 bits.
        const __int128 i = M - M0;
        // This is i * am / aM rounded to the nearest whole number, halves away from m0. For (0, 0)
        // to (9, 3), step 1 gives 15 / 18 = 0, step 2 gives 21 / 18 = 1 and step 5 gives 39 / 18 =
        // 2. A single point has aM = 0 and must not reach the division.
        const int64 f = aM == 0 ? 0 : int64((2 * i * am + aM) / (2 * __int128(aM)));
        const int64 m = m0 + sm * f;
        const int64 x = xMajor ? M : m, y = xMajor ? m : M;
        // lo and hi already keep M inside; this test is for m. It is also what keeps the write
        // inside bits, so the caller's clip must lie within the surface.
        if (x >= cx0 && x <= cx1 && y >= cy0 && y <= cy1)
            bits[size_t(y) * bytesPerRow + x] = 1;
    }
}

TEST(RasterTest, ClippedLinesMatchTheirUnclippedDefinition) {
    std::mt19937 random(1984);
    // Kind 0 is on or near the surface, kind 1 reaches 2^20 to either side, and the default almost
    // the whole int32 range.
    auto coordinate = [&](int kind) -> int64 {
        switch (kind) {
            case 0:
                return std::uniform_int_distribution<int64>(-20, 60)(random);
            case 1:
                return std::uniform_int_distribution<int64>(-(1 << 20), 1 << 20)(random);
            default:
                return std::uniform_int_distribution<int64>(-2147483647, 2147483647)(random);
        }
    };
    for (int n = 0; n < 3000; ++n) {
        Surface s(37, 23);
        const int kind = n % 3;
        const int64 x0 = coordinate(kind), y0 = coordinate(0);
        // y0 is always near the surface, while x0 and y1 follow the kind. Every fifth line also
        // has x1 from the widest range, so long lines of many slopes come about.
        const int64 x1 = coordinate(n % 5 == 0 ? 2 : 0), y1 = coordinate(kind);
        const bool clip = n % 2 == 0;
        // Both ends of these ranges are inside, so without a clip they are 0..36 and 0..22, the
        // whole surface of 37 by 23.
        const int64 cx0 = clip ? 5 : 0, cy0 = clip ? 3 : 0, cx1 = clip ? 30 : 36,
                    cy1 = clip ? 17 : 22;
        if (clip)
            s.raster.SetClip(BRect(cx0, cy0, cx1, cy1));
        // float holds these only approximately; use the pixels it actually holds.
        const auto fx0 = float(x0), fy0 = float(y0), fx1 = float(x1), fy1 = float(y1);
        s.raster.StrokeLine(BPoint(fx0, fy0), BPoint(fx1, fy1), 1);

        Surface expected(37, 23);
        // The ends are read back from the floats as int64 because rounding can carry them past
        // int32: 2147483647 becomes 2147483648 as a float.
        ReferenceLine(expected.bits, expected.bytesPerRow, cx0, cy0, cx1, cy1, int64(fx0),
                      int64(fy0), int64(fx1), int64(fy1));
        ASSERT_EQ(s.Art(), expected.Art()) << "line (" << int64(fx0) << ", " << int64(fy0) << ")-("
                                           << int64(fx1) << ", " << int64(fy1) << ")";
        ASSERT_TRUE(s.PaddingIntact());

        // Either end first gives the same pixels.
        Surface reversed(37, 23);
        if (clip)
            reversed.raster.SetClip(BRect(cx0, cy0, cx1, cy1));
        reversed.raster.StrokeLine(BPoint(fx1, fy1), BPoint(fx0, fy0), 1);
        ASSERT_EQ(reversed.Art(), s.Art());
    }
}

TEST(RasterTest, TrianglesAreTheirEdgesAndClipLikeTheTriangleDrawnWhole) {
    // Drawn on a surface large enough to hold it, the window where the small
    // surface sits must look exactly like the small surface.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(-15, 40);
    for (int n = 0; n < 500; ++n) {
        const BPoint p[3] = {BPoint(pick(random), pick(random)), BPoint(pick(random), pick(random)),
                             BPoint(pick(random), pick(random))};
        Surface small(20, 15);
        small.raster.StrokeTriangle(p[0], p[1], p[2], 1);
        // The corners lie between -15 and 40, so the origin of 20 puts them between 5 and 60. The
        // triangle therefore fits into 80 by 80 and is drawn here without being cut.
        Surface big(80, 80);
        big.raster.SetOrigin(BPoint(20, 20));
        big.raster.StrokeTriangle(p[0], p[1], p[2], 1);
        for (int32 y = 0; y < 15; ++y)
            for (int32 x = 0; x < 20; ++x)
                ASSERT_EQ(small.At(x, y), big.At(x + 20, y + 20)) << "pixel " << x << ", " << y;
        // And the whole triangle is its three edges.
        Surface edges(80, 80);
        for (int k = 0; k < 3; ++k) {
            const BPoint a = p[k], b = p[(k + 1) % 3];
            // ReferenceLine knows nothing of an origin, so the 20 that big adds through SetOrigin
            // is added by hand.
            ReferenceLine(edges.bits, edges.bytesPerRow, 0, 0, 79, 79, int64(a.x) + 20,
                          int64(a.y) + 20, int64(b.x) + 20, int64(b.y) + 20);
        }
        ASSERT_EQ(big.Art(), edges.Art());
    }
}

TEST(RasterTest, ChosenEdgesOfATriangleAreThoseLinesAlone) {
    // Each triangle with every choice of edges, with and without a clip that an
    // edge runs along, must paint exactly what StrokeLine paints for the chosen
    // edges: the triangles inside take the unclipped path, the rest the clipped one.
    struct Case {
        const char* name;
        BPoint p[3];
    };
    std::vector<Case> cases = {
        {"one point", {BPoint(4, 4), BPoint(4, 4), BPoint(4, 4)}},
        {"edges of length 1", {BPoint(5, 5), BPoint(6, 5), BPoint(5, 6)}},
        {"a length 0 edge beside a long one", {BPoint(2, 3), BPoint(2, 3), BPoint(17, 11)}},
        {"very unequal edges", {BPoint(1, 1), BPoint(18, 13), BPoint(2, 1)}},
        {"along the surface's edges", {BPoint(0, 0), BPoint(19, 0), BPoint(19, 14)}},
        {"along the clip's edges", {BPoint(3, 2), BPoint(16, 2), BPoint(3, 12)}},
        {"just outside the clip", {BPoint(2, 1), BPoint(17, 1), BPoint(17, 13)}},
        {"crossing the surface", {BPoint(-5, 3), BPoint(30, 4), BPoint(10, 40)}},
        {"one corner inside the clip", {BPoint(8, 6), BPoint(-30, 4), BPoint(12, 40)}},
        {"wholly outside", {BPoint(-9, -9), BPoint(-2, -5), BPoint(-5, -1)}},
        {"left of the clip", {BPoint(0, 0), BPoint(2, 10), BPoint(1, 5)}},
        {"reaching the clip's left column", {BPoint(0, 0), BPoint(3, 10), BPoint(1, 5)}},
        {"reaching the clip's bottom row", {BPoint(2, 20), BPoint(9, 12), BPoint(15, 18)}},
        {"below the clip", {BPoint(2, 20), BPoint(9, 13), BPoint(15, 18)}},
        {"corners far away", {BPoint(-kFar, 5), BPoint(kFar, 6), BPoint(10, 7)}},
    };
    // Two edges in every octant, one step apart and at the octant's diagonal.
    const BPoint directions[8] = {BPoint(8, 3),   BPoint(3, 7),   BPoint(-3, 7), BPoint(-8, 3),
                                  BPoint(-8, -3), BPoint(-3, -7), BPoint(3, -7), BPoint(8, -3)};
    for (int k = 0; k < 8; ++k) {
        // Neighbouring directions make the two edges that leave the centre: for k = 0 these go to
        // (18, 10) and (13, 14). Taking the index modulo 8 pairs the last direction with the
        // first.
        const BPoint c(10, 7), d = directions[k], e = directions[(k + 1) % 8];
        cases.push_back(
            {"octants", {c, BPoint(c.x + d.x, c.y + d.y), BPoint(c.x + e.x, c.y + e.y)}});
        // Each end uses one component for both x and y, which puts the corners on one line at 45
        // degrees, where the extents along x and y are equal. For k = 0 they are (10, 7), (13, 10)
        // and (18, 15), the last just below the surface.
        cases.push_back(
            {"octant diagonals", {c, BPoint(c.x + d.y, c.y + d.y), BPoint(c.x + d.x, c.y + d.x)}});
    }
    for (const Case& c : cases) {
        for (const bool clip : {false, true}) {
            // The values are sets of edge bits. 0 is included and must paint nothing, just as the
            // loop over the edges below then paints nothing.
            for (uint8 edges = 0; edges <= Raster8::kAllEdges; ++edges) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", edges " << int(edges) << (clip ? ", clipped" : ""));
                Surface s(20, 15), expected(20, 15);
                if (clip) {
                    s.raster.SetClip(BRect(3, 2, 16, 12));
                    expected.raster.SetClip(BRect(3, 2, 16, 12));
                }
                s.raster.StrokeTriangle(c.p[0], c.p[1], c.p[2], 1, edges);
                for (int k = 0; k < 3; ++k) {
                    // The bits follow the corners: a shift of 0 is the edge from p[0] to p[1], 1
                    // that from p[1] to p[2], and 2 that from p[2] back to p[0].
                    if (edges & (Raster8::kEdge12 << k))
                        expected.raster.StrokeLine(c.p[k], c.p[(k + 1) % 3], 1);
                }
                ASSERT_EQ(s.Art(), expected.Art());
                ASSERT_TRUE(s.PaddingIntact());
            }
        }
    }
}

TEST(RasterTest, WholeNumberCornersLandWhereTheirFloatsDo) {
    // Past 2^24 not every whole number is a float: a corner there lands where
    // the nearest float lands, whatever the origin.
    std::vector<std::array<int32, 6>> triangles;
    const int32 values[] = {0,
                            5,
                            -3,
                            (1 << 22) - 1,
                            1 << 22,
                            (1 << 24) - 1,
                            1 << 24,
                            (1 << 24) + 1,
                            -(1 << 24) - 3,
                            464896,
                            std::numeric_limits<int32>::max(),
                            std::numeric_limits<int32>::min()};
    // v is the first corner's x and the second one's y, so both axes meet each of the extreme
    // values.
    for (const int32 v : values)
        triangles.push_back({v, 5, 7, v, 12, 9});
    // As whole numbers these edges leave (0, 0) at a slope just below 1/2, as
    // floats at exactly 1/2, which rounds away: it shows in their second pixel.
    triangles.push_back({0, 0, (1 << 24) + 1, 1 << 23, 0, 0});
    triangles.push_back({0, 0, 1 << 23, (1 << 24) + 1, 0, 0});
    // The origins of -16777206 bring a corner at 2^24 back to 10, onto the surface, where a
    // difference of one pixel can be seen. The fractional one makes the rounding depend on the
    // origin.
    const BPoint origins[] = {BPoint(0, 0),         BPoint(3, -2),        BPoint(0.5f, 0.25f),
                              BPoint(-16777206, 0), BPoint(0, -16777206), BPoint(2097152, 0)};
    for (const auto& c : triangles) {
        for (const BPoint& origin : origins) {
            for (const uint8 edges :
                 {Raster8::kAllEdges, uint8(Raster8::kEdge12 | Raster8::kEdge31)}) {
                SCOPED_TRACE(testing::Message()
                             << c[0] << ", " << c[1] << " / " << c[2] << ", " << c[3] << " / "
                             << c[4] << ", " << c[5] << " at origin " << origin.x << ", "
                             << origin.y << ", edges " << int(edges));
                Surface whole(20, 15), floats(20, 15);
                whole.raster.SetOrigin(origin);
                floats.raster.SetOrigin(origin);
                // This overload takes six whole numbers, x before y for each corner; the drawing
                // it is compared with converts each of them to float first.
                whole.raster.StrokeTriangle(c.data(), 1, edges);
                auto point = [&](int k) {
                    return BPoint(static_cast<float>(c[2 * k]), static_cast<float>(c[2 * k + 1]));
                };
                floats.raster.StrokeTriangle(point(0), point(1), point(2), 1, edges);
                ASSERT_EQ(whole.Art(), floats.Art());
            }
        }
    }
}

}  // namespace

namespace {

TEST(RasterTest, ShortLinesAndTrianglesEveryWayMatchTheirDefinition) {
    // Every line up to 8 pixels along each axis, from the surface's and the
    // clip's corners and from the middle, in both orders, its ends inside or
    // outside the clip; then triangles of such edges with every choice of
    // edges. Rows of 4,100 bytes take the surface past the short lines' table.
    const int64 starts[][2] = {{0, 0}, {19, 14}, {19, 0}, {0, 14}, {3, 2}, {16, 12}, {10, 7}};
    std::mt19937 random(22);
    std::uniform_int_distribution<int> pick(-8, 8), corner(0, 6);
    for (const int32 pad : {3, 4100}) {
        for (const bool clip : {false, true}) {
            Surface s(20, 15, pad), expected(20, 15, pad);
            const int64 cx0 = clip ? 3 : 0, cy0 = clip ? 2 : 0, cx1 = clip ? 16 : 19,
                        cy1 = clip ? 12 : 14;
            if (clip)
                s.raster.SetClip(BRect(cx0, cy0, cx1, cy1));
            // The surfaces are used again for thousands of drawings. Only the 20 visible bytes of
            // each row are reset, so the pad marks stay as they are and an overwritten one is
            // still found later.
            const auto clear = [&] {
                for (Surface* t : {&s, &expected})
                    for (int32 y = 0; y < 15; ++y)
                        std::fill_n(t->bits.begin() + size_t(y) * t->bytesPerRow, 20, 0);
            };
            for (const auto& start : starts) {
                // Both differences run from -8 to 8, so each start has 17 * 17 = 289 lines, among
                // them the single point and lines in every direction.
                for (int64 dy = -8; dy <= 8; ++dy) {
                    for (int64 dx = -8; dx <= 8; ++dx) {
                        const int64 x0 = start[0], y0 = start[1], x1 = x0 + dx, y1 = y0 + dy;
                        clear();
                        s.raster.StrokeLine(BPoint(x0, y0), BPoint(x1, y1), 1);
                        ReferenceLine(expected.bits, expected.bytesPerRow, cx0, cy0, cx1, cy1, x0,
                                      y0, x1, y1);
                        ASSERT_EQ(s.Art(), expected.Art())
                            << "pad " << pad << (clip ? ", clipped" : "") << ": (" << x0 << ", "
                            << y0 << ")-(" << x1 << ", " << y1 << ")";
                        ASSERT_TRUE(s.PaddingIntact());
                    }
                }
            }
            for (int n = 0; n < 2000; ++n) {
                const auto& start = starts[corner(random)];
                // The second and third corners are each within 8 of the first, so the edge between
                // those two can be up to 16 long on an axis, twice the length of the lines above.
                const int32 c[6] = {int32(start[0]),
                                    int32(start[1]),
                                    int32(start[0] + pick(random)),
                                    int32(start[1] + pick(random)),
                                    int32(start[0] + pick(random)),
                                    int32(start[1] + pick(random))};
                // Runs through the values from 1 to kAllEdges again and again, leaving out 0,
                // which would draw nothing.
                const auto edges = static_cast<uint8>(1 + n % Raster8::kAllEdges);
                clear();
                s.raster.StrokeTriangle(c, 1, edges);
                for (int k = 0; k < 3; ++k) {
                    if (edges & (Raster8::kEdge12 << k)) {
                        const int j = (k + 1) % 3;
                        ReferenceLine(expected.bits, expected.bytesPerRow, cx0, cy0, cx1, cy1,
                                      c[2 * k], c[2 * k + 1], c[2 * j], c[2 * j + 1]);
                    }
                }
                ASSERT_EQ(s.Art(), expected.Art())
                    << "pad " << pad << (clip ? ", clipped" : "") << ": " << c[0] << ", " << c[1]
                    << " / " << c[2] << ", " << c[3] << " / " << c[4] << ", " << c[5] << ", edges "
                    << int(edges);
                ASSERT_TRUE(s.PaddingIntact());
            }
        }
    }
    // A clip that holds no pixel holds no corner either.
    Surface s(20, 15);
    s.raster.SetClip(BRect(5, 5, 4, 4));
    // These corners sit right at the sides of the inverted clip, at 4 and 5, where a test that
    // looked at one side only would let them through.
    const int32 c[6] = {4, 4, 5, 5, 4, 5};
    s.raster.StrokeTriangle(c, 1, Raster8::kAllEdges);
    s.raster.StrokeTriangle(c, 1, Raster8::kEdge12);
    EXPECT_EQ(s.Art(), Surface(20, 15).Art());
}

TEST(RasterTest, LinesOnAWideSurfaceMatchTheirDefinition) {
    // A surface wider than the short lines' limit: lines inside it, crossing
    // its edges and the clip's, shorter and longer than 1,024 steps.
    std::mt19937 random(1100);
    // x reaches 60 beyond the surface's 1,100 columns on either side and y 12 beyond its 24 rows,
    // so a line can be up to 1,220 steps long and cross an edge at both ends.
    std::uniform_int_distribution<int64> x(-60, 1160), y(-12, 36), near(-3, 3);
    for (int n = 0; n < 400; ++n) {
        const bool clip = n % 2 == 1;
        Surface s(1100, 24), expected(1100, 24);
        const int64 cx0 = clip ? 7 : 0, cy0 = clip ? 2 : 0, cx1 = clip ? 1090 : 1099,
                    cy1 = clip ? 20 : 23;
        if (clip)
            s.raster.SetClip(BRect(cx0, cy0, cx1, cy1));
        const int64 x0 = x(random), y0 = y(random);
        // Every third line steep, along y, so that both axes lead.
        const int64 x1 = n % 3 == 0 ? x0 + near(random) : x(random), y1 = y(random);
        s.raster.StrokeLine(BPoint(x0, y0), BPoint(x1, y1), 1);
        ReferenceLine(expected.bits, expected.bytesPerRow, cx0, cy0, cx1, cy1, x0, y0, x1, y1);
        ASSERT_EQ(s.Art(), expected.Art()) << (clip ? "clipped " : "") << "(" << x0 << ", " << y0
                                           << ")-(" << x1 << ", " << y1 << ")";
        ASSERT_TRUE(s.PaddingIntact());
    }
}

}  // namespace
