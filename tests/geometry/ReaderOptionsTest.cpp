// The reader's two switches: every mesh of a file ("All objects") and the model's middle
// moved to 0 before scaling ("Center model").
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "LoadedFields.h"
#include "TestFiles.h"
#include "geometry/Alerts.h"
#include "geometry/Reader.h"

namespace {

using Coord = std::array<float, 3>;
using Corners = std::array<int32, 3>;

// One mesh in the exporter's layout. Coordinates are written as given.
struct Mesh {
    std::string name;
    // Held as text so that a test controls the exact characters of the file, such as "inf" for a
    // coordinate that must be refused.
    std::vector<std::array<std::string, 3>> vertices;
    std::vector<Corners> faces;
    // When false the whole face list is left out while the header still states a face count, so
    // the two can disagree: Box(false) declares 1 face and lists none.
    bool faceList = true;
    int32 declaredVertices = -1;  // -1: as many as listed
    // A value from 0 up replaces the number of listed faces, so a header can claim 2 faces above a
    // list of 1 and leave the mesh incomplete.
    int32 declaredFaces = -1;
};

// The header takes its counts from the declared numbers and the rows come from the vectors, so a
// mesh can be made to promise more than it delivers without editing the text by hand.
std::string Text(const Mesh& m) {
    // The test is for 0 and above, because 0 is a real declaration and must not fall back to the
    // listed number.
    const int32 nv = m.declaredVertices >= 0 ? m.declaredVertices : int32(m.vertices.size());
    const int32 nf = m.declaredFaces >= 0 ? m.declaredFaces : int32(m.faces.size());
    std::string t = "Named object: \"" + m.name + "\"\nTri-mesh, Vertices: " + std::to_string(nv) +
                    "     Faces: " + std::to_string(nf) + "\nVertex list:\n";
    for (size_t i = 0; i < m.vertices.size(); i++) {
        // Numbering restarts at 0 in each mesh, so in a scene "Vertex 0:" occurs once per mesh and
        // a reader cannot tell the meshes apart by the number alone.
        t += "Vertex " + std::to_string(i) + ":  X: " + m.vertices[i][0] +
             "     Y: " + m.vertices[i][1] + "     Z: " + m.vertices[i][2] + "\n";
    }
    if (m.faceList) {
        t += "Face list:\n";
        for (size_t j = 0; j < m.faces.size(); j++) {
            // Corners are written as indices into this mesh alone. The " AB:1" after them also
            // leaves a space behind the C index, as there is behind A and B.
            t += "Face " + std::to_string(j) + ":    A:" + std::to_string(m.faces[j][0]) +
                 " B:" + std::to_string(m.faces[j][1]) + " C:" + std::to_string(m.faces[j][2]) +
                 " AB:1 BC:1 CA:1\nMaterial:\"RED\"\n";
        }
    }
    return t + "\n";
}

const char* const kAmbient = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\n";
// Not a mesh: its "Position:  X:" line must not be read as a vertex.
const char* const kLight =
    "Named object: \"Light01\"\nDirect light\nPosition:  X:-25 Y:-30 Z:24\n"
    "Light color: Red=1 Green=1 Blue=1\n\n";

// Three meshes whose extent runs over x -8..0, y 0..4, z -1..3: the largest absolute
// coordinate is 8 over the whole model (in the middle mesh), 4 in the first and 6 in
// the last, and 4 once centred.
Mesh Box(bool faceList = true) {
    // The middle of this mesh is (-2, 2, 1): x runs from -4 to 0, y from 0 to 4 and z from -1 to
    // 3.
    return {"Box", {{"0", "4", "0"}, {"-2", "0", "3"}, {"-4", "0", "-1"}}, {{0, 1, 2}}, faceList};
}
Mesh Dots(bool faceList = false) {
    // With two vertices a face has to repeat a corner, hence {0, 1, 1}. Without the list the
    // header states 0 faces; with it, -1 lets the header count the one listed.
    return {"Dots",           {{"-1", "1", "1"}, {"-8", "2", "0"}}, {{0, 1, 1}}, faceList, -1,
            faceList ? -1 : 0};
}
// The second face is the first with its corners reversed, so a reader that sorted corners or read
// them in the wrong order would show.
Mesh Roof(bool faceList = true) {
    return {"Roof",
            {{"-6", "0", "0"}, {"-3", "2", "2"}, {"-5", "4", "3"}},
            {{0, 1, 2}, {2, 1, 0}},
            faceList};
}

// Joins the meshes into one file, with the light behind the first one. In a scene of several
// meshes the reader therefore has to pass a named object without vertices on its way to the second
// mesh.
std::string Scene(const std::vector<Mesh>& meshes) {
    std::string t = kAmbient;
    for (size_t k = 0; k < meshes.size(); k++) {
        t += Text(meshes[k]);
        if (k == 0)
            t += kLight;
    }
    return t;
}

// What one reading left behind, everything a caller can see.
struct Reading : LoadedFields {
    status_t status = B_OK;
    std::string log;
    // Copies, because the model's tables are global and the next reading writes over them; two
    // readings could not be compared otherwise.
    std::vector<Vertex> vertices;  // the model's records
    std::vector<FaceDef> faces;
};

// Reads the text from memory, keeps the outcome through Take and then copies the tables. A refused
// reading leaves both vectors empty, since the tables then still hold whatever an earlier reading
// put there.
Reading Read(const std::string& text, ReaderOptions options) {
    Reading r;
    LogCapture log;
    r.status =
        r.Take(ReadModelBytes(text.data(), static_cast<off_t>(text.size()), options, log.File()));
    r.log = log.Text();
    if (r.status == B_OK || r.status == NO_WIREFRAME_DATA) {
        // The count can be negative, since a header's -4 is handed over as it stands; without the
        // lower bound of 0 the range would end before it begins. The source is the global table,
        // not the member of the same name.
        r.vertices.assign(vertices, vertices + std::max(r.model.vertexCount, 0));
        // With NO_WIREFRAME_DATA the model may carry a positive face count although no face was
        // stored, so copying by that count would pick up faces of an earlier model.
        if (r.status == B_OK)
            r.faces.assign(facedefs, facedefs + std::max(r.model.faceCount, 0));
    }
    return r;
}

// The two log lines that one mesh header produces. Several of them joined give the expected log of
// a file with several meshes, in file order.
std::string Header(int32 v, int32 f) {
    return "Vertices: " + std::to_string(v) + "\nFaces: " + std::to_string(f) + "\n";
}

// Compares floats exactly, which works because the expected values are quotients by a power of two
// or repeat the reader's own division. A wrong size ends this helper before it indexes past the
// shorter vector, but the calling test goes on. Zero and negative zero count as equal here.
void ExpectCoords(const std::vector<Vertex>& got, const std::vector<Coord>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].x, want[i][0]) << "vertex " << i;
        EXPECT_EQ(got[i].y, want[i][1]) << "vertex " << i;
        EXPECT_EQ(got[i].z, want[i][2]) << "vertex " << i;
    }
}

