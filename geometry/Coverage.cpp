#include "geometry/Coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/CellGrid.h"

using namespace kvarnel_private;

namespace {

// The squared distance from `place` to the nearest of the bucketed points: the cubes are
// searched in rings around the place's own, until no farther ring can hold a nearer one.
double NearestSquared(const CellGrid& grid, const Buckets& buckets, const float* positions,
                      const double place[3]) {
    const int home[3] = {grid.Coord(0, place[0]), grid.Coord(1, place[1]), grid.Coord(2, place[2])};
    const int rings = std::max({grid.dims[0], grid.dims[1], grid.dims[2]});
    double best = std::numeric_limits<double>::infinity();
    auto visit = [&](int cx, int cy, int cz) {
        if (cx < 0 || cy < 0 || cz < 0 || cx >= grid.dims[0] || cy >= grid.dims[1] ||
            cz >= grid.dims[2])
            return;
        const size_t cell = grid.Cell(cx, cy, cz);
        for (uint32_t k = buckets.start[cell]; k < buckets.start[cell + 1]; ++k) {
            const float* p = positions + 3 * size_t(buckets.items[k]);
            const double dx = p[0] - place[0], dy = p[1] - place[1], dz = p[2] - place[2];
            best = std::min(best, dx * dx + dy * dy + dz * dz);
        }
    };
    for (int s = 0; s < rings; ++s) {
        for (int dz = -s; dz <= s; ++dz) {
            for (int dy = -s; dy <= s; ++dy) {
                if (std::abs(dz) == s || std::abs(dy) == s) {
                    for (int dx = -s; dx <= s; ++dx)
                        visit(home[0] + dx, home[1] + dy, home[2] + dz);
                } else {
                    visit(home[0] - s, home[1] + dy, home[2] + dz);
                    visit(home[0] + s, home[1] + dy, home[2] + dz);
                }
            }
        }
        // Every point of the next ring is at least s cubes away.
        const double reach = s * grid.size;
        if (best <= reach * reach)
            break;
    }
    return best;
}

}  // namespace

Coverage MeshCoverage(const Mesh& mesh, const std::vector<uint32_t>& kept) {
    const size_t count = mesh.positions.size() / 3;
    const float* positions = mesh.positions.data();
    if (count == 0)
        return {};
    if (kept.empty()) {
        const double none = std::numeric_limits<double>::infinity();
        return {none, none};
    }
    const Box box = BoundsOf(positions, count);
    const double diagonal = DiagonalOf(box);
    const CellGrid grid = CellGrid::Over(box, kept.size());
    const Buckets buckets = BucketPoints(grid, positions, kept);
    double largest = 0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const double place[3] = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
        const double distance = std::sqrt(NearestSquared(grid, buckets, positions, place));
        largest = std::max(largest, distance);
        sum += distance;
    }
    if (!(diagonal > 0))
        return {};
    return {largest / diagonal, sum / double(count) / diagonal};
}
