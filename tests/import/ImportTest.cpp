// The importer as the program runs it: a child process of its own on real files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <thread>

#include "geometry/MeshImport.h"
#include "tests/geometry/TestFiles.h"
#include "tests/import/MeshFiles.h"

namespace {

using Point = std::array<float, 3>;

// Takes three floats at a time. Testing i + 2 rather than subtracting from size() keeps an empty
// list from wrapping round, and one or two floats left over at the end are dropped.
std::vector<Point> Points(const std::vector<float>& positions) {
    std::vector<Point> points;
    for (size_t i = 0; i + 2 < positions.size(); i += 3)
        points.push_back({positions[i], positions[i + 1], positions[i + 2]});
    return points;
}

// Scales first and then shifts along x only, so with scale 2 and dx 10 the corner (1, -1, -1)
// becomes (12, -2, -2). The glTF scene composes its nodes in the same order: the child's scale,
// then the root's translation.
std::vector<Point> Moved(float scale, float dx) {
    std::vector<Point> points = Points(mesh_files::kCorners);
    for (Point& p : points)
        p = {p[0] * scale + dx, p[1] * scale, p[2] * scale};
    return points;
}

// Takes its argument by value, so the caller's order stays as it was. Points compare by x, then y,
// then z.
std::vector<Point> Sorted(std::vector<Point> points) {
    std::sort(points.begin(), points.end());
    return points;
}

// The triangles as sets of corner positions, so that they compare whatever the numbering.
std::vector<std::array<Point, 3>> Triangles(const Mesh& mesh) {
    // The indices are looked up below without a bounds check, so the mesh must name only vertices
    // it has.
    const std::vector<Point> points = Points(mesh.positions);
    std::vector<std::array<Point, 3>> triangles;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<Point, 3> corners = {points[mesh.indices[t]], points[mesh.indices[t + 1]],
                                        points[mesh.indices[t + 2]]};
        // Puts the three corners in one order wherever the triangle starts. This also drops the
        // winding: 0 3 2 and 0 2 3 compare equal here.
        std::sort(corners.begin(), corners.end());
        triangles.push_back(corners);
    }
    // Makes the order of the faces irrelevant, while a missing or doubled triangle still shows,
    // since the list keeps its length.
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

// Points the reader at the real importer before each test. The program is set by a free function
// rather than on a MeshImport, so a path set in one test would still hold in the next if TearDown
// did not reset it.
class ImportTest : public testing::Test {
protected:
    void SetUp() override { SetImporterProgram(KVARNEL_IMPORTER); }
    // gtest runs this after a failed ASSERT as well, so a path set by FakeImporter does not
    // outlast its test.
    void TearDown() override { SetImporterProgram(""); }

    std::string Fixture(const std::string& name) {
        return std::string(KVARNEL_TEST_DIR) + "/files/" + name;
    }

    // A stand-in importer: a shell script doing what body says.
    std::string FakeImporter(const std::string& body) {
        // The #! line has to come first for the system to hand the file to the shell. Calling this
        // again in the same test replaces the earlier script.
        const std::string path = dir.Write("fake-importer", "#!/bin/sh\n" + body + "\n");
        // The script is started as a program of its own, which needs the execute bit.
        chmod(path.c_str(), 0755);
        // Takes the place of the path set in SetUp, so it has to be called before Read.
        SetImporterProgram(path);
        return path;
    }

    // gtest builds a new fixture object for each test, so tests do not share a directory and may
    // use the same file names.
    TempDir dir;
};

// One way of storing the cube, with what reading it should give. The file is not made when the
// table is built but when its test runs, as only then is there a directory to write to.
struct CubeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the
    // directory as an argument.
    std::string (*make)(const TempDir&, ImportTest*);  // the file's path
    // Passed to Moved as they stand: 2 and 10 put a corner's x of -1 at 8 and of 1 at 12.
    float scale, dx;                                   // where the cube's corners go
    // False where the numbering may come out differently. An STL file, for one, has no numbered
    // corners, and its first facet here already starts with corners 0, 3, 2.
    bool fileOrder;                                    // the corners in the file's order
};

// TEST_P needs the parameter interface beside the fixture; deriving from ImportTest brings in the
// importer's path and the temporary directory.
class CubeFormats : public ImportTest, public testing::WithParamInterface<CubeCase> {};

