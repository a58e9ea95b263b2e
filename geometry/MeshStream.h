// What the importer sends back through its pipe, and the check of it.
//
// A mesh: "KVMESH1\n", the vertex count and the index count (32-bit, this machine's byte
// order, which the importer shares), the positions (three floats a vertex) and the indices
// (32-bit). A refusal: "KVFAIL1\n", the length of the reason, then the reason's bytes. The
// importer is not trusted: its stream is checked whole before anything of it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "geometry/Mesh.h"

// Bounds a stream's counts must keep, well above any mesh the fitting is meant for and
// low enough that the parent can hold what they announce.
constexpr uint32_t kMaxStreamVertices = 1u << 24;
constexpr uint32_t kMaxStreamTriangles = 1u << 25;
constexpr uint32_t kMaxStreamReason = 4096;

constexpr size_t kMeshStreamHeaderSize = 16;

// The header of a mesh stream; the positions and indices follow it as they lie in memory.
std::string MeshStreamHeader(const Mesh& mesh);

std::string RefusalStream(const std::string& reason);

enum class StreamVerdict {
    kMesh,     // *mesh holds the mesh
    kRefusal,  // *reason holds the importer's reason
    kDamaged,  // *reason says what is wrong with the stream
};

// Checks a whole stream: its kind, counts within the bounds, a length that matches them
// exactly, finite coordinates, indices below the vertex count, a reason of plain
// printable text. Nothing of a damaged stream is kept.
StreamVerdict CheckMeshStream(const char* bytes, size_t size, Mesh* mesh, std::string* reason);
