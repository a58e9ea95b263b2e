#include "geometry/FileLoad.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <new>

#include "geometry/CLocale.h"
#include "geometry/Numbers.h"
#include "geometry/Say.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/support/String.h"

Vertex vertices[MAX_VERTICES];
FaceDef facedefs[MAX_FACES];

namespace geometry_detail {

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace geometry_detail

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

using geometry_detail::Say;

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
    return geometry_detail::ParseInteger(token);
}

float ToFloat(const char* token) {
    return geometry_detail::ParseCoordinate(token);
}

struct Reading {
    const ReaderState& state;
    const ModelFields& model;
    MenuItemState* saveItem;
    MenuItemState* wireframeItem;
    FILE* log;
    LoadCounts* declared;
};

// Steps before the file's bytes are needed: Save off, no scale yet, no count yet.
void Begin(const Reading& r) {
    if (r.saveItem != nullptr)
        r.saveItem->SetEnabled(false);
    r.state.maxCoord = 0.0f;
}

// Everything after the size is known: EMPTY_FILE, MODEL_TOO_LARGE or B_OK to go on.
status_t CheckSize(const Reading& r, off_t size) {
    r.state.vertexCount = 0;
    r.state.fileSize = size;
    if (r.declared != nullptr)
        *r.declared = LoadCounts{0, 0, size};
    if (size == 0)
        return EMPTY_FILE;
    if (size > kLargestFile) {
        Say(r.log, "Size: %" PRId64 "\n", static_cast<int64>(size));
        return MODEL_TOO_LARGE;
    }
    return B_OK;
}

status_t Parse(const Reading& r, const char* bytes, off_t size) {
    const ReaderState& state = r.state;
    BString text;
    text.SetTo(bytes, static_cast<int32>(size));  // a zero byte ends the text
    const int32 length = text.Length();
    const char* chars = text.String();
    char work[kWorkBufferSize];

    // Vertex count: after "Vertices", its colon and at most one blank, up to the first
    // run of two spaces in the text.
    int32 pos = text.IFindFirst("Vertices");
    state.pos = pos;
    if (pos < 0) {
        Say(r.log, "Couldn't find \"Vertices\" in file\n");
        return B_ERROR;
    }
    int32 start = pos + 8;
    if (start < length && chars[start] == ':')
        start++;
    start = ValueStart(text, start);
    int32 endPos = TokenEnd(text, text.FindFirst("  ", 0), "  ", start);
    state.endPos = endPos;
    CopyToken(text, start, endPos, work);
    const int32 vertexCount = ToInt32(work);
    state.vertexCount = vertexCount;

    // Face count: after "Faces:" and at most one blank, up to the next "Vertex".
    int32 found = text.IFindFirst("Faces:", pos);
    if (found < 0)
        return MALFORMED_FILE;
    pos = ValueStart(text, found + 6);
    state.pos = pos;
    found = text.IFindFirst("Vertex", pos);
    endPos = found < 0 ? length : found;
    state.endPos = endPos;
    CopyToken(text, pos, endPos, work);
    const int32 faceCount = ToInt32(work);
    if (r.declared != nullptr) {
        r.declared->vertices = vertexCount;
        r.declared->faces = faceCount;
    }
    Say(r.log, "Vertices: %i\n", vertexCount);
    Say(r.log, "Faces: %i\n", faceCount);
    if (vertexCount > MAX_VERTICES || faceCount > MAX_FACES)
        return MODEL_TOO_LARGE;

    found = text.FindFirst("Vertex 0:", pos);
    if (found >= 0) {
        pos = found;
    } else if (vertexCount >= 1) {
        return MALFORMED_FILE;
    }
    state.pos = pos;

    // Finds keyword from pos and marks the token after it; false when the text ends first.
    auto nextToken = [&](const char* keyword) {
        found = text.FindFirst(keyword, pos);
        if (found < 0)
            return false;
        pos = ValueStart(text, found + 2);
        endPos = TokenEnd(text, text.FindFirst(" ", pos), " ", pos);
        state.pos = pos;
        state.endPos = endPos;
        return true;
    };

    static const char* const kAxes[3] = {"X:", "Y:", "Z:"};
    float maxCoord = 0.0f;
    for (int32 i = 0; i < vertexCount; i++) {
        float* coords[3] = {&scratchVertices[i].x, &scratchVertices[i].y, &scratchVertices[i].z};
        for (int axis = 0; axis < 3; axis++) {
            if (!nextToken(kAxes[axis]))
                return MALFORMED_FILE;
            CopyToken(text, pos, endPos, work);
            const float v = ToFloat(work);
            if (!std::isfinite(v))
                return MALFORMED_FILE;
            *coords[axis] = v;
            if (-v > maxCoord)
                maxCoord = -v;
            if (v > maxCoord)
                maxCoord = v;
            state.maxCoord = maxCoord;
        }
    }

    found = text.FindFirst("list", pos);
    const bool hasFaces = found >= 0;
    state.pos = found;
    if (hasFaces) {
        pos = found;
        static const char* const kCorners[3] = {"A:", "B:", "C:"};
        BString token;
        for (int32 j = 0; j < faceCount; j++) {
            found = text.FindFirst("Face ", pos);
            if (found < 0)
                return MALFORMED_FILE;
            pos = found;
            int32* corners[3] = {&scratchFaces[j].a, &scratchFaces[j].b, &scratchFaces[j].c};
            for (int corner = 0; corner < 3; corner++) {
                if (!nextToken(kCorners[corner]))
                    return MALFORMED_FILE;
                text.CopyInto(token, pos, endPos - pos);
                *corners[corner] = ToInt32(token.String());
            }
        }
    }

    // The file is whole: hand the model over.
    const ModelFields& model = r.model;
    model.faceCount = faceCount;
    if (hasFaces) {
        for (int32 j = 0; j < faceCount; j++)
            facedefs[j] = scratchFaces[j];
        if (r.wireframeItem != nullptr) {
            r.wireframeItem->SetEnabled(true);
            r.wireframeItem->SetMarked(true);
        }
        model.wireframe = true;
    } else {
        if (r.wireframeItem != nullptr) {
            r.wireframeItem->SetEnabled(false);
            r.wireframeItem->SetMarked(false);
        }
        model.wireframe = false;
    }
    // All-zero coordinates stay zero rather than dividing by zero.
    const bool scale = maxCoord != 1.0f && maxCoord != 0.0f;
    for (int32 i = 0; i < vertexCount; i++) {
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
    model.vertexCount = vertexCount;
    model.vertexTable = vertices;
    model.faceTable = facedefs;
    if (r.saveItem != nullptr)
        r.saveItem->SetEnabled(true);
    return hasFaces ? B_OK : NO_WIREFRAME_DATA;
}

}  // namespace