// The table's lambdas lie outside the class and so call this function. Inside a test body the
// member of the same name hides it.
std::string Fixture(const std::string& name) {
    return std::string(KVARNEL_TEST_DIR) + "/files/" + name;
}

// Opened as binary so that the bytes come through unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string FixtureText(const std::string& name) {
    std::ifstream in(Fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A new format needs only a row here. Its name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores. The capitals of Cube.PLY also put the case
// of the extension to the test.
const CubeCase kCubes[] = {
    {"obj", [](const TempDir&, ImportTest*) { return Fixture("cube.obj"); }, 1, 0, true},
    {"stl_ascii_per_corner", [](const TempDir&, ImportTest*) { return Fixture("cube.stl"); }, 1, 0,
     false},
    {"stl_binary_per_corner",
     [](const TempDir& d, ImportTest*) { return d.Write("cube.stl", mesh_files::BinaryStl()); }, 1,
     0, false},
    {"obj_utf16_big_endian",
     [](const TempDir& d, ImportTest*) {
         // The fixture is plain ASCII, so widening each character to two bytes is all the
         // conversion it needs.
         return d.Write("cube.obj", mesh_files::Utf16(FixtureText("cube.obj"), true));
     },
     1, 0, true},
    {"ply_ascii", [](const TempDir&, ImportTest*) { return Fixture("cube.ply"); }, 1, 0, true},
    {"ply_binary",
     [](const TempDir& d, ImportTest*) { return d.Write("Cube.PLY", mesh_files::BinaryPly()); }, 1,
     0, true},
    {"ply_binary_big_endian",
     [](const TempDir& d, ImportTest*) {
         return d.Write("big.ply", mesh_files::BinaryPly(mesh_files::kCorners, true));
     },
     1, 0, true},
    {"off", [](const TempDir&, ImportTest*) { return Fixture("cube.off"); }, 1, 0, true},
    {"collada_node_translated", [](const TempDir&, ImportTest*) { return Fixture("cube.dae"); }, 1,
     10, false},
    {"collada_utf16_little_endian",
     [](const TempDir& d, ImportTest*) {
         return d.Write("cube.dae", mesh_files::Utf16(FixtureText("cube.dae"), false));
     },
     1, 10, false},
    {"gltf_with_buffer_file_and_node_transforms",
     [](const TempDir& d, ImportTest*) {
         // The JSON names the buffer by a relative uri, so cube.bin has to lie in the same
         // directory as cube.gltf. Only the path of the .gltf is handed to the reader.
         d.Write("cube.bin", mesh_files::GltfBuffer());
         return d.Write("cube.gltf", mesh_files::GltfJson("cube.bin"));
     },
     2, 10, true},
    {"glb_with_node_transforms",
     [](const TempDir& d, ImportTest*) { return d.Write("cube.glb", mesh_files::Glb()); }, 2, 10,
     true},
    {"3ds",
     [](const TempDir& d, ImportTest*) { return d.Write("cube.3ds", mesh_files::ThreeDs()); }, 1, 0,
     false},
};

// Checks the positions first and then the faces by position. Comparing whole lists checks the
// count too: the 36 corners of the binary STL must have come down to 8.
TEST_P(CubeFormats, GiveTheCubeWeldedInWorldSpace) {
    const CubeCase& c = GetParam();
    MeshImport import;
    const MeshImportResult result = import.Read(c.make(dir, this).c_str());
    // Stops here on a refusal, as there is then no mesh worth comparing.
    ASSERT_TRUE(result.ok) << result.reason;
    const std::vector<Point> expected = Moved(c.scale, c.dx);
    // The floats are compared exactly. That works because the corners are 1 and -1, and scaling by
    // 2 and adding 10 give whole numbers, which a float holds without rounding.
    if (c.fileOrder)
        EXPECT_EQ(Points(result.mesh.positions), expected);
    else
        EXPECT_EQ(Sorted(Points(result.mesh.positions)), Sorted(expected));
    // Built with the cube's own numbering, which may differ from the importer's. Triangles
    // replaces the indices by positions, so the two can still be compared.
    Mesh cube;
    cube.indices = mesh_files::kTriangles;
    for (const Point& p : expected)
        cube.positions.insert(cube.positions.end(), p.begin(), p.end());
    EXPECT_EQ(Triangles(result.mesh), Triangles(cube));
}

// Gives names such as Formats/CubeFormats.GiveTheCubeWeldedInWorldSpace/obj instead of running
// numbers, so a single format can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Formats, CubeFormats, testing::ValuesIn(kCubes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, PointCloudGivesWeldedPointsWithoutFaces) {
    MeshImport import;
    const MeshImportResult result = import.Read(Fixture("cloud.ply").c_str());
    ASSERT_TRUE(result.ok) << result.reason;
    // Twelve floats are four points, in this order. A doubled point left in would make the list
    // longer and fail.
    EXPECT_EQ(result.mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}));
    EXPECT_TRUE(result.mesh.indices.empty());
}

