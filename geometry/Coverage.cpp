/*
 * Finds each vertex's nearest kept point through a tree over the kept points alone, then divides
 * the largest and mean distances by the diagonal.
 */
#include "geometry/Coverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/PointTree.h"

using namespace kvarnel_private;

Coverage MeshCoverage(const Mesh& mesh, const std::vector<uint32_t>& kept) {
    const size_t count = mesh.positions.size() / 3;
    const float* positions = mesh.positions.data();
    if (count == 0)
        return {};
    // Tested after the count, so an empty mesh gives 0, 0 even here.
    if (kept.empty()) {
        const double none = std::numeric_limits<double>::infinity();
        return {none, none};
    }
    const double diagonal = DiagonalOf(BoundsOf(positions, count));
    const PointTree tree(positions, kept);
    double largest = 0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const double place[3] = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
        const double distance = std::sqrt(tree.NearestSquared(place));
        largest = std::max(largest, distance);
        sum += distance;
    }
    // Every distance is 0 here too, and 0 / 0 would give NaN.
    if (!(diagonal > 0))
        return {};
    // Vertices at x = 0 and 10 with only the first kept give 1 and 0.5.
    return {largest / diagonal, sum / double(count) / diagonal};
}
