// The 3D Studio ASCII reader.
//
// It finds fixed keywords one after another in the file's text, converts the characters
// after each into a number, scales the coordinates so that the largest absolute one is 1
// and hands the model over to the fields a LoadTarget names.
//
// The window wraps it in a few lines:
//
//     status_t Appwindow::LoadFile(entry_ref* ref) {
//         ItemSwitch save(saveItem), wire(wireframeItem);   // MenuItemState over BMenuItem
//         return LoadModel(ref, {.state = {pos, endPos, fileSize, maxCoord, vertexCount},
//                                .model = {view->vertexCount, view->faceCount,
//                                          view->vertexTable, view->faceTable,
//                                          view->wireframe},
//                                .saveItem = &save, .wireframeItem = &wire,
//                                .log = stdout, .declared = &loadCounts});
//     }
//
// The reader is not reentrant: one load at a time (the window thread).
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "geometry/Model.h"
#include "platform/support/SupportDefs.h"

struct entry_ref;

// The reader's working values, which live in the window between calls: the search
// cursor, the end of the current token, the file's size, the largest absolute coordinate
// and the vertex count read from the header.
struct ReaderState {
    int32& pos;
    int32& endPos;
    off_t& fileSize;
    float& maxCoord;
    int32& vertexCount;
};

struct ReaderValues {
    int32 pos = 0;
    int32 endPos = 0;
    off_t fileSize = 0;
    float maxCoord = 0.0f;
    int32 vertexCount = 0;

    ReaderState State() { return {pos, endPos, fileSize, maxCoord, vertexCount}; }
};

// A menu item as the reader sees it: Save is disabled on every call and enabled after a
// load that yields a model; Wireframe is enabled and marked, or disabled and unmarked,
// after such a load.
class MenuItemState {
public:
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetMarked(bool marked) = 0;

protected:
    ~MenuItemState() = default;
};

// A plain pair of flags, for callers without a menu.
struct MenuItemFlags final : MenuItemState {
    bool enabled = false;
    bool marked = false;

    void SetEnabled(bool on) override { enabled = on; }
    void SetMarked(bool on) override { marked = on; }
};

// What the header declared, for the "Model too large" text: counts once read, and the
// file's size once known. With B_NO_INIT, reason is the system's reason.
struct LoadCounts {
    int32 vertices = 0;
    int32 faces = 0;
    off_t fileSize = 0;
    status_t reason = B_OK;
};

// What the reader is asked to do beyond the first mesh as it stands. Both off gives the
// reading the program has always done.
struct ReaderOptions {
    // Every mesh of the file, one after another, as one model.
    bool allObjects = false;
    // The middle of the model's extent on each axis moved to 0 before scaling.
    bool center = false;
};

// Everything one load writes. state and model are required; the rest may be null.
// Diagnostic lines go to log: "No init", "Size: %i", "Couldn't find \"Vertices\" in
// file", "Vertices: %i", "Faces: %i".
struct LoadTarget {
    ReaderState state;                       // the window's reader fields
    ModelFields model;                       // the view's model fields
    MenuItemState* saveItem = nullptr;       // disabled first, enabled with a model
    MenuItemState* wireframeItem = nullptr;  // follows whether the file has a face list
    FILE* log = nullptr;
    LoadCounts* declared = nullptr;  // what the header declared (with allObjects, the totals)
    ReaderOptions options = {};
};

// Reads the file that ref names into target. Every status other than B_OK and
// NO_WIREFRAME_DATA leaves the model fields, both tables and the Wireframe item exactly as
// they were; Save stays disabled then.
status_t LoadModel(const entry_ref* ref, const LoadTarget& target);

// The same reading, from bytes already in memory (the file's whole content, size bytes):
// everything from the "Size" line on. Save is disabled first, as on every load.
status_t ReadModelBytes(const char* bytes, off_t size, const LoadTarget& target);
