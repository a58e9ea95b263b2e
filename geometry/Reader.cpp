#include "geometry/Reader.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <new>

#include "geometry/Numbers.h"
#include "geometry/Say.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/support/String.h"

namespace {

// Nothing reaches the tables or the view until the whole file has been read, so a
// refused file leaves the previous model intact. Static, so a load allocates nothing
// for the model.
struct Coords {
    float x;
    float y;
    float z;
};
Coords scratchVertices[MAX_VERTICES];
FaceDef scratchFaces[MAX_FACES];

constexpr int32 kWorkBufferSize = 256;
constexpr off_t kLargestFile = INT32_MAX;

using kvarnel_private::Say;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A value glued to its keyword keeps its first character: skip at most one blank.
int32 ValueStart(const BString& text, int32 offset) {
    if (offset < text.Length() && IsBlank(text.String()[offset]))
        return offset + 1;
    return offset;
}

// A delimiter found before the token's start, or not at all, ends nothing: the token runs
// to the next one after its start, or to the end of the text.
int32 TokenEnd(const BString& text, int32 found, const char* delimiter, int32 start) {
    if (found >= start)
        return found;
    found = text.FindFirst(delimiter, start);
    return found < 0 ? text.Length() : found;
}

// Copies the token into the work buffer, cut to fit.
void CopyToken(const BString& text, int32 start, int32 end, char (&buffer)[kWorkBufferSize]) {
    int32 length = end - start;
    if (length < 0)
        length = 0;
    if (length > kWorkBufferSize - 1)
        length = kWorkBufferSize - 1;
    text.CopyInto(buffer, start, length);
    buffer[length] = '\0';
}

int32 ToInt32(const char* token) {
    return kvarnel_private::ParseInteger(token);
}

float ToFloat(const char* token) {
    return kvarnel_private::ParseCoordinate(token);
}

// Steps before the file's bytes are needed: Save off, no scale yet, no count yet.
void Begin(const LoadTarget& t) {
    if (t.saveItem != nullptr)
        t.saveItem->SetEnabled(false);
    t.state.maxCoord = 0.0f;
}

// Everything after the size is known: EMPTY_FILE, MODEL_TOO_LARGE or B_OK to go on.
status_t CheckSize(const LoadTarget& t, off_t size) {
    t.state.vertexCount = 0;
    t.state.fileSize = size;
    if (t.declared != nullptr)
        *t.declared = LoadCounts{0, 0, size};
    if (size == 0)
        return EMPTY_FILE;
    if (size > kLargestFile) {
        Say(t.log, "Size: %" PRId64 "\n", static_cast<int64>(size));
        return MODEL_TOO_LARGE;
    }
    return B_OK;
}

// The largest absolute coordinate so far, widened by v: strict comparisons, first with -v
// and then with v, so equal values change nothing.
void Widen(float& maxCoord, float v) {
    if (-v > maxCoord)
        maxCoord = -v;
    if (v > maxCoord)
        maxCoord = v;
}

// Counts summed over the meshes of a file. A lone mesh's totals are its header's counts as
// written, negative or not, just as when only the first mesh is read; of several, a count
// below 0 adds nothing.
struct Totals {
    int64 vertices = 0;
    int64 faces = 0;
    int32 meshes = 0;
    int32 loneVertices = 0;
    int32 loneFaces = 0;

    void Add(int32 v, int32 f) {
        if (meshes++ == 0) {
            loneVertices = v;
            loneFaces = f;
        }
        vertices += v > 0 ? v : 0;
        faces += f > 0 ? f : 0;
    }
    bool Fit() const { return vertices <= MAX_VERTICES && faces <= MAX_FACES; }
    int64 Vertices() const { return meshes == 1 ? loneVertices : vertices; }
    int64 Faces() const { return meshes == 1 ? loneFaces : faces; }
};

int32 ClampToInt32(int64 value) {
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32>(value);
}

// One parse of the text, in the order the file is read: for each mesh the header's
// counts, the vertex list and the face list; then the hand-over. Every stage but the last
// writes only the reader's state and the scratch tables, so a refusal leaves the model as
// it was. Without allObjects only the first mesh is read; with it every mesh follows, its
// vertices after the ones before and its corners moved past them.
class Parser {
public:
    Parser(const LoadTarget& target, const char* bytes, off_t size)
        : fTarget(target), fState(target.state), fOptions(target.options) {
        fText.SetTo(bytes, static_cast<int32>(size));  // a zero byte ends the text
        fLimit = fText.Length();
    }

