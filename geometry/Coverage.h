// How well a set of the mesh's own vertices stands for the whole mesh.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Mesh.h"

// Distances of the mesh's vertices to their nearest kept point, as fractions of the
// diagonal of the mesh's bounding box. A mesh whose vertices all coincide has 0, 0.
struct Coverage {
    double max = 0;
    double mean = 0;
};

// `kept` indexes the mesh's vertices; the coordinates must be finite. With nothing kept, a mesh
// with vertices is not covered at all: both figures are infinite.
Coverage MeshCoverage(const Mesh& mesh, const std::vector<uint32_t>& kept);
