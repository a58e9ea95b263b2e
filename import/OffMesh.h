// An OFF file (Geomview's Object File Format) as one welded mesh, read here: its vertex
// positions in the file's order and its faces as fans of triangles. Assimp's reader of
// this version has crashed on damaged OFF files.
#pragma once

#include <string>
#include <string_view>

#include "geometry/Mesh.h"

// The keyword with its prefixes (ST, C, N, 4 for x y z w, n for a dimension of its own),
// the counts, the vertices (colours, normals and texture coordinates after them passed
// over) and the faces (colours after them passed over); faces of fewer than three corners
// are left out. False, with a reason, for a header, a count or a value that does not read,
// a face naming a vertex the file does not have, or a coordinate that is not finite.
bool OffToMesh(std::string_view text, Mesh* mesh, std::string* reason);
