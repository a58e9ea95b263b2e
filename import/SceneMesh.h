// The whole of an assimp scene as one welded mesh, in world space.
#pragma once

#include <string>

#include "geometry/Mesh.h"

struct aiScene;

// Every mesh of every node, moved by the node's transform and those above it, in the order
// of the node tree; triangles from the faces of three corners, points and lines giving
// vertices only. Vertices at exactly the same position become one, the first keeping its
// place. False, with a reason, for a coordinate that is not finite or a face that names a
// vertex its mesh does not have. Without rootAxes the root node's own transform is left
// out: assimp's 3DS reader puts its turn from 3D Studio's Z up to Y up there, and
// Kvarnel shows 3D Studio's models in their own axes, as their ASCII exports are.
bool SceneToMesh(const aiScene& scene, bool rootAxes, Mesh* mesh, std::string* reason);
