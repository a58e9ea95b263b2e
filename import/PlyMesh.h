// A PLY file, in any of its three layouts (binary little- and big-endian, ASCII), read
// here: a reader of only its vertex positions and its faces (lists, or triangle strips) is
// several times faster than assimp's, which has crashed and spun on damaged files.
#pragma once

#include <string>
#include <string_view>

#include "geometry/Mesh.h"

// The file's vertices, welded, and its faces as triangles into *mesh; false, with *reason,
// for a file that does not read (its header, a value, a count past its end, a face naming
// a vertex it does not have, a coordinate that is not finite).
bool PlyToMesh(std::string_view bytes, Mesh* mesh, std::string* reason);
