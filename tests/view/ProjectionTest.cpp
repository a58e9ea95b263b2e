// One projection step over one vertex: centre, angle steps and wraps, the three
// truncating rotations and the integer perspective divide. Expected values were
// worked out independently of this code, from the same arithmetic in double
// precision with single-precision rounding where the step rounds.
#include <array>
#include <random>
#include <vector>

#include "tests/view/ViewFixture.h"
#include "view/Projection.h"

namespace {

// Each record pairs a view's state before one step with what it must hold after it; the first test
// loads a record into a view, calls Pulse once and compares. Further tests check which records a
// step writes, and that a vertex lands in the same place alone or in a table, first through the
// view and then by calling the projection functions directly. Field order matters here, because
// the table below uses designated initialisers, which must follow the declaration order.
struct ProjectionCase {
    const char* name;
    std::array<float, 3> vertex;     // x, y, z
    // Each unit adds 0.0025 to its angle per step, so 2 gives 0.005 and 20 gives 0.05.
    std::array<int32, 3> sliders{};  // about X, Y and Z
    std::array<float, 3> angles{};
    int32 zoom = 3968;
    // When false, the phases stay as they are and the model sits at the base centre.
    bool move = false;
    std::array<float, 2> phases{};
    // After the step.
    std::array<int32, 2> screen;  // sx, sy
    // Defaults to zero, so a case that starts from other angles must list them here even if no
    // slider moves them. The case that wraps from 359.95 leaves this out because it expects 0.
    std::array<float, 3> anglesAfter{};
    // Matches the default frame with wandering off. A larger frame moves it by half the growth:
    // 600 by 601 gives 200 + 200 / 2 = 300 and 150 + 290 / 2 = 295.
    std::array<int32, 2> center = {200, 150};
    // With move on, a step adds 0.01 to the first phase and 0.013 to the second. Zero is expected
    // only when both start at zero and stay there, or when both wrap.
    std::array<float, 2> phasesAfter{};
    // The view's frame; the base centre is its middle.
    BRect frame = BRect(0, 0, 400, 311);
};

// A case lists just the fields that differ from the defaults. The screen position has no default
// of its own, so leaving it out would expect (0, 0).
const ProjectionCase kCases[] = {
    {.name = "x axis", .vertex = {1, 0, 0}, .screen = {266, 150}},
    {.name = "z axis", .vertex = {0, 0, 1}, .screen = {200, 90}},
    {.name = "y axis", .vertex = {0, 1, 0}, .screen = {200, 123}},
    {.name = "inner point", .vertex = {0.5f, -0.25f, 0.75f}, .screen = {234, 112}},
    {.name = "first step after a load, sliders 2 0 1",
     .vertex = {1, 0, 0},
     .sliders = {2, 0, 1},
     .screen = {265, 150},
     .anglesAfter = {0.005f, 0, 0.0025f}},
    {.name = "depth sum 0 multiplies instead of dividing",
     .vertex = {1, -1, 1},
     .angles = {0.005f, 0, 0},
     .zoom = 344,
     .screen = {464896, 36864},
     .anglesAfter = {0.005f, 0, 0}},
    {.name = "negative depth mirrors through the centre",
     .vertex = {1, -1, 1},
     .angles = {0.5f, 0, 0},
     .zoom = 344,
     .screen = {-577, 1627},
     .anglesAfter = {0.5f, 0, 0}},
    {.name = "far zoom, all speeds at maximum",
     .vertex = {1, 1, 1},
     .sliders = {20, 20, 20},
     .angles = {0.3f, 0, 0},
     .zoom = 7680,
     .screen = {238, 106},
     .anglesAfter = {0.3500000238418579f, 0.05f, 0.05f}},
    // 64.9 + 90 is not a float: in single precision the sum is 155.8999939, not
    // 155.9000015, and y1 comes out at 209.9995 instead of 210.0006.
    {.name = "first rotation's angle summed in double precision",
     .vertex = {0, 0, 1},
     .angles = {0, 64.9f, 0},
     .screen = {200, 206},
     .anglesAfter = {0, 64.9f, 0}},
    // Each quotient in single precision would round each sum the other way.
    {.name = "slider speeds divided in double precision",
     .vertex = {1, 0, 0},
     .sliders = {13, 15, 19},
     .angles = {0.1f, 0.2f, 0.4f},
     .screen = {259, 178},
     .anglesAfter = {0.13250000774860382f, 0.23749999701976776f, 0.4475000202655792f}},
    {.name = "turned model",
     .vertex = {0.5f, -0.25f, 0.75f},
     .angles = {1, 2, 3},
     .screen = {191, 101},
     .anglesAfter = {1, 2, 3}},
    {.name = "angles reaching exactly 360 wrap to 0 in the same step",
     .vertex = {0.5f, -0.25f, 0.75f},
     .sliders = {20, 20, 20},
     .angles = {359.95001220703125f, 359.95001220703125f, 359.95001220703125f},
     .screen = {234, 112}},
    {.name = "angles reaching 359.99 do not wrap",
     .vertex = {1, 0, 0},
     .sliders = {20, 20, 20},
     .angles = {359.94000244140625f, 359.94000244140625f, 359.94000244140625f},
     .screen = {205, 132},
     .anglesAfter = {359.989990234375f, 359.989990234375f, 359.989990234375f}},
    {.name = "wandering from phase 0 starts at the base centre",
     .vertex = {1, 0, 0},
     .move = true,
     .screen = {266, 150},
     .phasesAfter = {0.01f, 0.013f}},
    {.name = "wandering at phase 1",
     .vertex = {1, 0, 0},
     .move = true,
     .phases = {1, 1},
     .screen = {308, 183},
     .center = {242, 183},
     .phasesAfter = {1.01f, 1.013f}},
    // With the advanced phases the centre would be (201, 151).
    {.name = "the centre uses the phases from before the advance",
     .vertex = {1, 0, 0},
     .move = true,
     .phases = {0.015f, 0.02f},
     .screen = {266, 150},
     .phasesAfter = {0.02500000037252903f, 0.032999999821186066f}},
    {.name = "phases reaching exactly 360 wrap, the centre uses the old phases",
     .vertex = {1, 0, 0},
     .move = true,
     .phases = {359.989990234375f, 359.98699951171875f},
     .screen = {314, 188},
     .center = {248, 188}},
    {.name = "phases short of 360 do not wrap",
     .vertex = {1, 0, 0},
     .move = true,
     .phases = {359.98f, 359.97f},
     .screen = {314, 188},
     .center = {248, 188},
     .phasesAfter = {359.9900207519531f, 359.9830017089844f}},
    {.name = "wandering off keeps the phases and centres the model",
     .vertex = {1, 0, 0},
     .move = false,
     .phases = {1, 2},
     .screen = {266, 150},
     .phasesAfter = {1, 2}},
    {.name = "largest view centres at (300, 295)",
     .vertex = {1, 0, 0},
     .screen = {366, 295},
     .center = {300, 295},
     .frame = BRect(0, 0, 600, 601)},
    {.name = "odd growth halves toward zero",
     .vertex = {0, 0, 1},
     .screen = {200, 90},
     .frame = BRect(0, 0, 401, 312)},
    {.name = "wandering around the middle of a larger view",
     .vertex = {1, 0, 0},
     .move = true,
     .phases = {1, 1},
     .screen = {353, 253},
     .center = {287, 253},
     .phasesAfter = {1.01f, 1.013f},
     .frame = BRect(0, 0, 490, 451)},
};

}  // namespace

