// Fitting a mesh into the point list's limits: at most so many of its own vertices, which
// cover the whole mesh, and at most so many triangles over them that keep its shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Mesh.h"

struct FittedMesh {
    std::vector<uint32_t> kept;     // indices into the mesh's vertices, ascending
    std::vector<uint32_t> indices;  // three per triangle, over positions in `kept`
};

// A mesh within both limits comes back as it is. Otherwise the triangles are simplified
// until they and their corners fit in part of the vertex budget, and farthest-point
// sampling fills the rest with the vertices that lie farthest from every point kept so
// far; where gaps stay wide, fewer triangles leave more points to fill them. A point cloud
// gets the points only. Same mesh, same result.
//
// The mesh's indices must be below its vertex count and its coordinates finite.
FittedMesh FitToLimits(const Mesh& mesh, uint32_t maxVertices, uint32_t maxFaces);

// Whether FitToLimits can simplify: its library (meshoptimizer) is opened the first time a
// mesh over the limits is fitted. False with the loader's reason when it cannot be; a mesh
// over the limits then keeps no triangles.
bool FitterReady(std::string* reason);
