// A Wavefront OBJ file as one welded mesh, read here: only its "v" and "f" lines (and "p"
// and "l", whose vertices stay points) matter, and a reader of just those is several times
// faster than a general one. It keeps the vertices in the order of the file's "v" lines.
#pragma once

#include <string>
#include <string_view>

#include "geometry/Mesh.h"

// Every "v" line in file order, every face as a fan of triangles over them, corners named
// from 1 or, below 0, back from the latest vertex; vertices at the same position welded.
// False, with a reason, for a number that does not read, a coordinate that is not finite
// or a face naming a vertex the file does not have (at that point).
bool ObjToMesh(std::string_view text, Mesh* mesh, std::string* reason);
