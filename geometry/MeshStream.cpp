/*
 * Writes the headers and refusals of the importer's stream and checks a received stream as a
 * whole. The checker picks the kind by the first eight bytes, then tests counts, total length and
 * values in that order, so that nothing is allocated or read on the word of an unchecked number.
 * Writer and checker share the magics and the bounds, and a change to the layout must be made on
 * both sides.
 */
#include "geometry/MeshStream.h"

#include <cmath>
#include <cstring>

namespace {

// Neither magic has a terminator, so sizeof is exactly the 8 bytes sent, and one size test covers
// the comparison with both.
constexpr char kMeshMagic[8] = {'K', 'V', 'M', 'E', 'S', 'H', '1', '\n'};
constexpr char kRefusalMagic[8] = {'K', 'V', 'F', 'A', 'I', 'L', '1', '\n'};

void AppendWord(std::string* out, uint32_t value) {
    out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies instead of casting the pointer, because p need not be aligned for a 32-bit read.
uint32_t Word(const char* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

StreamVerdict Damaged(std::string* reason, const char* what) {
    *reason = what;
    return StreamVerdict::kDamaged;
}

StreamVerdict CheckRefusal(const char* bytes, size_t size, std::string* reason) {
    // 8 bytes of magic and 4 of length come before the text.
    if (size < 12)
        return Damaged(reason, "the importer's answer was cut short");
    const uint32_t length = Word(bytes + 8);
    // A reason of 5 bytes must come in a stream of exactly 17; both missing and surplus bytes are
    // refused.
    if (length == 0 || length > kMaxStreamReason || size != 12 + static_cast<size_t>(length))
        return Damaged(reason, "the importer's answer had a wrong length");
    std::string text(bytes + 12, length);
    for (char& c : text) {
        // Only the reason's own text reaches a terminal or an alert.
        const auto u = static_cast<unsigned char>(c);
        // Line breaks, tabs and escape characters become blanks. Bytes from 0x80 up stay, so UTF-8
        // text survives.
        if (u < 0x20 || u == 0x7F)
            c = ' ';
    }
    *reason = text;
    return StreamVerdict::kRefusal;
}

}  // namespace

std::string MeshStreamHeader(const Mesh& mesh) {
    std::string out(kMeshMagic, sizeof kMeshMagic);
    AppendWord(&out, static_cast<uint32_t>(mesh.positions.size() / 3));
    // The count is of indices, not triangles: 4 vertices and 2 triangles are written as 4 and 6.
    AppendWord(&out, static_cast<uint32_t>(mesh.indices.size()));
    return out;
}

std::string RefusalStream(const std::string& reason) {
    // Cut to the bound and never left empty, since CheckRefusal takes a length of 0 or above the
    // bound as damage.
    std::string text = reason.substr(0, kMaxStreamReason);
    if (text.empty())
        text = "no reason given";
    std::string out(kRefusalMagic, sizeof kRefusalMagic);
    AppendWord(&out, static_cast<uint32_t>(text.size()));
    return out + text;
}

StreamVerdict CheckMeshStream(const char* bytes, size_t size, Mesh* mesh, std::string* reason) {
    if (size < sizeof kMeshMagic)
        return Damaged(reason, "the importer's answer was cut short");
    if (std::memcmp(bytes, kRefusalMagic, sizeof kRefusalMagic) == 0)
        return CheckRefusal(bytes, size, reason);
    if (std::memcmp(bytes, kMeshMagic, sizeof kMeshMagic) != 0)
        return Damaged(reason, "the importer's answer was not a mesh");
    if (size < kMeshStreamHeaderSize)
        return Damaged(reason, "the importer's answer was cut short");
    const uint32_t vertexCount = Word(bytes + 8);
    const uint32_t indexCount = Word(bytes + 12);
    // The bounds come before any size is computed or memory reserved, so a false count cannot
    // cause a huge allocation.
    if (vertexCount > kMaxStreamVertices || indexCount % 3 != 0 ||
        indexCount / 3 > kMaxStreamTriangles)
        return Damaged(reason, "the importer's answer had counts out of bounds");
    if (indexCount > 0 && vertexCount == 0)
        return Damaged(reason, "the importer's answer had faces without vertices");
    const size_t positionBytes = size_t{vertexCount} * 3 * sizeof(float);
    const size_t indexBytes = size_t{indexCount} * sizeof(uint32_t);
    // This equality is what keeps both memcpy calls below within the received bytes.
    if (size != kMeshStreamHeaderSize + positionBytes + indexBytes)
        return Damaged(reason, "the importer's answer had a wrong length");

    // Built aside and moved out only at the end, so *mesh stays untouched unless the verdict is
    // kMesh.
    Mesh checked;
    checked.positions.resize(size_t{vertexCount} * 3);
    // An empty vector's data() may be null, which memcpy may not be given even for 0 bytes.
    if (positionBytes > 0)
        std::memcpy(checked.positions.data(), bytes + kMeshStreamHeaderSize, positionBytes);
    for (float coordinate : checked.positions) {
        if (!std::isfinite(coordinate))
            return Damaged(reason, "the importer's answer had a coordinate that is not finite");
    }
    checked.indices.resize(indexCount);
    if (indexBytes > 0)
        std::memcpy(checked.indices.data(), bytes + kMeshStreamHeaderSize + positionBytes,
                    indexBytes);
    for (uint32_t index : checked.indices) {
        // Later code can then use the indices to address vertices without testing them again.
        if (index >= vertexCount)
            return Damaged(reason, "the importer's answer had a face index out of range");
    }
    *mesh = std::move(checked);
    return StreamVerdict::kMesh;
}
