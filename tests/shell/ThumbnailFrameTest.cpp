// A thumbnail shows the model as the window's first frame does: drawn at the
// view's own scale and centre, the thumbnail's drawing is that frame, pixel for
// pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/interface/Bitmap.h"
#include "platform/raster/ColorMap.h"
#include "platform/raster/Raster8.h"
#include "tests/shell/ShellFixture.h"
#include "view/Projection.h"
#include "view/Thumbnail.h"
#include "view/ViewPulser.h"

namespace {

using shell_test::kPoints;
using shell_test::ShellTest;

// A wavy ring of 36 vertices, fanned into 34 faces, large enough to reach far
// across the view.
std::string Ring() {
    // Vertices stand 10 degrees apart on an ellipse, with a height that rises and falls three
    // times around. For i = 9 the angle is 90 degrees, which gives X 0, Y 2 and Z -0.7.
    std::string text =
        "Named object: \"Ring\"\nTri-mesh, Vertices: 36     Faces: 34\nVertex list:\n";
    char line[160];
    for (int i = 0; i < 36; i++) {
        const double a = 2.0 * M_PI * i / 36;
        snprintf(line, sizeof line, "Vertex %d:  X: %.4f     Y: %.4f     Z: %.4f\n", i,
                 3.0 * std::cos(a), 2.0 * std::sin(a), 0.7 * std::sin(3.0 * a));
        text += line;
    }
    text += "Face list:\n";
    // Each face joins vertex 0 to two neighbours on the ring. The last one, j = 33, uses 0, 34 and
    // 35, so 34 faces reach exactly the last of the 36 vertices.
    for (int j = 0; j < 34; j++) {
        snprintf(line, sizeof line, "Face %d:    A:0 B:%d C:%d AB:1 BC:1 CA:1\n", j, j + 1, j + 2);
        text += line;
    }
    return text;
}

TEST_F(ShellTest, ThumbnailDrawingIsTheWindowsFirstFrame) {
    const struct {
        const char* name;
        std::string text;
        bool wireframe;
    } cases[] = {{"ring.asc", Ring(), true}, {"points.asc", kPoints, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Write(c.name, c.text));
        // The first frame from the start angles, with nothing else turning it.
        window->Lock();
        // With the pulser stopped and the angles at zero, the single B_PULSE posted below is what
        // draws the frame to compare.
        StopViewPulser();
        window->view->angleX = window->view->angleY = window->view->angleZ = 0.0f;
        window->Unlock();
        Post(B_PULSE);
        ASSERT_EQ(window->view->wireframe, c.wireframe);

        const DView* view = window->view;
        // A BRect's width is right minus left, so the number of pixels is one more.
        const int32 width = static_cast<int32>(view->Bounds().Width()) + 1;
        const int32 height = static_cast<int32>(view->Bounds().Height()) + 1;
        const uint8* frame = static_cast<const uint8*>(view->bitmap->Bits());
        const int32 row = view->bitmap->BytesPerRow();
        const int32 centerX = view->centerX;
        const int32 centerY = view->centerY;

        // The model is taken from the view, not read again from the file, so both drawings start
        // from the same coordinates.
        Model model;
        model.vertexCount = view->vertexCount;
        model.faceCount = view->faceCount;
        model.vertexTable = view->vertexTable;
        model.faceTable = view->faceTable;
        model.wireframe = view->wireframe;
        // The filler makes pixels that DrawFirstFrame fails to set show up as differences, where a
        // black filler could hide them against a black background.
        std::vector<uint8> drawn(size_t(width) * height, 0xEE);
        Raster8 raster(drawn.data(), width, height, width);
        DrawFirstFrame(model, Framing{projection::kViewScale, centerX, centerY},
                       FirstFrameLook(model), raster);

        int32 lit = 0;
        int32 differ = 0;
        // The bitmap's rows are stepped by BytesPerRow, which may exceed the width, while the
        // raster's rows are packed at exactly the width.
        for (int32 y = 0; y < height; y++) {
            for (int32 x = 0; x < width; x++) {
                const uint8 shown = frame[size_t(y) * row + x];
                lit += shown != ColorMap::kBlack;
                differ += shown != drawn[size_t(y) * width + x];
            }
        }
        // Two blank pictures would also be equal, so a minimum of lit pixels is required: one for
        // each of the three points, and far more for the wireframe.
        EXPECT_GE(lit, c.wireframe ? 500 : 3);
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace
