/*
 * Checks the model reader with its switches off, from files on disk and from memory. A Load passes
 * a path or a text to the reader and stores the result through Take; the tests then look at its
 * fields, its log and the global tables vertices and facedefs. Those tables are shared by all
 * tests and keep their contents between loads, so a test that needs a known starting state loads a
 * model first. Accepted files must give exact scaled coordinates and cursor positions, while
 * refused ones must leave the previous model in place. The last test covers the alert texts that
 * go with the statuses.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "LoadedFields.h"
#include "TestFiles.h"
#include "geometry/Alerts.h"
#include "geometry/Reader.h"
#include "geometry/TextSearch.h"
#include "platform/storage/Entry.h"

namespace {

// Its length of 283 bytes and the place of each keyword in it are fixed by the tests below, so a
// changed character here moves the expected offsets.
const std::string kWorked = std::string("Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\n") +
                            kWorkedMesh + "Smoothing:  1\n";

// A different model to load first, so that a refused load has something to keep.
const std::string kPrevious =
    "Tri-mesh, Vertices: 4     Faces: 2\n"
    "Vertex list:\n"
    "Vertex 0:  X: 1.0     Y: 0.0     Z: 0.0\n"
    "Vertex 1:  X: 0.0     Y: 2.0     Z: 0.0\n"
    "Vertex 2:  X: 0.0     Y: 0.0     Z: -2.0\n"
    "Vertex 3:  X: 0.5     Y: 0.5     Z: 0.5\n"
    "Face list:\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\n"
    "Face 1:    A:1 B:2 C:3 AB:1 BC:1 CA:1\n";

// One load with everything it leaves behind. It holds no copy of the tables, so the records have
// to be checked before another load writes over them.
struct Load : LoadedFields {
    LogCapture log;
    status_t status = B_OK;

    // Reads a file by path. The status is both kept and returned, so a caller may ignore the
    // return value and check the member later.
    status_t From(const std::string& path) {
        entry_ref ref(path.c_str());
        status = Take(ReadModel(&ref, {}, log.File()));
        return status;
    }

    // The same for a text in memory. The length is passed along, so zero bytes within the content
    // do reach the reader.
    status_t FromBytes(const std::string& content) {
        status = Take(
            ReadModelBytes(content.data(), static_cast<off_t>(content.size()), {}, log.File()));
        return status;
    }
};

// The log line that comes before the counts, with the size in bytes.
std::string Size(const std::string& content) {
    return "Size: " + std::to_string(content.size()) + "\n";
}

TEST(Reader, WorkedExample) {
    TempDir dir;
    Load load;
    // Off beforehand, so that finding it on afterwards proves the load switched it on.
    load.save.enabled = false;
    vertices[1].sx = 77;  // projected positions are not the reader's
    vertices[1].sy = -5;
    ASSERT_EQ(load.From(dir.Write("worked.asc", kWorked)), B_OK);

    EXPECT_EQ(load.log.Text(), "Size: 283\nVertices: 3\nFaces: 1\n");
    EXPECT_EQ(load.model.vertexCount, 3);
    EXPECT_EQ(load.model.faceCount, 1);
    // The model points at the global tables and owns no records of its own, which is why a second
    // load changes what an earlier model shows.
    EXPECT_EQ(load.model.vertexTable, vertices);
    EXPECT_EQ(load.model.faceTable, facedefs);
    EXPECT_TRUE(load.model.wireframe);
    EXPECT_TRUE(load.save.enabled);
    EXPECT_TRUE(load.wireframe.enabled);
    EXPECT_TRUE(load.wireframe.marked);

    // The coordinates divided by 4, the largest absolute value in the file: the 0.75 stands for 3
    // and the -0.125 for -0.5. These are exact in a float, so they can be compared for equality.
    const float expected[3][3] = {
        {-0.5f, 0.125f, 0.25f}, {1.0f, -0.25f, 0.0f}, {0.0f, 0.75f, -0.125f}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(vertices[i].z, expected[i][2]) << i;
    }
    EXPECT_EQ(vertices[1].sx, 77);
    EXPECT_EQ(vertices[1].sy, -5);
    EXPECT_EQ(facedefs[0].a, 0);
    EXPECT_EQ(facedefs[0].b, 1);
    EXPECT_EQ(facedefs[0].c, 2);

    // Where the last steps left the cursor: the C token from 252 to 253.
    EXPECT_EQ(load.reader.pos, 252);
    // The token's end is the offset of the space behind it, one past its last character: the C
    // index is the single character at 252.
    EXPECT_EQ(load.reader.endPos, 253);
    EXPECT_EQ(load.reader.fileSize, 283);
    EXPECT_EQ(load.reader.maxCoord, 4.0f);
    EXPECT_EQ(load.reader.vertexCount, 3);
}

// The offset of the first key at or after from, -1 when there is none: the reader's
// search for any letter case, a plain one for the exact keys (a single space included).
int32 SearchFrom(const std::string& text, const char* key, int32 from, bool anyCase) {
    // The two kinds of search mirror the reader's keys: "Vertices" and "Faces:" match in any
    // letter case, while "Vertex 0:", "X:" or "list" have to match exactly.
    if (anyCase) {
        // The search works on a pointer range and gives a null pointer for no match, which is
        // turned into -1; a match becomes an offset from the start of the text, not from the
        // starting point.
        const char* found =
            kvarnel_private::FindTextAnyCase(text.data() + from, text.data() + text.size(), key);
        return found == nullptr ? -1 : static_cast<int32>(found - text.data());
    }
    const size_t found = text.find(key, from);
    return found == std::string::npos ? -1 : static_cast<int32>(found);
}

// The searches of the worked example, each from where the reading stands.
TEST(Reader, WorkedExampleSearchOffsets) {
    const std::string& text = kWorked;
    // Stops the test if the sample has changed, since all the offsets below would then be off.
    ASSERT_EQ(text.size(), 283u);
    // Reads as a chain: X: is found at 108, its value begins at 111 and ends at the space at 115.
    // The search for Y: starts again at 111, the beginning of the last value, not at its end.
    struct Search {
        const char* key;
        int32 from;
        bool anyCase;
        int32 found;
    } searches[] = {
        {"Vertices", 0, true, 59},  {"  ", 0, false, 70},         {"Faces:", 59, true, 75},
        {"Vertex", 82, true, 84},   {"Vertex 0:", 82, false, 97}, {"X:", 97, false, 108},
        {" ", 111, false, 115},     {"Y:", 111, false, 120},      {" ", 123, false, 126},
        {"Z:", 123, false, 131},    {" ", 134, false, 144},       {"X:", 134, false, 149},
        {"Z:", 204, false, 212},    {" ", 215, false, 224},       {"list", 215, false, 225},
        {"Face ", 225, false, 231}, {"A:", 231, false, 242},      {" ", 242, false, 245},
        {"B:", 244, false, 246},    {"C:", 248, false, 250},      {" ", 250, false, 253},
    };
    for (const Search& s : searches) {
        EXPECT_EQ(SearchFrom(text, s.key, s.from, s.anyCase), s.found)
            << '"' << s.key << "\" from " << s.from;
    }
    // A value at the end of a line has no space behind it, so its token runs on to the first space
    // of the next line. The number is still 1.0, because parsing ends at the line break.
    EXPECT_EQ(text.substr(134, 144 - 134), "1.0\nVertex");
}

// Every refusal leaves the model, both tables and the Wireframe item as they were, and
// Save disabled.
TEST(Reader, RefusalsKeepThePreviousModel) {
    // The cases stop the reader at different depths, and the log shows how far it came. Neither
    // count is logged until both are found, so a missing "Faces" leaves just the Size line. The
    // two files that are too large have no vertices at all and are still refused for their size,
    // from the header alone. The -1e39 parses as a number but is beyond the range of a float.
    struct Case {
        const char* name;
        std::string content;  // written to a file, unless the path is special
        status_t status;
        std::string logAfterSize;  // what follows the "Size" line; "-" for no Size line
        // Used when there is no Size line: the whole expected log, which for an empty file is
        // nothing.
        const char* logWithoutSize = "";
    } cases[] = {
        {"missing", "", B_NO_INIT, "-", "No init\n"},
        {"directory", "", B_NO_INIT, "-", "No init\n"},
        {"empty", "", EMPTY_FILE, "-", ""},
        {"no vertices", "Tri-mesh, Faces: 1\n", B_ERROR, "Couldn't find \"Vertices\" in file\n"},
        {"zero byte first", std::string("\0Vertices: 1     Faces: 0\n", 26), B_ERROR,
         "Couldn't find \"Vertices\" in file\n"},
        {"too many vertices", "Vertices: 3001     Faces: 2\nVertex list:\n", MODEL_TOO_LARGE,
         "Vertices: 3001\nFaces: 2\n"},
        {"too many faces", "Vertices: 1     Faces: 5001\nVertex list:\n", MODEL_TOO_LARGE,
         "Vertices: 1\nFaces: 5001\n"},
        {"no faces keyword", "Vertices: 1     \nVertex 0: X: 1 Y: 1 Z: 1\n", MALFORMED_FILE, ""},
        {"cut before vertex 0", "Vertices: 1     Faces: 0\nVertex list:\n", MALFORMED_FILE,
         "Vertices: 1\nFaces: 0\n"},
        {"vertex 0 in lower case", "Vertices: 1     Faces: 0\nvertex 0: X: 1 Y: 1 Z: 1\n",
         MALFORMED_FILE, "Vertices: 1\nFaces: 0\n"},
        {"cut in a vertex", "Vertices: 2     Faces: 0\nVertex 0: X: 1 Y: 1 Z: 1\nVertex 1: X: 2",
         MALFORMED_FILE, "Vertices: 2\nFaces: 0\n"},
        {"cut before Z", "Vertices: 1     Faces: 0\nVertex 0: X: 1 Y: 1", MALFORMED_FILE,
         "Vertices: 1\nFaces: 0\n"},
        {"cut before a face",
         "Vertices: 1     Faces: 2\nVertex 0: X: 1 Y: 1 Z: 1\nFace list:\n"
         "Face 0: A:0 B:0 C:0 \n",
         MALFORMED_FILE, "Vertices: 1\nFaces: 2\n"},
        {"cut before C",
         "Vertices: 1     Faces: 1\nVertex 0: X: 1 Y: 1 Z: 1\nFace list:\n"
         "Face 0: A:0 B:0",
         MALFORMED_FILE, "Vertices: 1\nFaces: 1\n"},
        {"infinite coordinate", "Vertices: 1     Faces: 0\nVertex 0: X: inf Y: 1 Z: 1\n",
         MALFORMED_FILE, "Vertices: 1\nFaces: 0\n"},
        {"nan coordinate", "Vertices: 1     Faces: 0\nVertex 0: X: 1 Y: nan Z: 1\n", MALFORMED_FILE,
         "Vertices: 1\nFaces: 0\n"},
        {"beyond float", "Vertices: 1     Faces: 0\nVertex 0: X: 1 Y: 1 Z: -1e39\n", MALFORMED_FILE,
         "Vertices: 1\nFaces: 0\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads the previous model again for each case, so that one case cannot hide damage done
        // by another.
        Load first;
        ASSERT_EQ(first.From(dir.Write("previous.asc", kPrevious)), B_OK);
        // Both tables are copied in full, so a refused load that had written records beyond the
        // previous model's 4 vertices and 2 faces would be noticed.
        const std::vector<Vertex> verticesBefore(vertices, vertices + MAX_VERTICES);
        const std::vector<FaceDef> facesBefore(facedefs, facedefs + MAX_FACES);

        Load load;
        // The new Load takes over the earlier model and menu state, as a caller would hold them
        // when the user opens another file.
        load.model = first.model;
        load.wireframe = first.wireframe;
        load.save.enabled = true;
        std::string path = dir.File("case.asc");
        // The file for this case is never created; the directory case passes the temporary
        // directory itself. Both must give the same status as a file that cannot be opened.
        if (std::string(c.name) == "missing") {
            path = dir.File("not-there.asc");
        } else if (std::string(c.name) == "directory") {
            path = dir.Path();
        } else {
            dir.Write("case.asc", c.content);
        }
        EXPECT_EQ(load.From(path), c.status);
        if (c.logAfterSize == "-")
            EXPECT_EQ(load.log.Text(), c.logWithoutSize);
        else
            EXPECT_EQ(load.log.Text(), Size(c.content) + c.logAfterSize);

        EXPECT_FALSE(load.save.enabled);
        // Compared with the first load's state, not with a fixed value, because a refusal must not
        // touch the Wireframe item in either direction.
        EXPECT_EQ(load.wireframe.enabled, first.wireframe.enabled);
        EXPECT_EQ(load.wireframe.marked, first.wireframe.marked);
        // The counts of the previous model, which has 4 vertices and 2 faces; no case above
        // declares that pair.
        EXPECT_EQ(load.model.vertexCount, 4);
        EXPECT_EQ(load.model.faceCount, 2);
        EXPECT_EQ(load.model.vertexTable, vertices);
        EXPECT_EQ(load.model.faceTable, facedefs);
        EXPECT_TRUE(load.model.wireframe);
        EXPECT_EQ(std::memcmp(verticesBefore.data(), vertices, sizeof vertices), 0);
        EXPECT_EQ(std::memcmp(facesBefore.data(), facedefs, sizeof facedefs), 0);
    }
}

struct Accepted {
    // Becomes part of the test's name, for which GoogleTest takes ASCII letters, digits and
    // underscores; it also has to be unique within the suite.
    const char* name;
    std::string content;
    // Either B_OK, when a face list was found, or NO_WIREFRAME_DATA, when the points alone were
    // loaded. Both count as accepted.
    status_t status;
    int32 vertexCount;
    int32 faceCount;
    // Three values per vertex, after scaling. The list may stop early: for the largest model it
    // covers just the first of 3000 vertices.
    std::vector<float> coords;   // x, y, z of the first vertices
    std::vector<int32> corners;  // a, b, c of the first faces
};

// GoogleTest finds this overload through the namespace of Accepted and uses it in messages, so a
// failure shows the case's name and not a dump of the struct, whose text can be very long.
void PrintTo(const Accepted& c, std::ostream* os) {
    *os << c.name;
}

class ReaderAccepts : public testing::TestWithParam<Accepted> {};

// Runs once per file layout. Save is available in all of them, while the Wireframe item follows
// the status.
TEST_P(ReaderAccepts, File) {
    const Accepted& c = GetParam();
    TempDir dir;
    Load load;
    ASSERT_EQ(load.From(dir.Write("model.asc", c.content)), c.status) << load.log.Text();
    EXPECT_EQ(load.model.vertexCount, c.vertexCount);
    EXPECT_EQ(load.model.faceCount, c.faceCount);
    EXPECT_EQ(load.model.wireframe, c.status == B_OK);
    EXPECT_TRUE(load.save.enabled);
    EXPECT_EQ(load.wireframe.enabled, c.status == B_OK);
    EXPECT_EQ(load.wireframe.marked, c.status == B_OK);
    // The flat list is unfolded by threes: entry 4 is vertex 4 / 3 = 1, axis 4 % 3 = 1, so y.
    for (size_t k = 0; k < c.coords.size(); k++) {
        const Vertex& v = vertices[k / 3];
        const float got = k % 3 == 0 ? v.x : k % 3 == 1 ? v.y : v.z;
        EXPECT_EQ(got, c.coords[k]) << "vertex " << k / 3 << " axis " << k % 3;
    }
    for (size_t k = 0; k < c.corners.size(); k++) {
        const FaceDef& f = facedefs[k / 3];
        const int32 got = k % 3 == 0 ? f.a : k % 3 == 1 ? f.b : f.c;
        EXPECT_EQ(got, c.corners[k]) << "face " << k / 3 << " corner " << k % 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReaderAccepts,
    testing::Values(
        Accepted{"glued_values",
                 "Named Object: \"A\"\nTri-mesh, Vertices:2     Faces:1\nVertex list:\n"
                 "Vertex 0: X:-2.5 Y:1 Z:0\nVertex 1: X:5 Y:0 Z:-1\nFace list:\n"
                 "Face 0: A:1 B:0 C:1 AB:1\n",
                 B_OK,
                 2,
                 1,
                 {-0.5f, 0.2f, 0.0f, 1.0f, 0.0f, -0.2f},
                 {1, 0, 1}},
        Accepted{"tab_after_keyword",
                 "Vertices:\t1     Faces:\t1\nVertex 0: X:\t2 Y:\t-4 Z:\t1\nFace list:\n"
                 "Face 0: A:\t0 B:\t0 C:\t0 \n",
                 B_OK,
                 1,
                 1,
                 {0.5f, -1.0f, 0.25f},
                 {0, 0, 0}},
        Accepted{"two_spaces_before_the_count",
                 "Camera\nPosition:  X:1 Y:2 Z:3\n\nTri-mesh, Vertices: 2     Faces: 0\n"
                 "Vertex list:\nVertex 0:  X: 1     Y: 2     Z: 4\n"
                 "Vertex 1:  X: -4     Y: 0     Z: 0\n",
                 NO_WIREFRAME_DATA,
                 2,
                 0,
                 {0.25f, 0.5f, 1.0f, -1.0f, 0.0f, 0.0f},
                 {}},
        Accepted{"no_two_spaces_and_no_end_delimiter",
                 "Tri-mesh, Vertices: 1 Faces: 0\nVertex list:\nVertex 0: X: 1 Y: 2 Z: 4\n",
                 NO_WIREFRAME_DATA,
                 1,
                 0,
                 {0.25f, 0.5f, 1.0f},
                 {}},
        Accepted{"count_token_over_lines",
                 "Vertices: 2\nFaces: 1\nVertex list:\nVertex 0: X: 1 Y: 0 Z: 0\n"
                 "Vertex 1: X: 0 Y: 0.5 Z: 0\nFace list:\nFace 0:  A:1 B:1 C:0 \n",
                 B_OK,
                 2,
                 1,
                 {1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f},
                 {1, 1, 0}},
        Accepted{"count_token_longer_than_the_work_buffer",
                 "Vertices: 1\n" + std::string(600, 'x') +
                     "\nFaces: 0\nVertex 0: X: 0.5 Y: 0.5 Z: 0.5\n  ",
                 NO_WIREFRAME_DATA,
                 1,
                 0,
                 {1.0f, 1.0f, 1.0f},
                 {}},
        Accepted{"crlf_and_page_lines",
                 "Named object: \"City\"\r\nTri-mesh, Vertices: 2     Faces: 1\r\nPage 1\r\n"
                 "Vertex list:\r\nVertex 0:  X: 8     Y: -0     Z: 2\r\nPage 2\r\n"
                 "Vertex 1:  X: -2     Y: 1     Z: 0\r\nFace list:\r\n"
                 "Face 0:    A:0 B:1 C:1 AB:1 BC:1 CA:1\r\nMaterial:\"X\"\r\n"
                 "Smoothing:  1, 10\r\n",
                 B_OK,
                 2,
                 1,
                 {1.0f, -0.0f, 0.25f, -0.25f, 0.125f, 0.0f},
                 {0, 1, 1}},
        Accepted{"keywords_in_capitals",
                 "TRI-MESH, VERTICES: 1     FACES: 0\nVertex 0: X: 0.5 Y: 0 Z: 0\n",
                 NO_WIREFRAME_DATA,
                 1,
                 0,
                 {1.0f, 0.0f, 0.0f},
                 {}},
        Accepted{"all_zero_stays_zero",
                 "Vertices: 2     Faces: 0\nVertex 0: X: 0 Y: 0 Z: 0\nVertex 1: X: -0 Y: 0 Z: 0\n",
                 NO_WIREFRAME_DATA,
                 2,
                 0,
                 {0.0f, 0.0f, 0.0f, -0.0f, 0.0f, 0.0f},
                 {}},
        Accepted{"largest_exactly_one_keeps_values",
                 "Vertices: 1     Faces: 0\nVertex 0: X: 0.3 Y: -1 Z: 0.7\n",
                 NO_WIREFRAME_DATA,
                 1,
                 0,
                 {0.3f, -1.0f, 0.7f},
                 {}},
        Accepted{"small_model_enlarged_fourfold",
                 "Vertices: 1     Faces: 0\nVertex 0: X: 0.1 Y: -0.25 Z: 0.125\n",
                 NO_WIREFRAME_DATA,
                 1,
                 0,
                 {0.1f / 0.25f, -1.0f, 0.5f},
                 {}},
        Accepted{"negative_sets_the_scale",
                 "Vertices: 2     Faces: 0\nVertex 0: X: -8 Y: 1 Z: 0\nVertex 1: X: 2 Y: 0 Z: 0\n",
                 NO_WIREFRAME_DATA,
                 2,
                 0,
                 {-1.0f, 0.125f, 0.0f, 0.25f, 0.0f, 0.0f},
                 {}},
        Accepted{"indices_stored_as_written",
                 "Vertices: 1     Faces: 1\nVertex 0: X: 1 Y: 1 Z: 1\nFace list:\n"
                 "Face 0: A:-1 B:7000 C:99999999999 \n",
                 B_OK,
                 1,
                 1,
                 {1.0f, 1.0f, 1.0f},
                 {-1, 7000, INT32_MAX}},
        Accepted{"indices_of_any_length_and_sign",
                 "Vertices: 1     Faces: 2\nVertex 0: X: 1 Y: 1 Z: 1\nFace list:\n"
                 "Face 0: A:999999999 B:2147483648 C:+12 \n"
                 "Face 1: A:0000000000012 B:7x C:1234567890\n",
                 B_OK,
                 1,
                 2,
                 {1.0f, 1.0f, 1.0f},
                 {999999999, INT32_MAX, 12, 12, 7, 1234567890}},
        Accepted{"no_vertices_but_a_face_list",
                 "Vertices: 0     Faces: 0\nVertex list:\nFace list:\n",
                 B_OK,
                 0,
                 0,
                 {},
                 {}},
        Accepted{"negative_count_handed_over",
                 "Vertices: -4     Faces: -1\n",
                 NO_WIREFRAME_DATA,
                 -4,
                 -1,
                 {},
                 {}},
        Accepted{"largest_model",
                 [] {
                     // Built by a lambda that is called on the spot, since a text of 3000 vertices
                     // and 5000 faces, exactly the two limits, is too long to write out. The
                     // largest coordinate is the last x, 2999, so y becomes 1 / 2999.
                     std::string text = "Vertices: 3000     Faces: 5000\nVertex list:\n";
                     for (int i = 0; i < 3000; i++)
                         text += "Vertex " + std::to_string(i) + ": X: " + std::to_string(i) +
                                 " Y: 1 Z: -2\n";
                     text += "Face list:\n";
                     for (int j = 0; j < 5000; j++)
                         text += "Face " + std::to_string(j) + ": A:" + std::to_string(j % 3000) +
                                 " B:1 C:2 AB:1\n";
                     return text;
                 }(),
                 B_OK,
                 3000,
                 5000,
                 {0.0f, 1.0f / 2999.0f, -2.0f / 2999.0f},
                 {0, 1, 2, 1, 1, 2}}),
    [](const testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

// What a load keeps of earlier ones: higher records, and the faces when there is no list.
TEST(Reader, KeepsWhatTheNewModelDoesNotCover) {
    TempDir dir;
    Load first;
    ASSERT_EQ(first.From(dir.Write("previous.asc", kPrevious)), B_OK);
    // Copied before the second load, because the tables are overwritten in place.
    const Vertex fourth = vertices[3];
    const FaceDef secondFace = facedefs[1];

    Load load;
    // Both on beforehand, so that finding them off below shows that a model without faces switches
    // them off.
    load.wireframe.enabled = load.wireframe.marked = true;
    ASSERT_EQ(
        load.From(dir.Write("points.asc", "Vertices: 1     Faces: 7\nVertex 0: X: 2 Y: 1 Z: 0\n")),
        NO_WIREFRAME_DATA);
    EXPECT_EQ(load.log.Text(), "Size: 50\nVertices: 1\nFaces: 7\n");
    EXPECT_EQ(load.model.vertexCount, 1);
    EXPECT_EQ(load.model.faceCount, 7);  // the header's count, though no face was read
    EXPECT_FALSE(load.model.wireframe);
    EXPECT_FALSE(load.wireframe.enabled);
    EXPECT_FALSE(load.wireframe.marked);
    EXPECT_EQ(vertices[0].x, 1.0f);
    EXPECT_EQ(vertices[0].y, 0.5f);
    // The new model has one vertex, so record 3 must keep all its bytes, the projected position
    // included.
    EXPECT_EQ(std::memcmp(&vertices[3], &fourth, sizeof fourth), 0);
    EXPECT_EQ(std::memcmp(&facedefs[1], &secondFace, sizeof secondFace), 0);
    // The header promises 7 faces but there is no list, so face 0 is still the previous model's 0,
    // 1, 2. Anything that walks the faces has to look at wireframe and not just at the count.
    EXPECT_EQ(facedefs[0].a, 0);
    EXPECT_EQ(facedefs[0].b, 1);
}

// Layouts whose delimiters lie far away or nowhere, and tokens longer than the cut: the
// values, and where the reader's state ends (the last token's start and its delimiter,
// wherever that lies), from memory and from a file alike. Files over a megabyte take the
// path that looks for "Vertices" before reading the file whole.
TEST(Reader, FarDelimitersAndLongTokens) {
    // The largest absolute coordinate of the two vertices is 6. A third and a sixth are not exact
    // in binary, so they are computed by the same division of floats, and the comparison can stay
    // exact.
    const float third = 2.0f / 6.0f;
    const float sixth = 1.0f / 6.0f;
    const std::vector<float> twoVertices = {0.25f, -0.5f, 0.125f, -1.0f, third, sixth};
    // The text is 92 bytes long and its values are followed by line breaks. The last token starts
    // at 90, and as no space follows, its end is 92, the end of the text.
    const std::string noSpaces =
        "Vertices:2\nFaces:1\nVertex 0:X:1.5\nY:-3\nZ:0.75\nVertex\n1:X:-6\nY:2\nZ:1\nlist\n"
        "Face 0:A:0\nB:1\nC:1\n";
    // These 123 bytes are shared by the cases with long tails: with 2097152 further characters and
    // no space among them, the last token ends at 2097275.
    const std::string exporterVertices =
        "Tri-mesh, Vertices: 2     Faces: 1\nVertex list:\nVertex 0:  X: 1.5     Y: -3     "
        "Z: 0.75\nVertex 1:  X: -6     Y: 2     Z: 1\n";
    // The coordinate cases show where a long token is cut: behind 254 line breaks the 5 is still
    // read, behind 300 it is lost and the coordinate is 0. Face indices behave differently, as a 7
    // behind 400 line breaks is still read as 7. A space ends a token even before its number, so
    // the 4 after "C:" and a space is never reached and the index is 0.
    const struct {
        const char* name;
        std::string content;
        status_t status;
        int32 vertexCount;  // the model's, 0 when refused
        int32 faceCount;
        // Start of the last token, or -1 when the search for the face list found nothing.
        int32 pos;
        // Offset of the delimiter that ended the last token, or the length of the text when none
        // follows. It is the true place even when the token's text was cut.
        int32 endPos;
        // The largest absolute coordinate as read, so a value lost behind the cut lowers it: with
        // the 5 gone, the -4 sets the scale. It stays 0 when the reader stops before the vertices.
        float maxCoord;
        std::vector<float> coords;
        std::vector<int32> corners;
    } cases[] = {
        {"tab separated",
         "Tri-mesh,\tVertices:\t2\tFaces:\t1\nVertex list:\nVertex 0:\tX:\t1.5\tY:\t-3\tZ:\t0.75\n"
         "Vertex\t1:\tX:\t-6\tY:\t2\tZ:\t1\nFace list:\nFace 0:\tA:0\tB:1\tC:1\tAB:1\n",
         B_OK,
         2,
         1,
         130,
         137,
         6.0f,
         twoVertices,
         {0, 1, 1}},
        {"no spaces after values", noSpaces, B_OK, 2, 1, 90, 92, 6.0f, twoVertices, {0, 1, 1}},
        {"no spaces and a tail",
         noSpaces + std::string(1 << 20, 'x'),
         B_OK,
         2,
         1,
         90,
         1048668,
         6.0f,
         twoVertices,
         {0, 1, 1}},
        {"squeezed to single spaces",
         "Named object: \"A\"\nTri-mesh, Vertices: 2 Faces: 1\nVertex list:\n"
         "Vertex 0: X: 1.5 Y: -3 Z: 0.75\nVertex 1: X: -6 Y: 2 Z: 1\nFace list:\n"
         "Face 0: A:0 B:1 C:1 AB:1\n",
         B_OK,
         2,
         1,
         148,
         149,
         6.0f,
         twoVertices,
         {0, 1, 1}},
        {"points and a tail without blanks",
         exporterVertices + std::string(2 << 20, 'q'),
         NO_WIREFRAME_DATA,
         2,
         1,
         -1,
         2097275,
         6.0f,
         twoVertices,
         {}},
        {"faces and a tail of line breaks",
         exporterVertices + "Face list:\nFace 0:    A:0 B:1 C:1" + std::string(1 << 20, '\n') +
             " 9",
         B_OK,
         2,
         1,
         155,
         1048732,
         6.0f,
         twoVertices,
         {0, 1, 1}},
        {"count ends past the cut",
         "Vertices: 2" + std::string(300, 'x') +
             "  Faces: 0\nVertex 0: X: 1 Y: 2 Z: 4\nVertex 1: X: 8 Y: 0 Z: 0\n",
         NO_WIREFRAME_DATA,
         2,
         0,
         -1,
         372,
         8.0f,
         {0.125f, 0.25f, 0.5f, 1.0f, 0.0f, 0.0f},
         {}},
        {"two spaces as the last characters kept",
         "Vertices: 2" + std::string(253, 'x') + "  \n",
         MALFORMED_FILE,
         0,
         0,
         0,
         264,
         0.0f,
         {},
         {}},
        {"count cut, no faces keyword",
         "Vertices: 2" + std::string(300, 'x') + "  \n",
         MALFORMED_FILE,
         0,
         0,
         0,
         311,
         0.0f,
         {},
         {}},
        {"face count delimiter past the cut",
         "Vertices: 4000     Faces:" + std::string(300, '\n') + "vERTEX 0:\n",
         MODEL_TOO_LARGE,
         0,
         0,
         25,
         325,
         0.0f,
         {},
         {}},
        {"two spaces just inside the cut",
         "Vertices:" + std::string(253, '\n') + "  7\nFaces: 0\n",
         NO_WIREFRAME_DATA,
         0,
         0,
         -1,
         275,
         0.0f,
         {},
         {}},
        {"coordinate as the last character kept",
         "Vertices: 1     Faces: 0\nVertex 0: X:\t" + std::string(254, '\n') + "5 Y: 2 Z: -4\n",
         NO_WIREFRAME_DATA,
         1,
         0,
         -1,
         305,
         5.0f,
         {1.0f, 0.4f, -0.8f},
         {}},
        {"space just past the cut",
         "Vertices: 1     Faces: 0\nVertex 0: X: 1 Y: 2 Z:\t" + std::string(255, '\n') + " 9",
         NO_WIREFRAME_DATA,
         1,
         0,
         -1,
         303,
         2.0f,
         {0.5f, 1.0f, 0.0f},
         {}},
        {"coordinate past the cut",
         "Vertices: 1     Faces: 0\nVertex 0: X:\t" + std::string(300, '\n') + "5 Y: 2 Z: -4\n",
         NO_WIREFRAME_DATA,
         1,
         0,
         -1,
         351,
         4.0f,
         {0.0f, 0.5f, -1.0f},
         {}},
        {"space ends a coordinate early",
         "Vertices: 1     Faces: 0\nVertex 0: X:\t" + std::string(200, '\n') + " 5 Y: 2 Z: -4\n",
         NO_WIREFRAME_DATA,
         1,
         0,
         -1,
         252,
         4.0f,
         {0.0f, 0.5f, -1.0f},
         {}},
        {"face indices after long runs",
         "Vertices: 1     Faces: 1\nVertex 0: X: 1 Y: 1 Z: 1\nFace list:\nFace 0: A:" +
             std::string(400, '\n') + "7 B:" + std::string(400, '0') + "9 C:\t\v 4\n",
         B_OK,
         1,
         1,
         880,
         881,
         1.0f,
         {1.0f, 1.0f, 1.0f},
         {7, 9, 0}},
        {"face count past the cut",
         "Vertices: 1     Faces:" + std::string(300, '\n') + "2\nVertex 0: X: 1 Y: 1 Z: 1\n",
         NO_WIREFRAME_DATA,
         1,
         0,
         -1,
         349,
         1.0f,
         {1.0f, 1.0f, 1.0f},
         {}},
        {"zero byte ends the last token",
         std::string("Vertices: 1     Faces: 0\nVertex 0: X: 1 Y: 2 Z: 4\0 5 Vertex", 59),
         NO_WIREFRAME_DATA,
         1,
         0,
         -1,
         49,
         4.0f,
         {0.25f, 0.5f, 1.0f},
         {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // Both routes must give the same values and the same offsets, including for files over a
        // megabyte, where the route from disk has an extra search.
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? ", from a file" : ", from memory"));
            Load load;
            // A value the reader would not produce, so an end position that was never written
            // stands out.
            load.reader.endPos = -7;
            if (fromFile) {
                load.From(dir.Write("case.asc", c.content));
            } else {
                load.FromBytes(c.content);
            }
            ASSERT_EQ(load.status, c.status);
            EXPECT_EQ(load.model.vertexCount, c.vertexCount);
            EXPECT_EQ(load.model.faceCount, c.faceCount);
            EXPECT_EQ(load.reader.pos, c.pos);
            EXPECT_EQ(load.reader.endPos, c.endPos);
            EXPECT_EQ(load.reader.maxCoord, c.maxCoord);
            // Reaches y and z by indexing from x, which relies on the three being floats that lie
            // one after another in Vertex. Refused cases list no coordinates, so nothing is
            // compared for them.
            for (size_t k = 0; k < c.coords.size(); k++)
                EXPECT_EQ((&vertices[k / 3].x)[k % 3], c.coords[k]) << "coordinate " << k;
            // The same way of indexing, resting on a, b and c being adjacent in FaceDef.
            for (size_t k = 0; k < c.corners.size(); k++)
                EXPECT_EQ((&facedefs[k / 3].a)[k % 3], c.corners[k]) << "corner " << k;
        }
    }
}

// Files over a megabyte are read once through a window, looking for "Vertices" (also
// across two reads), before they are read whole; the text still ends at a zero byte.
TEST(Reader, LargeFilesLookedThroughFirst) {
    const std::string model = "Vertices: 1     Faces: 0\nVertex 0: X: 2 Y: 1 Z: 0\n";
    // One megabyte without a keyword, a space or a zero byte. Put before the model, it moves the
    // keyword beyond the first read.
    const std::string blank = std::string(1 << 20, 'x');
    // In the first case the first megabyte ends right after "Vert", so a search that looked at
    // each read alone would miss the keyword. In the third the zero byte ends the text, and the
    // complete model behind it does not count. The last file ends one letter short of the keyword.
    const struct {
        const char* name;
        std::string content;
        status_t status;
        const char* logAfterSize;
    } cases[] = {
        {"keyword across the first two reads", std::string((1 << 20) - 4, 'x') + model,
         NO_WIREFRAME_DATA, "Vertices: 1\nFaces: 0\n"},
        {"keyword after three megabytes", blank + blank + blank + model, NO_WIREFRAME_DATA,
         "Vertices: 1\nFaces: 0\n"},
        {"zero byte before the keyword", blank + std::string(1, '\0') + blank + model, B_ERROR,
         "Couldn't find \"Vertices\" in file\n"},
        {"no keyword at all", blank + blank + "Vertice", B_ERROR,
         "Couldn't find \"Vertices\" in file\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load load;
        EXPECT_EQ(load.From(dir.Write("large.asc", c.content)), c.status);
        // The Size line is logged even when the keyword is never found, so it comes before the
        // search and gives the full size, zero byte or not.
        EXPECT_EQ(load.log.Text(), Size(c.content) + c.logAfterSize);
        EXPECT_EQ(load.save.enabled, c.status == NO_WIREFRAME_DATA);
        if (c.status == B_ERROR) {
            // The failed search leaves its -1 in the cursor. The tables are not looked at, since
            // nothing was loaded into them.
            EXPECT_EQ(load.reader.pos, -1);
            continue;
        }
        EXPECT_EQ(vertices[0].x, 1.0f);
        EXPECT_EQ(vertices[0].y, 0.5f);
    }
}

// A file's size decides before a byte of it is read: a model padded to the largest size
// loads, one byte more (or a sparse file of gigabytes with a model at its start) is too
// large, and the alert names both sizes.
TEST(Reader, FilesOverTheLargestSizeAreTooLarge) {
    // The vertex's 2.0 is the largest coordinate, so its x must come out as 1 when the file is
    // accepted.
    const std::string model =
        "Vertices: 1     Faces: 0\nVertex list:\nVertex 0:  X: 2.0  Y: 1.0  Z: 0\n";
    const struct {
        const char* name;
        // Has to be 64 bits wide: the sizes from 2^31 on would not fit an int32, and a truncated
        // size could pass for a small file.
        int64 size;
        status_t status;
    } cases[] = {
        {"the largest size", MAX_FILE_SIZE, NO_WIREFRAME_DATA},
        {"one byte more", MAX_FILE_SIZE + 1, MODEL_TOO_LARGE},
        {"two gigabytes", int64{1} << 31, MODEL_TOO_LARGE},
        {"a terabyte", int64{1} << 40, MODEL_TOO_LARGE},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each pass, because the one before stretched the file to its own size.
        const std::string path = dir.Write("big.asc", model);
        // Growing a file this way fills it with zero bytes. The text ends at the first of them, so
        // the padding changes the size but not the model.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0);  // sparse: no disk used
        Load load;
        EXPECT_EQ(load.From(path), c.status);
        // The size is reported for accepted files as well, not just for the alert.
        EXPECT_EQ(load.declared.fileSize, c.size);
        EXPECT_EQ(load.log.Text().substr(0, 6), "Size: ");
        if (c.status != MODEL_TOO_LARGE) {
            EXPECT_EQ(vertices[0].x, 1.0f);
            EXPECT_TRUE(load.save.enabled);
            continue;
        }
        // The log ends after the size, without the counts, which shows that the header was not
        // read although the file starts with a complete model.
        EXPECT_EQ(load.log.Text(), "Size: " + std::to_string(c.size) + "\n");
        // This Load held no model before, and the refusal must not give it one.
        EXPECT_EQ(load.model.vertexTable, nullptr);
        EXPECT_FALSE(load.save.enabled);
        // The same status also stands for too many vertices or faces; here the file size is over
        // its limit, so the alert speaks of bytes.
        const AlertText alert = LoadAlert(MODEL_TOO_LARGE, load.declared);
        EXPECT_EQ(alert.title, "Model too large");
        EXPECT_EQ(alert.text, "This file has " + std::to_string(c.size) +
                                  " bytes.\nKvarnel reads files of at most 16777216 bytes.");
    }
}

TEST(Reader, FileThatCannotBeReadToItsEnd) {
    // Kernel attribute files report a page as their size but hold a few bytes.
    const char* path = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat st;
    // Skips the test on systems without this file, or where it reports no size and would count as
    // empty.
    if (stat(path, &st) != 0 || st.st_size <= 0)
        GTEST_SKIP() << "no " << path;
    Load load;
    EXPECT_EQ(load.From(path), B_NO_INIT);
    // The size is logged first and the failure after it, unlike a file that cannot be opened at
    // all, whose log has no Size line.
    EXPECT_EQ(load.log.Text(), "Size: " + std::to_string(st.st_size) + "\nNo init\n");
    EXPECT_FALSE(load.save.enabled);
}

TEST(Reader, FromMemoryMatchesFromFile) {
    Load load;
    ASSERT_EQ(load.FromBytes(kWorked), B_OK);
    EXPECT_EQ(load.log.Text(), "Size: 283\nVertices: 3\nFaces: 1\n");
    // Third vertex, y 3 divided by 4, the same value as in the load from a file.
    EXPECT_EQ(vertices[2].y, 0.75f);
    // The header's counts are also handed over after a successful load.
    EXPECT_EQ(load.declared.vertices, 3);
    EXPECT_EQ(load.declared.faces, 1);
}

TEST(Alerts, LoadTextsForEveryStatus) {
    struct Case {
        status_t status;
        const char* title;
        const char* text;
    } cases[] = {
        {B_OK, "", ""},
        {NO_WIREFRAME_DATA, "Error", "Couldn't find wireframe data.\nWireframe disabled."},
        {EMPTY_FILE, "Empty file", "The selected file is empty.\n"},
        {B_ERROR, "Error",
         "Couldn't find 'Vertices' in file.\nAre you sure it's the right format?"},
        {B_NO_INIT, "Unable to initialize", "Couldn't initialize file.\n"},
        {MALFORMED_FILE, "Error",
         "Couldn't read the whole model.\nThe file may be incomplete or damaged."},
        {MODEL_TOO_LARGE, "Model too large",
         "This model has 4200 vertices and 8000 faces.\nKvarnel holds at most 3000 vertices and "
         "5000 faces."},
    };
    for (const Case& c : cases) {
        // The counts go in with every status, but just the text for MODEL_TOO_LARGE uses them. The
        // size of 600000 bytes is below the limit for files, so that text names vertices and
        // faces.
        AlertText alert = LoadAlert(c.status, LoadCounts{4200, 8000, 600000});
        EXPECT_EQ(alert.title, c.title) << c.status;
        EXPECT_EQ(alert.text, c.text) << c.status;
    }
    // An empty title stands for nothing to report, as in the B_OK case for loading.
    EXPECT_EQ(SaveAlert(B_OK).title, "");
    EXPECT_EQ(SaveAlert(B_NO_INIT).title, "Unable to save");
    EXPECT_EQ(SaveAlert(B_NO_INIT).text,
              "Couldn't write the point list:\nThe file couldn't be created.");
    // The second line depends on the error: a full device is named as such, a file that could not
    // be created gets its own wording.
    EXPECT_EQ(SaveAlert(B_DEVICE_FULL).text,
              "Couldn't write the point list:\nNo space left on device.");
    // A line break at the end is dropped, while one between two sentences becomes a space, so the
    // words on either side stay apart.
    EXPECT_EQ(OneLine("Couldn't initialize file.\n"), "Couldn't initialize file.");
    EXPECT_EQ(OneLine("Couldn't find wireframe data.\nWireframe disabled."),
              "Couldn't find wireframe data. Wireframe disabled.");
}

}  // namespace