// Adds nothing to the fixture; it gives these tests their own suite name.
class ProjectionTest : public ViewFixture {};

// Floats are compared with EXPECT_EQ, not with a tolerance, because several cases differ only in
// how a sum rounds. That is why some expected values are written with many digits.
TEST_F(ProjectionTest, OneStepOverOneVertex) {
    for (const ProjectionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Comes before the assignments below, which overwrite the state of the view it sets up.
        MakeView(c.frame, c.sliders[0], c.sliders[1], c.sliders[2]);
        view->angleX = c.angles[0];
        view->angleY = c.angles[1];
        view->angleZ = c.angles[2];
        view->zoomDistance = c.zoom;
        view->moveObject = c.move;
        view->phaseX = c.phases[0];
        view->phaseY = c.phases[1];
        // No case expects a centre of -1, so a step that fails to set the centre is caught.
        view->centerX = -1;
        view->centerY = -1;
        // The -9 works the same way for the screen position: no case expects it, so it can't pass
        // for a result.
        vertices[0] = Vertex{c.vertex[0], c.vertex[1], c.vertex[2], -9, -9};
        view->vertexCount = 1;

        view->Pulse();

        EXPECT_EQ(vertices[0].sx, c.screen[0]);
        EXPECT_EQ(vertices[0].sy, c.screen[1]);
        EXPECT_EQ(view->angleX, c.anglesAfter[0]);
        EXPECT_EQ(view->angleY, c.anglesAfter[1]);
        EXPECT_EQ(view->angleZ, c.anglesAfter[2]);
        EXPECT_EQ(view->centerX, c.center[0]);
        EXPECT_EQ(view->centerY, c.center[1]);
        EXPECT_EQ(view->phaseX, c.phasesAfter[0]);
        EXPECT_EQ(view->phaseY, c.phasesAfter[1]);
        // The step never changes the model's coordinates.
        EXPECT_EQ(vertices[0].x, c.vertex[0]);
        EXPECT_EQ(vertices[0].y, c.vertex[1]);
        EXPECT_EQ(vertices[0].z, c.vertex[2]);
    }
}

