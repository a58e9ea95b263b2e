#include "geometry/CellGrid.h"

#include <algorithm>
#include <cmath>

namespace kvarnel_private {

Box BoundsOf(const float* positions, size_t count) {
    Box box;
    if (count == 0)
        return box;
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

// Each axis has at most this many cubes, so that a thin box does not get millions of them.
constexpr int kMaxDim = 1024;

size_t CountFor(const double extent[3], double size) {
    size_t count = 1;
    for (int axis = 0; axis < 3; ++axis)
        count *= size_t(std::clamp(std::ceil(extent[axis] / size), 1.0, double(kMaxDim)));
    return count;
}

}  // namespace

CellGrid CellGrid::Over(const Box& box, size_t cells) {
    CellGrid grid;
    double extent[3];
    double largest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        grid.origin[axis] = box.lo[axis];
        extent[axis] = box.hi[axis] - box.lo[axis];
        largest = std::max(largest, extent[axis]);
    }
    if (!(largest > 0) || !std::isfinite(largest))
        return grid;
    cells = std::max<size_t>(cells, 1);
    // The count falls as the side grows, but in steps, and flat boxes make it fall
    // unevenly: halve the interval of sides rather than solve for one.
    double small = largest / kMaxDim;
    double large = largest;
    for (int step = 0; step < 40; ++step) {
        const double middle = std::sqrt(small * large);
        if (CountFor(extent, middle) > cells)
            small = middle;
        else
            large = middle;
    }
    grid.size = large;
    for (int axis = 0; axis < 3; ++axis)
        grid.dims[axis] = int(std::clamp(std::ceil(extent[axis] / large), 1.0, double(kMaxDim)));
    return grid;
}

double CellGrid::GapSquared(const double place[3], const int cube[3]) const {
    double sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = origin[axis] + cube[axis] * size;
        const double hi = lo + size;
        const double gap = place[axis] < lo   ? lo - place[axis]
                           : place[axis] > hi ? place[axis] - hi
                                              : 0.0;
        sum += gap * gap;
    }
    return sum;
}

namespace {

template <typename IndexOf>
Buckets Bucket(const CellGrid& grid, const float* positions, size_t count, IndexOf indexOf) {
    Buckets buckets;
    std::vector<uint32_t> cellOf(count);
    buckets.start.assign(grid.CellCount() + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        const float* p = positions + 3 * size_t(indexOf(i));
        cellOf[i] = uint32_t(grid.CellOf(p[0], p[1], p[2]));
        ++buckets.start[cellOf[i] + 1];
    }
    for (size_t c = 1; c < buckets.start.size(); ++c)
        buckets.start[c] += buckets.start[c - 1];
    buckets.items.resize(count);
    std::vector<uint32_t> next(buckets.start.begin(), buckets.start.end() - 1);
    for (size_t i = 0; i < count; ++i)
        buckets.items[next[cellOf[i]]++] = indexOf(i);
    return buckets;
}

}  // namespace

Buckets BucketPoints(const CellGrid& grid, const float* positions, size_t count) {
    return Bucket(grid, positions, count, [](size_t i) { return uint32_t(i); });
}

Buckets BucketPoints(const CellGrid& grid, const float* positions,
                     const std::vector<uint32_t>& which) {
    return Bucket(grid, positions, which.size(), [&which](size_t i) { return which[i]; });
}

}  // namespace kvarnel_private
