// The mesh formats read through the importer: which one a file is by its name, and
// whether its first bytes are of that format, so that no reader is tried on bytes of
// another kind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

enum class MeshFormat { kNone, kObj, kStl, kPly, kGltf, kGlb, k3ds, kCollada, kOff };

struct MeshFormatInfo {
    MeshFormat format;
    const char* name;        // as the Load panel's filters show it
    const char* extensions;  // lower case, blank-separated, without the dot
    const char* mimeType;    // as GIO names files of the format
};

// Every format, in the order the Load panel lists them.
std::span<const MeshFormatInfo> MeshFormats();

const MeshFormatInfo* FindMeshFormat(MeshFormat format);

// The format whose extension the path's last name ends with (any case), kNone if none.
MeshFormat MeshFormatOfName(const char* path);

// The number of first bytes ContentLooksLike wants to see (fewer when the file is shorter).
constexpr size_t kMeshFormatHeadSize = 4096;

// Whether a file of fileSize bytes that begins with head looks like the format: its magic
// bytes, its first keyword, or, for binary STL, its length.
// A text of the format in UTF-16 (some Windows exporters write OBJ and COLLADA so) is
// looked at as UTF-8.
bool ContentLooksLike(MeshFormat format, const char* head, size_t headSize, off_t fileSize);

// For a text format (OBJ, COLLADA, OFF) whose bytes begin with a UTF-16 byte-order mark of
// either order: the text as UTF-8, without the mark, into utf8, and true. The readers take
// UTF-8 only. A byte left over at the end is dropped; an unpaired surrogate becomes U+FFFD.
bool Utf16TextAsUtf8(MeshFormat format, std::string_view bytes, std::string* utf8);
