// The 3D Studio ASCII reader.
//
// It finds fixed keywords one after another in the file's text, converts the characters
// after each into a number, scales the coordinates so that the largest absolute one is 1
// and returns what it read: the model, the status, the header's counts and where its
// cursor stopped. It touches nothing else; the caller hands the model over.
//
// A caller reads, hands the model over and tells the user:
//
//     const LoadResult result = ReadModel(ref, options, stdout);
//     if (result.HasModel())
//         HandOver(result.model, model.Fields());
//     ShowAlert(LoadAlert(result.status, result.counts));
//
// The reader keeps nothing between calls and may run on any thread; HandOver writes the
// one pair of tables, on the window thread.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>

#include "geometry/Model.h"
#include "platform/support/SupportDefs.h"

struct entry_ref;

// What the header declared, for the "Model too large" text: counts once read, and the
// file's size once known. With B_NO_INIT, reason is the system's reason.
struct LoadCounts {
    int32 vertices = 0;
    int32 faces = 0;
    off_t fileSize = 0;
    status_t reason = B_OK;
};

// What the reader is asked to do beyond the first mesh as it stands. Both off: the first
// mesh only, as it stands.
struct ReaderOptions {
    // Every mesh of the file, one after another, as one model.
    bool allObjects = false;
    // The middle of the model's extent on each axis moved to 0 before scaling.
    bool center = false;
    // A model over the tables' limits read whole rather than refused, for fitting; the
    // file-size limit holds all the same.
    bool overLimits = false;
};

// The reader's working values where its steps left them: the search cursor, the end of
// the last token, the file's size, the largest absolute coordinate and the vertex count
// read from the header. A value the load did not reach is empty (the file's size and the
// count before the file could be sized, the cursor before the text was searched, the
// token's end before any token); maxCoord starts at 0 on every load.
struct ReaderCursor {
    std::optional<int32> pos;
    std::optional<int32> endPos;
    std::optional<off_t> fileSize;
    float maxCoord = 0.0f;
    std::optional<int32> vertexCount;
};

struct LoadResult {
    status_t status = B_OK;
    // Empty unless status is B_OK or NO_WIREFRAME_DATA.
    MeshModel model;
    LoadCounts counts;  // what the header declared (with allObjects, the totals)
    ReaderCursor cursor;

    // B_OK and NO_WIREFRAME_DATA give a model; every other status gives none.
    bool HasModel() const { return status == B_OK || status == NO_WIREFRAME_DATA; }
};

// Reads the file that ref names. Diagnostic lines go to log (when not null): "No init",
// "Size: %i", "Couldn't find \"Vertices\" in file", "Vertices: %i", "Faces: %i".
LoadResult ReadModel(const entry_ref* ref, const ReaderOptions& options, FILE* log);

// The same reading, from bytes already in memory (the file's whole content, size bytes):
// everything from the "Size" line on.
LoadResult ReadModelBytes(const char* bytes, off_t size, const ReaderOptions& options, FILE* log);