// The third line repeats the first, so three vertices weld to two and six floats remain.
TEST_F(ImportTest, ObjVerticesWithoutFacesArePoints) {
    MeshImport import;
    const MeshImportResult result =
        import.Read(dir.Write("p.obj", "v 1 2 3\nv 4 5 6\nv 1 2 3\n").c_str());
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.mesh.positions, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(result.mesh.indices.empty());
}

// Each line is a file of its own with one vertex and no face. 1e39 fits a double but not a float,
// whose largest value is about 3.4e38, while 1e400 is past both; the two must give the same
// reason.
TEST_F(ImportTest, ObjNumbersInEveryFormThatReadsAsOne) {
    const struct {
        const char* line;
        // Left empty in the rows that are refused, where it is not looked at.
        std::vector<float> position;
        const char* reason;  // or null: read
    } cases[] = {
        {"v +1 +2. +3.0", {1, 2, 3}, nullptr},
        {"v -.5 .25 2.e1", {-0.5f, 0.25f, 20}, nullptr},
        {"v 1E2 -3.1e-2 +1e+2", {100, -0.031f, 100}, nullptr},
        // Too small for a float is 0 to it, in a double's range and past it.
        {"v 1e-50 -2.5e-60 1e-400", {0, 0, 0}, nullptr},
        {"v 0 1e39 0", {}, "a vertex coordinate is not a finite number on line 1"},
        {"v 0 0 -1e400", {}, "a vertex coordinate is not a finite number on line 1"},
        {"v +-1 0 0", {}, "a vertex coordinate does not read as a number on line 1"},
        {"v 0 + 0", {}, "a vertex coordinate does not read as a number on line 1"},
        {"v 0 0 3.1+e2", {}, "a vertex coordinate does not read as a number on line 1"},
    };
    for (const auto& c : cases) {
        MeshImport import;
        const MeshImportResult result =
            import.Read(dir.Write("n.obj", std::string(c.line) + "\n").c_str());
        if (!c.reason) {
            // A failure here leaves the whole loop, so the rows after it are not run; the EXPECTs
            // let the loop go on.
            ASSERT_TRUE(result.ok) << c.line << ": " << result.reason;
            // A tiny negative number may read as -0, which compares equal to the 0 in the table.
            EXPECT_EQ(result.mesh.positions, c.position) << c.line;
        } else {
            EXPECT_FALSE(result.ok) << c.line;
            EXPECT_EQ(result.reason, c.reason) << c.line;
        }
    }
}

