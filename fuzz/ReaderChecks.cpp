#include "fuzz/ReaderChecks.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/Alerts.h"
#include "geometry/Writer.h"
#include "platform/storage/Entry.h"
#include "tests/geometry/LoadedFields.h"

namespace {

// Two models that differ in every field, to read before and between the input's reads.
const char kFirst[] =
    "Tri-mesh, Vertices: 4     Faces: 2\nVertex list:\n"
    "Vertex 0:  X: 1.0     Y: 0.0     Z: 0.0\nVertex 1:  X: 0.0     Y: 2.0     Z: 0.0\n"
    "Vertex 2:  X: 0.0     Y: 0.0     Z: -2.0\nVertex 3:  X: 0.5     Y: 0.5     Z: 0.5\n"
    "Face list:\nFace 0:    A:0 B:1 C:2\nFace 1:    A:1 B:2 C:3\n";
const char kOther[] =
    "Tri-mesh, Vertices: 2     Faces: 9\nVertex list:\n"
    "Vertex 0:  X: -3.0     Y: 7.0     Z: 0.25\nVertex 1:  X: 6.5     Y: -1.0     Z: 4.0\n";

bool Accepted(status_t status) {
    return status == B_OK || status == NO_WIREFRAME_DATA;
}

// One load and everything it can change.
struct Reading : LoadedFields {
    status_t status = B_OK;
    std::string log;
    std::vector<Vertex> modelVertices;  // the records the model's fields name, afterwards
    std::vector<FaceDef> modelFaces;

    void FromBytes(const char* bytes, size_t size, ReaderOptions options) {
        Run([&](FILE* stream) {
            return ReadModelBytes(bytes, static_cast<off_t>(size), options, stream);
        });
    }

    void FromFile(const std::string& path, ReaderOptions options) {
        const entry_ref ref(path.c_str());
        Run([&](FILE* stream) { return ReadModel(&ref, options, stream); });
    }

    template <typename Read>
    void Run(Read read) {
        char* text = nullptr;
        size_t length = 0;
        FILE* stream = open_memstream(&text, &length);
        status = Take(read(stream));
        std::fclose(stream);
        log.assign(text, length);
        std::free(text);
        const int32 v =
            model.vertexTable == nullptr ? 0 : std::clamp(model.vertexCount, 0, MAX_VERTICES);
        const int32 f = model.faceTable == nullptr || !model.wireframe
                            ? 0
                            : std::clamp(model.faceCount, 0, MAX_FACES);
        modelVertices.assign(vertices, vertices + v);
        modelFaces.assign(facedefs, facedefs + f);
    }

    bool SameModel(const Reading& o) const {
        const Model& a = model;
        const Model& b = o.model;
        return a.vertexCount == b.vertexCount && a.faceCount == b.faceCount &&
               a.vertexTable == b.vertexTable && a.faceTable == b.faceTable &&
               a.wireframe == b.wireframe && wireframe.enabled == o.wireframe.enabled &&
               wireframe.marked == o.wireframe.marked && Same(modelVertices, o.modelVertices) &&
               Same(modelFaces, o.modelFaces);
    }