void ExpectFaces(const std::vector<FaceDef>& got, const std::vector<Corners>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t j = 0; j < want.size(); j++) {
        EXPECT_EQ(got[j].a, want[j][0]) << "face " << j;
        EXPECT_EQ(got[j].b, want[j][1]) << "face " << j;
        EXPECT_EQ(got[j].c, want[j][2]) << "face " << j;
    }
}

template <typename Record>
std::string Bytes(const std::vector<Record>& records) {
    // Takes the whole record, including fields the reader does not set, such as the projected sx
    // and sy of a vertex. Two readings in a row leave those alone, so they match.
    return std::string(reinterpret_cast<const char*>(records.data()),
                       records.size() * sizeof(Record));
}

// Compares status, log, counts, menu items, cursor state and records, so a switch that changes
// nothing visible in the model but moves the reader's cursor still fails. For two refused readings
// the record vectors are empty and the other fields decide.
void ExpectSame(const Reading& a, const Reading& b) {
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.log, b.log);
    EXPECT_EQ(a.model.vertexCount, b.model.vertexCount);
    EXPECT_EQ(a.model.faceCount, b.model.faceCount);
    // These compare the table pointers, not the contents; the records are compared further down.
    EXPECT_EQ(a.model.vertexTable, b.model.vertexTable);
    EXPECT_EQ(a.model.faceTable, b.model.faceTable);
    EXPECT_EQ(a.model.wireframe, b.model.wireframe);
    EXPECT_EQ(a.save.enabled, b.save.enabled);
    EXPECT_EQ(a.wireframe.enabled, b.wireframe.enabled);
    EXPECT_EQ(a.wireframe.marked, b.wireframe.marked);
    EXPECT_EQ(a.declared.vertices, b.declared.vertices);
    EXPECT_EQ(a.declared.faces, b.declared.faces);
    EXPECT_EQ(a.declared.fileSize, b.declared.fileSize);
    EXPECT_EQ(a.reader.pos, b.reader.pos);
    EXPECT_EQ(a.reader.endPos, b.reader.endPos);
    EXPECT_EQ(a.reader.fileSize, b.reader.fileSize);
    EXPECT_EQ(a.reader.maxCoord, b.reader.maxCoord);
    EXPECT_EQ(a.reader.vertexCount, b.reader.vertexCount);
    // Byte for byte, so that a negative zero turned positive shows.
    EXPECT_EQ(Bytes(a.vertices), Bytes(b.vertices));
    EXPECT_EQ(Bytes(a.faces), Bytes(b.faces));
}

