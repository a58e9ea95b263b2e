// Keeping a 32-bit image up to date from an 8-bit bitmap: whatever the frames,
// the image must hold exactly what a plain pixel-by-pixel conversion of every
// area into it would, and nothing outside an area may change.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/private/present/ScreenCopy.h"

namespace {

using kvarnel_private::ScreenCopy;

// Never one of the map's colours, so a pixel that should have been written and
// was not shows.
constexpr QRgb kUnwritten = 0x12345678;

// How each frame's indices come about.
enum class Frames {
    kRandom,        // every pixel a random index, top bit included
    kBackground,    // nothing but the background index
    kSinglePixel,   // one lit pixel on a black frame, one place further each frame
    kFlip,          // two random frames in turn
    kSparse,        // a few pixels changed each frame, now and then all of them
    kEdgesChanged,  // only the first and last pixel of each row change
    kTailsChanged,  // only pixels past a row's last group of eight, in some rows
};

struct Case {
    const char* name;
    int32 width, height, bytesPerRow;
    QSize targetSize;
    QPoint origin;
    std::vector<QRect> areas;  // taken in turn, one per frame
    Frames frames;
    int frameCount;
    int scribbleEvery;  // 0: nothing else draws into the target
};

uint32 Next(uint32& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

void MakeFrame(const Case& c, int frame, uint32& seed, std::vector<uint8>& bits,
               const std::vector<uint8>& flipA, const std::vector<uint8>& flipB) {
    switch (c.frames) {
        case Frames::kRandom:
            for (uint8& b : bits)
                b = static_cast<uint8>(Next(seed));
            break;
        case Frames::kBackground:
            std::fill(bits.begin(), bits.end(), 0);
            break;
        case Frames::kSinglePixel: {
            std::fill(bits.begin(), bits.end(), 0);
            const int32 x = frame % c.width;
            const int32 y = frame / c.width % c.height;
            bits[static_cast<size_t>(y * c.bytesPerRow + x)] = static_cast<uint8>(1 + frame % 255);
            break;
        }
        case Frames::kFlip:
            bits = frame % 2 == 0 ? flipA : flipB;
            break;
        case Frames::kSparse: {
            const int changes =
                frame % 5 == 0 ? c.width * c.height : static_cast<int>(Next(seed) % 6);
            for (int i = 0; i < changes; i++) {
                const int32 x = static_cast<int32>(Next(seed) % static_cast<uint32>(c.width));
                const int32 y = static_cast<int32>(Next(seed) % static_cast<uint32>(c.height));
                bits[static_cast<size_t>(y * c.bytesPerRow + x)] = static_cast<uint8>(Next(seed));
            }
            break;
        }
        case Frames::kTailsChanged: {
            // The pixels after the last whole group of eight, in every other
            // row, one of them in turn; the rest stays as the first frame had it.
            const int32 tail = c.width % 8;
            for (int32 y = frame % 2; tail > 0 && y < c.height; y += 2) {
                const int32 x = c.width - tail + frame / 2 % tail;
                bits[static_cast<size_t>(y * c.bytesPerRow + x)] = static_cast<uint8>(Next(seed));
            }
            break;
        }
        case Frames::kEdgesChanged:
            for (int32 y = 0; y < c.height; y++) {
                bits[static_cast<size_t>(y * c.bytesPerRow)] = static_cast<uint8>(frame + y);
                bits[static_cast<size_t>(y * c.bytesPerRow + c.width - 1)] =
                    static_cast<uint8>(200 - frame - y);
            }
            break;
    }
    // Bytes past a row's width are padding: give them values that must not be shown.
    for (int32 y = 0; y < c.height; y++) {
        for (int32 x = c.width; x < c.bytesPerRow; x++)
            bits[static_cast<size_t>(y * c.bytesPerRow + x)] = static_cast<uint8>(Next(seed) | 1);
    }
}

// The plain conversion: every pixel of the area that lands in the target.
void Reference(const std::vector<uint8>& bits, const Case& c, const QRect& area, QImage& image) {
    const QRect r = area & QRect(0, 0, c.width, c.height) & QRect(-c.origin, image.size());
    for (int32 y = r.top(); y <= r.bottom(); y++) {
        for (int32 x = r.left(); x <= r.right(); x++) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(c.origin.y() + y));
            line[c.origin.x() + x] =
                ScreenCopy::Colors()[bits[static_cast<size_t>(y * c.bytesPerRow + x)]];
        }
    }
}

