// The thumbnail: the first frame's drawing, framed to fill a picture of the
// asked size. (That it is the window's first frame is tested with the window.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Model.h"
#include "platform/raster/ColorMap.h"
#include "view/ColorFade.h"
#include "view/Thumbnail.h"

namespace {

struct Lit {
    int32 left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int32 count = 0;
};

Lit LitPixels(const ThumbnailPicture& p) {
    Lit lit;
    for (int32 y = 0; y < p.height; y++) {
        for (int32 x = 0; x < p.width; x++) {
            if (p.pixels[size_t(y) * p.width + x] == ColorMap::kBlack)
                continue;
            lit.count++;
            lit.left = std::min(lit.left, x);
            lit.right = std::max(lit.right, x);
            lit.top = std::min(lit.top, y);
            lit.bottom = std::max(lit.bottom, y);
        }
    }
    return lit;
}

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(vertices), 0, sizeof(vertices));
        std::memset(static_cast<void*>(facedefs), 0, sizeof(facedefs));
    }

    // A model as a load hands it over: coordinates within -1..1.
    Model Make(const std::vector<Vertex>& vs, const std::vector<FaceDef>& fs) {
        for (size_t i = 0; i < vs.size(); i++)
            vertices[i] = vs[i];
        for (size_t j = 0; j < fs.size(); j++)
            facedefs[j] = fs[j];
        Model m;
        m.vertexCount = static_cast<int32>(vs.size());
        m.faceCount = static_cast<int32>(fs.size());
        m.vertexTable = vertices;
        m.faceTable = facedefs;
        m.wireframe = !fs.empty();
        return m;
    }

    // A ring of n vertices in the x-y plane, as triangles fanned from vertex 0,
    // stretched along x by wide.
    Model Ring(int n, float wide, bool faces) {
        std::vector<Vertex> vs;
        std::vector<FaceDef> fs;
        for (int i = 0; i < n; i++) {
            const double a = 2.0 * M_PI * i / n;
            vs.push_back(Vertex{static_cast<float>(wide * std::cos(a)),
                                static_cast<float>(0.5 * std::sin(a)), 0.1f, 0, 0});
            if (faces && i >= 2)
                fs.push_back(FaceDef{0, i - 1, i});
        }
        return Make(vs, fs);
    }
};

