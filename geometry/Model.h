// The one model: the static tables `vertices` and `facedefs`, their capacities, the
// statuses with which a load ends, and the view's fields through which everyone else
// reaches the model (the tables carry no count of their own). A reader returns a
// MeshModel of its own, which HandOver copies into the tables and the fields.
#pragma once

#include <vector>

#include "platform/support/SupportDefs.h"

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
// The largest file a load reads: 28 times the largest real model, and small enough that no
// file, however large it says it is, costs the program more memory than this.
constexpr int64 MAX_FILE_SIZE = int64{16} << 20;

// Zero at start, never freed or resized; a hand-over rewrites the records it brings in place.
extern Vertex vertices[MAX_VERTICES];
extern FaceDef facedefs[MAX_FACES];

// Load statuses, besides B_OK, B_ERROR (no "Vertices" in the text) and B_NO_INIT (the
// file cannot be opened, is a directory, or cannot be read to its end).
constexpr status_t NO_WIREFRAME_DATA = -9999991;  // vertices read, no face list
constexpr status_t EMPTY_FILE = -9999992;         // the file has 0 bytes
constexpr status_t MODEL_TOO_LARGE = -9999993;    // counts above the tables, or a larger file
constexpr status_t MALFORMED_FILE = -9999994;     // cut short, or a coordinate not finite

// The view's model fields, which a hand-over writes (after B_OK and NO_WIREFRAME_DATA
// only). vertexTable and faceTable are set to `vertices` and `facedefs`.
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

// A model as a reader returns it, owning its records: the scaled vertices (sx and sy 0),
// the faces with their corners as written, and the counts the view is handed. The counts
// are the file's: a lone mesh gives its header's counts as written (negative or not; with
// no face list, the face count though no face was read), several meshes their sums.
struct MeshModel {
    std::vector<Vertex> vertices;
    std::vector<FaceDef> faces;  // empty without a face list
    bool hasFaces = false;       // a face list was read: drawn as a wireframe
    int32 vertexCount = 0;
    int32 faceCount = 0;
};

// Hands model to the tables and the view's fields in the order the view expects: the face
// count, the faces (only with a face list; without one the table keeps earlier faces), the
// wireframe switch, the vertices' coordinates (their projected positions kept), then the
// vertex count and both table references. Records past a table's capacity are not copied.
void HandOver(const MeshModel& model, const ModelFields& view);

// The reader's scaling, for models of any source: with center, the middle of the extent on
// each axis, (min + max) / 2 in double precision rounded to a float, taken from that
// coordinate of every vertex (a middle of 0 changes nothing, not even the sign of a zero);
// then every coordinate divided by the largest absolute one, unless that is 0 or 1.
void CentreOnExtent(std::vector<Vertex>& table);
float LargestCoordinate(const std::vector<Vertex>& table);
void ScaleIntoUnit(std::vector<Vertex>& table, bool center);
