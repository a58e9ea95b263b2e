/*
 * Builds one table from old vertex numbers to new and applies it to positions and indices alike.
 */
#include "import/Weld.h"

#include <meshoptimizer.h>

#include <utility>

void WeldPositions(Mesh* mesh) {
    for (float& coordinate : mesh->positions) {
        // The same position must weld as the same bytes.
        if (coordinate == 0.0f)
            coordinate = 0.0f;
    }
    const size_t count = mesh->positions.size() / 3;
    std::vector<unsigned> remap(count);
    // Null indices mean the vertices are taken in order, so both counts must match.
    const size_t unique = meshopt_generateVertexRemap(
        remap.data(), nullptr, count, mesh->positions.data(), count, 3 * sizeof(float));
    if (unique == count)
        return;
    std::vector<float> welded(unique * 3);
    meshopt_remapVertexBuffer(welded.data(), mesh->positions.data(), count, 3 * sizeof(float),
                              remap.data());
    mesh->positions = std::move(welded);
    // For positions A, B, A the table is 0, 1, 0, so index 2 becomes 0.
    for (uint32_t& index : mesh->indices)
        index = remap[index];
}
