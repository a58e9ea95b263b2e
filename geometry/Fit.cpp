#include "geometry/Fit.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <queue>
#include <utility>

#include "geometry/CellGrid.h"

using namespace kvarnel_private;

namespace {

bool SamePlace(const float* positions, uint32_t a, uint32_t b) {
    const float* p = positions + 3 * size_t(a);
    const float* q = positions + 3 * size_t(b);
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

// The triangles whose three corners are three places, in their order.
std::vector<uint32_t> ProperTriangles(const float* positions,
                                      const std::vector<uint32_t>& indices) {
    std::vector<uint32_t> proper;
    proper.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (SamePlace(positions, a, b) || SamePlace(positions, b, c) || SamePlace(positions, a, c))
            continue;
        proper.insert(proper.end(), {a, b, c});
    }
    return proper;
}

// Down to at most `target` indices. The simplifier keeps the shape but cannot always
// join separate pieces, so on a model of many small ones it may stop short of the count;
// there the sloppy one, which merges whatever shares a grid cell, takes over.
std::vector<uint32_t> Simplified(const float* positions, size_t vertexCount,
                                 std::vector<uint32_t> triangles, size_t target) {
    if (triangles.size() <= target)
        return triangles;
    // As relative error: the count is what must be reached, however far the shape bends.
    constexpr float kAnyError = 1.0f;
    constexpr size_t kStride = 3 * sizeof(float);
    // The simplifier's time grows with its input, the sloppy one's far less: a large mesh
    // is first clustered down to a few times the target, which costs the shape little.
    if (triangles.size() > 8 * target) {
        std::vector<uint32_t> clustered(triangles.size());
        clustered.resize(meshopt_simplifySloppy(clustered.data(), triangles.data(),
                                                triangles.size(), positions, vertexCount, kStride,
                                                4 * target, kAnyError, nullptr));
        triangles = ProperTriangles(positions, clustered);
        if (triangles.size() <= target)
            return triangles;
    }
    std::vector<uint32_t> out(triangles.size());
    out.resize(meshopt_simplify(out.data(), triangles.data(), triangles.size(), positions,
                                vertexCount, kStride, target, kAnyError, 0, nullptr));
    for (size_t aim = target; out.size() > target && aim >= 3; aim = aim / 6 * 3) {
        std::vector<uint32_t> sloppy(out.size());
        sloppy.resize(meshopt_simplifySloppy(sloppy.data(), out.data(), out.size(), positions,
                                             vertexCount, kStride, aim, kAnyError, nullptr));
        if (sloppy.size() <= target)
            out = std::move(sloppy);
    }
    if (out.size() > target)
        out.clear();
    return ProperTriangles(positions, out);
}

// The vertices the triangles use, ascending.
std::vector<uint32_t> CornersOf(const std::vector<uint32_t>& triangles, size_t vertexCount) {
    std::vector<uint8_t> used(vertexCount, 0);
    for (uint32_t v : triangles)
        used[v] = 1;
    std::vector<uint32_t> corners;
    for (size_t v = 0; v < vertexCount; ++v)
        if (used[v])
            corners.push_back(uint32_t(v));
    return corners;
}

// Farthest-point sampling: every vertex knows its squared distance to the nearest point
// kept so far, and each cube of a grid the largest of its vertices'. Keeping a point
// only visits the cubes that lie nearer to it than the farthest vertex of all.
class Spread {
public:
    Spread(const float* positions, size_t count, const Box& box) : positions_(positions) {
        // A few vertices to a cube where the mesh is, many cubes being empty.
        grid_ = CellGrid::Over(box, std::clamp<size_t>(count / 4, 1, size_t(1) << 22));
        const Buckets buckets = BucketPoints(grid_, positions, count);
        start_ = buckets.start;
        vertices_.reserve(count);
        for (uint32_t v : buckets.items) {
            const float* p = positions + 3 * size_t(v);
            vertices_.push_back({{p[0], p[1], p[2]}, kFar, v});
        }
        Restart();
    }