    template <typename Record>
    static bool Same(const std::vector<Record>& a, const std::vector<Record>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
    }
};

// The point list read back: its header count, then per line three coordinates within
// printing precision of the table's and three colour fractions in 0..1 (with plain, the
// end colour's).
std::string CheckPointList(const Model& model, bool fade) {
    const rgb_color start = make_color(17, 200, 3);
    const rgb_color end = make_color(255, 0, 128);
    std::string out;
    if (FormatPointList(model, {fade, start, end}, &out, nullptr) != B_OK)
        return "the point list was not formatted";
    const char* p = out.c_str();
    int count = 0;
    int used = 0;
    if (std::sscanf(p, "#N%d\n%n", &count, &used) != 1 || count != model.vertexCount)
        return "the point list's header does not give the vertex count";
    p += used;
    const int lines = count > 0 ? count : 0;
    for (int i = 0; i < lines; i++) {
        double values[6];
        if (std::sscanf(p, "#P%lf %lf %lf %lf %lf %lf\n%n", &values[0], &values[1], &values[2],
                        &values[3], &values[4], &values[5], &used) != 6)
            return "vertex line " + std::to_string(i) + " does not parse";
        p += used;
        const Vertex& v = model.vertexTable[i];
        const float coords[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; k++) {
            if (!(std::fabs(values[k] - coords[k]) <= 5.1e-7))
                return "vertex line " + std::to_string(i) + " has another coordinate";
            if (!(values[3 + k] >= 0.0 && values[3 + k] <= 1.0))
                return "vertex line " + std::to_string(i) + " has a colour outside 0..1";
        }
        const uint8 plain[3] = {end.red, end.green, end.blue};
        for (int k = 0; k < 3 && !fade; k++) {
            if (!(std::fabs(values[3 + k] - plain[k] / 255.0) <= 5.1e-7))
                return "plain vertex line " + std::to_string(i) + " is not in the end colour";
        }
    }
    if (*p != '\0')
        return "the point list goes on after its last vertex";
    return "";
}

// The accepted model's own promises: within the tables, Save on, Wireframe as the status
// says, the largest absolute coordinate exactly 1 (or every coordinate 0), and a point
// list that reads back.
std::string CheckModel(const Reading& r) {
    const Model& m = r.model;
    if (m.vertexCount > MAX_VERTICES || m.faceCount > MAX_FACES)
        return "counts beyond the tables";
    if (!r.save.enabled || m.vertexTable != vertices || m.faceTable != facedefs)
        return "an accepted model without Save or its tables";
    if (m.wireframe != (r.status == B_OK) || r.wireframe.enabled != m.wireframe ||
        r.wireframe.marked != m.wireframe)
        return "Wireframe does not follow the status";
    float largest = 0.0f;
    for (int32 i = 0; i < m.vertexCount; i++) {
        const Vertex& v = m.vertexTable[i];
        for (float c : {v.x, v.y, v.z}) {
            if (!(std::fabs(c) <= 1.0f))
                return "a coordinate beyond -1..1";
            largest = std::fmax(largest, std::fabs(c));
        }
    }
    if (m.vertexCount > 0 && largest != 1.0f && largest != 0.0f)
        return "the largest absolute coordinate is not 1";
    for (bool fade : {true, false}) {
        const std::string failure = CheckPointList(m, fade);
        if (!failure.empty())
            return failure + (fade ? " (fading)" : " (plain)");
    }
    return "";
}

// A file of its own per process, for the path through ReadModel.
const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
               "/kvarnel-reader-check-" + std::to_string(getpid()) + ".asc";
    }();
    return path;
}

bool WriteScratch(const char* bytes, size_t size) {
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool whole = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}

}  // namespace

std::string CheckReading(const char* bytes, size_t size, ReaderOptions options) {
    // After a model, so that a refusal has something to keep.
    Reading before;
    before.FromBytes(kFirst, sizeof kFirst - 1, {});
    if (before.status != B_OK)
        return "the first model was refused";
    const std::vector<Vertex> vertexTable(vertices, vertices + MAX_VERTICES);
    const std::vector<FaceDef> faceTable(facedefs, facedefs + MAX_FACES);

    Reading first = before;
    first.save.enabled = true;
    first.FromBytes(bytes, size, options);
    LoadAlert(first.status, first.declared);
    if (!Accepted(first.status)) {
        if (first.save.enabled)
            return "Save stays enabled after a refusal";
        if (!first.SameModel(before) ||
            std::memcmp(vertexTable.data(), vertices, sizeof vertices) != 0 ||
            std::memcmp(faceTable.data(), facedefs, sizeof facedefs) != 0)
            return "a refusal changed the previous model";
    } else {
        const std::string failure = CheckModel(first);
        if (!failure.empty())
            return failure;
    }

    // The same bytes again, after another model: the same outcome.
    Reading other = first;
    other.FromBytes(kOther, sizeof kOther - 1, {});
    if (other.status != NO_WIREFRAME_DATA)
        return "the other model was refused";
    Reading again = first;
    again.FromBytes(bytes, size, options);
    if (again.status != first.status || again.log != first.log)
        return "the same bytes read differently the second time";
    if (Accepted(first.status) && !again.SameModel(first))
        return "the same bytes gave another model the second time";

    // Through a real file: the same as from memory, the reader's state and lines included.
    if (!WriteScratch(bytes, size))
        return "";  // no room for the file: nothing to compare
    Reading fromMemory = again;
    fromMemory.reader = {};
    fromMemory.FromBytes(bytes, size, options);
    Reading fromFile = again;
    fromFile.reader = {};
    fromFile.FromFile(ScratchPath(), options);
    std::remove(ScratchPath().c_str());
    if (fromFile.status != fromMemory.status || fromFile.log != fromMemory.log)
        return "the file and the same bytes in memory read differently";
    if (!fromFile.SameModel(fromMemory))
        return "the file and the same bytes in memory gave different models";
    const LoadedFields::Cursor& a = fromFile.reader;
    const LoadedFields::Cursor& b = fromMemory.reader;
    if (a.pos != b.pos || a.endPos != b.endPos || a.fileSize != b.fileSize ||
        std::memcmp(&a.maxCoord, &b.maxCoord, sizeof a.maxCoord) != 0 ||
        a.vertexCount != b.vertexCount ||
        fromFile.declared.vertices != fromMemory.declared.vertices ||
        fromFile.declared.faces != fromMemory.declared.faces)
        return "the file and the same bytes in memory left different reader states";
    return "";
}
