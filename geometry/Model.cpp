/*
 * Copies a reader's model into the fixed tables the view draws from, and scales vertex lists so
 * that their coordinates lie between -1 and 1. The scaling works in place on a reader's own
 * vectors and does not touch the tables; only HandOver writes those, so a model has to be scaled
 * before it is handed over.
 */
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
    // Copied field by field, because assigning whole records would overwrite the projected sx and
    // sy.
    for (size_t i = 0; i < count; i++) {
        vertices[i].x = model.vertices[i].x;
        vertices[i].y = model.vertices[i].y;
        vertices[i].z = model.vertices[i].z;
    }
    view.vertexCount = model.vertexCount;
    view.vertexTable = vertices;
    view.faceTable = facedefs;
}

void CentreOnExtent(std::vector<Vertex>& table) {
    if (table.empty())
        return;
    // Pointers to members let one loop treat the three axes alike.
    static float Vertex::*const kAxes[3] = {&Vertex::x, &Vertex::y, &Vertex::z};
    for (float Vertex::*axis : kAxes) {
        float low = table[0].*axis;
        float high = low;
        for (const Vertex& vertex : table) {
            const float v = vertex.*axis;
            if (v < low)
                low = v;
            if (v > high)
                high = v;
        }
        // In double the sum of two large floats cannot overflow. An axis from -1 to 3 has its
        // middle at 1 and ends up from -2 to 2.
        const float middle =
            static_cast<float>((static_cast<double>(low) + static_cast<double>(high)) / 2.0);
        if (middle == 0.0f)
            continue;
        for (Vertex& vertex : table)
            vertex.*axis -= middle;
    }
}

float LargestCoordinate(const std::vector<Vertex>& table) {
    // Strict comparisons, first with -v and then with v, so equal values change nothing.
    float maxCoord = 0.0f;
    for (const Vertex& vertex : table) {
        for (float v : {vertex.x, vertex.y, vertex.z}) {
            if (-v > maxCoord)
                maxCoord = -v;
            if (v > maxCoord)
                maxCoord = v;
        }
    }
    return maxCoord;
}

void ScaleIntoUnit(std::vector<Vertex>& table, bool center) {
    if (center)
        CentreOnExtent(table);
    // Measured after the centring, which changes the largest value: x of 0 and 4 becomes -2 and 2,
    // then -1 and 1; without centring it becomes 0 and 1.
    const float maxCoord = LargestCoordinate(table);
    // Dividing by 0 would turn a table of zeros into NaN, and dividing by 1 changes nothing.
    if (maxCoord == 1.0f || maxCoord == 0.0f)
        return;
    for (Vertex& v : table) {
        v.x /= maxCoord;
        v.y /= maxCoord;
        v.z /= maxCoord;
    }
}
