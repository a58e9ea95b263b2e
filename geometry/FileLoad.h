// The model tables and the 3D Studio ASCII reader.
//
// The one model lives in the static tables `vertices` and `facedefs`; the view holds the
// counts and references through which everyone else reaches them. The reader finds fixed
// keywords one after another in the file's text, converts the characters after each into
// a number, scales the coordinates so that the largest absolute one is 1 and hands the
// model over.
//
// The window wraps it in a few lines:
//
//     status_t Appwindow::LoadFile(entry_ref* ref) {
//         ItemSwitch save(saveItem), wire(wireframeItem);   // MenuItemState over BMenuItem
//         return LoadModel(ref, {pos, endPos, fileSize, maxCoord, vertexCount},
//                          {view->vertexCount, view->faceCount, view->vertexTable,
//                           view->faceTable, view->wireframe},
//                          &save, &wire, stdout, &lastCounts);
//     }
//
// The reader is not reentrant: one load at a time (the window thread).
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "platform/support/SupportDefs.h"

struct entry_ref;

struct Vertex {
    float x;
    float y;
    float z;
    int32 sx;  // projected position; the reader never writes these
    int32 sy;
};

struct FaceDef {
    int32 a;
    int32 b;
    int32 c;
};

constexpr int32 MAX_VERTICES = 3000;
constexpr int32 MAX_FACES = 5000;

extern Vertex vertices[MAX_VERTICES];
extern FaceDef facedefs[MAX_FACES];

// Reader statuses, besides B_OK, B_ERROR (no "Vertices" in the text) and B_NO_INIT (the
// file cannot be opened, is a directory, or cannot be read to its end).
constexpr status_t NO_WIREFRAME_DATA = -9999991;  // vertices read, no face list
constexpr status_t EMPTY_FILE = -9999992;         // the file has 0 bytes
constexpr status_t MODEL_TOO_LARGE = -9999993;    // counts above the tables, or >= 2^31 bytes
constexpr status_t MALFORMED_FILE = -9999994;     // cut short, or a coordinate not finite

// The view's model fields, which the reader writes on B_OK and NO_WIREFRAME_DATA only.
// vertexTable and faceTable are set to `vertices` and `facedefs`.
struct ModelFields {
    int32& vertexCount;
    int32& faceCount;
    Vertex*& vertexTable;
    FaceDef*& faceTable;
    bool& wireframe;
};

// The same fields as plain values, for callers without a view (tools, tests).
struct Model {
    int32 vertexCount = 0;
    int32 faceCount = 0;
    Vertex* vertexTable = nullptr;
    FaceDef* faceTable = nullptr;
    bool wireframe = false;

    ModelFields Fields() { return {vertexCount, faceCount, vertexTable, faceTable, wireframe}; }
};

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
// file's size once known.
struct LoadCounts {
    int32 vertices = 0;
    int32 faces = 0;
    off_t fileSize = 0;
};

// Reads the file that ref names. Diagnostic lines go to log (none when null): "No init",
// "Size: %i", "Couldn't find \"Vertices\" in file", "Vertices: %i", "Faces: %i".
// Every status other than B_OK and NO_WIREFRAME_DATA leaves the model fields, both tables
// and the Wireframe item exactly as they were; Save stays disabled then. saveItem,
// wireframeItem and declared may be null.
status_t LoadModel(const entry_ref* ref, const ReaderState& state, const ModelFields& model,
                   MenuItemState* saveItem, MenuItemState* wireframeItem, FILE* log,
                   LoadCounts* declared = nullptr);

// The same reading, from bytes already in memory (the file's whole content, size bytes):
// everything from the "Size" line on. Save is disabled first, as on every load.
status_t ReadModelBytes(const char* bytes, off_t size, const ReaderState& state,
                        const ModelFields& model, MenuItemState* saveItem,
                        MenuItemState* wireframeItem, FILE* log, LoadCounts* declared = nullptr);