// The first pixel where two images differ, or "" when they are the same.
std::string FirstDifference(const QImage& got, const QImage& want) {
    for (int y = 0; y < want.height(); y++) {
        const auto* g = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < want.width(); x++) {
            if (g[x] != w[x]) {
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(g[x]) + " instead of " + std::to_string(w[x]);
            }
        }
    }
    return "";
}

// Every case through each way this processor has.
void RunCase(const Case& c, ScreenCopy::Way way) {
    ScreenCopy copy(way);
    QImage target(c.targetSize, QImage::Format_ARGB32_Premultiplied);
    target.fill(kUnwritten);
    QImage want = target.copy();
    std::vector<uint8> bits(static_cast<size_t>(c.bytesPerRow * c.height), 0);
    uint32 seed = 99;
    std::vector<uint8> flipA(bits.size()), flipB(bits.size());
    for (size_t i = 0; i < bits.size(); i++) {
        flipA[i] = static_cast<uint8>(Next(seed));
        flipB[i] = static_cast<uint8>(i % 3 == 0 ? flipA[i] : Next(seed));
    }
    uint64 stamp = 1;
    for (int frame = 0; frame < c.frameCount; frame++) {
        MakeFrame(c, frame, seed, bits, flipA, flipB);
        if (c.scribbleEvery != 0 && frame % c.scribbleEvery == c.scribbleEvery - 1) {
            // Something else drew over the target and says so with a new stamp.
            const QRgb scribble = qRgb(frame, 7, 9);
            target.fill(scribble);
            want.fill(scribble);
            stamp++;
        }
        const QRect& area = c.areas[static_cast<size_t>(frame) % c.areas.size()];
        copy.Update(bits.data(), c.width, c.height, c.bytesPerRow, target, c.origin, area, stamp);
        Reference(bits, c, area, want);
        const std::string difference = FirstDifference(target, want);
        ASSERT_EQ(difference, "") << "frame " << frame;
    }
}

