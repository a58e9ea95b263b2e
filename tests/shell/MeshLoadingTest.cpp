// Meshes of other programs in the window: read in the background through the importer,
// fitted into the limits, refused with the importer's reason; and a 3D Studio model over
// the limits fitted once Fit to limits is on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "geometry/MeshImport.h"
#include "platform/interface/MenuItem.h"
#include "platform/testing/Responder.h"
#include "tests/shell/ShellFixture.h"
#include "view/ViewPulser.h"

namespace {

using kvarnel_testing::ProcessEvents;
using shell_test::kTetra;
using shell_test::ShellTest;

// Loads models into the window and checks the view's counts, the title, the alerts and the menu
// items. A mesh such as OBJ or PLY is read in the background by the importer program: Load starts
// the read, and its result reaches the view once events are delivered, which AwaitRead does. A 3D
// Studio ASCII model is settled by the time Load returns, unless it is over the limits and Fit to
// limits is on; then the test waits for it as well. GridObj and GridAsc write grids large enough
// to pass the limits of 3000 vertices and 5000 faces.
const char* const kCubeObj =
    "v -2 -2 -2\nv 2 -2 -2\nv 2 2 -2\nv -2 2 -2\nv -2 -2 2\nv 2 -2 2\nv 2 2 2\nv -2 2 2\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// A grid of side x side vertices, two triangles a square.
std::string GridObj(int side) {
    std::string text;
    // Vertices go out row by row, so the one at column x and row y is number y * side + x, counted
    // from 0. The face loops below rely on this order.
    for (int i = 0; i < side * side; i++)
        text += "v " + std::to_string(i % side) + " " + std::to_string(i / side) + " 0\n";
    for (int y = 0; y + 1 < side; y++) {
        for (int x = 0; x + 1 < side; x++) {
            // OBJ numbers vertices from 1, hence the + 1. With side 3, the square at x = 1, y = 0
            // has a = 2, b = 3, c = 5, d = 6 and gives the faces 2 3 5 and 3 6 5, which share the
            // diagonal from b to c.
            const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                    "\nf " + std::to_string(b) + " " + std::to_string(d) + " " + std::to_string(c) +
                    "\n";
        }
    }
    return text;
}

// The same grid as 3D Studio ASCII text. This format states its counts at the top, so they are
// worked out first: side 60 gives 3600 vertices and 2 * 59 * 59 = 6962 faces.
std::string GridAsc(int side) {
    std::string text = "Tri-mesh, Vertices: " + std::to_string(side * side) +
                       "     Faces: " + std::to_string(2 * (side - 1) * (side - 1)) +
                       "\nVertex list:\n";
    for (int i = 0; i < side * side; i++) {
        text += "Vertex " + std::to_string(i) + ":  X: " + std::to_string(i % side) +
                "     Y: " + std::to_string(i / side) + "     Z: 0\n";
    }
    text += "Face list:\n";
    int face = 0;
    for (int y = 0; y + 1 < side; y++) {
        for (int x = 0; x + 1 < side; x++) {
            // Vertices count from 0 here, unlike in GridObj: with side 60 the first square has
            // corners 0, 1, 60 and 61. Two faces a square bring the running face number up to the
            // count in the header.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            text += "Face " + std::to_string(face++) + ":    A:" + std::to_string(a) +
                    " B:" + std::to_string(b) + " C:" + std::to_string(c) + " AB:1 BC:1 CA:1\n";
            text += "Face " + std::to_string(face++) + ":    A:" + std::to_string(b) +
                    " B:" + std::to_string(d) + " C:" + std::to_string(c) + " AB:1 BC:1 CA:1\n";
        }
    }
    return text;
}

class MeshLoadingTest : public ShellTest {
protected:
    void SetUp() override {
        // Set before the base fixture starts and reset after it has ended, so the importer's path
        // holds for as long as that fixture is in use.
        SetImporterProgram(KVARNEL_IMPORTER);
        ShellTest::SetUp();
    }
    void TearDown() override {
        ShellTest::TearDown();
        SetImporterProgram("");
    }

    // Delivers events until the read in the background has ended.
    void AwaitRead() {
        // The deadline turns a read that does not end into a failed check instead of a hang. That
        // check leaves just this helper; the calling test carries on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (window->IsReading() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ProcessEvents();
        }
        ASSERT_FALSE(window->IsReading());
    }

    int32 Vertices() {
        window->Lock();
        const int32 count = window->view->vertexCount;
        window->Unlock();
        return count;
    }
};

