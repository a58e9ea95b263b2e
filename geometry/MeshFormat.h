// The mesh formats read through the importer: which one a file is by its name, and
// whether its first bytes are of that format, so that no reader is tried on bytes of
// another kind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>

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
bool ContentLooksLike(MeshFormat format, const char* head, size_t headSize, off_t fileSize);