// Negative indices count back from the latest vertex, so after three vertices -3 -2 -1 are 0 1 2.
// A quad is split from its first corner: 1 2 3 4 gives 0 1 2 and 0 2 3.
TEST_F(ImportTest, ObjCornersInEveryFormAndRelativeIndices) {
    const struct {
        const char* name;
        const char* text;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"slashes", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2//1 3/1\n", {0, 1, 2}},
        {"relative", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", {0, 1, 2}},
        {"quad as a fan", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", {0, 1, 2, 0, 2, 3}},
        {"crlf, comments, tabs, w and other lines",
         "# c\r\n\r\nmtllib m.mtl\r\no a\r\nv\t0 0 0 1\r\nv 1 0 0\r\nv 0 1 0\r\n"
         "usemtl x\r\ns off\r\nf\t1 2 3\r\nl 1 2\r\n",
         {0, 1, 2}},
    };
    for (const auto& c : cases) {
        MeshImport import;
        const MeshImportResult result = import.Read(dir.Write("m.obj", c.text).c_str());
        ASSERT_TRUE(result.ok) << c.name << ": " << result.reason;
        EXPECT_EQ(result.mesh.indices, c.indices) << c.name;
        // Six indices mean the quad, with 4 vertices and 12 floats; the other rows have 3 vertices
        // and 9 floats.
        EXPECT_EQ(result.mesh.positions.size(), 3 * (c.indices.size() > 3 ? 4u : 3u)) << c.name;
    }
}

TEST_F(ImportTest, RefusesFilesWithAReason) {
    std::vector<float> nan = mesh_files::kCorners;
    // Float 4 is the y of the second corner, so the bad value is not at the very start of the
    // data.
    nan[4] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> infinite = mesh_files::kCorners;
    infinite[0] = -std::numeric_limits<float>::infinity();
    // A directory whose name ends in .obj, so that its extension gives no ground for refusing it
    // and the reading itself has to fail.
    mkdir(dir.File("folder.obj").c_str(), 0755);
    // The whole table is written to disk before the loop starts, so the file names must differ.
    // The row of bytes gives its length, 9, because it holds zero bytes, at which a C string would
    // end. In ahead.obj the face names vertices that only come after it, which is refused as well.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.Write("nan.ply", mesh_files::BinaryPly(nan)), "not a finite number"},
        {dir.Write("inf.stl", mesh_files::BinaryStl(infinite)), "not a finite number"},
        {dir.Write("text.ply", "v 1 2 3\n"), "its content is not that of a PLY file"},
        {dir.Write("bytes.obj", std::string("\x7f"
                                            "ELF\2\1\1\0\0",
                                            9)),
         "its content is not that of a Wavefront OBJ file"},
        {dir.Write("empty.glb", ""), "the file is empty"},
        {dir.File("missing.off"), "No such file or directory"},
        {dir.File("folder.obj"), "Is a directory"},
        {dir.Write("far.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n"), "names a vertex"},
        {dir.Write("ahead.obj", "v 0 0 0\nf 1 2 3\nv 1 0 0\nv 0 1 0\n"), "on line 2"},
        {dir.Write("nan.obj", "v 0 0 0\nv nan 0 0\n"), "not a finite number on line 2"},
        {dir.Write("word.obj", "v 0 zero 0\n"), "does not read as a number on line 1"},
        {dir.Write("model.asc", "Tri-mesh, Vertices: 1"), "does not end with the extension"},
    };
    for (const auto& c : cases) {
        MeshImport import;
        const MeshImportResult result = import.Read(c.path.c_str());
        EXPECT_FALSE(result.ok) << c.path;
        // Looks for the text anywhere in the reason, as the rows hold only the part that matters.
        EXPECT_NE(result.reason.find(c.reason), std::string::npos)
            << c.path << ": " << result.reason;
    }
}

TEST_F(ImportTest, ADamagedPlyIsRefused) {
    // Assimp's PLY reader of this version reads past the end of a file cut short, and
    // crashes, and spins on headers it cannot read until its time runs out; PLY files are
    // read by the importer's own reader.
    const std::string whole = mesh_files::BinaryPly();
    // Where the face data starts: the file ends with 12 faces of 13 bytes, one for the length and
    // three four-byte indices.
    const size_t faces = whole.size() - 12 * 13;
    std::string far = whole;
    // Skips the length byte and sets the lowest byte of a little-endian index that was 0. The
    // vertices are 0 to 7, so 8 is the first number past them.
    far[faces + 1] = 8;  // the first face's first corner
    std::string many = whole;
    // Swaps 15 characters for 15, so only the count changes: the header promises 99 faces and the
    // data holds 12.
    many.replace(many.find("element face 12"), 15, "element face 99");
    std::string badType = whole;
    badType.replace(badType.find("property float y"), 16, "property flaot y");
    const std::string ascii =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\n";
    const std::string faced =
        ascii + "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const std::string big = mesh_files::BinaryPly(mesh_files::kCorners, true);
    // The first row keeps 20 bytes of data, and a vertex takes 13 (three floats and a colour
    // byte), so the cut falls inside the second vertex. In the strip row -2 is refused: -1 parts
    // two strips, but no other negative number is allowed.
    const struct {
        std::string content;
        const char* reason;
    } cases[] = {
        {whole.substr(0, whole.find("end_header\n") + 11 + 20),
         "the PLY file ends before its data does"},
        {whole.substr(0, whole.size() - 1), "the PLY file ends before its data does"},
        {many, "the PLY file ends before its data does"},
        {far, "the PLY file has a face naming a vertex it does not have"},
        {badType, "the PLY file has a damaged header on line 6"},
        {whole.substr(0, whole.find("end_header")), "the PLY file has no end_header line"},
        {ascii + "End_header\n0 0 0\n1 0 0\n0 1 0\n", "the PLY file has no end_header line"},
        {ascii + "element face 1\nproperty list uchar int vertex_indicesend_header\n0 0 0\n",
         "the PLY file has no end_header line"},
        {ascii + "element face many\nend_header\n", "the PLY file has a damaged header on line 7"},
        {ascii + "property list float int vertex_indices\nend_header\n",
         "the PLY file has a damaged header on line 7"},
        {faced + "0 0 0\n1 0 zero\n0 1 0\n3 0 1 2\n",
         "the PLY file has a value that does not read as a number on line 11"},
        {faced + "0 0 0\n1 0\n0 1 0\n3 0 1 2\n",
         "the PLY file has fewer values than its header names on line 11"},
        {faced + "0 0 0\n1 0 0\n", "the PLY file ends before its data does"},
        {faced + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         "the PLY file has a face naming a vertex it does not have on line 13"},
        {faced + "0 0 0\n1 0 0\n0 1 0\n2.5 0 1 2\n",
         "the PLY file has a list whose length is not a whole number on line 13"},
        {faced + "0 0 0\n1 0 1e39\n0 1 0\n3 0 1 2\n",
         "the PLY file has a vertex coordinate that is not a finite number"},
        {big.substr(0, big.size() - 1), "the PLY file ends before its data does"},
        {std::string(whole).replace(whole.find("binary_little_endian"), 20, "binary_little_endiaN"),
         "the PLY file has a format other than ascii, binary_little_endian and binary_big_endian"},
        {"ply\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
         "end_header\n0 0 0\n",
         "the PLY file has no format line"},
        {ascii + "element tristrips 1\nproperty list int int vertex_indices\nend_header\n"
                 "0 0 0\n1 0 0\n0 1 0\n4 0 1 -2 2\n",
         "the PLY file has a face naming a vertex it does not have on line 13"},
    };
    for (const auto& c : cases) {
        MeshImport import;
        const MeshImportResult result = import.Read(dir.Write("bad.ply", c.content).c_str());
        EXPECT_FALSE(result.ok);
        // The whole reason is compared, line number included, so rewording a message in the
        // importer means changing it here.
        EXPECT_EQ(result.reason, c.reason);
    }
}

// Vertices with a fourth coordinate are divided by it: 2 4 6 2 gives 1 2 3, and 1 1 1 0.5 gives 2
// 2 2. With a dimension of two, z is 0. Faces of one or two corners give no triangle and are not
// an error.
TEST_F(ImportTest, OffFilesAsWrittenAndDamaged) {
    const struct {
        const char* name;
        const char* text;
        std::vector<float> positions;
        std::vector<uint32_t> indices;
        // Where it is set, positions and indices stay empty and are not compared.
        const char* reason;  // or null: read
    } cases[] = {
        {"counts on the keyword's line, comments, colours and a quad",
         "OFF 4 1 0 # a square\n"
         "0 0 0 255 0 0\n\n# its corners\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3 0.5 0.5 0.5\n",
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
         {0, 1, 2, 0, 2, 3},
         nullptr},
        {"normals and colours named, a line and a point left out",
         "CNOFF\n3 3 0\n"
         "0 0 0 0 0 1 1 1 1\n1 0 0 0 0 1 1 1 1\n0 1 0 0 0 1 1 1 1\n3 0 1 2\n2 0 1\n1 2\n",
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         {0, 1, 2},
         nullptr},
        {"homogeneous", "4OFF\n2 0 0\n2 4 6 2\n1 1 1 0.5\n", {1, 2, 3, 2, 2, 2}, {}, nullptr},
        {"a dimension of two", "nOFF\n2\n2 0 0\n1 2\n3 4\n", {1, 2, 0, 3, 4, 0}, {}, nullptr},
        {"more vertices than the file holds",
         "OFF\n300000000 1 0\n0 0 0\n",
         {},
         {},
         "the OFF file ends before its data does"},
        {"fewer faces than it says",
         "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         {},
         {},
         "the OFF file ends before its data does"},
        {"a face past the vertices",
         "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         {},
         {},
         "the OFF file has a face naming a vertex it does not have on line 6"},
        {"a face cut short",
         "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2\n",
         {},
         {},
         "the OFF file has a face naming a vertex it does not have on line 6"},
        {"a coordinate that does not read",
         "OFF\n2 0 0\n0 0 0\n1 x 0\n",
         {},
         {},
         "the OFF file has a vertex whose coordinates do not read on line 4"},
        {"a coordinate too small for a double, a '+'",
         "OFF\n1 0 0\n+1 1e-400 -2.5e-999\n",
         {1, 0, 0},
         {},
         nullptr},
        {"a '+' before a sign",
         "OFF\n1 0 0\n0 +-1 0\n",
         {},
         {},
         "the OFF file has a vertex whose coordinates do not read on line 3"},
        {"a coordinate too large",
         "OFF\n1 0 0\n0 1e39 0\n",
         {},
         {},
         "the OFF file has a vertex coordinate that is not a finite number on line 3"},
        {"counts that do not read",
         "OFF\n3 many 0\n",
         {},
         {},
         "the OFF file has counts that do not read on line 2"},
        {"a dimension of four",
         "nOFF\n4\n1 0 0\n1 2 3 4\n",
         {},
         {},
         "the OFF file has a dimension other than 1, 2 or 3 on line 2"},
    };
    for (const auto& c : cases) {
        MeshImport import;
        const MeshImportResult result = import.Read(dir.Write("m.off", c.text).c_str());
        if (!c.reason) {
            ASSERT_TRUE(result.ok) << c.name << ": " << result.reason;
            EXPECT_EQ(result.mesh.positions, c.positions) << c.name;
            EXPECT_EQ(result.mesh.indices, c.indices) << c.name;
        } else {
            EXPECT_FALSE(result.ok) << c.name;
            EXPECT_EQ(result.reason, c.reason) << c.name;
        }
    }
}

TEST_F(ImportTest, PlyFilesAsWritten) {
    std::string blanks = mesh_files::BinaryPly();
    // Binary data starts right after the newline, so the reader has to pass over the blanks and
    // the carriage return and not one byte more, or each value after them would be misread.
    blanks.replace(blanks.find("end_header\n"), 11, "end_header \t\r\n");
    const struct {
        const char* name;
        std::string content;
        // Counted in vertices, not floats; the check multiplies it by three.
        size_t vertices;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"binary, blanks after end_header", blanks, 8, mesh_files::kTriangles},
        {"ascii",
         "ply\nformat ascii 1.0\nobj_info x\nelement vertex 3\nproperty float32 x\n"
         "property float32 y\nproperty float32 z\nelement face 1\n"
         "property list uint8 int32 vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n"
         "3 0 1 2\n",
         3,
         {0, 1, 2}},
        {"ascii: crlf, blank lines, a '+', values past the record's",
         "ply\r\nformat ascii 1.0\r\nelement vertex 3\r\nproperty float x\r\nproperty float y\r\n"
         "property float z\r\nelement face 1\r\nproperty list uchar int vertex_indices\r\n"
         "end_header\r\n+0 0 0 7 7\r\n\r\n1e0 0 0\r\n0 1 0\r\n3 0 1 2\r\n",
         3,
         {0, 1, 2}},
        {"ascii: a coordinate too small for a double",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty double x\nproperty double y\n"
         "property double z\nelement face 1\nproperty list uchar int vertex_indices\n"
         "end_header\n0 0 1e-400\n1 0 0\n0 1 0\n3 0 1 2\n",
         3,
         {0, 1, 2}},
        // Two strips: 0 1 2 3 gives 0 1 2 and, turned, 2 1 3; 4 5 6 gives 4 5 6.
        {"triangle strips",
         "ply\nformat ascii 1.0\nelement vertex 7\nproperty float x\nproperty float y\n"
         "property float z\nelement tristrips 1\nproperty list int int vertex_indices\n"
         "end_header\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n"
         "8 0 1 2 3 -1 4 5 6\n",
         7,
         {0, 1, 2, 2, 1, 3, 4, 5, 6}},
        // As Blender 2.77 wrote them: the vertices name a list their lines leave out.
        {"ascii: a list the line ends before",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
         "property float z\nproperty list uchar uint vertex_indices\nend_header\n0 0 0\n"
         "1 0 0\n0 1 0\n",
         3,
         {}},
    };
    for (const auto& c : cases) {
        MeshImport import;
        const MeshImportResult result = import.Read(dir.Write("good.ply", c.content).c_str());
        ASSERT_TRUE(result.ok) << c.name << ": " << result.reason;
        // Only the number of vertices is checked here, not where they are.
        EXPECT_EQ(result.mesh.positions.size(), 3 * c.vertices) << c.name;
        EXPECT_EQ(result.mesh.indices, c.indices) << c.name;
    }
}

