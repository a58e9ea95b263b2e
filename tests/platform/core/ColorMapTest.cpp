#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/raster/ColorMap.h"

namespace {

int32 Distance(rgb_color c, int32 r, int32 g, int32 b) {
    return (c.red - r) * (c.red - r) + (c.green - g) * (c.green - g) + (c.blue - b) * (c.blue - b);
}

TEST(ColorMapTest, EveryColourIsDistinctOpaqueAndMapsToItself) {
    const ColorMap& map = ColorMap::Default();
    EXPECT_EQ(&map, &ColorMap::Default());
    std::set<std::tuple<int, int, int>> seen;
    for (int32 i = 0; i < ColorMap::kCount; ++i) {
        const rgb_color c = map.ColorForIndex(uint8(i));
        EXPECT_EQ(c.alpha, 255);
        EXPECT_TRUE(seen.emplace(c.red, c.green, c.blue).second) << "index " << i;
        EXPECT_EQ(map.IndexForColor(c), i);
        EXPECT_EQ(map.Colors()[i], c);
    }
}

TEST(ColorMapTest, NearestColoursOfATable) {
    const ColorMap& map = ColorMap::Default();
    const struct {
        rgb_color color;
        rgb_color nearest;
    } cases[] = {
        {make_color(0, 0, 0), make_color(0, 0, 0)},
        {make_color(255, 255, 255, 0), make_color(255, 255, 255)},  // alpha plays no part
        {make_color(255, 0, 255), make_color(255, 0, 255)},
        // The white-to-magenta fade of the view's default colours.
        {make_color(255, 191, 255), make_color(255, 204, 255)},
        {make_color(255, 127, 255), make_color(255, 102, 255)},
        {make_color(255, 63, 255), make_color(255, 51, 255)},
        {make_color(128, 0, 0), make_color(136, 0, 0)},    // red ramp
        {make_color(0, 120, 5), make_color(0, 119, 0)},    // green ramp
        {make_color(20, 18, 15), make_color(17, 17, 17)},  // grey ramp
        {make_color(100, 160, 210), make_color(102, 153, 204)},
        {make_color(0, 140, 225), make_color(0, 153, 204)},
        {make_color(170, 170, 255), make_color(153, 153, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.color.red) << ", " << int(c.color.green) << ", "
                                        << int(c.color.blue));
        EXPECT_EQ(map.ColorForIndex(map.IndexForColor(c.color)), c.nearest);
    }
}

TEST(ColorMapTest, LookupIsTheExactNearestColour) {
    const ColorMap& map = ColorMap::Default();
    // Every fifth value per channel, plus the values either side of the cube's midpoints.
    std::set<int32> values;
    for (int32 v = 0; v < 256; v += 5)
        values.insert(v);
    for (int32 v : {25, 26, 76, 77, 127, 128, 178, 179, 229, 230, 8, 9, 254})
        values.insert(v);
    for (int32 r : values) {
        for (int32 g : values) {
            for (int32 b : values) {
                int32 best = 0, bestDistance = INT32_MAX;
                for (int32 i = 0; i < ColorMap::kCount; ++i) {
                    const int32 d = Distance(map.ColorForIndex(uint8(i)), r, g, b);
                    if (d < bestDistance) {
                        best = i;
                        bestDistance = d;
                    }
                }
                ASSERT_EQ(map.IndexForColor(uint8(r), uint8(g), uint8(b)), best)
                    << r << ", " << g << ", " << b;
            }
        }
    }
}

// A new map learns its cells as colours are asked for; two threads asking at once, in
// opposite orders, both get every colour's exact nearest index.
TEST(ColorMapThreadTest, CellsLearntFromTwoThreadsAtOnceGiveTheExactNearest) {
    const auto map = std::make_unique<ColorMap>();
    struct Asked {
        uint8 r, g, b, nearest;
    };
    std::vector<Asked> asked;
    for (int32 r = 0; r < 256; r += 9) {
        for (int32 g = 3; g < 256; g += 9) {
            for (int32 b = 7; b < 256; b += 9) {
                int32 best = 0, bestDistance = INT32_MAX;
                for (int32 i = 0; i < ColorMap::kCount; ++i) {
                    const int32 d = Distance(map->ColorForIndex(uint8(i)), r, g, b);
                    if (d < bestDistance) {
                        best = i;
                        bestDistance = d;
                    }
                }
                asked.push_back({uint8(r), uint8(g), uint8(b), uint8(best)});
            }
        }
    }
    std::vector<uint8> found[2] = {std::vector<uint8>(asked.size()),
                                   std::vector<uint8>(asked.size())};
    auto ask = [&](int which) {
        for (size_t k = 0; k < asked.size(); ++k) {
            const size_t i = which == 0 ? k : asked.size() - 1 - k;
            found[which][i] = map->IndexForColor(asked[i].r, asked[i].g, asked[i].b);
        }
    };
    std::thread other(ask, 1);
    ask(0);
    other.join();
    for (size_t i = 0; i < asked.size(); ++i) {
        ASSERT_EQ(found[0][i], asked[i].nearest)
            << int(asked[i].r) << ", " << int(asked[i].g) << ", " << int(asked[i].b);
        ASSERT_EQ(found[1][i], asked[i].nearest);
    }
}

}  // namespace
