/*
 * Checks the byte stream that carries either a mesh or a refusal with its reason. StreamOf builds
 * a good stream, WithWord damages one of its words, and CheckMeshStream must give the right
 * verdict, filling in the mesh or the reason.
 */
#include "geometry/MeshStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

Mesh Triangle() {
    return Mesh{{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}};
}

// The arrays follow the header as raw memory, positions first, in the machine's own byte order.
std::string StreamOf(const Mesh& mesh) {
    std::string out = MeshStreamHeader(mesh);
    out.append(reinterpret_cast<const char*>(mesh.positions.data()),
               mesh.positions.size() * sizeof(float));
    out.append(reinterpret_cast<const char*>(mesh.indices.data()),
               mesh.indices.size() * sizeof(uint32_t));
    return out;
}

// Overwrites four bytes of a copy, so the caller's stream stays good for the next case. In a mesh
// stream the vertex count stands at 8 and the index count at 12.
std::string WithWord(std::string stream, size_t at, uint32_t value) {
    std::memcpy(stream.data() + at, &value, sizeof value);
    return stream;
}

TEST(MeshStream, AWholeMeshComesBackAsSent) {
    // The second mesh has two points and no triangles, which is valid.
    for (const Mesh& sent : {Triangle(), Mesh{{1, 2, 3, 4, 5, 6}, {}}}) {
        const std::string stream = StreamOf(sent);
        Mesh got;
        std::string reason;
        ASSERT_EQ(CheckMeshStream(stream.data(), stream.size(), &got, &reason),
                  StreamVerdict::kMesh)
            << reason;
        EXPECT_EQ(got.positions, sent.positions);
        EXPECT_EQ(got.indices, sent.indices);
    }
}

// The newline and the escape byte each become a space, and the printable "[2J" stays as plain
// text.
TEST(MeshStream, ARefusalGivesItsReasonOnOneLine) {
    const std::string stream = RefusalStream("bad\nfile\x1b[2J");
    Mesh got;
    std::string reason;
    EXPECT_EQ(CheckMeshStream(stream.data(), stream.size(), &got, &reason),
              StreamVerdict::kRefusal);
    EXPECT_EQ(reason, "bad file [2J");
}

TEST(MeshStream, DamagedStreamsAreRefusedAndLeaveTheMesh) {
    const std::string good = StreamOf(Triangle());
    Mesh nan = Triangle();
    nan.positions[4] = std::numeric_limits<float>::quiet_NaN();
    Mesh infinite = Triangle();
    // The last of the nine floats, so a check that stops early would miss it.
    infinite.positions[8] = -std::numeric_limits<float>::infinity();
    Mesh far = Triangle();
    // With three vertices the highest valid index is 2, so 3 is the first one out of range.
    far.indices[2] = 3;
    // The expected reasons also fix the order of the checks: a count over the limit is "out of
    // bounds" although the stream's length no longer matches either. Checking counts first keeps
    // huge ones out of the length calculation, where they could wrap.
    const struct {
        const char* name;
        std::string stream;
        const char* reason;
    } cases[] = {
        {"empty", "", "cut short"},
        {"magic only", good.substr(0, 8), "cut short"},
        {"other bytes", "KVMESH2\n" + good.substr(8), "not a mesh"},
        {"one byte short", good.substr(0, good.size() - 1), "wrong length"},
        {"one byte more", good + "x", "wrong length"},
        {"too many vertices", WithWord(good, 8, kMaxStreamVertices + 1), "out of bounds"},
        {"indices not in threes", WithWord(good, 12, 4), "out of bounds"},
        {"faces without vertices", WithWord(WithWord(good, 8, 0), 12, 3), "without vertices"},
        {"counts that wrap", WithWord(WithWord(good, 8, 0xFFFFFFFF), 12, 0xFFFFFFFF),
         "out of bounds"},
        {"not a number", StreamOf(nan), "not finite"},
        {"infinite", StreamOf(infinite), "not finite"},
        {"index past the vertices", StreamOf(far), "out of range"},
        {"refusal cut short", RefusalStream("reason").substr(0, 13), "wrong length"},
        {"refusal without reason", WithWord(RefusalStream("x"), 8, 0), "wrong length"},
    };
    for (const auto& c : cases) {
        // Starts with a mesh in place, to show that a damaged stream leaves its positions
        // untouched.
        Mesh kept = Triangle();
        std::string reason;
        EXPECT_EQ(CheckMeshStream(c.stream.data(), c.stream.size(), &kept, &reason),
                  StreamVerdict::kDamaged)
            << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(kept.positions, Triangle().positions) << c.name;
    }
}

}  // namespace
