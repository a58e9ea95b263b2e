// One projection step over one vertex: centre, angle steps and wraps, the three
// truncating rotations and the integer perspective divide. Expected values were
// worked out independently of this code, from the same arithmetic in double
// precision with single-precision rounding where the step rounds.
#include "tests/view/ViewFixture.h"

namespace {

struct ProjectionCase {
    const char* name;
    float x, y, z;
    int32 sliderX = 0, sliderY = 0, sliderZ = 0;
    float angleX = 0, angleY = 0, angleZ = 0;
    int32 zoom = 3968;
    bool move = false;
    float phaseX = 0, phaseY = 0;
    // After the step.
    int32 sx, sy;
    float angleXAfter = 0, angleYAfter = 0, angleZAfter = 0;
    int32 centerX = 200, centerY = 150;
    float phaseXAfter = 0, phaseYAfter = 0;
    // The view's frame; the base centre is its middle.
    BRect frame = BRect(0, 0, 400, 311);
};

const ProjectionCase kCases[] = {
    {.name = "x axis", .x = 1, .y = 0, .z = 0, .sx = 266, .sy = 150},
    {.name = "z axis", .x = 0, .y = 0, .z = 1, .sx = 200, .sy = 90},
    {.name = "y axis", .x = 0, .y = 1, .z = 0, .sx = 200, .sy = 123},
    {.name = "inner point", .x = 0.5f, .y = -0.25f, .z = 0.75f, .sx = 234, .sy = 112},
    {.name = "first step after a load, sliders 2 0 1",
     .x = 1,
     .y = 0,
     .z = 0,
     .sliderX = 2,
     .sliderZ = 1,
     .sx = 265,
     .sy = 150,
     .angleXAfter = 0.005f,
     .angleZAfter = 0.0025f},
    {.name = "depth sum 0 multiplies instead of dividing",
     .x = 1,
     .y = -1,
     .z = 1,
     .angleX = 0.005f,
     .zoom = 344,
     .sx = 464896,
     .sy = 36864,
     .angleXAfter = 0.005f},
    {.name = "negative depth mirrors through the centre",
     .x = 1,
     .y = -1,
     .z = 1,
     .angleX = 0.5f,
     .zoom = 344,
     .sx = -577,
     .sy = 1627,
     .angleXAfter = 0.5f},
    {.name = "far zoom, all speeds at maximum",
     .x = 1,
     .y = 1,
     .z = 1,
     .sliderX = 20,
     .sliderY = 20,
     .sliderZ = 20,
     .angleX = 0.3f,
     .zoom = 7680,
     .sx = 238,
     .sy = 106,
     .angleXAfter = 0.3500000238418579f,
     .angleYAfter = 0.05f,
     .angleZAfter = 0.05f},
    // 64.9 + 90 is not a float: in single precision the sum is 155.8999939, not
    // 155.9000015, and y1 comes out at 209.9995 instead of 210.0006.
    {.name = "first rotation's angle summed in double precision",
     .x = 0,
     .y = 0,
     .z = 1,
     .angleY = 64.9f,
     .sx = 200,
     .sy = 206,
     .angleYAfter = 64.9f},
    // Each quotient in single precision would round each sum the other way.
    {.name = "slider speeds divided in double precision",
     .x = 1,
     .y = 0,
     .z = 0,
     .sliderX = 13,
     .sliderY = 15,
     .sliderZ = 19,
     .angleX = 0.1f,
     .angleY = 0.2f,
     .angleZ = 0.4f,
     .sx = 259,
     .sy = 178,
     .angleXAfter = 0.13250000774860382f,
     .angleYAfter = 0.23749999701976776f,
     .angleZAfter = 0.4475000202655792f},
    {.name = "turned model",
     .x = 0.5f,
     .y = -0.25f,
     .z = 0.75f,
     .angleX = 1,
     .angleY = 2,
     .angleZ = 3,
     .sx = 191,
     .sy = 101,
     .angleXAfter = 1,
     .angleYAfter = 2,
     .angleZAfter = 3},
    {.name = "angles reaching exactly 360 wrap to 0 in the same step",
     .x = 0.5f,
     .y = -0.25f,
     .z = 0.75f,
     .sliderX = 20,
     .sliderY = 20,
     .sliderZ = 20,
     .angleX = 359.95001220703125f,
     .angleY = 359.95001220703125f,
     .angleZ = 359.95001220703125f,
     .sx = 234,
     .sy = 112},
    {.name = "angles reaching 359.99 do not wrap",
     .x = 1,
     .y = 0,
     .z = 0,
     .sliderX = 20,
     .sliderY = 20,
     .sliderZ = 20,
     .angleX = 359.94000244140625f,
     .angleY = 359.94000244140625f,
     .angleZ = 359.94000244140625f,
     .sx = 205,
     .sy = 132,
     .angleXAfter = 359.989990234375f,
     .angleYAfter = 359.989990234375f,
     .angleZAfter = 359.989990234375f},
    {.name = "wandering from phase 0 starts at the base centre",
     .x = 1,
     .y = 0,
     .z = 0,
     .move = true,
     .sx = 266,
     .sy = 150,
     .phaseXAfter = 0.01f,
     .phaseYAfter = 0.013f},
    {.name = "wandering at phase 1",
     .x = 1,
     .y = 0,
     .z = 0,
     .move = true,
     .phaseX = 1,
     .phaseY = 1,
     .sx = 308,
     .sy = 183,
     .centerX = 242,
     .centerY = 183,
     .phaseXAfter = 1.01f,
     .phaseYAfter = 1.013f},
    // With the advanced phases the centre would be (201, 151).
    {.name = "the centre uses the phases from before the advance",
     .x = 1,
     .y = 0,
     .z = 0,
     .move = true,
     .phaseX = 0.015f,
     .phaseY = 0.02f,
     .sx = 266,
     .sy = 150,
     .phaseXAfter = 0.02500000037252903f,
     .phaseYAfter = 0.032999999821186066f},
    {.name = "phases reaching exactly 360 wrap, the centre uses the old phases",
     .x = 1,
     .y = 0,
     .z = 0,
     .move = true,
     .phaseX = 359.989990234375f,
     .phaseY = 359.98699951171875f,
     .sx = 314,
     .sy = 188,
     .centerX = 248,
     .centerY = 188},
    {.name = "phases short of 360 do not wrap",
     .x = 1,
     .y = 0,
     .z = 0,
     .move = true,
     .phaseX = 359.98f,
     .phaseY = 359.97f,
     .sx = 314,
     .sy = 188,
     .centerX = 248,
     .centerY = 188,
     .phaseXAfter = 359.9900207519531f,
     .phaseYAfter = 359.9830017089844f},
    {.name = "wandering off keeps the phases and centres the model",
     .x = 1,
     .y = 0,
     .z = 0,
     .move = false,
     .phaseX = 1,
     .phaseY = 2,
     .sx = 266,
     .sy = 150,
     .phaseXAfter = 1,
     .phaseYAfter = 2},
    {.name = "largest view centres at (300, 295)",
     .x = 1,
     .y = 0,
     .z = 0,
     .sx = 366,
     .sy = 295,
     .centerX = 300,
     .centerY = 295,
     .frame = BRect(0, 0, 600, 601)},
    {.name = "odd growth halves toward zero",
     .x = 0,
     .y = 0,
     .z = 1,
     .sx = 200,
     .sy = 90,
     .frame = BRect(0, 0, 401, 312)},
    {.name = "wandering around the middle of a larger view",
     .x = 1,
     .y = 0,
     .z = 0,
     .move = true,
     .phaseX = 1,
     .phaseY = 1,
     .sx = 353,
     .sy = 253,
     .centerX = 287,
     .centerY = 253,
     .phaseXAfter = 1.01f,
     .phaseYAfter = 1.013f,
     .frame = BRect(0, 0, 490, 451)},
};

}  // namespace

