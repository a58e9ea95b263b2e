// Which edges each face is left to draw: the last drawn face with a given pair
// of vertices draws the edge between them, every earlier one skips it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/raster/Raster8.h"
#include "view/LastEdges.h"

namespace {

constexpr uint8 AB = Raster8::kEdge12;
constexpr uint8 BC = Raster8::kEdge23;
constexpr uint8 CA = Raster8::kEdge31;
constexpr uint8 All = Raster8::kAllEdges;

std::vector<uint8> MasksOf(LastEdges& edges, const std::vector<FaceDef>& faces,
                           int32 cornerLimit = 10) {
    const uint8* masks = edges.For(faces.data(), static_cast<int32>(faces.size()), cornerLimit);
    return std::vector<uint8>(masks, masks + faces.size());
}

TEST(LastEdges, EachEdgeIsLeftToTheLastDrawnFaceWithIt) {
    const struct {
        const char* name;
        std::vector<FaceDef> faces;
        std::vector<uint8> masks;
    } cases[] = {
        {"one face draws all three", {{0, 1, 2}}, {All}},
        {"faces sharing no edge draw all", {{0, 1, 2}, {2, 3, 4}}, {All, All}},
        {"a shared edge, the other way round, goes to the later face",
         {{0, 1, 2}, {2, 1, 3}},
         {AB | CA, All}},
        {"a repeated face leaves nothing to the first", {{4, 5, 6}, {4, 5, 6}}, {0, All}},
        {"the same face turned", {{4, 5, 6}, {6, 4, 5}}, {0, All}},
        {"an edge of three faces goes to the last",
         {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}},
         {BC | CA, BC | CA, All}},
        // A face that is not drawn takes nothing from an earlier one.
        {"faces with a corner outside draw nothing",
         {{0, 1, 2}, {0, 1, 10}, {-1, 1, 2}, {1, 2, 0x7fffffff}},
         {All, 0, 0, 0}},
        // b-c and c-a are the same edge: it is drawn once.
        {"a face with a vertex twice", {{0, 0, 1}}, {AB | CA}},
        {"a face that is one point", {{3, 3, 3}}, {CA}},
        {"a strip of four",
         {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}},
         {AB | CA, AB | CA, AB | CA, All}},
        {"no faces", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LastEdges edges;
        EXPECT_EQ(MasksOf(edges, c.faces), c.masks);
    }
}

// Against the rule itself, on faces that share their few vertices every way: an
// edge of a drawn face is drawn there exactly when no later edge, of that face or
// a later drawn one, joins the same two vertices. One LastEdges follows them all.
TEST(LastEdges, EveryEdgeAsTheRuleSays) {
    std::mt19937 random(11);
    LastEdges kept;
    for (int round = 0; round < 200; round++) {
        std::uniform_int_distribution<int32> corner(-1, 2 + round % 12);
        std::vector<FaceDef> faces(static_cast<size_t>(round % 40));
        for (FaceDef& f : faces)
            f = FaceDef{corner(random), corner(random), corner(random)};
        const int32 limit = 2 + round % 12;
        const auto drawn = [&](const FaceDef& f) {
            return f.a >= 0 && f.a < limit && f.b >= 0 && f.b < limit && f.c >= 0 && f.c < limit;
        };
        const auto ends = [](const FaceDef& f, int e) {
            const int32 p = e == 0 ? f.a : e == 1 ? f.b : f.c;
            const int32 q = e == 0 ? f.b : e == 1 ? f.c : f.a;
            return std::make_pair(std::min(p, q), std::max(p, q));
        };
        std::vector<uint8> expected(faces.size(), 0);
        for (size_t j = 0; j < faces.size(); j++) {
            if (!drawn(faces[j]))
                continue;
            for (int e = 0; e < 3; e++) {
                bool later = false;
                for (size_t k = j; k < faces.size() && !later; k++) {
                    if (!drawn(faces[k]))
                        continue;
                    for (int d = k == j ? e + 1 : 0; d < 3 && !later; d++)
                        later = ends(faces[k], d) == ends(faces[j], e);
                }
                if (!later)
                    expected[j] |= static_cast<uint8>(AB << e);
            }
        }
        SCOPED_TRACE(round);
        EXPECT_EQ(MasksOf(kept, faces, limit), expected);
    }
}

TEST(LastEdges, FollowsTheFacesWhenTheyChangeInPlace) {
    LastEdges edges;
    std::vector<FaceDef> faces = {{0, 1, 2}, {0, 1, 2}};
    EXPECT_EQ(MasksOf(edges, faces), (std::vector<uint8>{0, All}));
    EXPECT_EQ(MasksOf(edges, faces), (std::vector<uint8>{0, All})) << "asked again";
    faces[1] = FaceDef{0, 1, 3};  // same table, same count, one corner moved
    EXPECT_EQ(MasksOf(edges, faces), (std::vector<uint8>{BC | CA, All}));
    // A lower limit drops the second face, which gives the first its edge back.
    EXPECT_EQ(MasksOf(edges, faces, 3), (std::vector<uint8>{All, 0}));
    faces.push_back(FaceDef{2, 1, 0});
    EXPECT_EQ(MasksOf(edges, faces), (std::vector<uint8>{0, BC | CA, All}));
    EXPECT_NE(edges.For(nullptr, 0, 10), nullptr);
    EXPECT_NE(edges.For(faces.data(), -1, 10), nullptr);
}

}  // namespace
