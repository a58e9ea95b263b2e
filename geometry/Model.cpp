#include "geometry/Model.h"

#include <algorithm>

Vertex vertices[MAX_VERTICES];
FaceDef facedefs[MAX_FACES];

void HandOver(const MeshModel& model, const ModelFields& view) {
    view.faceCount = model.faceCount;
    if (model.hasFaces) {
        const size_t faces = std::min(model.faces.size(), size_t{MAX_FACES});
        std::copy_n(model.faces.begin(), faces, facedefs);
    }
    view.wireframe = model.hasFaces;
    const size_t count = std::min(model.vertices.size(), size_t{MAX_VERTICES});
    for (size_t i = 0; i < count; i++) {
        vertices[i].x = model.vertices[i].x;
        vertices[i].y = model.vertices[i].y;
        vertices[i].z = model.vertices[i].z;
    }
    view.vertexCount = model.vertexCount;
    view.vertexTable = vertices;
    view.faceTable = facedefs;
}
