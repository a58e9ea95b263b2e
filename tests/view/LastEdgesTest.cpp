// Which edges each face is left to draw: the last drawn face with a given pair
// of vertices draws the edge between them, every earlier one skips it.
#include <gtest/gtest.h>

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