class ProjectionTest : public ViewFixture {};

TEST_F(ProjectionTest, OneStepOverOneVertex) {
    for (const ProjectionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MakeView(c.frame, c.sliderX, c.sliderY, c.sliderZ);
        view->angleX = c.angleX;
        view->angleY = c.angleY;
        view->angleZ = c.angleZ;
        view->zoomDistance = c.zoom;
        view->moveObject = c.move;
        view->phaseX = c.phaseX;
        view->phaseY = c.phaseY;
        view->centerX = -1;
        view->centerY = -1;
        vertices[0] = Vertex{c.x, c.y, c.z, -9, -9};
        view->vertexCount = 1;

        view->Pulse();

        EXPECT_EQ(vertices[0].sx, c.sx);
        EXPECT_EQ(vertices[0].sy, c.sy);
        EXPECT_EQ(view->angleX, c.angleXAfter);
        EXPECT_EQ(view->angleY, c.angleYAfter);
        EXPECT_EQ(view->angleZ, c.angleZAfter);
        EXPECT_EQ(view->centerX, c.centerX);
        EXPECT_EQ(view->centerY, c.centerY);
        EXPECT_EQ(view->phaseX, c.phaseXAfter);
        EXPECT_EQ(view->phaseY, c.phaseYAfter);
        // The step never changes the model's coordinates.
        EXPECT_EQ(vertices[0].x, c.x);
        EXPECT_EQ(vertices[0].y, c.y);
        EXPECT_EQ(vertices[0].z, c.z);
    }
}

TEST_F(ProjectionTest, WritesExactlyTheCountedRecords) {
    struct {
        int32 count;
        int32 written;
    } const cases[] = {{0, 0}, {-3, 0}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        MakeView(BRect(0, 0, 400, 311), 2, 4, 6);
        view->moveObject = true;
        for (int i = 0; i < 3; i++)
            vertices[i] = Vertex{1, 0, 0, -7, -7};
        view->vertexCount = c.count;

        view->Pulse();

        for (int i = 0; i < 3; i++) {
            const bool written = i < c.written;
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
    for (int step = 0; step < 40; step++)
        view->Pulse();
    const float ax = view->angleX, ay = view->angleY, az = view->angleZ;

    int32 alone[4][2];
    for (int i = 0; i < 4; i++) {
        MakeView(BRect(0, 0, 400, 311));
        view->angleX = ax, view->angleY = ay, view->angleZ = az;
        vertices[0] = model[i];
        view->vertexCount = 1;
        view->Pulse();
        alone[i][0] = vertices[0].sx;
        alone[i][1] = vertices[0].sy;
    }
    MakeView(BRect(0, 0, 400, 311));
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
