// A box cut into equal cubes, and points sorted by the cube they fall in: how the fitting
// and the coverage find the points near a place without looking at all of them.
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

struct CellGrid {
    double origin[3] = {0, 0, 0};
    double size = 1;  // of one cube's side
    int dims[3] = {1, 1, 1};

    // About `cells` cubes (at least one) over the box, however flat or thin it is.
    static CellGrid Over(const Box& box, size_t cells);

    size_t CellCount() const { return size_t(dims[0]) * size_t(dims[1]) * size_t(dims[2]); }

    // The cube's coordinate along `axis`; places outside the box go to its border cubes.
    int Coord(int axis, double value) const {
        const double t = (value - origin[axis]) / size;
        if (!(t >= 0))
            return 0;
        if (t >= dims[axis])
            return dims[axis] - 1;
        return int(t);
    }

    size_t Cell(int cx, int cy, int cz) const {
        return (size_t(cz) * size_t(dims[1]) + size_t(cy)) * size_t(dims[0]) + size_t(cx);
    }

    size_t CellOf(double x, double y, double z) const {
        return Cell(Coord(0, x), Coord(1, y), Coord(2, z));
    }

    // The squared distance from a place to the nearest point of cube (cx, cy, cz).
    double GapSquared(const double place[3], const int cube[3]) const;
};

// Items in the order of their cubes, and in their own order within one cube: the items
// of cube c are items[start[c]] up to items[start[c + 1]].
struct Buckets {
    std::vector<uint32_t> start;
    std::vector<uint32_t> items;
};

// Sorts the first `count` points of x, y, z each by cube.
Buckets BucketPoints(const CellGrid& grid, const float* positions, size_t count);

// Sorts the points `which` (indices into x, y, z triples) by cube.
Buckets BucketPoints(const CellGrid& grid, const float* positions,
                     const std::vector<uint32_t>& which);

}  // namespace kvarnel_private
