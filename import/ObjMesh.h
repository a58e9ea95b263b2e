// A Wavefront OBJ file as one welded mesh, through tinyobjloader: faster than assimp's
// reader, and it keeps the vertices in the order of the file's "v" lines, where assimp
// gives one per face corner in the order of the faces.
#pragma once

#include <string>

#include "geometry/Mesh.h"

// Every "v" line in file order, every face as triangles over them (points and lines give
// vertices only); vertices at the same position welded. False, with a reason, for text
// tinyobjloader refuses, a coordinate that is not finite or a face naming no vertex.
bool ObjToMesh(const std::string& text, Mesh* mesh, std::string* reason);