    status_t Run() {
        int32 at = fText.IFindFirst("Vertices");
        fState.pos = at;
        if (at < 0) {
            Say(fTarget.log, "Couldn't find \"Vertices\" in file\n");
            return B_ERROR;
        }
        status_t status = CountMeshes(at);
        for (; status == B_OK && at >= 0; at = FollowingMesh()) {
            status = ReadCounts(at);
            if (status == B_OK)
                status = ReadVertices();
            if (status == B_OK)
                status = ReadFaces();
        }
        if (status != B_OK)
            return status;
        if (fOptions.center)
            Centre();
        HandOver();
        return fHasFaces ? B_OK : NO_WIREFRAME_DATA;
    }

private:
    // The offset of the next "Vertices" from offset, -1 when there is none.
    int32 NextMesh(int32 offset) const { return fText.IFindFirst("Vertices", offset); }

    // The mesh after the current one: the first "Vertices" from where its reading stopped.
    // Every search of the mesh ends before its limit, the first "Vertices" after its own,
    // so that is the limit, unless the text ended first.
    int32 FollowingMesh() const {
        return fOptions.allObjects && fLimit < fText.Length() ? fLimit : -1;
    }

    // A mesh's searches end where the next mesh's "Vertices" begins, so that a mesh cut
    // short is not made whole from the next one, nor the next one's "Vertex list" taken
    // for a face list. Only the first mesh read: the whole text.
    void SetLimit(int32 at) {
        const int32 next = fOptions.allObjects ? NextMesh(at + 8) : -1;
        fLimit = next < 0 ? fText.Length() : next;
    }

    bool Within(int32 found) const { return found >= 0 && found < fLimit; }

    // Every mesh's counts, said in file order, and their totals against the tables, before
    // any list is read.
    status_t CountMeshes(int32 at) {
        for (; at >= 0; at = FollowingMesh()) {
            const status_t status = ReadHeader(at);
            if (status != B_OK)
                return status;
            Say(fTarget.log, "Vertices: %i\n", fVertexCount);
            Say(fTarget.log, "Faces: %i\n", fFaceCount);
            fDeclared.Add(fVertexCount, fFaceCount);
        }
        if (fTarget.declared != nullptr) {
            fTarget.declared->vertices = ClampToInt32(fDeclared.Vertices());
            fTarget.declared->faces = ClampToInt32(fDeclared.Faces());
        }
        return fDeclared.Fit() ? B_OK : MODEL_TOO_LARGE;
    }

    // Vertex count: after "Vertices", its colon and at most one blank, up to the first
    // run of two spaces in the text. Face count: after "Faces:" and at most one blank, up
    // to the next "Vertex".
    status_t ReadHeader(int32 at) {
        SetLimit(at);
        const int32 length = fText.Length();
        const char* chars = fText.String();
        fPos = at;
        fState.pos = fPos;
        int32 start = fPos + 8;
        if (start < length && chars[start] == ':')
            start++;
        start = ValueStart(fText, start);
        fEndPos = TokenEnd(fText, fText.FindFirst("  ", 0), "  ", start);
        fState.endPos = fEndPos;
        CopyToken(fText, start, fEndPos, fWork);
        fVertexCount = ToInt32(fWork);
        fState.vertexCount = fVertexCount;

        int32 found = fText.IFindFirst("Faces:", fPos);
        if (!Within(found))
            return MALFORMED_FILE;
        fPos = ValueStart(fText, found + 6);
        fState.pos = fPos;
        found = fText.IFindFirst("Vertex", fPos);
        fEndPos = found < 0 ? length : found;
        fState.endPos = fEndPos;
        CopyToken(fText, fPos, fEndPos, fWork);
        fFaceCount = ToInt32(fWork);
        return B_OK;
    }

    // The counts again, then the start of the vertex list.
    status_t ReadCounts(int32 at) {
        const status_t status = ReadHeader(at);
        if (status != B_OK)
            return status;
        const int32 found = fText.FindFirst("Vertex 0:", fPos);
        if (Within(found)) {
            fPos = found;
        } else if (fVertexCount >= 1) {
            return MALFORMED_FILE;
        }
        fState.pos = fPos;
        return B_OK;
    }

