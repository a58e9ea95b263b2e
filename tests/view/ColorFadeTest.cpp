// The colours a frame requests for its elements, one table row per fade.
#include <gtest/gtest.h>

#include <vector>

#include "platform/raster/ColorMap.h"
#include "view/ColorFade.h"

namespace {

struct FadeCase {
    const char* name;
    rgb_color start;
    rgb_color end;
    int32 n;
    std::vector<rgb_color> expected;  // the colours of elements 0, 1, ...
};

constexpr rgb_color White = {255, 255, 255, 255};
constexpr rgb_color Magenta = {255, 0, 255, 255};

}  // namespace

TEST(ColorFade, ElementColoursAlongTheFade) {
    const FadeCase cases[] = {
        {"white to magenta over four",
         White,
         Magenta,
         4,
         {{255, 255, 255, 255}, {255, 191, 255, 255}, {255, 127, 255, 255}, {255, 63, 255, 255}}},
        {"one element has the start colour", {10, 20, 30, 255}, Magenta, 1, {{10, 20, 30, 255}}},
        {"equal colours stay put",
         {40, 80, 120, 255},
         {40, 80, 120, 255},
         3,
         {{40, 80, 120, 255}, {40, 80, 120, 255}, {40, 80, 120, 255}}},
        {"two faces: half the difference",
         {0, 0, 0, 255},
         {255, 100, 9, 255},
         2,
         {{0, 0, 0, 255}, {127, 50, 4, 255}}},
        // Rising and falling channels at once; 200/3 = 66.666... accumulates in
        // single precision and truncates.
        {"mixed directions over three",
         {0, 255, 100, 255},
         {200, 0, 100, 255},
         3,
         {{0, 255, 100, 255}, {66, 170, 100, 255}, {133, 85, 100, 255}}},
        // Alpha of the controls never reaches the element.
        {"alpha is always 255", {1, 2, 3, 0}, {1, 2, 3, 0}, 1, {{1, 2, 3, 255}}},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColorFade fade(c.start, c.end, c.n);
        for (size_t k = 0; k < c.expected.size(); k++) {
            const rgb_color got = fade.Current();
            EXPECT_EQ(got, c.expected[k])
                << "element " << k << ": " << int(got.red) << "," << int(got.green) << ","
                << int(got.blue) << "," << int(got.alpha);
            fade.Advance();
        }
    }
}

TEST(ColorFade, StepsAreTheSinglePrecisionQuotient) {
    ColorFade fade(White, Magenta, 4);
    EXPECT_EQ(fade.Step(0), 0.0f);
    EXPECT_EQ(fade.Step(1), -63.75f);
    EXPECT_EQ(fade.Step(2), 0.0f);
    ColorFade third({0, 0, 0, 255}, {1, 0, 0, 255}, 3);
    EXPECT_EQ(third.Step(0), static_cast<float>(1.0 / 3.0));
}

TEST(ColorFade, NothingToFadeOverGivesTheStartColourForEveryElement) {
    for (int32 n : {0, -5}) {
        ColorFade fade({9, 8, 7, 255}, Magenta, n);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(fade.Current(), rgb_color({9, 8, 7, 255})) << "n " << n;
            fade.Advance();
        }
    }
}

TEST(ColorFade, LongFadeStaysInsideTheChannelRange) {
    // 5000 elements from 255 down to 0: the accumulated channel must fall steadily
    // and never wrap round to the top of the byte.
    const int32 n = 5000;
    ColorFade fade({255, 0, 255, 255}, {0, 255, 0, 255}, n);
    int previousRed = 256;
    for (int32 k = 0; k < n; k++) {
        const rgb_color c = fade.Current();
        ASSERT_LE(c.red, previousRed) << "element " << k;
        previousRed = c.red;
        fade.Advance();
    }
    EXPECT_LE(previousRed, 1);
}

TEST(FadeIndices, EachElementGetsTheIndexOfItsColourAsTheFadeChanges) {
    // One table asked in turn, as a view asks frame after frame: every answer
    // must be the map's index of each colour of that fade, whether the table
    // kept it or worked it out again.
    const struct {
        const char* name;
        rgb_color start;
        rgb_color end;
        int32 n;
        bool differs;  // from the row before, so a stale table would show
    } rows[] = {
        {"white to magenta over 300", White, Magenta, 300, true},
        {"the same again", White, Magenta, 300, false},
        {"only the alphas change", {255, 255, 255, 0}, {255, 0, 255, 7}, 300, false},
        {"the end loses its blue", White, {255, 0, 0, 255}, 300, true},
        {"the start's green moves", {255, 200, 255, 255}, {255, 0, 0, 255}, 300, true},
        {"fewer elements", {255, 200, 255, 255}, {255, 0, 0, 255}, 17, true},
        {"more elements", {255, 200, 255, 255}, {255, 0, 0, 255}, 5000, true},
        {"black to white over one", {0, 0, 0, 255}, White, 1, true},
        {"none", {0, 0, 0, 255}, White, 0, true},
        {"a negative count", {0, 0, 0, 255}, White, -4, false},
        {"back to the first", White, Magenta, 300, true},
    };
    FadeIndices table;
    std::vector<uint8> before;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8> expected;
        ColorFade fade(row.start, row.end, row.n);
        for (int32 k = 0; k < row.n; k++, fade.Advance())
            expected.push_back(ColorMap::Default().IndexForColor(fade.Current()));
        ASSERT_EQ(expected != before, row.differs);
        const uint8* got = table.For(row.start, row.end, row.n);
        for (size_t k = 0; k < expected.size(); k++)
            ASSERT_EQ(got[k], expected[k]) << "element " << k;
        before = expected;
    }
}
