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

// One parse of the text, in the order the file is read: the header's counts, the vertex
// list, the face list, then the hand-over. Every stage but the last writes only the
// reader's state and the scratch tables, so a refusal leaves the model as it was.
class Parser {
public:
    Parser(const LoadTarget& target, const char* bytes, off_t size)
        : fTarget(target), fState(target.state) {
        fText.SetTo(bytes, static_cast<int32>(size));  // a zero byte ends the text
    }

    status_t Run() {
        status_t status = ReadCounts();
        if (status == B_OK)
            status = ReadVertices();
        if (status == B_OK)
            status = ReadFaces();
        if (status != B_OK)
            return status;
        HandOver();
        return fHasFaces ? B_OK : NO_WIREFRAME_DATA;
    }

private:
    // Vertex count: after "Vertices", its colon and at most one blank, up to the first
    // run of two spaces in the text. Face count: after "Faces:" and at most one blank, up
    // to the next "Vertex". Then the start of the vertex list.
    status_t ReadCounts() {
        const int32 length = fText.Length();
        const char* chars = fText.String();
        fPos = fText.IFindFirst("Vertices");
        fState.pos = fPos;
        if (fPos < 0) {
            Say(fTarget.log, "Couldn't find \"Vertices\" in file\n");
            return B_ERROR;
        }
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
        if (found < 0)
            return MALFORMED_FILE;
        fPos = ValueStart(fText, found + 6);
        fState.pos = fPos;
        found = fText.IFindFirst("Vertex", fPos);
        fEndPos = found < 0 ? length : found;
        fState.endPos = fEndPos;
        CopyToken(fText, fPos, fEndPos, fWork);
        fFaceCount = ToInt32(fWork);
        if (fTarget.declared != nullptr) {
            fTarget.declared->vertices = fVertexCount;
            fTarget.declared->faces = fFaceCount;
        }
        Say(fTarget.log, "Vertices: %i\n", fVertexCount);
        Say(fTarget.log, "Faces: %i\n", fFaceCount);
        if (fVertexCount > MAX_VERTICES || fFaceCount > MAX_FACES)
            return MODEL_TOO_LARGE;

        found = fText.FindFirst("Vertex 0:", fPos);
        if (found >= 0) {
            fPos = found;
        } else if (fVertexCount >= 1) {
            return MALFORMED_FILE;
        }
        fState.pos = fPos;
        return B_OK;
    }

    // X, Y and Z of every vertex into the scratch table, and the largest absolute value.
    status_t ReadVertices() {
        static const char* const kAxes[3] = {"X:", "Y:", "Z:"};
        float maxCoord = 0.0f;
        for (int32 i = 0; i < fVertexCount; i++) {
            float* coords[3] = {&scratchVertices[i].x, &scratchVertices[i].y,
                                &scratchVertices[i].z};
            for (int axis = 0; axis < 3; axis++) {
                if (!NextToken(kAxes[axis]))
                    return MALFORMED_FILE;
                CopyToken(fText, fPos, fEndPos, fWork);
                const float v = ToFloat(fWork);
                if (!std::isfinite(v))
                    return MALFORMED_FILE;
                *coords[axis] = v;
                if (-v > maxCoord)
                    maxCoord = -v;
                if (v > maxCoord)
                    maxCoord = v;
                fState.maxCoord = maxCoord;
            }
        }
        fMaxCoord = maxCoord;
        return B_OK;
    }

    // After "list", A, B and C of every face into the scratch table; no "list" is no
    // face list.
    status_t ReadFaces() {
        int32 found = fText.FindFirst("list", fPos);
        fHasFaces = found >= 0;
        fState.pos = found;
        if (!fHasFaces)
            return B_OK;
        fPos = found;
        static const char* const kCorners[3] = {"A:", "B:", "C:"};
        BString token;
        for (int32 j = 0; j < fFaceCount; j++) {
            found = fText.FindFirst("Face ", fPos);
            if (found < 0)
                return MALFORMED_FILE;
            fPos = found;
            int32* corners[3] = {&scratchFaces[j].a, &scratchFaces[j].b, &scratchFaces[j].c};
            for (int corner = 0; corner < 3; corner++) {
                if (!NextToken(kCorners[corner]))
                    return MALFORMED_FILE;
                fText.CopyInto(token, fPos, fEndPos - fPos);
                *corners[corner] = ToInt32(token.String());
            }
        }
        return B_OK;
    }

    // The file is whole: faces, the Wireframe item, the scaled vertices, then the counts
    // and references, and Save.
    void HandOver() {
        const ModelFields& model = fTarget.model;
        model.faceCount = fFaceCount;
        if (fHasFaces) {
            for (int32 j = 0; j < fFaceCount; j++)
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
        for (int32 i = 0; i < fVertexCount; i++) {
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
        model.vertexCount = fVertexCount;
        model.vertexTable = vertices;
        model.faceTable = facedefs;
        if (fTarget.saveItem != nullptr)
            fTarget.saveItem->SetEnabled(true);
    }

    // Finds keyword from the cursor and marks the token after it; false when the text
    // ends first.
    bool NextToken(const char* keyword) {
        const int32 found = fText.FindFirst(keyword, fPos);
        if (found < 0)
            return false;
        fPos = ValueStart(fText, found + 2);
        fEndPos = TokenEnd(fText, fText.FindFirst(" ", fPos), " ", fPos);
        fState.pos = fPos;
        fState.endPos = fEndPos;
        return true;
    }

    const LoadTarget& fTarget;
    const ReaderState& fState;
    BString fText;
    char fWork[kWorkBufferSize];
    int32 fPos = 0;
    int32 fEndPos = 0;
    int32 fVertexCount = 0;
    int32 fFaceCount = 0;
    float fMaxCoord = 0.0f;
    bool fHasFaces = false;
};

}  // namespace

status_t LoadModel(const entry_ref* ref, const LoadTarget& target) {
    Begin(target);
    if (target.declared != nullptr)
        *target.declared = LoadCounts{};

    BFile file(ref, B_READ_ONLY);
    off_t size = 0;
    if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK) {
        Say(target.log, "No init\n");
        return B_NO_INIT;
    }
    status_t status = CheckSize(target, size);
    if (status != B_OK)
        return status;

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    Say(target.log, "Size: %" PRId64 "\n", static_cast<int64>(size));
    // A file that cannot be read to its end is refused like one that cannot be opened.
    if (buffer == nullptr || file.Read(buffer.get(), size) != static_cast<ssize_t>(size)) {
        Say(target.log, "No init\n");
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
