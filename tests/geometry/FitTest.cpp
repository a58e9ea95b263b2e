/*
 * Checks how a large mesh is cut down to a vertex and a face limit, and how well the points that
 * remain cover the original. Each test builds a mesh, passes it to FitToLimits and puts most
 * results through ExpectWellFormed, which checks their form only. Quality is judged apart from
 * that: MeshCoverage gives the distance from the mesh's vertices to the kept ones, and
 * LargestStray uses it again to find triangles off the surface. The fit tests lean on
 * MeshCoverage, so the last two tests check it against distances worked by hand and by brute
 * force.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "MeshShapes.h"
#include "geometry/Coverage.h"
#include "geometry/Fit.h"

namespace {

// The quality bounds below are tied to these limits: DegenerateMeshesFitWithoutFault measures
// coverage only for cases that use kMaxVertices.
constexpr uint32_t kMaxVertices = 3000;
constexpr uint32_t kMaxFaces = 5000;

// Compares coordinates, not indices, so two different vertices at the same place count as equal. A
// triangle over them has no area although its indices differ.
bool SamePlace(const Mesh& mesh, uint32_t a, uint32_t b) {
    return std::equal(mesh.positions.begin() + 3 * a, mesh.positions.begin() + 3 * a + 3,
                      mesh.positions.begin() + 3 * b);
}

// What every fitted mesh must be: within the limits, its points the mesh's own in the
// file's order, its triangles over them with three different corners.
void ExpectWellFormed(const Mesh& mesh, const FittedMesh& fitted, uint32_t maxVertices,
                      uint32_t maxFaces) {
    const size_t count = mesh.positions.size() / 3;
    EXPECT_LE(fitted.kept.size(), maxVertices);
    // Widened before multiplying, so that a large face limit cannot wrap in 32 bits.
    EXPECT_LE(fitted.indices.size(), 3 * size_t(maxFaces));
    // The ASSERT checks guard the reads that follow, such as indices[t + 2] below. A failing one
    // leaves this function only; the calling test goes on.
    ASSERT_EQ(fitted.indices.size() % 3, 0u);
    for (size_t i = 0; i < fitted.kept.size(); ++i) {
        ASSERT_LT(fitted.kept[i], count);
        // Strictly rising indices prove the file's order and rule out duplicates at once.
        if (i > 0) {
            ASSERT_LT(fitted.kept[i - 1], fitted.kept[i]) << "at " << i;
        }
    }
    for (size_t t = 0; t < fitted.indices.size(); t += 3) {
        const uint32_t a = fitted.indices[t], b = fitted.indices[t + 1], c = fitted.indices[t + 2];
        // Triangle corners index fitted.kept, not the mesh, so they are checked against its size
        // before being mapped back to mesh vertices.
        ASSERT_LT(std::max({a, b, c}), fitted.kept.size()) << "triangle " << t / 3;
        const uint32_t ka = fitted.kept[a], kb = fitted.kept[b], kc = fitted.kept[c];
        ASSERT_FALSE(SamePlace(mesh, ka, kb) || SamePlace(mesh, kb, kc) || SamePlace(mesh, ka, kc))
            << "triangle " << t / 3 << " has two equal corners";
    }
}

// How far the fitted triangles stray from the mesh: the largest distance of a triangle's
// centre to the nearest vertex of the mesh, as a fraction of the diagonal. A triangle that
// spans a hole or joins two far parts has its centre off the surface.
double LargestStray(const Mesh& mesh, const FittedMesh& fitted) {
    const size_t count = mesh.positions.size() / 3;
    // The centres are appended to a copy as extra vertices from index count on, while only the
    // original vertices are passed as kept. Originals then lie at distance 0, so the maximum comes
    // from a centre. The mean would be diluted by those zeros and is not used.
    Mesh both = mesh;
    for (size_t t = 0; t < fitted.indices.size(); t += 3) {
        for (int axis = 0; axis < 3; ++axis) {
            double sum = 0;
            for (int corner = 0; corner < 3; ++corner)
                sum += mesh.positions[3 * fitted.kept[fitted.indices[t + corner]] + axis];
            both.positions.push_back(float(sum / 3));
        }
    }
    std::vector<uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0u);
    // The centres lie within the mesh's box, so the diagonal is the mesh's.
    return MeshCoverage(both, all).max;
}

struct Shape {
    // A function rather than a finished mesh, so each shape is built in its turn in the loop and
    // freed before the next.
    const char* name;
    std::function<Mesh()> make;
    size_t fewestFaces;  // the wireframe must not be thrown away to cover the mesh
};

TEST(Fit, GeneratedModelsFitAndAreCovered) {
    const Shape shapes[] = {
        {"torus knot of 50,000 vertices", [] { return shapes::TorusKnot(); }, 4500},
        {"400 pieces the simplifier cannot join", [] { return shapes::Pieces(); }, 1500},
        {"grid crowded towards a corner", [] { return shapes::UnevenGrid(); }, 3000},
        {"sphere crowded towards a pole", [] { return shapes::UnevenSphere(); }, 4500},
        {"point cloud", [] { return shapes::PointCloud(); }, 0},
        // The simplified knot's corners leave the loose points too few to cover them:
        // fewer triangles must give them more.
        {"torus knot beside a cloud of loose points",
         [] {
             // The cloud's unit sphere is scaled by 5 and moved to x = 8, so it spans x from 3 to
             // 13, while the knot reaches about 3.35 from its axis. The added points belong to no
             // triangle.
             Mesh mesh = shapes::TorusKnot();
             const Mesh cloud = shapes::PointCloud(50000);
             for (size_t i = 0; i < cloud.positions.size(); i += 3)
                 shapes::Add(mesh, 8 + 5 * cloud.positions[i], 5 * cloud.positions[i + 1],
                             5 * cloud.positions[i + 2]);
             return mesh;
         },
         3000},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Mesh mesh = shape.make();
        // A mesh already within the vertex limit could not show that vertices were dropped, nor
        // fill the limit exactly as expected below.
        ASSERT_GT(mesh.positions.size() / 3, kMaxVertices);
        const FittedMesh fitted = FitToLimits(mesh, kMaxVertices, kMaxFaces);
        ExpectWellFormed(mesh, fitted, kMaxVertices, kMaxFaces);
        // The allowance must be used up, not just respected, even where the triangles need fewer
        // vertices.
        EXPECT_EQ(fitted.kept.size(), kMaxVertices);
        EXPECT_GE(fitted.indices.size() / 3, shape.fewestFaces);
        if (mesh.indices.empty()) {
            EXPECT_TRUE(fitted.indices.empty());
        }
        const Coverage coverage = MeshCoverage(mesh, fitted.kept);
        // Both bounds are fractions of the box's diagonal: on a mesh with a diagonal of 4, no
        // vertex may be further than 0.1 from a kept one.
        EXPECT_LE(coverage.max, 0.025);
        EXPECT_LE(coverage.mean, 0.008);
        if (!fitted.indices.empty()) {
            EXPECT_LE(LargestStray(mesh, fitted), 0.01);
        }
    }
}

TEST(Fit, SmallerLimitsHoldAsWell) {
    // 200 rings of 20 give 4,000 vertices and 8,000 triangles, so each pair of limits below forces
    // a cut. With {2000, 50}, 50 triangles use at most 150 vertices, and at least 1,850 must be
    // kept as loose points. With {1, 1} no triangle can have three different corners, so none may
    // remain.
    const Mesh knot = shapes::TorusKnot(200, 20);
    const struct {
        uint32_t maxVertices, maxFaces;
    } limits[] = {{300, 500}, {100, 1000}, {2000, 50}, {500, 0}, {1, 1}, {0, kMaxFaces}};
    for (const auto& limit : limits) {
        SCOPED_TRACE(std::to_string(limit.maxVertices) + " vertices, " +
                     std::to_string(limit.maxFaces) + " faces");
        const FittedMesh fitted = FitToLimits(knot, limit.maxVertices, limit.maxFaces);
        ExpectWellFormed(knot, fitted, limit.maxVertices, limit.maxFaces);
        EXPECT_EQ(fitted.kept.size(), limit.maxVertices);
    }
}

TEST(Fit, MeshWithinTheLimitsIsTakenAsItIs) {
    Mesh mesh = shapes::TorusKnot(30, 10);
    // As it is means as it is: a triangle with two equal corners and a vertex that no
    // triangle uses stay too.
    mesh.indices.insert(mesh.indices.end(), {5, 5, 6});
    shapes::Add(mesh, 9, 9, 9);
    // 301 vertices and 601 triangles: the knot's 300 and 600 and the one of each added above.
    const uint32_t count = uint32_t(mesh.positions.size() / 3);
    const uint32_t faces = uint32_t(mesh.indices.size() / 3);
    std::vector<uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0u);

    const FittedMesh atTheLimits = FitToLimits(mesh, count, faces);
    EXPECT_EQ(atTheLimits.kept, all);
    EXPECT_EQ(atTheLimits.indices, mesh.indices);

    // One over either limit ends the exemption: ExpectWellFormed rejects the triangle {5, 5, 6},
    // so it must now be gone.
    const FittedMesh oneVertexOver = FitToLimits(mesh, count - 1, faces);
    ExpectWellFormed(mesh, oneVertexOver, count - 1, faces);
    const FittedMesh oneFaceOver = FitToLimits(mesh, count, faces - 1);
    ExpectWellFormed(mesh, oneFaceOver, count, faces - 1);
}

TEST(Fit, SameMeshSameFit) {
    const Mesh knot = shapes::TorusKnot();
    const FittedMesh first = FitToLimits(knot, kMaxVertices, kMaxFaces);
    // A copy has the same values at other addresses, so the fit may depend on the contents alone.
    const FittedMesh second = FitToLimits(Mesh(knot), kMaxVertices, kMaxFaces);
    EXPECT_EQ(first.kept, second.kept);
    EXPECT_EQ(first.indices, second.indices);
}

// Puts count vertices in one place and joins them in consecutive threes. Up to two at the end stay
// without a triangle: 10,000 vertices give 3,333 triangles and one loose vertex.
Mesh Repeated(float x, float y, float z, int count) {
    Mesh mesh;
    for (int i = 0; i < count; ++i)
        shapes::Add(mesh, x, y, z);
    for (int i = 0; i + 2 < count; i += 3)
        shapes::Triangle(mesh, i, i + 1, i + 2);
    return mesh;
}

TEST(Fit, DegenerateMeshesFitWithoutFault) {
    struct Case {
        const char* name;
        std::function<Mesh()> make;
        uint32_t maxVertices;
        size_t kept;  // how many points the fit keeps
    };
    const Case cases[] = {
        {"nothing", [] { return Mesh{}; }, kMaxVertices, 0},
        {"one triangle, two points allowed",
         [] {
             Mesh mesh;
             shapes::Add(mesh, 0, 0, 0);
             shapes::Add(mesh, 1, 0, 0);
             shapes::Add(mesh, 0, 1, 0);
             shapes::Triangle(mesh, 0, 1, 2);
             return mesh;
         },
         2, 2},
        {"every vertex in one place", [] { return Repeated(1, 2, 3, 10000); }, kMaxVertices, 1},
        {"every vertex at the float's largest", [] { return Repeated(-3e38f, 3e38f, 0, 9000); },
         kMaxVertices, 1},
        {"coordinates up to the float's largest",
         [] {
             // The knot is at least 5 wide, so scaled by 9e37 its box is over 4.5e38 wide, more
             // than a float holds, though each coordinate (at most about 3.02e38) still fits.
             // Extents taken in float would become infinite.
             Mesh mesh = shapes::TorusKnot(200, 20);
             for (float& c : mesh.positions)
                 c *= 9e37f;
             return mesh;
         },
         kMaxVertices, kMaxVertices},
        {"a cloud with two vertices far out, its box mostly empty",
         [] {
             Mesh mesh = shapes::PointCloud(50000);
             // The diagonal becomes about 1.4e30, beside which the cloud is a speck, yet 3,000
             // points must still be kept. Dropping either far vertex would leave it about 0.7 of
             // the diagonal from its nearest kept point.
             shapes::Add(mesh, -1e30, 0, 0);
             shapes::Add(mesh, 0, 0, 1e30);
             return mesh;
         },
         kMaxVertices, kMaxVertices},
        {"vertices on one line",
         [] {
             Mesh mesh;
             for (int i = 0; i < 10000; ++i)
                 shapes::Add(mesh, i, 0, 0);
             // These 9,998 triangles have no area but three different corners, so ExpectWellFormed
             // would accept them.
             for (uint32_t i = 0; i + 2 < 10000; ++i)
                 shapes::Triangle(mesh, i, i + 1, i + 2);
             return mesh;
         },
         kMaxVertices, kMaxVertices},
        {"only triangles with two equal corners",
         [] {
             Mesh mesh = shapes::UnevenGrid(100);
             // Each triangle shrinks to an edge, so none of them may come through, yet the points
             // must still fill the limit.
             for (size_t t = 0; t < mesh.indices.size(); t += 3)
                 mesh.indices[t + 1] = mesh.indices[t];
             return mesh;
         },
         kMaxVertices, kMaxVertices},
        {"a million vertices", [] { return shapes::TorusKnot(10000, 100); }, kMaxVertices,
         kMaxVertices},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = c.make();
        const FittedMesh fitted = FitToLimits(mesh, c.maxVertices, kMaxFaces);
        ExpectWellFormed(mesh, fitted, c.maxVertices, kMaxFaces);
        EXPECT_EQ(fitted.kept.size(), c.kept);
        // Two points kept of a triangle leave the third about 0.71 of the diagonal away, so the
        // bounds make sense only at the full limit. An empty mesh has no distances to measure.
        if (c.maxVertices == kMaxVertices && !mesh.positions.empty()) {
            const Coverage coverage = MeshCoverage(mesh, fitted.kept);
            EXPECT_LE(coverage.max, 0.025);
            EXPECT_LE(coverage.mean, 0.008);
        }
    }
}

TEST(Coverage, DistancesToTheNearestKeptPoint) {
    // Five points on a line of length 4 (the diagonal), the two ends kept: distances 0, 1,
    // 2, 1, 0.
    Mesh line;
    for (int i = 0; i < 5; ++i)
        shapes::Add(line, i, 0, 0);
    const Coverage ends = MeshCoverage(line, {0, 4});
    EXPECT_DOUBLE_EQ(ends.max, 2.0 / 4);
    EXPECT_DOUBLE_EQ(ends.mean, 4.0 / 5 / 4);

    // With nothing kept the distances are infinite, not zero, so an empty selection cannot pass
    // for a perfect one.
    const Coverage none = MeshCoverage(line, {});
    EXPECT_TRUE(std::isinf(none.max));
    EXPECT_TRUE(std::isinf(none.mean));

    // The box has no diagonal here. Dividing 0 by 0 would give NaN, which fails both comparisons.
    const Coverage onePlace = MeshCoverage(Repeated(1, 1, 1, 6), {2});
    EXPECT_EQ(onePlace.max, 0);
    EXPECT_EQ(onePlace.mean, 0);
}

TEST(Coverage, AgreesWithLookingAtEveryPoint) {
    const Mesh cloud = shapes::PointCloud(3000);
    std::vector<uint32_t> kept;
    // Takes vertices 0, 37, 74 and so on to 2,997: 82 points, few enough to compare each vertex
    // with all of them.
    for (uint32_t v = 0; v < 3000; v += 37)
        kept.push_back(v);
    double largest = 0, sum = 0;
    for (size_t v = 0; v < 3000; ++v) {
        double nearest = std::numeric_limits<double>::infinity();
        for (uint32_t k : kept) {
            double d2 = 0;
            for (int axis = 0; axis < 3; ++axis) {
                const double d =
                    double(cloud.positions[3 * v + axis]) - cloud.positions[3 * k + axis];
                d2 += d * d;
            }
            nearest = std::min(nearest, std::sqrt(d2));
        }
        largest = std::max(largest, nearest);
        sum += nearest;
    }
    // The diagonal is that of the whole cloud, not of the kept points, and is taken in double to
    // stay within the 1e-12 allowed below.
    double diagonal2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        float lo = cloud.positions[axis], hi = lo;
        for (size_t v = 0; v < 3000; ++v) {
            lo = std::min(lo, cloud.positions[3 * v + axis]);
            hi = std::max(hi, cloud.positions[3 * v + axis]);
        }
        diagonal2 += (double(hi) - lo) * (double(hi) - lo);
    }
    const Coverage coverage = MeshCoverage(cloud, kept);
    EXPECT_NEAR(coverage.max, largest / std::sqrt(diagonal2), 1e-12);
    EXPECT_NEAR(coverage.mean, sum / 3000 / std::sqrt(diagonal2), 1e-12);
}

}  // namespace