    // X, Y and Z of every vertex into the scratch table after the meshes before, and the
    // largest absolute value so far.
    status_t ReadVertices() {
        static const char* const kAxes[3] = {"X:", "Y:", "Z:"};
        fMeshBase = fVertexBase;
        const int32 count = fVertexCount > 0 ? fVertexCount : 0;
        // The totals were checked; this only keeps the table whole should they differ.
        if (count > MAX_VERTICES - fMeshBase)
            return MODEL_TOO_LARGE;
        float maxCoord = fMaxCoord;
        for (int32 i = 0; i < count; i++) {
            Coords& record = scratchVertices[fMeshBase + i];
            float* coords[3] = {&record.x, &record.y, &record.z};
            for (int axis = 0; axis < 3; axis++) {
                if (!NextToken(kAxes[axis]))
                    return MALFORMED_FILE;
                CopyToken(fText, fPos, fEndPos, fWork);
                const float v = ToFloat(fWork);
                if (!std::isfinite(v))
                    return MALFORMED_FILE;
                *coords[axis] = v;
                Widen(maxCoord, v);
                fState.maxCoord = maxCoord;
            }
        }
        fMaxCoord = maxCoord;
        fVertexBase += count;
        return B_OK;
    }

    // After "list", A, B and C of every face into the scratch table after the faces of the
    // meshes before, each moved past their vertices; no "list" is no face list.
    status_t ReadFaces() {
        int32 found = fText.FindFirst("list", fPos);
        const bool hasList = Within(found);
        fState.pos = hasList ? found : -1;
        if (!hasList)
            return B_OK;
        fHasFaces = true;
        fPos = found;
        const int32 count = fFaceCount > 0 ? fFaceCount : 0;
        if (count > MAX_FACES - fFaceBase)
            return MODEL_TOO_LARGE;
        static const char* const kCorners[3] = {"A:", "B:", "C:"};
        BString token;
        for (int32 j = 0; j < count; j++) {
            found = fText.FindFirst("Face ", fPos);
            if (!Within(found))
                return MALFORMED_FILE;
            fPos = found;
            FaceDef& record = scratchFaces[fFaceBase + j];
            int32* corners[3] = {&record.a, &record.b, &record.c};
            for (int corner = 0; corner < 3; corner++) {
                if (!NextToken(kCorners[corner]))
                    return MALFORMED_FILE;
                fText.CopyInto(token, fPos, fEndPos - fPos);
                *corners[corner] = ClampToInt32(int64{ToInt32(token.String())} + int64{fMeshBase});
            }
        }
        fFaceBase += count;
        return B_OK;
    }

    // The middle of the model's extent on each axis, (min + max) / 2 in double precision
    // rounded to a float, is taken from that coordinate of every vertex; a middle of 0
    // changes nothing (not even the sign of a zero). The largest absolute coordinate is
    // then found again, by the same rule, among the centred values.
    void Centre() {
        const int32 count = fVertexBase;
        if (count < 1)
            return;
        static float Coords::*const kAxes[3] = {&Coords::x, &Coords::y, &Coords::z};
        for (float Coords::*axis : kAxes) {
            float low = scratchVertices[0].*axis;
            float high = low;
            for (int32 i = 1; i < count; i++) {
                const float v = scratchVertices[i].*axis;
                if (v < low)
                    low = v;
                if (v > high)
                    high = v;
            }
            const float middle =
                static_cast<float>((static_cast<double>(low) + static_cast<double>(high)) / 2.0);
            if (middle == 0.0f)
                continue;
            for (int32 i = 0; i < count; i++)
                scratchVertices[i].*axis -= middle;
        }
        float maxCoord = 0.0f;
        for (int32 i = 0; i < count; i++) {
            Widen(maxCoord, scratchVertices[i].x);
            Widen(maxCoord, scratchVertices[i].y);
            Widen(maxCoord, scratchVertices[i].z);
        }
        fMaxCoord = maxCoord;
        fState.maxCoord = maxCoord;
    }

