// Vertices at exactly the same position made one, the first keeping its place.
#pragma once

#include "geometry/Mesh.h"

// -0 and 0 count as the same; the positions must be finite.
void WeldPositions(Mesh* mesh);
