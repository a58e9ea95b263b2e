#include "geometry/MeshFormat.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr MeshFormatInfo kFormats[] = {
    {MeshFormat::kObj, "Wavefront OBJ", "obj", "model/obj"},
    {MeshFormat::kStl, "STL", "stl", "model/stl"},
    {MeshFormat::kPly, "PLY", "ply", "model/x-ply"},
    {MeshFormat::kGltf, "glTF", "gltf", "model/gltf+json"},
    {MeshFormat::kGlb, "glTF binary", "glb", "model/gltf-binary"},
    {MeshFormat::k3ds, "3D Studio", "3ds", "image/x-3ds"},
    {MeshFormat::kCollada, "COLLADA", "dae", "model/vnd.collada+xml"},
    {MeshFormat::kOff, "OFF", "off", "model/x-geomview-off"},
};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

uint32_t LittleEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The text after a UTF-8 byte-order mark and blanks.
std::string_view TextStart(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// The first word of the text that is not in a comment line starting with '#'.
std::string_view FirstKeyword(std::string_view text) {
    for (;;) {
        text = TextStart(text);
        if (text.empty() || text.front() != '#')
            break;
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return {};
        text.remove_prefix(end + 1);
    }
    size_t length = 0;
    while (length < text.size() && !IsBlank(text[length]))
        length++;
    return text.substr(0, length);
}

bool IsObjKeyword(std::string_view word) {
    for (std::string_view keyword : {"v", "vt", "vn", "vp", "f", "l", "p", "o", "g", "s", "mtllib",
                                     "usemtl", "cstype", "deg", "curv", "surf"}) {
        if (word == keyword)
            return true;
    }
    return false;
}

bool IsText(std::string_view head) {
    return head.find('\0') == std::string_view::npos;
}

// A binary STL is an 80-byte header, a triangle count and 50 bytes per triangle.
bool IsBinaryStl(std::string_view head, off_t fileSize) {
    if (head.size() < 84)
        return false;
    return fileSize == 84 + 50 * static_cast<off_t>(LittleEndian32(head.data() + 80));
}

bool IsOffKeyword(std::string_view word) {
    // OFF with its optional prefixes: ST (texture), C (colour), N (normal), 4, n.
    if (!word.ends_with("OFF"))
        return false;
    word.remove_suffix(3);
    for (char c : word) {
        if (!std::strchr("STCN4n", c))
            return false;
    }
    return true;
}

}  // namespace

std::span<const MeshFormatInfo> MeshFormats() {
    return kFormats;
}

const MeshFormatInfo* FindMeshFormat(MeshFormat format) {
    for (const MeshFormatInfo& info : kFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

MeshFormat MeshFormatOfName(const char* path) {
    std::string_view name = path;
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return MeshFormat::kNone;
    std::string_view extension = name.substr(dot + 1);
    for (const MeshFormatInfo& info : kFormats) {
        const std::string_view wanted = info.extensions;
        if (wanted.size() != extension.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < wanted.size(); i++)
            same = same && Lower(extension[i]) == wanted[i];
        if (same)
            return info.format;
    }
    return MeshFormat::kNone;
}

bool ContentLooksLike(MeshFormat format, const char* bytes, size_t headSize, off_t fileSize) {
    const std::string_view head(bytes, headSize);
    switch (format) {
        case MeshFormat::kObj:
            return IsText(head) && IsObjKeyword(FirstKeyword(head));
        case MeshFormat::kStl:
            return IsBinaryStl(head, fileSize) || (IsText(head) && FirstKeyword(head) == "solid");
        case MeshFormat::kPly:
            return head.starts_with("ply\n") || head.starts_with("ply\r\n");
        case MeshFormat::kGltf:
            return IsText(head) && TextStart(head).starts_with("{");
        case MeshFormat::kGlb:
            return head.size() >= 12 && head.starts_with("glTF") && LittleEndian32(bytes + 4) == 2;
        case MeshFormat::k3ds:
            // The main chunk: id 0x4D4D, then its length, which is the whole file.
            return head.size() >= 6 && head.starts_with("\x4D\x4D") &&
                   LittleEndian32(bytes + 2) <= static_cast<uint64_t>(fileSize);
        case MeshFormat::kCollada: {
            const std::string_view text = TextStart(head);
            return IsText(head) && (text.starts_with("<?xml") || text.starts_with("<COLLADA")) &&
                   head.find("<COLLADA") != std::string_view::npos;
        }
        case MeshFormat::kOff:
            return IsText(head) && IsOffKeyword(FirstKeyword(head));
        case MeshFormat::kNone:
            break;
    }
    return false;
}
