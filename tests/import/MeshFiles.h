// The unit cube in the binary formats, made here rather than kept as bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mesh_files {

inline const std::vector<float> kCorners = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                                            -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
inline const std::vector<uint32_t> kTriangles = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7,
                                                 0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5,
                                                 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};

template <typename T>
void Put(std::string* out, T value) {
    out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline void PutFloats(std::string* out, const std::vector<float>& values) {
    for (float v : values)
        Put(out, v);
}

// One facet per triangle, three corners each: 36 vertices as stored.
inline std::string BinaryStl(const std::vector<float>& corners = kCorners) {
    std::string out(80, ' ');
    Put<uint32_t>(&out, static_cast<uint32_t>(kTriangles.size() / 3));
    for (size_t t = 0; t < kTriangles.size(); t += 3) {
        PutFloats(&out, {0, 0, 0});
        for (size_t k = 0; k < 3; k++) {
            const float* p = &corners[kTriangles[t + k] * 3];
            PutFloats(&out, {p[0], p[1], p[2]});
        }
        Put<uint16_t>(&out, 0);
    }
    return out;
}

// Little-endian unless bigEndian; the faces after a comment and an element of no interest.
inline std::string BinaryPly(const std::vector<float>& corners = kCorners, bool bigEndian = false) {
    std::string out = std::string("ply\nformat binary_") + (bigEndian ? "big" : "little") +
                      "_endian 1.0\ncomment made by hand\nelement vertex 8\nproperty float x\n"
                      "property float y\nproperty float z\nproperty uchar red\n"
                      "element material 1\nproperty list uchar double weights\nelement face 12\n"
                      "property list uchar int vertex_indices\nend_header\n";
    auto put = [&](auto value) {
        std::string bytes(reinterpret_cast<const char*>(&value), sizeof value);
        if (bigEndian)
            bytes.assign(bytes.rbegin(), bytes.rend());
        out += bytes;
    };
    for (size_t i = 0; i < corners.size(); i += 3) {
        put(corners[i]), put(corners[i + 1]), put(corners[i + 2]);
        put(uint8_t{200});
    }
    put(uint8_t{2}), put(0.5), put(0.25);
    for (size_t t = 0; t < kTriangles.size(); t += 3) {
        put(uint8_t{3});
        for (size_t k = 0; k < 3; k++)
            put(static_cast<int32_t>(kTriangles[t + k]));
    }
    return out;
}

// The cube's positions and then its indices, as a glTF buffer holds them.
inline std::string GltfBuffer() {
    std::string out;
    PutFloats(&out, kCorners);
    for (uint32_t i : kTriangles)
        Put(&out, i);
    return out;
}

// A scene whose root node moves by (10, 0, 0) and whose child, holding the cube, doubles it.
// bufferUri empty: the buffer of a .glb.
inline std::string GltfJson(const std::string& bufferUri) {
    const std::string uri = bufferUri.empty() ? "" : "\"uri\": \"" + bufferUri + "\", ";
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
 "nodes": [{"translation": [10, 0, 0], "children": [1]}, {"scale": [2, 2, 2], "mesh": 0}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
 "buffers": [{)" +
           uri +
           R"("byteLength": 240}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 96},
                 {"buffer": 0, "byteOffset": 96, "byteLength": 144}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3",
                "min": [-1, -1, -1], "max": [1, 1, 1]},
               {"bufferView": 1, "componentType": 5125, "count": 36, "type": "SCALAR"}]})";
}

inline std::string Glb() {
    std::string json = GltfJson("");
    while (json.size() % 4 != 0)
        json += ' ';
    const std::string bin = GltfBuffer();
    std::string out = "glTF";
    Put<uint32_t>(&out, 2);
    Put<uint32_t>(&out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    Put<uint32_t>(&out, static_cast<uint32_t>(json.size()));
    Put<uint32_t>(&out, 0x4E4F534A);  // "JSON"
    out += json;
    Put<uint32_t>(&out, static_cast<uint32_t>(bin.size()));
    Put<uint32_t>(&out, 0x004E4942);  // "BIN\0"
    return out + bin;
}

// ASCII text in UTF-16 with its byte-order mark, as some Windows exporters write it.
inline std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// A 3D Studio chunk: its id, its whole length, its content.
inline std::string Chunk(uint16_t id, const std::string& content) {
    std::string out;
    Put(&out, id);
    Put<uint32_t>(&out, static_cast<uint32_t>(6 + content.size()));
    return out + content;
}

inline std::string ThreeDs() {
    std::string points;
    Put<uint16_t>(&points, 8);
    PutFloats(&points, kCorners);
    std::string faces;
    Put<uint16_t>(&faces, 12);
    for (size_t t = 0; t < kTriangles.size(); t += 3) {
        for (size_t k = 0; k < 3; k++)
            Put<uint16_t>(&faces, static_cast<uint16_t>(kTriangles[t + k]));
        Put<uint16_t>(&faces, 0);
    }
    const std::string mesh = Chunk(0x4100, Chunk(0x4110, points) + Chunk(0x4120, faces));
    const std::string object = Chunk(0x4000, std::string("cube", 5) + mesh);
    return Chunk(0x4D4D, Chunk(0x0002, std::string("\3\0\0\0", 4)) + Chunk(0x3D3D, object));
}

}  // namespace mesh_files