    // The file is whole: faces, the Wireframe item, the scaled vertices, then the counts
    // and references, and Save.
    void HandOver() {
        const ModelFields& model = fTarget.model;
        // Without a face list the count is the headers', as one mesh gives its header's.
        model.faceCount =
            ClampToInt32(fHasFaces && fDeclared.meshes > 1 ? fFaceBase : fDeclared.Faces());
        if (fHasFaces) {
            for (int32 j = 0; j < fFaceBase; j++)
                facedefs[j] = scratchFaces[j];
        }
        if (fTarget.wireframeItem != nullptr) {
            fTarget.wireframeItem->SetEnabled(fHasFaces);
            fTarget.wireframeItem->SetMarked(fHasFaces);
        }
        model.wireframe = fHasFaces;
        // All-zero coordinates stay zero rather than dividing by zero.
        const float maxCoord = fMaxCoord;
        const bool scale = maxCoord != 1.0f && maxCoord != 0.0f;
        for (int32 i = 0; i < fVertexBase; i++) {
            Coords c = scratchVertices[i];
            if (scale) {
                c.x /= maxCoord;
                c.y /= maxCoord;
                c.z /= maxCoord;
            }
            vertices[i].x = c.x;
            vertices[i].y = c.y;
            vertices[i].z = c.z;
        }
        const int32 vertexCount = ClampToInt32(fDeclared.Vertices());
        fState.vertexCount = vertexCount;
        model.vertexCount = vertexCount;
        model.vertexTable = vertices;
        model.faceTable = facedefs;
        if (fTarget.saveItem != nullptr)
            fTarget.saveItem->SetEnabled(true);
    }

    // Finds keyword from the cursor, within the mesh, and marks the token after it; false
    // when the mesh ends first.
    bool NextToken(const char* keyword) {
        const int32 found = fText.FindFirst(keyword, fPos);
        if (!Within(found))
            return false;
        fPos = ValueStart(fText, found + 2);
        fEndPos = TokenEnd(fText, fText.FindFirst(" ", fPos), " ", fPos);
        fState.pos = fPos;
        fState.endPos = fEndPos;
        return true;
    }

    const LoadTarget& fTarget;
    const ReaderState& fState;
    const ReaderOptions fOptions;
    BString fText;
    char fWork[kWorkBufferSize];
    int32 fPos = 0;
    int32 fEndPos = 0;
    int32 fLimit = 0;        // where the current mesh's searches end
    int32 fVertexCount = 0;  // the current mesh's header counts
    int32 fFaceCount = 0;
    int32 fMeshBase = 0;    // vertices read before the current mesh
    int32 fVertexBase = 0;  // vertices read so far
    int32 fFaceBase = 0;    // faces read so far
    Totals fDeclared;
    float fMaxCoord = 0.0f;
    bool fHasFaces = false;  // some mesh has a face list
};

}  // namespace

status_t LoadModel(const entry_ref* ref, const LoadTarget& target) {
    Begin(target);
    if (target.declared != nullptr)
        *target.declared = LoadCounts{};

    BFile file(ref, B_READ_ONLY);
    off_t size = 0;
    status_t reason = file.InitCheck();
    if (reason == B_OK)
        reason = file.GetSize(&size);
    if (reason != B_OK) {
        Say(target.log, "No init\n");
        if (target.declared != nullptr)
            target.declared->reason = reason;
        return B_NO_INIT;
    }
    status_t status = CheckSize(target, size);
    if (status != B_OK)
        return status;

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    Say(target.log, "Size: %" PRId64 "\n", static_cast<int64>(size));
    // A file that cannot be read to its end is refused like one that cannot be opened.
    const ssize_t read = buffer == nullptr ? B_NO_MEMORY : file.Read(buffer.get(), size);
    if (read != static_cast<ssize_t>(size)) {
        Say(target.log, "No init\n");
        // A file that shrank while it was read ends early: an input/output error to the user.
        if (target.declared != nullptr)
            target.declared->reason = read < 0 ? static_cast<status_t>(read) : B_IO_ERROR;
        return B_NO_INIT;
    }
    return Parser(target, buffer.get(), size).Run();
}

status_t ReadModelBytes(const char* bytes, off_t size, const LoadTarget& target) {
    Begin(target);
    if (bytes == nullptr && size > 0)
        return B_BAD_VALUE;
    status_t status = CheckSize(target, size < 0 ? 0 : size);
    if (status != B_OK)
        return status;
    Say(target.log, "Size: %" PRId64 "\n", static_cast<int64>(size));
    return Parser(target, bytes, size).Run();
}