TEST(ScreenCopy, WritesWhatAPlainConversionWritesByTable) {
    const QRect all(0, 0, 10000, 10000);
    const Case cases[] = {
        {"random, 601 wide", 601, 12, 604, QSize(601, 12), QPoint(), {all}, Frames::kRandom, 6, 0},
        {"random, one pixel wide", 1, 5, 4, QSize(1, 5), QPoint(), {all}, Frames::kRandom, 4, 0},
        {"random, 7 wide", 7, 3, 8, QSize(7, 3), QPoint(), {all}, Frames::kRandom, 4, 0},
        {"random, 9 wide", 9, 3, 12, QSize(9, 3), QPoint(), {all}, Frames::kRandom, 4, 0},
        {"random, 17 wide", 17, 3, 20, QSize(17, 3), QPoint(), {all}, Frames::kRandom, 4, 0},
        {"random, 31 wide", 31, 3, 32, QSize(31, 3), QPoint(), {all}, Frames::kRandom, 4, 0},
        {"random, 63 wide", 63, 3, 64, QSize(63, 3), QPoint(), {all}, Frames::kRandom, 4, 0},
        {"random, 65 wide", 65, 3, 68, QSize(65, 3), QPoint(), {all}, Frames::kRandom, 4, 0},
        {"random, 130 wide, padded rows",
         130,
         4,
         141,
         QSize(130, 4),
         QPoint(),
         {all},
         Frames::kRandom,
         4,
         0},
        {"all background", 100, 4, 100, QSize(100, 4), QPoint(), {all}, Frames::kBackground, 3, 0},
        {"a single pixel at every place of a row",
         130,
         2,
         132,
         QSize(130, 2),
         QPoint(),
         {all},
         Frames::kSinglePixel,
         260,
         0},
        {"two frames in turn", 601, 6, 604, QSize(601, 6), QPoint(), {all}, Frames::kFlip, 6, 0},
        {"only the ends of the rows change",
         77,
         5,
         80,
         QSize(77, 5),
         QPoint(),
         {all},
         Frames::kEdgesChanged,
         5,
         0},
        {"only the pixels after the rows' groups change, 601 wide",
         601,
         6,
         604,
         QSize(601, 6),
         QPoint(),
         {all},
         Frames::kTailsChanged,
         8,
         0},
        {"only the pixels after the rows' groups change, 31 wide, ends mid-group",
         31,
         5,
         32,
         QSize(31, 5),
         QPoint(),
         {all, QRect(2, 1, 27, 4)},
         Frames::kTailsChanged,
         12,
         5},
        {"areas at odd places, ends mid-group",
         150,
         9,
         152,
         QSize(150, 9),
         QPoint(),
         {QRect(3, 1, 140, 7), QRect(1, 0, 17, 9), QRect(67, 2, 65, 3), all, QRect(149, 0, 1, 9)},
         Frames::kSparse,
         40,
         0},
        {"a changed target, said by the stamp",
         90,
         6,
         92,
         QSize(90, 6),
         QPoint(),
         {all, QRect(5, 1, 70, 4)},
         Frames::kSparse,
         30,
         4},
        {"into a larger target, away from its corner",
         70,
         5,
         72,
         QSize(100, 9),
         QPoint(13, 3),
         {all, QRect(9, 1, 33, 3)},
         Frames::kSparse,
         20,
         7},
        {"partly off the target's left and top",
         70,
         5,
         72,
         QSize(60, 4),
         QPoint(-7, -2),
         {all, QRect(1, 0, 40, 5)},
         Frames::kRandom,
         6,
         0},
        {"partly off the target's right and bottom",
         140,
         6,
         140,
         QSize(101, 4),
         QPoint(5, 1),
         {all, QRect(50, 2, 90, 4)},
         Frames::kFlip,
         6,
         3},
    };
    std::vector<ScreenCopy::Way> ways = {ScreenCopy::Way::kPortable};
    if (ScreenCopy::AvxWayAvailable())
        ways.push_back(ScreenCopy::Way::kFastest);
    for (const ScreenCopy::Way way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (way == ScreenCopy::Way::kPortable ? ", portable" : ", fastest"));
            RunCase(c, way);
            if (HasFatalFailure())
                return;
        }
    }
}

// A new image in the target's place (here: of the same size) holds nothing
// known, so every pixel of the area is written, changed or not.
TEST(ScreenCopy, NewTargetIsWrittenWhole) {
    for (const ScreenCopy::Way way : {ScreenCopy::Way::kPortable, ScreenCopy::Way::kFastest}) {
        ScreenCopy copy(way);
        std::vector<uint8> bits(40 * 3);
        for (size_t i = 0; i < bits.size(); i++)
            bits[i] = static_cast<uint8>(i * 37);
        QImage first(40, 3, QImage::Format_RGB32);
        first.fill(kUnwritten);
        copy.Update(bits.data(), 40, 3, 40, first, QPoint(), QRect(0, 0, 40, 3));
        QImage second(40, 3, QImage::Format_RGB32);
        second.fill(kUnwritten);
        copy.Update(bits.data(), 40, 3, 40, second, QPoint(), QRect(0, 0, 40, 3));
        EXPECT_EQ(FirstDifference(second, first), "");
        EXPECT_NE(first.pixel(0, 0), kUnwritten);
    }
}

}  // namespace