status_t LoadModel(const entry_ref* ref, const ReaderState& state, const ModelFields& model,
                   MenuItemState* saveItem, MenuItemState* wireframeItem, FILE* log,
                   LoadCounts* declared) {
    const Reading r{state, model, saveItem, wireframeItem, log, declared};
    Begin(r);
    if (declared != nullptr)
        *declared = LoadCounts{};

    BFile file(ref, B_READ_ONLY);
    off_t size = 0;
    if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK) {
        Say(log, "No init\n");
        return B_NO_INIT;
    }
    status_t status = CheckSize(r, size);
    if (status != B_OK)
        return status;

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    Say(log, "Size: %" PRId64 "\n", static_cast<int64>(size));
    // A file that cannot be read to its end is refused like one that cannot be opened.
    if (buffer == nullptr || file.Read(buffer.get(), size) != static_cast<ssize_t>(size)) {
        Say(log, "No init\n");
        return B_NO_INIT;
    }
    return Parse(r, buffer.get(), size);
}

status_t ReadModelBytes(const char* bytes, off_t size, const ReaderState& state,
                        const ModelFields& model, MenuItemState* saveItem,
                        MenuItemState* wireframeItem, FILE* log, LoadCounts* declared) {
    const Reading r{state, model, saveItem, wireframeItem, log, declared};
    Begin(r);
    if (bytes == nullptr && size > 0)
        return B_BAD_VALUE;
    status_t status = CheckSize(r, size < 0 ? 0 : size);
    if (status != B_OK)
        return status;
    Say(log, "Size: %" PRId64 "\n", static_cast<int64>(size));
    return Parse(r, bytes, size);
}
