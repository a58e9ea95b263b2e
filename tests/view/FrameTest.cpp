// Frames drawn into the offscreen bitmap, compared with golden 8-bit frames.
// A golden frame is written as rows of letters, one per pixel of a 12 by 8
// view; each letter names the colour the frame asked for, and the map turns it
// into the index the bitmap must hold.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/interface/Bitmap.h"
#include "platform/raster/ColorMap.h"
#include "platform/raster/Raster8.h"
#include "tests/view/ViewFixture.h"
#include "view/FrameDrawing.h"

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 8;

constexpr rgb_color White = {255, 255, 255, 255};
constexpr rgb_color Magenta = {255, 0, 255, 255};

struct Legend {
    char key;
    rgb_color color;
};

// '#' is what the bitmap holds before the frame, so clearing shows.
const Legend kLegend[] = {
    {'.', {0, 0, 0, 255}},
    {'#', {51, 51, 153, 255}},
    {'W', White},
    {'M', Magenta},
    {'a', {255, 191, 255, 255}},
    {'b', {255, 127, 255, 255}},
    {'c', {255, 63, 255, 255}},
    {'d', {255, 51, 255, 255}},
    {'G', {0, 255, 0, 255}},
    {'Y', {255, 255, 0, 255}},
};

uint8 IndexOf(char key) {
    for (const Legend& l : kLegend) {
        if (l.key == key)
            return ColorMap::Default().IndexForColor(l.color);
    }
    ADD_FAILURE() << "no colour for '" << key << "'";
    return 0;
}

char KeyOf(uint8 index) {
    for (const Legend& l : kLegend) {
        if (ColorMap::Default().IndexForColor(l.color) == index)
            return l.key;
    }
    return '?';
}

using Frame = std::vector<std::string>;

void Prefill(BBitmap* bitmap) {
    uint8* bits = static_cast<uint8*>(bitmap->Bits());
    std::fill(bits, bits + bitmap->BitsLength(), IndexOf('#'));
}