    // Nothing kept.
    void Restart() {
        for (Vertex& v : vertices_)
            v.distance = kFar;
        farthest_.assign(grid_.CellCount(), -1.0);
        queue_ = {};
        for (size_t cell = 0; cell + 1 < start_.size(); ++cell) {
            if (start_[cell] < start_[cell + 1]) {
                farthest_[cell] = kFar;
                queue_.push({kFar, uint32_t(cell)});
            }
        }
    }

    void Keep(uint32_t vertex) {
        const float* p = positions_ + 3 * size_t(vertex);
        const double place[3] = {p[0], p[1], p[2]};
        int lo[3], hi[3];
        const double reach = Farthest();
        for (int axis = 0; axis < 3; ++axis) {
            if (reach == kFar) {
                lo[axis] = 0;
                hi[axis] = grid_.dims[axis] - 1;
            } else {
                const double r = std::sqrt(reach);
                lo[axis] = grid_.Coord(axis, place[axis] - r);
                hi[axis] = grid_.Coord(axis, place[axis] + r);
            }
        }
        int cube[3];
        for (cube[2] = lo[2]; cube[2] <= hi[2]; ++cube[2])
            for (cube[1] = lo[1]; cube[1] <= hi[1]; ++cube[1])
                for (cube[0] = lo[0]; cube[0] <= hi[0]; ++cube[0])
                    Near(place, cube);
    }

    // The vertex farthest from every kept point, false once every vertex is on one.
    bool Next(uint32_t& vertex) {
        const double distance = Farthest();
        if (!(distance > 0))
            return false;
        const uint32_t cell = queue_.top().second;
        for (uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
            if (vertices_[k].distance == distance) {
                vertex = vertices_[k].index;
                return true;
            }
        }
        return false;
    }

    double LargestDistance() { return std::sqrt(Farthest()); }

    double MeanDistance() const {
        double sum = 0;
        for (const Vertex& v : vertices_)
            sum += std::sqrt(v.distance);
        return vertices_.empty() ? 0 : sum / double(vertices_.size());
    }

private:
    static constexpr double kFar = std::numeric_limits<double>::infinity();

    struct Vertex {
        float place[3];
        double distance;  // squared, to the nearest kept point
        uint32_t index;
    };

    // The largest squared distance of any vertex. The queue holds stale entries for cubes
    // whose largest has fallen since; they are dropped here.
    double Farthest() {
        while (!queue_.empty() && queue_.top().first != farthest_[queue_.top().second])
            queue_.pop();
        return queue_.empty() ? 0 : queue_.top().first;
    }

    void Near(const double place[3], const int cube[3]) {
        const size_t cell = grid_.Cell(cube[0], cube[1], cube[2]);
        const double before = farthest_[cell];
        if (!(before > 0) || grid_.GapSquared(place, cube) >= before)
            return;
        double after = 0;
        for (uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
            Vertex& v = vertices_[k];
            const double dx = v.place[0] - place[0];
            const double dy = v.place[1] - place[1];
            const double dz = v.place[2] - place[2];
            v.distance = std::min(v.distance, dx * dx + dy * dy + dz * dz);
            after = std::max(after, v.distance);
        }
        if (after < before) {
            farthest_[cell] = after;
            queue_.push({after, uint32_t(cell)});
        }
    }

