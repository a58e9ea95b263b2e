#include "geometry/Fit.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

#include "geometry/PointTree.h"
#include "platform/kernel/SharedLibrary.h"

using namespace kvarnel_private;

namespace {

// meshoptimizer's simplifiers, loaded the first time a mesh needs them: most runs read a
// model within the limits and never do.
// The library's own functions over 32-bit indices, not the header's templates over them.
using Simplify =
    decltype(static_cast<size_t (*)(unsigned int*, const unsigned int*, size_t, const float*,
                                    size_t, size_t, size_t, float, unsigned int, float*)>(
        &meshopt_simplify));
using SimplifySloppy =
    decltype(static_cast<size_t (*)(unsigned int*, const unsigned int*, size_t, const float*,
                                    size_t, size_t, size_t, float, float*)>(
        &meshopt_simplifySloppy));

struct Simplifiers {
    Simplify simplify = nullptr;
    SimplifySloppy sloppy = nullptr;
    std::string reason;  // why they are missing
};

const Simplifiers& TheSimplifiers() {
    static const Simplifiers loaded = [] {
        Simplifiers s;
        s.simplify = shared_library_function_as<Simplify>(KVARNEL_MESHOPTIMIZER_SONAME,
                                                          "meshopt_simplify", &s.reason);
        if (s.simplify != nullptr) {
            s.sloppy = shared_library_function_as<SimplifySloppy>(
                KVARNEL_MESHOPTIMIZER_SONAME, "meshopt_simplifySloppy", &s.reason);
        }
        return s;
    }();
    return loaded;
}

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
    const Simplifiers& simplifiers = TheSimplifiers();
    if (simplifiers.sloppy == nullptr)
        return {};
    // As relative error: the count is what must be reached, however far the shape bends.
    constexpr float kAnyError = 1.0f;
    constexpr size_t kStride = 3 * sizeof(float);
    // The simplifier's time grows with its input, the sloppy one's far less: a large mesh
    // is first clustered down to twice the target, which costs the shape little.
    if (triangles.size() > 3 * target) {
        std::vector<uint32_t> clustered(triangles.size());
        clustered.resize(simplifiers.sloppy(clustered.data(), triangles.data(), triangles.size(),
                                            positions, vertexCount, kStride, 2 * target, kAnyError,
                                            nullptr));
        triangles = ProperTriangles(positions, clustered);
        if (triangles.size() <= target)
            return triangles;
    }
    std::vector<uint32_t> out(triangles.size());
    out.resize(simplifiers.simplify(out.data(), triangles.data(), triangles.size(), positions,
                                    vertexCount, kStride, target, kAnyError, 0, nullptr));
    for (size_t aim = target; out.size() > target && aim >= 3; aim = aim / 6 * 3) {
        std::vector<uint32_t> sloppy(out.size());
        sloppy.resize(simplifiers.sloppy(sloppy.data(), out.data(), out.size(), positions,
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
// kept so far, and each node of a tree over the vertices the largest of its vertices'.
// Keeping a point only descends into the nodes that lie nearer to it than that largest:
// the others have no vertex it could bring nearer.
class Spread {
public:
    Spread(const float* positions, size_t count)
        : positions_(positions), tree_(positions, AllOf(count)) {
        distance_.resize(count);
        Restart();
    }

    // Nothing kept.
    void Restart() {
        std::fill(distance_.begin(), distance_.end(), kFar);
        farthest_.assign(tree_.nodes().size(), kFar);
    }

    void Keep(uint32_t vertex) {
        const float* p = positions_ + 3 * size_t(vertex);
        const double place[3] = {p[0], p[1], p[2]};
        if (!farthest_.empty())
            Near(0, place);
    }

    // The vertex farthest from every kept point, false once every vertex is on one.
    bool Next(uint32_t& vertex) const {
        if (farthest_.empty() || !(farthest_[0] > 0))
            return false;
        size_t node = 0;
        while (!tree_.IsLeaf(node)) {
            const size_t left = 2 * node + 1;
            node = farthest_[left] >= farthest_[left + 1] ? left : left + 1;
        }
        const PointTree::Node& leaf = tree_.nodes()[node];
        for (uint32_t k = leaf.begin; k < leaf.end; ++k) {
            if (distance_[k] == farthest_[node]) {
                vertex = tree_.points()[k].index;
                return true;
            }
        }
        return false;
    }

    double LargestDistance() const { return farthest_.empty() ? 0 : std::sqrt(farthest_[0]); }

    double MeanDistance() const {
        double sum = 0;
        for (double d : distance_)
            sum += std::sqrt(d);
        return distance_.empty() ? 0 : sum / double(distance_.size());
    }

private:
    static constexpr double kFar = std::numeric_limits<double>::infinity();

    static std::vector<uint32_t> AllOf(size_t count) {
        std::vector<uint32_t> all(count);
        std::iota(all.begin(), all.end(), 0u);
        return all;
    }

    void Near(size_t node, const double place[3]) {
        const PointTree::Node& n = tree_.nodes()[node];
        if (!(farthest_[node] > 0) || GapSquared(n.box, place) >= farthest_[node])
            return;
        if (tree_.IsLeaf(node)) {
            double largest = 0;
            for (uint32_t k = n.begin; k < n.end; ++k) {
                const float* v = tree_.points()[k].place;
                const double dx = v[0] - place[0], dy = v[1] - place[1], dz = v[2] - place[2];
                distance_[k] = std::min(distance_[k], dx * dx + dy * dy + dz * dz);
                largest = std::max(largest, distance_[k]);
            }
            farthest_[node] = largest;
            return;
        }
        Near(2 * node + 1, place);
        Near(2 * node + 2, place);
        farthest_[node] = std::max(farthest_[2 * node + 1], farthest_[2 * node + 2]);
    }

    const float* positions_;
    PointTree tree_;
    // In the tree's order of the vertices: their squared distances to the nearest kept
    // point; per node, the largest of those below it.
    std::vector<double> distance_;
    std::vector<double> farthest_;
};

// The points in an order that spreads the first ones over the whole mesh, as farthest-point
// order would: the middle point of each node of a tree over them, level by level, then the
// rest. Kept in this order, each point has fewer vertices to bring nearer than in the
// file's order, where the next point is mostly beside the last.
std::vector<uint32_t> SpreadOrder(const float* positions, const std::vector<uint32_t>& points) {
    const PointTree tree(positions, points);
    std::vector<uint8_t> taken(points.size(), 0);
    std::vector<uint32_t> order;
    order.reserve(points.size());
    for (const PointTree::Node& node : tree.nodes()) {
        const uint32_t middle = node.begin + (node.end - node.begin) / 2;
        if (node.begin < node.end && !taken[middle]) {
            taken[middle] = 1;
            order.push_back(tree.points()[middle].index);
        }
    }
    for (size_t k = 0; k < points.size(); ++k)
        if (!taken[k])
            order.push_back(tree.points()[k].index);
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
constexpr double kAimMean = 0.0078;

struct Attempt {
    std::vector<uint32_t> kept;  // in the order they were kept
    std::vector<uint32_t> triangles;
    double largest = 0;  // distance of any vertex to its nearest kept point
    double mean = 0;

    bool OnAim(double diagonal) const {
        return largest <= kAimLargest * diagonal && mean <= kAimMean * diagonal;
    }

    // Whether this one is worth more points taken from the triangles than `before`: it
    // must narrow what missed the aim there by a fair part.
    bool Betters(const Attempt& before, double diagonal) const {
        return (before.largest > kAimLargest * diagonal && largest < 0.9 * before.largest) ||
               (before.mean > kAimMean * diagonal && mean < 0.95 * before.mean);
    }
};

}  // namespace

bool FitterReady(std::string* reason) {
    const Simplifiers& simplifiers = TheSimplifiers();
    if (simplifiers.sloppy != nullptr)
        return true;
    if (reason != nullptr)
        *reason = simplifiers.reason;
    return false;
}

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
    if (maxVertices == 0 || count == 0)
        return fitted;

    const Box box = BoundsOf(positions, count);
    const double diagonal = DiagonalOf(box);
    Spread spread(positions, count);
    std::vector<uint32_t> triangles = ProperTriangles(positions, mesh.indices);
    size_t target = 3 * size_t(maxFaces);
    Attempt best;
    // The simplified mesh's corners crowd where the shape bends and leave flat parts
    // bare, so the other points go where the gaps are. If the gaps stay too wide, fewer
    // triangles leave more points to fill them; with none, the points are all spread.
    for (double share : {0.85, 0.6, 0.35, 0.0}) {
        Attempt attempt;
        attempt.kept =
            FitTriangles(positions, count, triangles, target, size_t(share * maxVertices));
        attempt.triangles = triangles;
        spread.Restart();
        for (uint32_t v : SpreadOrder(positions, attempt.kept))
            spread.Keep(v);
        if (attempt.kept.empty()) {
            attempt.kept.push_back(0);
            spread.Keep(0);
        }
        uint32_t vertex;
        while (attempt.kept.size() < maxVertices && spread.Next(vertex)) {
            attempt.kept.push_back(vertex);
            spread.Keep(vertex);
        }
        attempt.largest = spread.LargestDistance();
        attempt.mean = spread.MeanDistance();
        const bool first = best.kept.empty();
        if (!first && !attempt.Betters(best, diagonal))
            break;
        best = std::move(attempt);
        if (best.OnAim(diagonal))
            break;
    }
    std::sort(best.kept.begin(), best.kept.end());

    std::vector<uint32_t> slot(count, 0);
    for (size_t i = 0; i < best.kept.size(); ++i)
        slot[best.kept[i]] = uint32_t(i);
    fitted.indices.reserve(best.triangles.size());
    for (uint32_t v : best.triangles)
        fitted.indices.push_back(slot[v]);
    fitted.kept = std::move(best.kept);
    return fitted;
}