// The view's area must match the golden rows; the rest of the 601 by 601
// bitmap must still hold the prefill.
void ExpectFrame(const BBitmap* bitmap, const Frame& golden) {
    ASSERT_EQ(golden.size(), static_cast<size_t>(kHeight));
    const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
    const int32 bpr = bitmap->BytesPerRow();
    Frame actual;
    bool same = true;
    for (int y = 0; y < kHeight; y++) {
        ASSERT_EQ(golden[y].size(), static_cast<size_t>(kWidth)) << "row " << y;
        std::string row;
        for (int x = 0; x < kWidth; x++) {
            const uint8 got = bits[y * bpr + x];
            row += KeyOf(got);
            if (got != IndexOf(golden[y][x]))
                same = false;
        }
        actual.push_back(row);
    }
    if (!same) {
        std::string text;
        for (int y = 0; y < kHeight; y++)
            text += "  " + golden[y] + "   " + actual[y] + "\n";
        ADD_FAILURE() << "frame differs (expected, actual):\n" << text;
    }
    int outside = 0;
    const uint8 prefill = IndexOf('#');
    for (int y = 0; y < 601; y++) {
        for (int x = 0; x < 601; x++) {
            if (y < kHeight && x < kWidth)
                continue;
            if (bits[y * bpr + x] != prefill)
                outside++;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels changed outside the view";
}

struct Point {
    int32 x, y;
};

}  // namespace

class FrameTest : public ViewFixture {
protected:
    void MakeSmallView(rgb_color end = Magenta, rgb_color start = White) {
        MakeView(BRect(0, 0, kWidth - 1, kHeight - 1), 0, 0, 0, end, start);
        Prefill(view->bitmap);
    }
    void SetPoints(const std::vector<Point>& points) {
        for (size_t i = 0; i < points.size(); i++) {
            vertices[i].sx = points[i].x;
            vertices[i].sy = points[i].y;
        }
        view->vertexCount = static_cast<int32>(points.size());
        view->wireframe = false;
    }
};

TEST_F(FrameTest, BeforeAnyModelTheFrameIsBlackInsideTheUpdateRectOnly) {
    MakeSmallView();
    ASSERT_EQ(view->vertexCount, 0);
    ASSERT_EQ(view->faceCount, 0);
    ASSERT_TRUE(view->wireframe);
    view->Draw(BRect(2, 1, 9, 5));
    ExpectFrame(view->bitmap, {
                                  "############",
                                  "##........##",
                                  "##........##",
                                  "##........##",
                                  "##........##",
                                  "##........##",
                                  "############",
                                  "############",
                              });
}

TEST_F(FrameTest, PointFrames) {
    struct Case {
        const char* name;
        rgb_color start, end;
        bool fade;
        std::vector<Point> points;
        Frame golden;
    };
    const std::vector<Point> four = {{1, 1}, {3, 1}, {5, 1}, {7, 1}};
    const rgb_color green = {0, 255, 0, 255};
    const rgb_color yellow = {255, 255, 0, 255};
    const Case cases[] = {
        {"four points fading white to magenta",
         White,
         Magenta,
         true,
         four,
         {"............", ".W.a.b.c....", "............", "............", "............",
          "............", "............", "............"}},
        {"the same four points plain",
         White,
         Magenta,
         false,
         four,
         {"............", ".M.M.M.M....", "............", "............", "............",
          "............", "............", "............"}},
        {"one point fading has the start colour",
         White,
         Magenta,
         true,
         {{11, 7}},
         {"............", "............", "............", "............", "............",
          "............", "............", "...........W"}},
        {"equal colours give every point that colour",
         green,
         green,
         true,
         {{0, 0}, {4, 4}, {8, 6}},
         {"G...........", "............", "............", "............", "....G.......",
          "............", "........G...", "............"}},
        // Just outside each edge, inside the bitmap but outside the view, far
        // away, and where the zero-depth branch throws a point.
        {"points outside the view leave no mark",
         yellow,
         yellow,
         true,
         {{-1, 3}, {12, 3}, {5, 8}, {5, -1}, {20, 20}, {464896, 36864}, {-2000000000, 5}, {6, 3}},
         {"............", "............", "............", "......Y.....", "............",
          "............", "............", "............"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSmallView(c.end, c.start);
        view->fadeColors = c.fade;
        SetPoints(c.points);
        view->Draw(view->Bounds());
        ExpectFrame(view->bitmap, c.golden);
    }
}

TEST_F(FrameTest, WireframeFrames) {
    struct Case {
        const char* name;
        int32 vertexCount;
        bool fade;
        std::vector<FaceDef> faces;
        Frame golden;
    };
    // Vertices 0-2 and 3-5 outline two right triangles; the rest sit in the
    // bottom right corner, where a point would show.
    const Frame twoFaces = {"............", ".WWWWW......", ".W..W..bbbb.", ".W.W...b.b..",
                            ".WW....bb...", ".W.....b....", "............", "............"};
    const FaceDef first = {0, 1, 2};
    const FaceDef second = {3, 4, 5};
    const Case cases[] = {
        {"two faces over 500 vertices fade with divisor 2", 500, true, {first, second}, twoFaces},
        {"the same faces plain",
         500,
         false,
         {first, second},
         {"............", ".MMMMM......", ".M..M..MMMM.", ".M.M...M.M..", ".MM....MM...",
          ".M.....M....", "............", "............"}},
        // Faces fade over faceCount even when there are no vertices.
        {"faces without vertices still get the fade's colours", 0, true, {first, second}, twoFaces},
        // A corner outside the table skips its face, which keeps its place in
        // the fade: the last of five faces is four fifths along.
        {"faces with a corner outside the table are not drawn",
         500,
         true,
         {first, {-1, 1, 2}, {0, MAX_VERTICES, 2}, {0, 1, INT32_MIN}, second},
         {"............", ".WWWWW......", ".W..W..dddd.", ".W.W...d.d..", ".WW....dd...",
          ".W.....d....", "............", "............"}},
        {"no faces draw nothing",
         500,
         true,
         {},
         {"............", "............", "............", "............", "............",
          "............", "............", "............"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSmallView();
        const Point corners[] = {{1, 1}, {5, 1}, {1, 5}, {7, 2}, {10, 2}, {7, 5}};
        for (int i = 0; i < MAX_VERTICES; i++) {
            vertices[i].sx = i < 6 ? corners[i].x : 11;
            vertices[i].sy = i < 6 ? corners[i].y : 7;
        }
        for (size_t j = 0; j < c.faces.size(); j++)
            facedefs[j] = c.faces[j];
        view->vertexCount = c.vertexCount;
        view->faceCount = static_cast<int32>(c.faces.size());
        view->wireframe = true;
        view->fadeColors = c.fade;
        view->Draw(view->Bounds());
        ExpectFrame(view->bitmap, c.golden);
    }
}

TEST_F(FrameTest, ProjectedModelDrawsWhereThePulsePutIt) {
    // Pulse and Draw together: the vertex (1, 0, 0) lands on (266, 150) in a
    // view of the window's size; the bitmap shows it there and nowhere else.
    MakeView(BRect(0, 0, 400, 311), 0, 0, 0, Magenta, White);
    vertices[0] = Vertex{1, 0, 0, 0, 0};
    view->vertexCount = 1;
    view->wireframe = false;
    view->Pulse();
    view->Draw(view->Bounds());
    const uint8* bits = static_cast<const uint8*>(view->bitmap->Bits());
    const int32 bpr = view->bitmap->BytesPerRow();
    int lit = 0;
    for (int y = 0; y < 601; y++) {
        for (int x = 0; x < 601; x++)
            lit += bits[y * bpr + x] != ColorMap::kBlack;
    }
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(bits[150 * bpr + 266], ColorMap::Default().IndexForColor(White));
}

namespace {

// Every face with all three edges, in the colour map's index of its colour.
struct EveryEdgePainter {
    Raster8& raster;
    uint8 index = ColorMap::kBlack;
    void SetColor(rgb_color color) { index = ColorMap::Default().IndexForColor(color); }
    void SetIndex(uint8 i) { index = i; }
    void Point(float x, float y) { raster.FillRect(BRect(x, y, x, y), index); }
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, uint8) {
        raster.StrokeTriangle(BPoint(static_cast<float>(a.sx), static_cast<float>(a.sy)),
                              BPoint(static_cast<float>(b.sx), static_cast<float>(b.sy)),
                              BPoint(static_cast<float>(c.sx), static_cast<float>(c.sy)), index);
    }
};

// A closed tube of rings x sides vertices, two faces a quad, so that almost
// every edge belongs to two faces; then faces that repeat, turn or mirror
// earlier ones, and faces with a corner outside the table.
int32 MakeTube(int32 rings, int32 sides) {
    for (int32 i = 0; i < rings; i++) {
        const double t = 2.0 * M_PI * i / rings;
        for (int32 j = 0; j < sides; j++) {
            const double a = 2.0 * M_PI * j / sides;
            const double r = 0.7 + 0.3 * std::cos(a);
            vertices[i * sides + j] =
                Vertex{static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t)),
                       static_cast<float>(0.3 * std::sin(a)), 0, 0};
        }
    }
    int32 faces = 0;
    for (int32 i = 0; i < rings; i++) {
        for (int32 j = 0; j < sides; j++) {
            const int32 a = i * sides + j, b = i * sides + (j + 1) % sides;
            const int32 c = (i + 1) % rings * sides + j,
                        d = (i + 1) % rings * sides + (j + 1) % sides;
            facedefs[faces++] = FaceDef{a, b, c};
            facedefs[faces++] = FaceDef{b, d, c};
        }
    }
    const int32 mesh = faces;
    for (int32 k = 0; k < mesh; k += 7) {
        const FaceDef f = facedefs[k];
        facedefs[faces++] = k % 3 == 0   ? f
                            : k % 3 == 1 ? FaceDef{f.c, f.a, f.b}
                                         : FaceDef{f.b, f.a, f.c};
    }
    facedefs[faces++] = FaceDef{0, 1, MAX_VERTICES};
    facedefs[faces++] = FaceDef{-1, 1, 2};
    return faces;
}

}  // namespace

TEST_F(FrameTest, FramesOfAMeshAreThoseOfEveryFaceDrawnWhole) {
    // The view leaves each shared edge to the last face that has it; every
    // frame must still be the one where every face draws all its edges in turn.
    const struct {
        const char* name;
        BRect frame;
        int32 zoomDistance;
        bool fade;
        bool move;
        int32 speed;
    } cases[] = {
        {"start size, start zoom", BRect(0, 0, 400, 311), 3968, true, false, 2},
        {"maximised, zoomed all the way in", BRect(0, 0, 600, 601), 344, true, false, 20},
        {"maximised, zoomed in, moving, plain colour", BRect(0, 0, 600, 601), 344, false, true, 20},
        {"start size, zoomed in part way, moving", BRect(0, 0, 400, 311), 1500, true, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeView(c.frame, c.speed, c.speed, c.speed, Magenta, White);
        view->vertexCount = 40 * 12;
        view->faceCount = MakeTube(40, 12);
        view->wireframe = true;
        view->fadeColors = c.fade;
        view->moveObject = c.move;
        view->zoomDistance = c.zoomDistance;
        const int32 bpr = view->bitmap->BytesPerRow();
        uint8* bits = static_cast<uint8*>(view->bitmap->Bits());
        std::vector<uint8> plain(bits, bits + view->bitmap->BitsLength());
        for (int tick = 0; tick < 60; tick++) {
            view->Pulse();
            Raster8 raster(plain.data(), 601, 601, bpr);
            raster.SetClip(view->Bounds());
            raster.FillRect(view->Bounds(), ColorMap::kBlack);
            EveryEdgePainter painter{raster};
            DrawModel(painter, vertices, view->vertexCount, facedefs, view->faceCount, MAX_VERTICES,
                      FrameLook{true, c.fade, White, Magenta});
            view->Draw(view->Bounds());
            ASSERT_EQ(std::memcmp(bits, plain.data(), plain.size()), 0) << "tick " << tick;
        }
    }
}
