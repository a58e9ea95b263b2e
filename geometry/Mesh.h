// A mesh as read from a file: positions welded, in the file's order.
#pragma once

#include <cstdint>
#include <vector>

struct Mesh {
    std::vector<float> positions;   // x, y, z per vertex
    std::vector<uint32_t> indices;  // three per triangle; empty for a point cloud
};