TEST_F(MeshLoadingTest, AMeshWithinTheLimitsTurnsAsItIs) {
    Load(Write("cube.obj", kCubeObj));
    // The importer's speed is not fixed, so the read may be under way or already done here; both
    // are right.
    EXPECT_TRUE(window->IsReading() || window->view->vertexCount == 8);
    AwaitRead();
    EXPECT_TRUE(responder.Alerts().empty());
    EXPECT_EQ(window->view->vertexCount, 8);
    // The file has six four-sided faces, each split into two triangles.
    EXPECT_EQ(window->view->faceCount, 12);
    EXPECT_TRUE(window->view->wireframe);
    EXPECT_EQ(window->view->vertexTable[0].x, -1.0f) << "scaled into -1..1";
    // A positive id means the thread that turns the model is running.
    EXPECT_GT(ViewPulseThreadID, 0);
    EXPECT_TRUE(window->saveItem->IsEnabled());
    EXPECT_STREQ(window->Title(), "Kvarnel");
}

TEST_F(MeshLoadingTest, ALargerMeshIsFittedAndTheTitleSaysSo) {
    // 80 x 80 gives 6,400 vertices and 2 * 79 * 79 = 12,482 faces, over both limits. The title
    // quotes these numbers from the file, not the smaller ones left after fitting.
    Load(Write("grid.obj", GridObj(80)));
    AwaitRead();
    EXPECT_TRUE(responder.Alerts().empty());
    EXPECT_GT(window->view->vertexCount, 0);
    EXPECT_LE(window->view->vertexCount, 3000);
    EXPECT_LE(window->view->faceCount, 5000);
    EXPECT_NE(
        std::string(window->Title()).find("grid.obj, 6,400 vertices and 12,482 faces fitted to"),
        std::string::npos)
        << window->Title();
    // A 3D Studio model read next gives the plain title back.
    Load(Write("tetra.asc", kTetra));
    EXPECT_STREQ(window->Title(), "Kvarnel");
}

TEST_F(MeshLoadingTest, ARefusedMeshSaysWhyAndTheModelStays) {
    Load(Write("cube.obj", kCubeObj));
    AwaitRead();
    // An OBJ line under a PLY name: the importer goes by the extension and refuses the content.
    // The cube loaded before must survive this.
    Load(Write("text.ply", "v 1 2 3\n"));
    AwaitRead();
    ASSERT_EQ(responder.Alerts().size(), 1u);
    EXPECT_EQ(responder.Alerts()[0].title, "Error");
    EXPECT_EQ(responder.Alerts()[0].text,
              "Couldn't read this model:\nits content is not that of a PLY file.\ntext.ply");
    EXPECT_EQ(window->view->vertexCount, 8);
    EXPECT_GT(ViewPulseThreadID, 0);
    EXPECT_TRUE(window->saveItem->IsEnabled());
}

TEST_F(MeshLoadingTest, ANewLoadOrClosingTheWindowStopsTheRead) {
    // A script that sleeps takes the importer's place, so the read is sure to be still going at
    // the next step. With exec the sleep replaces the shell, so stopping that one process leaves
    // no child behind.
    const std::string hanging = Write("hanging-importer", "#!/bin/sh\nexec sleep 30\n");
    chmod(hanging.c_str(), 0755);
    SetImporterProgram(hanging);
    Load(Write("cube.obj", kCubeObj));
    EXPECT_TRUE(window->IsReading());
    // Saving is off while a read is under way.
    EXPECT_FALSE(window->saveItem->IsEnabled());
    Load(Write("tetra.asc", kTetra));
    EXPECT_FALSE(window->IsReading());
    EXPECT_EQ(window->view->vertexCount, 4);
    // The stopped read's end comes and changes nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ProcessEvents();
    EXPECT_EQ(window->view->vertexCount, 4);
    EXPECT_TRUE(responder.Alerts().empty());

    Load(Write("cube2.obj", kCubeObj));
    EXPECT_TRUE(window->IsReading());
    const auto before = std::chrono::steady_clock::now();
    window->Lock();
    window->Quit();
    window = nullptr;
    ProcessEvents();
    // Far below the script's 30 seconds, so closing the window cannot have waited for the importer
    // to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST_F(MeshLoadingTest, FitToLimitsLetsALarge3DStudioModelIn) {
    EXPECT_FALSE(window->fitItem->IsMarked());
    const std::string big = Write("grid.asc", GridAsc(60));
    Load(big);
    // The refusal comes from Load itself, with no read to wait for, and the view stays empty.
    ASSERT_EQ(responder.Alerts().size(), 1u);
    EXPECT_EQ(responder.Alerts()[0].title, "Model too large");
    EXPECT_EQ(window->view->vertexCount, 0);

    Post(MENU_FIT);
    EXPECT_TRUE(window->fitItem->IsMarked());
    Load(big);
    AwaitRead();
    // Still the one alert from the first attempt: the second load added none.
    EXPECT_EQ(responder.Alerts().size(), 1u);
    EXPECT_GT(window->view->vertexCount, 0);
    EXPECT_LE(window->view->vertexCount, 3000);
    EXPECT_NE(std::string(window->Title()).find("3,600 vertices and 6,962 faces fitted to"),
              std::string::npos)
        << window->Title();
}

}  // namespace