TEST_F(ThumbnailTest, ModelFillsThePictureOfTheAskedSize) {
    struct Case {
        const char* what;
        int n;
        float wide;
        bool faces;
        int32 size;
    } cases[] = {
        {"wide wireframe", 40, 1.0f, true, 256}, {"wide points", 40, 1.0f, false, 128},
        {"narrow points", 40, 0.2f, false, 128}, {"large wireframe", 60, 0.9f, true, 1024},
        {"small wireframe", 12, 1.0f, true, 32}, {"tiny", 12, 1.0f, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model = Ring(c.n, c.wide, c.faces);
        const ThumbnailPicture p = MakeThumbnail(model, c.size, FirstFrameLook(model));
        ASSERT_EQ(p.pixels.size(), size_t(p.width) * p.height);
        EXPECT_EQ(std::max(p.width, p.height), c.size);
        EXPECT_GE(std::min(p.width, p.height), c.size / 4);
        const Lit lit = LitPixels(p);
        ASSERT_GT(lit.count, 0);
        // Most of the longer side, nothing on the edge, the middle in the middle.
        const int32 margin = c.size / 32;
        const bool landscape = p.width >= p.height;
        const int32 span = landscape ? lit.right - lit.left + 1 : lit.bottom - lit.top + 1;
        EXPECT_GE(span, c.size - 2 * margin - 2);
        EXPECT_GE(std::min(lit.left, lit.top), margin > 0 ? 1 : 0);
        EXPECT_LE(lit.right, p.width - 1 - (margin > 0 ? 1 : 0));
        EXPECT_LE(lit.bottom, p.height - 1 - (margin > 0 ? 1 : 0));
        EXPECT_LE(std::abs(lit.left - (p.width - 1 - lit.right)), 2);
        EXPECT_LE(std::abs(lit.top - (p.height - 1 - lit.bottom)), 2);
    }
}

TEST_F(ThumbnailTest, PointsWithoutFacesInTheFadeFromStartToEnd) {
    Model model = Ring(24, 1.0f, false);
    FrameLook look = FirstFrameLook(model);
    EXPECT_FALSE(look.wireframe);
    const ThumbnailPicture faded = MakeThumbnail(model, 200, look);
    // One pixel per vertex, at its place, in its colour of the fade.
    std::set<std::pair<int32, int32>> places;
    ColorFade fade(look.start, look.end, model.vertexCount);
    for (int32 i = 0; i < model.vertexCount; i++) {
        const Vertex& v = vertices[i];
        ASSERT_TRUE(v.sx >= 0 && v.sx < faded.width && v.sy >= 0 && v.sy < faded.height);
        places.insert({v.sx, v.sy});
        EXPECT_EQ(faded.pixels[size_t(v.sy) * faded.width + v.sx],
                  ColorMap::Default().IndexForColor(fade.Current()))
            << "vertex " << i;
        fade.Advance();
    }
    EXPECT_EQ(LitPixels(faded).count, static_cast<int32>(places.size()));
    EXPECT_EQ(faded.pixels[size_t(vertices[0].sy) * faded.width + vertices[0].sx],
              ColorMap::kWhite);

    look.fadeColors = false;
    const ThumbnailPicture plain = MakeThumbnail(model, 200, look);
    const uint8 magenta = ColorMap::Default().IndexForColor(255, 0, 255);
    for (uint8 index : plain.pixels)
        EXPECT_TRUE(index == ColorMap::kBlack || index == magenta);
}

TEST_F(ThumbnailTest, WireframeWhenThereAreFaces) {
    Model model = Ring(16, 1.0f, true);
    const FrameLook look = FirstFrameLook(model);
    EXPECT_TRUE(look.wireframe);
    const ThumbnailPicture p = MakeThumbnail(model, 128, look);
    // Every corner is on an outline, and the outlines join them.
    for (int32 i = 0; i < model.vertexCount; i++)
        EXPECT_NE(p.pixels[size_t(vertices[i].sy) * p.width + vertices[i].sx], ColorMap::kBlack);
    EXPECT_GT(LitPixels(p).count, 4 * model.vertexCount);
    // The first face in the start colour, white: vertex 1 is its corner alone.
    EXPECT_EQ(p.pixels[size_t(vertices[1].sy) * p.width + vertices[1].sx], ColorMap::kWhite);
}

TEST_F(ThumbnailTest, FacesNamingRecordsPastTheModelAreLeftOut) {
    Model model = Ring(10, 1.0f, true);
    const ThumbnailPicture clean = MakeThumbnail(model, 96, FirstFrameLook(model));
    // A record past the count that an earlier model left, far off the ring.
    vertices[10] = Vertex{-1.0f, -1.0f, -1.0f, 0, 0};
    facedefs[model.faceCount++] = FaceDef{0, 3, 10};
    facedefs[model.faceCount++] = FaceDef{0, 3, -1};
    const ThumbnailPicture stray = MakeThumbnail(model, 96, FirstFrameLook(model));
    EXPECT_EQ(stray.width, clean.width);
    EXPECT_EQ(stray.height, clean.height);
    // Same outlines; only the fade's steps differ with two more faces.
    std::vector<bool> a, b;
    for (uint8 i : clean.pixels)
        a.push_back(i != ColorMap::kBlack);
    for (uint8 i : stray.pixels)
        b.push_back(i != ColorMap::kBlack);
    EXPECT_EQ(a, b);
}

TEST_F(ThumbnailTest, OneVertexSitsInTheMiddleOfASquare) {
    Model model = Make({Vertex{0.5f, 0.5f, 0.5f, 0, 0}}, {});
    const ThumbnailPicture p = MakeThumbnail(model, 64, FirstFrameLook(model));
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 64);
    const Lit lit = LitPixels(p);
    EXPECT_EQ(lit.count, 1);
    EXPECT_EQ(lit.left, 31);
    EXPECT_EQ(lit.top, 31);
}

}  // namespace
