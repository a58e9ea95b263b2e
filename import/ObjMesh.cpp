#include "import/ObjMesh.h"

#include <tiny_obj_loader.h>

#include <cmath>

#include "import/Weld.h"

bool ObjToMesh(const std::string& text, Mesh* mesh, std::string* reason) {
    *mesh = {};
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    // No material text: the materials are of no use here, and no side file is read.
    if (!reader.ParseFromString(text, "", config)) {
        *reason = "the OBJ reader refused it: " + reader.Error();
        return false;
    }
    const std::vector<float>& positions = reader.GetAttrib().vertices;
    const size_t count = positions.size() / 3;
    mesh->positions.reserve(count * 3);
    for (size_t i = 0; i < count * 3; i++) {
        const float coordinate = positions[i];
        if (!std::isfinite(coordinate)) {
            *reason = "a vertex coordinate is not a finite number";
            return false;
        }
        mesh->positions.push_back(coordinate);
    }
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        size_t corner = 0;
        for (unsigned char corners : shape.mesh.num_face_vertices) {
            if (corner + corners > shape.mesh.indices.size())
                break;
            for (unsigned c = 0; c < corners; c++) {
                const int index = shape.mesh.indices[corner + c].vertex_index;
                if (index < 0 || static_cast<size_t>(index) >= count) {
                    *reason = "a face names a vertex the file does not have";
                    return false;
                }
            }
            for (unsigned c = 2; c < corners; c++) {
                for (unsigned k : {0u, c - 1, c}) {
                    mesh->indices.push_back(
                        static_cast<uint32_t>(shape.mesh.indices[corner + k].vertex_index));
                }
            }
            corner += corners;
        }
    }
    WeldPositions(mesh);
    return true;
}
