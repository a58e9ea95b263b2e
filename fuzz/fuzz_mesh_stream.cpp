// The check of what the importer sends back: whatever the bytes, a verdict, and a mesh only
// when it is whole and sound.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/MeshStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    Mesh mesh;
    std::string reason;
    switch (CheckMeshStream(bytes, size, &mesh, &reason)) {
        case StreamVerdict::kMesh: {
            const size_t vertices = mesh.positions.size() / 3;
            if (mesh.positions.size() % 3 != 0 || mesh.indices.size() % 3 != 0)
                std::abort();
            for (float v : mesh.positions) {
                if (!std::isfinite(v))
                    std::abort();
            }
            for (uint32_t i : mesh.indices) {
                if (i >= vertices)
                    std::abort();
            }
            // Exactly the bytes it came from.
            std::string again = MeshStreamHeader(mesh);
            again.append(reinterpret_cast<const char*>(mesh.positions.data()),
                         mesh.positions.size() * sizeof(float));
            again.append(reinterpret_cast<const char*>(mesh.indices.data()),
                         mesh.indices.size() * sizeof(uint32_t));
            if (again.size() != size || std::memcmp(again.data(), bytes, size) != 0)
                std::abort();
            break;
        }
        case StreamVerdict::kRefusal:
            for (char c : reason) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    std::abort();
            }
            [[fallthrough]];
        case StreamVerdict::kDamaged:
            if (reason.empty() || !mesh.positions.empty())
                std::abort();
            break;
    }
    return 0;
}
