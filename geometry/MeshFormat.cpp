/*
 * Tells which mesh format a file has, once by the extension of its name and once by its first
 * bytes. One constant table holds the display name, extension and MIME type of the formats, and
 * both lookups walk it in order. The content check first turns the UTF-16 head of a text format
 * into UTF-8 and judges that copy, so the keyword tests compare plain bytes. Nothing is kept
 * between calls.
 */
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

// ASCII only and independent of the locale; bytes of multi-byte characters pass through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Reads byte by byte, so p needs no alignment and the host's byte order does not matter. The
// caller must have checked that four bytes are there.
uint32_t LittleEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // The top byte is widened before its shift because it would otherwise be promoted to int,
    // where a value of 0x80 or more shifted by 24 does not fit.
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
    // Each round drops blanks and one comment line, so blank lines between comments are skipped
    // too: "# cube\n\nv 0 0 0" gives "v".
    for (;;) {
        text = TextStart(text);
        if (text.empty() || text.front() != '#')
            break;
        const size_t end = text.find('\n');
        // The comment runs to the end of the head, so no keyword was seen; the empty word matches
        // none of the formats' keywords.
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

// A NUL byte is taken as the mark of binary data. UTF-16 text is full of them, which is why the
// conversion has to come first.
bool IsText(std::string_view head) {
    return head.find('\0') == std::string_view::npos;
}

// A binary STL is an 80-byte header, a triangle count and 50 bytes per triangle.
bool IsBinaryStl(std::string_view head, off_t fileSize) {
    if (head.size() < 84)
        return false;
    // 12 triangles need 84 + 600 = 684 bytes. The length decides rather than the header's text, so
    // a binary file whose header starts with "solid" is still recognised. The cast makes the
    // product an off_t instead of a 32-bit value.
    return fileSize == 84 + 50 * static_cast<off_t>(LittleEndian32(head.data() + 80));
}

bool IsOffKeyword(std::string_view word) {
    // OFF with its optional prefixes: ST (texture), C (colour), N (normal), 4, n.
    if (!word.ends_with("OFF"))
        return false;
    word.remove_suffix(3);
    for (char c : word) {
        // strchr would also find the terminator for a NUL character; the caller runs IsText first,
        // so the word holds none. Prefix letters may come in any order: "COFF" and "STCN4nOFF"
        // both pass.
        if (!std::strchr("STCN4n", c))
            return false;
    }
    return true;
}

// Appends one code point in one to four bytes; U+20AC becomes E2 82 AC. It does not check its
// input: the caller replaces lone surrogates beforehand, and a surrogate pair cannot exceed
// 0x10FFFF.
void PutUtf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | code >> 6);
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out += static_cast<char>(0xE0 | code >> 12);
        *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | code >> 18);
        *out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

bool Utf16TextAsUtf8(MeshFormat format, std::string_view bytes, std::string* utf8) {
    if (format != MeshFormat::kObj && format != MeshFormat::kCollada && format != MeshFormat::kOff)
        return false;
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF"))
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The division drops an odd last byte, so unit() never reads past the end.
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) -> uint32_t {
        return little ? b[2 * i] | b[2 * i + 1] << 8 : b[2 * i] << 8 | b[2 * i + 1];
    };
    utf8->clear();
    // One byte per unit suffices for ASCII; other text makes the string grow.
    utf8->reserve(units);
    // Unit 0 is the byte-order mark.
    for (size_t i = 1; i < units; i++) {
        uint32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second half is then
            // skipped, or it would be taken for an unpaired surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            i++;
        } else if (code >= 0xD800 && code < 0xE000) {
            // This also covers a head that ends between the two halves of a pair.
            code = 0xFFFD;
        }
        PutUtf8(code, utf8);
    }
    return true;
}

std::span<const MeshFormatInfo> MeshFormats() {
    return kFormats;
}

// Null for kNone, which has no entry in the table; MeshImport::Read relies on that to refuse
// unknown names.
const MeshFormatInfo* FindMeshFormat(MeshFormat format) {
    for (const MeshFormatInfo& info : kFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

MeshFormat MeshFormatOfName(const char* path) {
    std::string_view name = path;
    // Only the last path component counts, so the dot in "a.obj/file" is not taken for an
    // extension.
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    // A name whose only dot comes first, such as ".obj", is a hidden file without an extension.
    if (dot == std::string_view::npos || dot == 0)
        return MeshFormat::kNone;
    std::string_view extension = name.substr(dot + 1);
    for (const MeshFormatInfo& info : kFormats) {
        const std::string_view wanted = info.extensions;
        if (wanted.size() != extension.size())
            continue;
        bool same = true;
        // Only the file's side is lowered, so the table's extensions must be in lower case.
        for (size_t i = 0; i < wanted.size(); i++)
            same = same && Lower(extension[i]) == wanted[i];
        if (same)
            return info.format;
    }
    return MeshFormat::kNone;
}

bool ContentLooksLike(MeshFormat format, const char* bytes, size_t headSize, off_t fileSize) {
    const std::string_view head(bytes, headSize);
    std::string utf8;
    if (Utf16TextAsUtf8(format, head, &utf8))
        return ContentLooksLike(format, utf8.data(), utf8.size(), fileSize);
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
            // 12 bytes are the whole GLB header: magic, version, length. Only version 2 is
            // accepted.
            return head.size() >= 12 && head.starts_with("glTF") && LittleEndian32(bytes + 4) == 2;
        case MeshFormat::k3ds:
            // The main chunk: id 0x4D4D, then its length, which is the whole file.
            return head.size() >= 6 && head.starts_with("\x4D\x4D") &&
                   LittleEndian32(bytes + 2) <= static_cast<uint64_t>(fileSize);
        case MeshFormat::kCollada: {
            const std::string_view text = TextStart(head);
            // Any XML file may open with the declaration, so the root element must also appear
            // within the head.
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
