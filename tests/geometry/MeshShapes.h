// Generated meshes for the fitting's tests and benchmark: each is a kind of mesh that a
// fitting once got wrong or could get wrong.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/Mesh.h"

namespace shapes {

inline void Add(Mesh& mesh, double x, double y, double z) {
    mesh.positions.insert(mesh.positions.end(), {float(x), float(y), float(z)});
}

inline void Triangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A tube of `sides` vertices around each of `segments` rings along a closed curve, both
// ways closed: two triangles to each vertex.
template <typename Curve>
Mesh Tube(int segments, int sides, double radius, Curve curve) {
    Mesh mesh;
    for (int i = 0; i < segments; ++i) {
        const double t = 2 * M_PI * i / segments;
        double here[3], ahead[3];
        curve(t, here);
        curve(t + 1e-4, ahead);
        double tangent[3] = {ahead[0] - here[0], ahead[1] - here[1], ahead[2] - here[2]};
        const double tl =
            std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
        for (double& c : tangent)
            c /= tl;
        // normal = tangent x z, binormal = tangent x normal
        double normal[3] = {tangent[1], -tangent[0], 0};
        const double nl = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1]);
        for (double& c : normal)
            c /= nl;
        const double binormal[3] = {tangent[1] * normal[2] - tangent[2] * normal[1],
                                    tangent[2] * normal[0] - tangent[0] * normal[2],
                                    tangent[0] * normal[1] - tangent[1] * normal[0]};
        for (int j = 0; j < sides; ++j) {
            const double a = 2 * M_PI * j / sides;
            const double c = std::cos(a) * radius, s = std::sin(a) * radius;
            Add(mesh, here[0] + c * normal[0] + s * binormal[0],
                here[1] + c * normal[1] + s * binormal[1],
                here[2] + c * normal[2] + s * binormal[2]);
        }
    }
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < sides; ++j) {
            const uint32_t a = i * sides + j, b = i * sides + (j + 1) % sides;
            const uint32_t c = (i + 1) % segments * sides + j;
            const uint32_t d = (i + 1) % segments * sides + (j + 1) % sides;
            Triangle(mesh, a, c, b);
            Triangle(mesh, b, c, d);
        }
    }
    return mesh;
}

// The sample's (2,3) torus knot, 1,000 rings of 50: 50,000 vertices, 100,000 triangles.
inline Mesh TorusKnot(int segments = 1000, int sides = 50) {
    return Tube(segments, sides, 0.35, [](double t, double* p) {
        const double r = 2.0 + std::cos(3 * t);
        p[0] = r * std::cos(2 * t);
        p[1] = r * std::sin(2 * t);
        p[2] = std::sin(3 * t);
    });
}

// A closed sphere of `rings` x `sides` vertices and two poles at `centre`.
inline void AddSphere(Mesh& mesh, const double centre[3], double radius, int rings, int sides) {
    const uint32_t first = uint32_t(mesh.positions.size() / 3);
    Add(mesh, centre[0], centre[1], centre[2] + radius);
    for (int i = 1; i <= rings; ++i) {
        const double polar = M_PI * i / (rings + 1);
        for (int j = 0; j < sides; ++j) {
            const double a = 2 * M_PI * j / sides;
            Add(mesh, centre[0] + radius * std::sin(polar) * std::cos(a),
                centre[1] + radius * std::sin(polar) * std::sin(a),
                centre[2] + radius * std::cos(polar));
        }
    }
    Add(mesh, centre[0], centre[1], centre[2] - radius);
    const uint32_t south = first + 1 + rings * sides;
    auto at = [&](int i, int j) { return first + 1 + (i - 1) * sides + j % sides; };
    for (int j = 0; j < sides; ++j) {
        Triangle(mesh, first, at(1, j), at(1, j + 1));
        Triangle(mesh, south, at(rings, j + 1), at(rings, j));
    }
    for (int i = 1; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            Triangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            Triangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
}

// Many separate small pieces, as in a model of machine parts: each has three blades that
// meet at a spine, an edge of three triangles that no simplifier keeping the topology can
// move, so such a simplifier stops far above 5,000 triangles. 20 x 20 pieces of 104
// vertices: 41,600 vertices, 67,200 triangles.
inline Mesh Pieces(int across = 20) {
    constexpr int kBlades = 3, kRows = 8, kColumns = 4;
    Mesh mesh;
    for (int y = 0; y < across; ++y) {
        for (int x = 0; x < across; ++x) {
            const uint32_t spine = uint32_t(mesh.positions.size() / 3);
            for (int i = 0; i < kRows; ++i)
                Add(mesh, x, y, 0.8 * i / (kRows - 1));
            for (int blade = 0; blade < kBlades; ++blade) {
                const double a = 2 * M_PI * blade / kBlades;
                const uint32_t first = uint32_t(mesh.positions.size() / 3);
                for (int i = 0; i < kRows; ++i)
                    for (int j = 1; j <= kColumns; ++j)
                        Add(mesh, x + 0.3 * j / kColumns * std::cos(a),
                            y + 0.3 * j / kColumns * std::sin(a), 0.8 * i / (kRows - 1));
                auto at = [&](int i, int j) {
                    return j == 0 ? spine + i : first + i * kColumns + (j - 1);
                };
                for (int i = 0; i + 1 < kRows; ++i) {
                    for (int j = 0; j < kColumns; ++j) {
                        Triangle(mesh, at(i, j), at(i, j + 1), at(i + 1, j));
                        Triangle(mesh, at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
                    }
                }
            }
        }
    }
    return mesh;
}

// A flat square grid crowded towards one corner, its vertices at the cubes of even steps:
// most of them sit in a small part of the box.
inline Mesh UnevenGrid(int side = 300) {
    Mesh mesh;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double u = double(i) / (side - 1), v = double(j) / (side - 1);
            Add(mesh, u * u * u, v * v * v, 0.0);
        }
    for (int i = 0; i + 1 < side; ++i)
        for (int j = 0; j + 1 < side; ++j) {
            const uint32_t a = i * side + j, b = a + 1, c = a + side, d = c + 1;
            Triangle(mesh, a, c, b);
            Triangle(mesh, b, c, d);
        }
    return mesh;
}

// A sphere dense at one pole: rings bunched as the square of their polar angle.
inline Mesh UnevenSphere(int rings = 400, int sides = 150) {
    Mesh mesh;
    for (int i = 0; i < rings; ++i) {
        const double f = (i + 0.5) / rings;
        const double polar = M_PI * f * f;
        for (int j = 0; j < sides; ++j) {
            const double a = 2 * M_PI * j / sides;
            Add(mesh, std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a),
                std::cos(polar));
        }
    }
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const uint32_t a = i * sides + j, b = i * sides + (j + 1) % sides;
            const uint32_t c = a + sides, d = b + sides;
            Triangle(mesh, a, c, b);
            Triangle(mesh, b, c, d);
        }
    return mesh;
}

// Points on a sphere's surface, no faces, from a fixed sequence.
inline Mesh PointCloud(int count = 100000) {
    Mesh mesh;
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    };
    for (int i = 0; i < count; ++i) {
        const double z = 2 * next() - 1, a = 2 * M_PI * next();
        const double r = std::sqrt(1 - z * z);
        Add(mesh, r * std::cos(a), r * std::sin(a), z);
    }
    return mesh;
}

}  // namespace shapes
