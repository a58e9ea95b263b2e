// Any model file Kvarnel reads, as one model within the tables' limits: 3D Studio ASCII
// through the reader, as it has always been read, and the formats of other programs
// (MeshFormat.h) through the importer, fitted into the limits.
//
// A 3D Studio model over the limits is refused, as ever, unless fitting is asked for.
// The others are always fitted: their whole scene, at most MAX_VERTICES of the mesh's own
// vertices in the file's order and at most MAX_FACES triangles over them, scaled as the
// reader scales (the largest absolute coordinate 1; centred on request).
#pragma once

#include <cstdio>
#include <string>

#include "geometry/MeshImport.h"
#include "geometry/Reader.h"

// What a model is refused with when the importer refused it; the load's reason says why.
constexpr status_t IMPORT_REFUSED = -9999995;

struct LoadRequest {
    // allObjects concerns 3D Studio files (the importer always takes the whole scene);
    // center every format.
    ReaderOptions reader;
    // A 3D Studio model over the limits fitted instead of refused.
    bool fit = false;
};

// What the fitting did, when it had something to do.
struct FitSummary {
    bool fitted = false;
    int64 vertices = 0;  // the mesh's
    int64 faces = 0;
    int32 points = 0;  // what was kept
    int32 keptFaces = 0;
};

struct ModelLoad {
    LoadResult result;   // IMPORT_REFUSED for a file the importer refused
    std::string reason;  // with IMPORT_REFUSED: why, as a phrase
    FitSummary fit;
};

// Whether the file is read through the importer: its name ends with one of its formats'
// extensions. Every other file is given to the 3D Studio ASCII reader.
bool IsImportedFile(const char* path);

// Reads the file at path. Diagnostic lines go to log: the reader's, or for an imported
// file "Vertices: %i" and "Faces: %i" of the mesh, and the fitting's sentence. import,
// when given, is the read the caller may stop from another thread.
ModelLoad LoadAnyModel(const char* path, const LoadRequest& request, FILE* log,
                       MeshImport* import = nullptr);

// "62,185 vertices and 124,008 faces fitted to 3,000 points and 5,000 faces"
std::string FitSentence(const FitSummary& fit);