// A count of zero or below must write nothing, and a count of 2 must leave the third record alone.
TEST_F(ProjectionTest, WritesExactlyTheCountedRecords) {
    struct {
        int32 count;
        int32 written;
    } const cases[] = {{0, 0}, {-3, 0}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Speeds 2, 4 and 6 differ so that swapped axes would show: they give 0.005, 0.01 and
        // 0.015 after one step.
        MakeView(BRect(0, 0, 400, 311), 2, 4, 6);
        view->moveObject = true;
        // Marks all three records afresh for each case, one more than the largest count, so there
        // is always a record past the end to watch.
        for (int i = 0; i < 3; i++)
            vertices[i] = Vertex{1, 0, 0, -7, -7};
        view->vertexCount = c.count;

        view->Pulse();

        for (int i = 0; i < 3; i++) {
            const bool written = i < c.written;
            // This vertex projects close to (266, 150), far from the mark of -7, so a changed
            // value means the record was written.
            EXPECT_EQ(vertices[i].sx != -7, written) << "record " << i;
            EXPECT_EQ(vertices[i].sy != -7, written) << "record " << i;
        }
        // Angles and phases advance whether or not there is a model.
        EXPECT_EQ(view->angleX, 0.005f);
        EXPECT_EQ(view->angleY, 0.01f);
        EXPECT_EQ(view->angleZ, 0.015f);
        EXPECT_EQ(view->phaseX, 0.01f);
        EXPECT_EQ(view->phaseY, 0.013f);
    }
}