    const float* positions_;
    CellGrid grid_;
    std::vector<uint32_t> start_;
    std::vector<Vertex> vertices_;  // in the order of their cubes
    std::vector<double> farthest_;  // per cube; -1 where it has no vertex
    std::priority_queue<std::pair<double, uint32_t>> queue_;
};

// The points in an order that spreads the first ones over the whole box, as farthest-point
// order would: one to each of 8 cubes, then of 64, and so on, then the rest. Kept in this
// order, each point's reach falls fast; in the file's order it would stay wide.
std::vector<uint32_t> SpreadOrder(const float* positions, const Box& box,
                                  const std::vector<uint32_t>& points) {
    std::vector<uint8_t> taken(points.size(), 0);
    std::vector<uint32_t> order;
    order.reserve(points.size());
    for (size_t cells = 8; cells < 4 * points.size(); cells *= 8) {
        const CellGrid grid = CellGrid::Over(box, cells);
        std::vector<uint8_t> full(grid.CellCount(), 0);
        auto cellOf = [&](uint32_t v) {
            const float* p = positions + 3 * size_t(v);
            return grid.CellOf(p[0], p[1], p[2]);
        };
        for (uint32_t v : order)
            full[cellOf(v)] = 1;
        for (size_t i = 0; i < points.size(); ++i) {
            const size_t cell = cellOf(points[i]);
            if (!taken[i] && !full[cell]) {
                taken[i] = full[cell] = 1;
                order.push_back(points[i]);
            }
        }
    }
    for (size_t i = 0; i < points.size(); ++i)
        if (!taken[i])
            order.push_back(points[i]);
    return order;
}

// Fewer triangles until their corners fit in `budget` as well: a mesh of loose triangles
// has three corners to each. Returns the corners.
std::vector<uint32_t> FitTriangles(const float* positions, size_t count,
                                   std::vector<uint32_t>& triangles, size_t& target,
                                   size_t budget) {
    for (;;) {
        if (budget < 3)
            triangles.clear();
        triangles = Simplified(positions, count, std::move(triangles), target);
        std::vector<uint32_t> corners = CornersOf(triangles, count);
        if (corners.size() <= budget)
            return corners;
        const double share = 0.9 * double(budget) / double(corners.size());
        target = size_t(double(std::min(target, triangles.size())) * share) / 3 * 3;
    }
}

// What the fitting aims at, as fractions of the diagonal: below the 2.5% and 0.8% it
// promises, with room to spare.
constexpr double kAimLargest = 0.02;
constexpr double kAimMean = 0.0075;

}  // namespace

FittedMesh FitToLimits(const Mesh& mesh, uint32_t maxVertices, uint32_t maxFaces) {
    const size_t count = mesh.positions.size() / 3;
    const float* positions = mesh.positions.data();
    FittedMesh fitted;
    if (count <= maxVertices && mesh.indices.size() / 3 <= maxFaces) {
        fitted.kept.resize(count);
        std::iota(fitted.kept.begin(), fitted.kept.end(), 0u);
        fitted.indices = mesh.indices;
        return fitted;
    }
    if (maxVertices == 0)
        return fitted;

    const Box box = BoundsOf(positions, count);
    const double diagonal = DiagonalOf(box);
    Spread spread(positions, count, box);
    std::vector<uint32_t> triangles = ProperTriangles(positions, mesh.indices);
    size_t target = 3 * size_t(maxFaces);
    std::vector<uint32_t> kept;
    // The simplified mesh's corners crowd where the shape bends and leave flat parts
    // bare, so the other points go where the gaps are. If the gaps stay too wide, fewer
    // triangles leave more points to fill them; with none, the points are all spread.
    for (double share : {0.85, 0.6, 0.35, 0.0}) {
        const size_t budget = size_t(share * maxVertices);
        kept = FitTriangles(positions, count, triangles, target, budget);
        spread.Restart();
        for (uint32_t v : SpreadOrder(positions, box, kept))
            spread.Keep(v);
        if (kept.empty()) {
            kept.push_back(0);
            spread.Keep(0);
        }
        uint32_t vertex;
        while (kept.size() < maxVertices && spread.Next(vertex)) {
            kept.push_back(vertex);
            spread.Keep(vertex);
        }
        if (spread.LargestDistance() <= kAimLargest * diagonal &&
            spread.MeanDistance() <= kAimMean * diagonal)
            break;
    }
    std::sort(kept.begin(), kept.end());

    std::vector<uint32_t> slot(count, 0);
    for (size_t i = 0; i < kept.size(); ++i)
        slot[kept[i]] = uint32_t(i);
    fitted.indices.reserve(triangles.size());
    for (uint32_t v : triangles)
        fitted.indices.push_back(slot[v]);
    fitted.kept = std::move(kept);
    return fitted;
}