#ifndef KVARNEL_SANITIZED
TEST_F(ImportTest, ImporterRunsWithinItsMemoryLimit) {
    // Assimp makes room for as many coordinates as the array says it has: 600 million
    // floats need 2.4 GB, past the importer's 2 GiB of address space.
    std::string collada = FixtureText("cube.dae");
    // Changes the first match only. If the fixture no longer held this text, find would give npos
    // and replace would throw std::out_of_range, so cube.dae has to keep a count of 24.
    collada.replace(collada.find("count=\"24\""), 10, "count=\"600000000\"");
    MeshImport import;
    const MeshImportResult result = import.Read(dir.Write("huge.dae", collada).c_str());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "reading it needs more memory than the importer's limit of 2 GiB");
}
#endif

// The importer is replaced by scripts that die, fail, answer wrongly or hang. In the script $$ is
// the shell's own process id, so the child itself ends by the signal; sending XCPU shows the
// processor time message without using that time up.
TEST_F(ImportTest, AFailingImporterIsARefusalOfTheFile) {
    // A file that reads well, so each refusal comes from the script and not from the file.
    const std::string cube = Fixture("cube.obj");
    // The KVFAIL1 row answers with a length of 5, lowest byte first, and the five bytes of "no", a
    // newline and "do"; the newline comes out as a blank in the reason. With exec, sleep takes the
    // shell's place, so ending the child ends the sleep too.
    const struct {
        const char* script;
        const char* reason;
    } cases[] = {
        {"kill -SEGV $$", "the importer crashed (Segmentation fault)"},
        {"kill -ABRT $$", "the importer crashed (Aborted)"},
        {"kill -XCPU $$", "the importer used more than 20 seconds of processor time"},
        {"exit 3", "the importer failed (exit status 3)"},
        {"printf 'KVMESH1\\n'; exit 0", "the importer's answer was cut short"},
        {"printf 'hello there, world'", "the importer's answer was not a mesh"},
        {"printf 'KVFAIL1\\n\\005\\000\\000\\000no\\ndo'; exit 1", "no do"},
        {"exec sleep 20", "the importer took longer than"},
    };
    for (const auto& c : cases) {
        FakeImporter(c.script);
        MeshImport import;
        // The limit passed here must run out well before the 20 seconds of the sleeping script, or
        // that script would end by itself.
        const MeshImportResult result = import.Read(cube.c_str(), 300'000);
        EXPECT_FALSE(result.ok) << c.script;
        // Compares only the start of the reason, as long as the row's text, since the time limit's
        // message goes on after "longer than".
        EXPECT_EQ(result.reason.substr(0, std::strlen(c.reason)), c.reason) << c.script;
    }
}

TEST_F(ImportTest, StopEndsTheReadAtOnce) {
    FakeImporter("exec sleep 20");
    MeshImport import;
    // Read holds the test's thread until it is done, so Stop has to come from another one.
    std::thread stopper([&] {
        // Gives Read time to start the script, so that Stop meets a reading under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        import.Stop();
    });
    const MeshImportResult result = import.Read(Fixture("cube.obj").c_str());
    // Must come before the thread object goes, as destroying a std::thread not yet joined ends the
    // program. It also keeps import alive while the lambda still refers to it, so nothing may
    // return from the test before this line.
    stopper.join();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "the reading was stopped");
}

TEST_F(ImportTest, MissingImporterIsSaid) {
    // The path lies in the test's own directory, where nothing of that name was written. The cube
    // file does exist, so the system's message in the reason is about the program.
    SetImporterProgram(dir.File("no-such-importer"));
    MeshImport import;
    const MeshImportResult result = import.Read(Fixture("cube.obj").c_str());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "the importer could not be started: No such file or directory");
}

}  // namespace