TEST_F(ProjectionTest, ManyVerticesUseTheSameAnglesAsOne) {
    // Each vertex's position must not depend on its neighbours: the whole table
    // projects as each record would alone.
    MakeView(BRect(0, 0, 400, 311), 3, 5, 7);
    const Vertex model[] = {
        {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0.5f, -0.25f, 0.75f, 0, 0}, {-1, 1, -1, 0, 0}};
    // Forty steps bring the angles to about 0.3, 0.5 and 0.7, so that all three rotations affect
    // the result.
    for (int step = 0; step < 40; step++)
        view->Pulse();
    // Saved here because each later MakeView starts again from fresh angles.
    const float ax = view->angleX, ay = view->angleY, az = view->angleZ;

    int32 alone[4][2];
    for (int i = 0; i < 4; i++) {
        MakeView(BRect(0, 0, 400, 311));
        view->angleX = ax, view->angleY = ay, view->angleZ = az;
        // Uses slot 0 for every vertex, so the position has to be copied out before the next round
        // overwrites it.
        vertices[0] = model[i];
        view->vertexCount = 1;
        view->Pulse();
        alone[i][0] = vertices[0].sx;
        alone[i][1] = vertices[0].sy;
    }
    MakeView(BRect(0, 0, 400, 311));
    // The same starting angles and a single Pulse, as in the runs above; otherwise the positions
    // could differ for reasons other than the neighbours.
    view->angleX = ax, view->angleY = ay, view->angleZ = az;
    for (int i = 0; i < 4; i++)
        vertices[i] = model[i];
    view->vertexCount = 4;
    view->Pulse();
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(vertices[i].sx, alone[i][0]) << "vertex " << i;
        EXPECT_EQ(vertices[i].sy, alone[i][1]) << "vertex " << i;
    }
}

// Turn followed by Project serves as the reference, computed one vertex at a time and compared
// with what ProjectAll wrote.
TEST(ProjectAll, EveryVertexLandsWhereItWouldAlone) {
    // Two vertices at a time must give each the position Turn and Project
    // give it alone: random vertices in -1..1 and the axes' ends, random
    // angles, zooms in, out and through the viewer, one where a vertex's depth
    // is 0, and odd and even counts.
    std::mt19937 random(1022);
    // The seed is fixed, but the standard leaves this distribution's algorithm to the library, so
    // another standard library may draw other values. The checks don't depend on particular ones.
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f), angle(0.0f, 360.0f);
    std::vector<Vertex> table;
    for (int k = 0; k < 999; k++)
        table.push_back(Vertex{coordinate(random), coordinate(random), coordinate(random), 0, 0});
    // Adds nine vertices, among them the origin, which makes 1008 in total.
    for (const float a : {-1.0f, 0.0f, 1.0f})
        for (const float b : {-1.0f, 0.0f, 1.0f})
            table.push_back(Vertex{a, b, -a, 0, 0});
    for (int round = 0; round < 40; round++) {
        const projection::Rotation r(angle(random), angle(random), angle(random));
        int32 zoom = std::array<int32, 4>{3968, 344, 20000, -300}[round % 4];
        // Turning with zoom 0 yields the vertex's own depth, and its negative used as the zoom
        // cancels it. This relies on Turn adding the zoom to the depth. It replaces the zoom
        // chosen above in rounds 4, 9, 14 and so on.
        if (round % 5 == 4)  // the depth of one vertex 0
            zoom = -projection::Turn(table[round], r, 0).depth;
        // Even rounds project all 1008 vertices; odd rounds project 1007, which leaves the last
        // one without a partner and one record past the count.
        const auto count = static_cast<int32>(table.size()) - round % 2;
        SCOPED_TRACE(testing::Message() << "round " << round << ", zoom " << zoom);
        // Works on a copy, so the table keeps its zero screen positions for the next round and for
        // the check past the count.
        std::vector<Vertex> projected = table;
        projection::ProjectAll(projected.data(), count, r, zoom, 200, 150);
        for (int32 k = 0; k < count; k++) {
            const projection::Turned t = projection::Turn(table[k], r, zoom);
            // The centres 200 and 150 must match those passed to ProjectAll above.
            ASSERT_EQ(projected[k].sx, projection::Project(t.x, t.depth, 200)) << "vertex " << k;
            ASSERT_EQ(projected[k].sy, projection::Project(t.y, t.depth, 150)) << "vertex " << k;
        }
        // Runs only in odd rounds, for record 1007, which must still hold the zero it was created
        // with.
        for (size_t k = static_cast<size_t>(count); k < table.size(); k++)
            ASSERT_EQ(projected[k].sx, 0) << "vertex " << k << " is past the count";
    }
}
