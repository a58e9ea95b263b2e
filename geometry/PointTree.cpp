/*
 * Builds a k-d tree over chosen points and answers how far a place is from the nearest of them.
 * The constructor copies the points, sizes the node array for the whole tree, lets Split reorder
 * the points so that each node owns one unbroken range, and then computes tight boxes from the
 * leaves up. Nearest depends on those boxes to pass over whole subtrees, so they must be final
 * before a search. Searches change nothing in the tree.
 */
#include "geometry/PointTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvarnel_private {

Box BoundsOf(const float* positions, size_t count) {
    Box box;
    if (count == 0)
        return box;
    // Starting from the first point, not from the zero box, keeps the origin out of the bounds.
    for (int axis = 0; axis < 3; ++axis)
        box.lo[axis] = box.hi[axis] = positions[axis];
    for (size_t i = 1; i < count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            const double v = positions[3 * i + axis];
            box.lo[axis] = std::min(box.lo[axis], v);
            box.hi[axis] = std::max(box.hi[axis], v);
        }
    }
    return box;
}

double DiagonalOf(const Box& box) {
    const double dx = box.hi[0] - box.lo[0];
    const double dy = box.hi[1] - box.lo[1];
    const double dz = box.hi[2] - box.lo[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

namespace {

// Points to a leaf at most, so that a leaf is looked at whole for little.
constexpr size_t kLeafPoints = 16;

}  // namespace

PointTree::PointTree(const float* positions, const std::vector<uint32_t>& which) {
    if (which.empty())
        return;
    points_.reserve(which.size());
    for (uint32_t v : which) {
        // Widened before multiplying, since three times a large 32-bit index would wrap.
        const float* p = positions + 3 * size_t(v);
        points_.push_back({{p[0], p[1], p[2]}, v});
    }
    // Leaves double until they can hold the points: 100 points need 8 leaves, so 15 nodes with the
    // first leaf at 7, and each leaf gets 12 or 13 points.
    size_t leaves = 1;
    while (points_.size() > kLeafPoints * leaves)
        leaves *= 2;
    firstLeaf_ = leaves - 1;
    nodes_.resize(2 * leaves - 1);
    Box all = BoundsOf(points_[0].place, 1);
    for (const Point& p : points_) {
        for (int axis = 0; axis < 3; ++axis) {
            all.lo[axis] = std::min(all.lo[axis], double(p.place[axis]));
            all.hi[axis] = std::max(all.hi[axis], double(p.place[axis]));
        }
    }
    Split(0, 0, uint32_t(points_.size()), all);
    // The boxes the splits leave are loose; the tight ones go from the leaves up.
    for (size_t node = nodes_.size(); node-- > 0;) {
        Node& n = nodes_[node];
        // Children have higher numbers than their parent, so going from the last node down finds
        // both child boxes already tight.
        if (!IsLeaf(node)) {
            const Box& a = nodes_[2 * node + 1].box;
            const Box& b = nodes_[2 * node + 2].box;
            for (int axis = 0; axis < 3; ++axis) {
                n.box.lo[axis] = std::min(a.lo[axis], b.lo[axis]);
                n.box.hi[axis] = std::max(a.hi[axis], b.hi[axis]);
            }
            continue;
        }
        // A leaf has at least one point to start from: the leaf count doubles only while the
        // points outnumber what the leaves hold.
        n.box = BoundsOf(points_[n.begin].place, 1);
        for (uint32_t k = n.begin + 1; k < n.end; ++k) {
            for (int axis = 0; axis < 3; ++axis) {
                n.box.lo[axis] = std::min(n.box.lo[axis], double(points_[k].place[axis]));
                n.box.hi[axis] = std::max(n.box.hi[axis], double(points_[k].place[axis]));
            }
        }
    }
}

// `around` holds the node's points: the parent's box cut at the parent's split.
void PointTree::Split(size_t node, uint32_t begin, uint32_t end, Box around) {
    nodes_[node].begin = begin;
    nodes_[node].end = end;
    if (IsLeaf(node))
        return;
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (around.hi[a] - around.lo[a] > around.hi[axis] - around.lo[axis])
            axis = a;
    // The lower half gets the smaller share of an odd count: 5 points from 10 on split into 10 to
    // 11 and 12 to 14.
    const uint32_t middle = begin + (end - begin) / 2;
    // Ties go by index, so that the tree is the same whatever the library's sort.
    std::nth_element(points_.begin() + begin, points_.begin() + middle, points_.begin() + end,
                     [axis](const Point& a, const Point& b) {
                         return a.place[axis] < b.place[axis] ||
                                (a.place[axis] == b.place[axis] && a.index < b.index);
                     });
    // Read after the partition, when the median is in place. Points equal to it on this axis may
    // fall on either side, so both boxes include the cut.
    const double split = points_[middle].place[axis];
    Box below = around, above = around;
    below.hi[axis] = split;
    above.lo[axis] = split;
    // Each call reorders points inside its own range alone, so the ranges already recorded stay
    // true.
    Split(2 * node + 1, begin, middle, below);
    Split(2 * node + 2, middle, end, above);
}

double PointTree::NearestSquared(const double place[3]) const {
    double best = std::numeric_limits<double>::infinity();
    if (!nodes_.empty())
        Nearest(0, place, best);
    return best;
}

// Lowers best, which the whole search shares, to the smallest squared distance found so far.
void PointTree::Nearest(size_t node, const double place[3], double& best) const {
    const Node& n = nodes_[node];
    // No point can be closer than its box, so a gap equal to best cannot improve it either.
    if (n.begin == n.end || GapSquared(n.box, place) >= best)
        return;
    if (IsLeaf(node)) {
        for (uint32_t k = n.begin; k < n.end; ++k) {
            const float* p = points_[k].place;
            const double dx = p[0] - place[0], dy = p[1] - place[1], dz = p[2] - place[2];
            best = std::min(best, dx * dx + dy * dy + dz * dz);
        }
        return;
    }
    // The nearer child first, so that the farther one is mostly left out.
    const size_t left = 2 * node + 1, right = 2 * node + 2;
    const bool leftFirst =
        GapSquared(nodes_[left].box, place) <= GapSquared(nodes_[right].box, place);
    Nearest(leftFirst ? left : right, place, best);
    // The farther child is tested against the best the nearer one left: with best down to 4, a box
    // at a squared gap of 9 returns at once.
    Nearest(leftFirst ? right : left, place, best);
}

}  // namespace kvarnel_private
