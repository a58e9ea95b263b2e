// A binary little-endian PLY file, as most scanners and exporters write it, read here: a
// reader of only its vertex positions and face lists is several times faster than
// assimp's, which is left the other layouts (ASCII, big-endian). Their headers are
// checked here all the same.
#pragma once

#include <string>
#include <string_view>

#include "geometry/Mesh.h"

enum class PlyRead {
    kRead,     // *mesh holds the file's vertices, welded, and its faces as triangles
    kRefused,  // *reason says why
    kNotMine,  // another layout, or no format named: for assimp's reader
};

PlyRead PlyToMesh(std::string_view bytes, Mesh* mesh, std::string* reason);