// A file that holds one mesh reads the same with "All objects" on, whatever its layout or
// fate; so does a model already centred on every axis with "Center model" on.
TEST(ReaderOptions, OneMeshFilesReadTheSameWithTheSwitches) {
    struct Case {
        const char* name;
        std::string text;
        bool centred;  // the middle of its extent is 0 on every axis
    } cases[] = {
        {"exporter layout",
         "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\nTri-mesh, Vertices: 3     Faces: 1\n"
         "Vertex list:\nVertex 0:  X: -2.0     Y: 0.5     Z: 1.0\n"
         "Vertex 1:  X: 4.0     Y: -1.0     Z: 0.0\nVertex 2:  X: 0.0     Y: 3.0     Z: -0.5\n"
         "Face list:\nFace 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\nSmoothing:  1\n",
         false},
        {"glued values and no header line",
         "Vertices:2     Faces:1\nVertex 0: X:-2.5 Y:1 Z:0\nVertex 1: X:5 Y:0 Z:-1\n"
         "Face list:\nFace 0: A:1 B:0 C:1 AB:1\n",
         false},
        {"crlf and page lines",
         "Named object: \"City\"\r\nTri-mesh, Vertices: 2     Faces: 1\r\nPage 1\r\n"
         "Vertex list:\r\nVertex 0:  X: 8     Y: -0     Z: 2\r\nPage 2\r\n"
         "Vertex 1:  X: -8     Y: 0     Z: -2\r\nFace list:\r\n"
         "Face 0:    A:0 B:1 C:1 AB:1 BC:1 CA:1\r\nSmoothing:  1, 10\r\n",
         true},
        {"no face list",
         "Tri-mesh, Vertices: 2     Faces: 5\nVertex 0:  X: 1  Y: 2  Z: -3\n"
         "Vertex 1:  X: -1  Y: -2  Z: 3\n",
         true},
        {"negative zeros",
         "Vertices: 2     Faces: 0\nVertex 0: X: 1 Y: -0 Z: 2\nVertex 1: X: -1 Y: -0 Z: -2\n",
         true},
        {"all zero",
         "Vertices: 2     Faces: 0\nVertex 0: X: 0 Y: 0 Z: 0\nVertex 1: X: -0 Y: 0 Z: 0\n", true},
        {"no vertices but a face list", "Vertices: 0     Faces: 0\nVertex list:\nFace list:\n",
         true},
        {"negative counts", "Vertices: -4     Faces: -1\n", true},
        {"count token over lines",
         "Vertices: 2\nFaces: 1\nVertex list:\nVertex 0: X: 1 Y: 0 Z: 0\n"
         "Vertex 1: X: 0 Y: 0.5 Z: 0\nFace list:\nFace 0:  A:1 B:1 C:0 \n",
         false},
        {"too large", "Vertices: 3001     Faces: 2\nVertex list:\n", true},
        {"cut short", "Vertices: 2     Faces: 0\nVertex 0: X: 1 Y: 1 Z: 1\nVertex 1: X: 2", false},
        {"no vertices keyword", "Tri-mesh, Faces: 1\n", true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reading with both switches off is the reference for the comparisons below.
        const Reading plain = Read(c.text, {});
        {
            SCOPED_TRACE("All objects");
            ExpectSame(plain, Read(c.text, {.allObjects = true}));
        }
        // A model off the origin would be moved by the switch and could not match. The negative
        // zeros are the delicate case: -0 minus a middle of -0 gives +0, which equals -0 as a
        // float but differs in its bytes.
        if (c.centred) {
            SCOPED_TRACE("Center model");
            ExpectSame(plain, Read(c.text, {.center = true}));
            SCOPED_TRACE("both");
            ExpectSame(plain, Read(c.text, {.allObjects = true, .center = true}));
        }
    }
}

// The three meshes follow one another in the tables; each mesh's corners are moved past
// the vertices before it, and the whole model is scaled once.
TEST(ReaderOptions, AllObjectsReadsEveryMesh) {
    // Every coordinate divided by 8, the absolute x of the second Dots vertex: Box's 4 becomes 0.5
    // and Roof's -6 becomes -0.75. Scaling each mesh by its own largest value would give Box a 1
    // instead.
    const std::vector<Coord> all = {{0, 0.5f, 0},
                                    {-0.25f, 0, 0.375f},
                                    {-0.5f, 0, -0.125f},  // Box
                                    {-0.125f, 0.125f, 0.125f},
                                    {-1, 0.25f, 0},  // Dots
                                    {-0.75f, 0, 0},
                                    {-0.375f, 0.25f, 0.25f},
                                    {-0.625f, 0.5f, 0.375f}};  // Roof
    struct Case {
        const char* name;
        std::vector<Mesh> meshes;
        status_t status;
        // The number of faces stored, which can be less than the headers promise: with lists
        // missing from the first mesh, 1 + 0 + 2 declared faces leave 2. When no list exists at
        // all it is the declared sum, 3.
        int32 faceCount;
        // Corners after the shift: Roof follows 3 + 2 = 5 vertices, so its {0, 1, 2} becomes {5,
        // 6, 7}, and the face of Dots, behind 3, becomes {3, 4, 4}.
        std::vector<Corners> faces;
        std::string log;  // after the Size line
    } cases[] = {
        {"faces in the first and the last",
         {Box(), Dots(), Roof()},
         B_OK,
         3,
         {{0, 1, 2}, {5, 6, 7}, {7, 6, 5}},
         Header(3, 1) + Header(2, 0) + Header(3, 2)},
        // The first mesh's search for its face list must not take the next mesh's
        // "Vertex list".
        {"faces in the last only",
         {Box(false), Dots(), Roof()},
         B_OK,
         2,
         {{5, 6, 7}, {7, 6, 5}},
         Header(3, 1) + Header(2, 0) + Header(3, 2)},
        {"faces in the middle only",
         {Box(false), Dots(true), Roof(false)},
         B_OK,
         1,
         {{3, 4, 4}},
         Header(3, 1) + Header(2, 1) + Header(3, 2)},
        // No table written: the count is the headers' sum, as one mesh gives its header's.
        {"faces in none",
         {Box(false), Dots(), Roof(false)},
         NO_WIREFRAME_DATA,
         3,
         {},
         Header(3, 1) + Header(2, 0) + Header(3, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Scene(c.meshes);
        const Reading r = Read(text, {.allObjects = true});
        ASSERT_EQ(r.status, c.status) << r.log;
        EXPECT_EQ(r.log, "Size: " + std::to_string(text.size()) + "\n" + c.log);
        EXPECT_EQ(r.model.vertexCount, 8);
        EXPECT_EQ(r.model.faceCount, c.faceCount);
        EXPECT_EQ(r.model.vertexTable, vertices);
        EXPECT_EQ(r.model.faceTable, facedefs);
        // One mesh with a face list is enough for wireframe; it is off when none of the three has
        // one.
        EXPECT_EQ(r.model.wireframe, c.status == B_OK);
        EXPECT_EQ(r.wireframe.enabled, c.status == B_OK);
        EXPECT_EQ(r.wireframe.marked, c.status == B_OK);
        EXPECT_TRUE(r.save.enabled);
        EXPECT_EQ(r.reader.maxCoord, 8.0f);
        EXPECT_EQ(r.reader.vertexCount, 8);
        ExpectCoords(r.vertices, all);
        ExpectFaces(r.faces, c.faces);
    }
    // Without the switch only the first mesh, scaled by its own largest coordinate.
    const Reading first = Read(Scene({Box(), Dots(), Roof()}), {});
    // Box alone has 4 as its largest coordinate, so its y of 4 becomes 1 here and not the 0.5 of
    // the whole scene.
    ASSERT_EQ(first.status, B_OK);
    EXPECT_EQ(first.model.vertexCount, 3);
    EXPECT_EQ(first.model.faceCount, 1);
    ExpectCoords(first.vertices, {{0, 1, 0}, {-0.5f, 0, 0.75f}, {-1, 0, -0.25f}});
    ExpectFaces(first.faces, {{0, 1, 2}});
}

TEST(ReaderOptions, CenterModelMovesTheMiddleToZero) {
    const std::string box = Text(Box());
    const std::string scene = Scene({Box(), Dots(), Roof()});
    // x from 2^127 to 2^127 + 2^126: their sum is beyond a float, not beyond a double.
    const std::string far =
        "Vertices: 2     Faces: 0\nVertex 0: X: 1.7014118346046923e38 Y: 0 Z: -7\n"
        "Vertex 1: X: 2.5521177519070385e38 Y: 0 Z: -5\n";
    // The far model has z -7 and -5, middle -6, so they become -1 and 1. Half its x extent is
    // 2^125, and 1 divided by that is 2^-125, still a normal float.
    const float tiny = std::ldexp(1.0f, -125);
    // The scene's middle is (-4, 2, 1), the box's alone (-2, 2, 1).
    struct Case {
        const char* name;
        std::string text;
        ReaderOptions options;
        // Measured after the move: the box's x runs from -4 to 0, so once centred its largest
        // coordinate is 2 and not 4.
        float maxCoord;
        // Moved first, then scaled: the box's (0, 4, 0) less (-2, 2, 1) is (2, 2, -1), and divided
        // by 2 it is (1, 1, -0.5).
        std::vector<Coord> coords;
    } cases[] = {
        {"one mesh off the origin",
         box,
         {.center = true},
         2.0f,
         {{1, 1, -0.5f}, {0, -1, 1}, {-1, -1, -1}}},
        {"far off the origin",
         far,
         {.center = true},
         std::ldexp(1.0f, 125),
         {{-1, 0, -tiny}, {1, 0, tiny}}},
        {"every mesh, centred as one model",
         scene,
         {.allObjects = true, .center = true},
         4.0f,
         {{1, 0.5f, -0.25f},
          {0.5f, -0.5f, 0.5f},
          {0, -0.5f, -0.5f},
          {0.75f, -0.25f, 0},
          {-1, 0, -0.25f},
          {-0.5f, -0.5f, -0.25f},
          {0.25f, 0, 0.25f},
          {-0.25f, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading r = Read(c.text, c.options);
        // The far model has no face list and ends with NO_WIREFRAME_DATA, the other two with B_OK;
        // centring applies to both outcomes.
        ASSERT_TRUE(r.status == B_OK || r.status == NO_WIREFRAME_DATA) << r.status;
        EXPECT_EQ(r.reader.maxCoord, c.maxCoord);
        ExpectCoords(r.vertices, c.coords);
    }
}

// Refusals of a file of several meshes keep the model that was there, as for one mesh.
TEST(ReaderOptions, EveryMeshMustBeWholeAndTheTotalsFit) {
    // Gives a header without any vertex line. The totals must be refused as too large and not as
    // malformed, so the reader has to add up the headers before it misses the vertices.
    auto header = [](int32 v, int32 f) {
        return "Tri-mesh, Vertices: " + std::to_string(v) + "     Faces: " + std::to_string(f) +
               "\nVertex list:\n";
    };
    Mesh shortOfVertices = Dots();
    // Vertex 2 is missing here but present in the Roof that follows, so the reader must not fill
    // the gap from the next mesh. The same holds for Face 1 in the mesh below.
    shortOfVertices.declaredVertices = 3;
    Mesh shortOfFaces = Dots(true);
    shortOfFaces.declaredFaces = 2;
    Mesh infinite = Roof();
    infinite.vertices[1][2] = "inf";
    struct Case {
        const char* name;
        std::string text;
        status_t status;
        // No mesh is too large alone: 2000 + 1001 vertices make 3001, and 2500 + 2000 + 501 faces
        // make 5001, each one over its limit.
        LoadCounts declared = {};  // for MODEL_TOO_LARGE: the totals
    } cases[] = {
        {"vertices over in total", header(2000, 0) + header(1001, 1), MODEL_TOO_LARGE, {3001, 1}},
        {"faces over in total",
         header(1, 2500) + header(2, 2000) + header(1, 501),
         MODEL_TOO_LARGE,
         {4, 5001}},
        {"a middle mesh short of vertices", Scene({Box(), shortOfVertices, Roof()}),
         MALFORMED_FILE},
        {"a middle mesh short of faces", Scene({Box(), shortOfFaces, Roof()}), MALFORMED_FILE},
        {"the last mesh cut in a vertex",
         Scene({Box(), Dots()}) + header(2, 0) + "Vertex 0:  X: 1     Y: 1     Z: 1\nVertex 1:  X:",
         MALFORMED_FILE},
        {"a coordinate not finite in the last mesh", Scene({Box(), Dots(), infinite}),
         MALFORMED_FILE},
        {"a later mesh without its face count",
         Scene({Box()}) + "Tri-mesh, Vertices: 1\n" + "Vertex 0:  X: 1     Y: 1     Z: 1\n",
         MALFORMED_FILE},
    };
    const std::string previous = Scene({Roof()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, so that the tables start from the same known model of 3
        // vertices and 2 faces.
        const Reading before = Read(previous, {});
        ASSERT_EQ(before.status, B_OK);
        Reading r;
        // Plays the caller that still shows the previous model: its fields go in before the
        // refused reading, and the checks below look for them afterwards.
        r.model = before.model;
        r.wireframe = before.wireframe;
        // Set beforehand so that finding it off proves the refusal switched it off.
        r.save.enabled = true;
        // The whole tables are kept, not just the 3 and 2 records in use, so that meshes read
        // before the refusal leave no trace in the higher records either.
        const std::vector<Vertex> tableBefore(vertices, vertices + MAX_VERTICES);
        const std::vector<FaceDef> facesBefore(facedefs, facedefs + MAX_FACES);
        r.status = r.Take(ReadModelBytes(c.text.data(), static_cast<off_t>(c.text.size()),
                                         {.allObjects = true}, nullptr));
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.save.enabled);
        EXPECT_TRUE(r.wireframe.enabled);
        EXPECT_EQ(r.model.vertexCount, 3);
        EXPECT_EQ(r.model.faceCount, 2);
        EXPECT_EQ(std::memcmp(tableBefore.data(), vertices, sizeof vertices), 0);
        EXPECT_EQ(std::memcmp(facesBefore.data(), facedefs, sizeof facedefs), 0);
        if (c.status == MODEL_TOO_LARGE) {
            EXPECT_EQ(r.declared.vertices, c.declared.vertices);
            EXPECT_EQ(r.declared.faces, c.declared.faces);
            EXPECT_EQ(LoadAlert(r.status, r.declared).text,
                      "This model has " + std::to_string(c.declared.vertices) + " vertices and " +
                          std::to_string(c.declared.faces) +
                          " faces.\nKvarnel holds at most 3000 vertices and 5000 faces.");
        }
    }
}

// Meshes that fill the tables exactly between them are read whole.
TEST(ReaderOptions, TotalsAtTheLimitsFit) {
    std::string text;
    for (int k = 0; k < 2; k++) {
        text += "Tri-mesh, Vertices: 1500     Faces: 2500\nVertex list:\n";
        // The second mesh continues the x values at 1500, so x runs from 0 to 2999 over the model
        // and equals the vertex's place in the table.
        for (int i = 0; i < 1500; i++)
            text += "Vertex " + std::to_string(i) + ":  X: " + std::to_string(i + 1500 * k) +
                    "     Y: 1     Z: -2\n";
        text += "Face list:\n";
        for (int j = 0; j < 2500; j++)
            text += "Face " + std::to_string(j) + ":    A:" + std::to_string(j % 1500) +
                    " B:1 C:2 AB:1\n";
    }
    const Reading r = Read(text, {.allObjects = true});
    ASSERT_EQ(r.status, B_OK);
    EXPECT_EQ(r.model.vertexCount, MAX_VERTICES);
    EXPECT_EQ(r.model.faceCount, MAX_FACES);
    EXPECT_EQ(r.vertices[2999].x, 1.0f);
    // Vertex 0 of the second mesh: its x of 1500 is divided by 2999, the largest coordinate of
    // both meshes together.
    EXPECT_EQ(r.vertices[1500].x, 1500.0f / 2999.0f);
    // The first face of the second mesh, written with A:0 and moved past the 1500 vertices of the
    // first.
    EXPECT_EQ(r.faces[2500].a, 1500);
    // The last face is number 2499 in its own mesh, where A is 2499 % 1500 = 999, so 2499 after
    // the shift.
    EXPECT_EQ(r.faces[4999].a, 2499 % 1500 + 1500);
    EXPECT_EQ(r.faces[4999].c, 1502);
}

}  // namespace
