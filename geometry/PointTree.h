// A k-d tree over points: how the fitting and the coverage find the points near a place
// without looking at all of them, however unevenly the points are spread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvarnel_private {

struct Box {
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
};

// The bounds of `count` points of x, y, z each; an empty box at 0 for none.
Box BoundsOf(const float* positions, size_t count);

// The length of the box's diagonal: 0 for a box of one point.
double DiagonalOf(const Box& box);

// The squared distance from a place to the nearest point of the box.
inline double GapSquared(const Box& box, const double place[3]) {
    double sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double below = box.lo[axis] - place[axis];
        const double above = place[axis] - box.hi[axis];
        const double gap = below > 0 ? below : above > 0 ? above : 0.0;
        sum += gap * gap;
    }
    return sum;
}

// A balanced tree in one array: node i has children 2i + 1 and 2i + 2, each with half of
// its points, split across the longest side of its box; the leaves hold a few points each.
class PointTree {
public:
    // Over the points `which`, indices into x, y, z triples.
    PointTree(const float* positions, const std::vector<uint32_t>& which);

    struct Node {
        Box box;                      // of the node's points
        uint32_t begin = 0, end = 0;  // its points are points()[begin] up to points()[end]
    };

    struct Point {
        float place[3];
        uint32_t index;
    };

    const std::vector<Node>& nodes() const { return nodes_; }
    // The points, the ones of each leaf together.
    const std::vector<Point>& points() const { return points_; }
    bool IsLeaf(size_t node) const { return node >= firstLeaf_; }

    // The squared distance from a place to the nearest point of the tree; infinite when the
    // tree has none.
    double NearestSquared(const double place[3]) const;

private:
    void Split(size_t node, uint32_t begin, uint32_t end, Box around);
    void Nearest(size_t node, const double place[3], double& best) const;

    std::vector<Point> points_;
    std::vector<Node> nodes_;
    size_t firstLeaf_ = 0;
};

}  // namespace kvarnel_private
