#include "geometry/Reader.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "geometry/Numbers.h"
#include "geometry/Say.h"
#include "geometry/TextSearch.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"

namespace {

// Count and coordinate tokens are cut to this many characters (a work buffer's worth);
// nothing past the cut changes a value.
constexpr int32 kTokenCut = 255;

using kvarnel_private::FindText;
using kvarnel_private::FindTextAnyCase;
using kvarnel_private::Say;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The white space strtol skips, but for the space that ends a face index.
bool IsSpaceInToken(char c) {
    return c >= '\t' && c <= '\r';
}

// What ends the current token, for finding it again at the end of the load.
enum class Delimiter { kSpace, kTwoSpaces, kVertexAnyCase };

// Everything after the size is known: EMPTY_FILE, MODEL_TOO_LARGE or B_OK to go on.
status_t CheckSize(LoadResult& r, FILE* log, off_t size) {
    r.cursor.vertexCount = 0;
    r.cursor.fileSize = size;
    r.counts = LoadCounts{0, 0, size};
    if (size == 0)
        return EMPTY_FILE;
    if (size > MAX_FILE_SIZE) {
        Say(log, "Size: %" PRId64 "\n", static_cast<int64>(size));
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
// counts, the vertex list and the face list; then the counts and the scaling. A refusal
// returns no model. Without allObjects only the first mesh is read; with it every mesh
// follows, its vertices after the ones before and its corners moved past them.
//
// The text is parsed where it lies. Each token's end is searched for only as far as it
// can change the token's value, and each keyword only up to the mesh's limit, so a file
// without the expected delimiters costs no more than one with them. The cursor is
// written once, when the load ends, with the exact end of the last token.
class Parser {
public:
    Parser(LoadResult& result, const ReaderOptions& options, FILE* log, const char* bytes,
           off_t size)
        : fResult(result),
          fModel(result.model),
          fOptions(options),
          fLog(log),
          fChars(bytes),
          fSize(static_cast<int32>(size)) {}

    void Run() {
        fResult.status = Parse();
        Publish();
        if (!fResult.HasModel())
            fModel = MeshModel{};
    }

private:
    status_t Parse() {
        // The text ends at the first zero byte: a "Vertices" after one is not in it.
        const char* first = FindTextAnyCase(fChars, fChars + fSize, "Vertices");
        if (first == nullptr || std::memchr(fChars, '\0', first - fChars) != nullptr) {
            fStatePos = -1;
            Say(fLog, "Couldn't find \"Vertices\" in file\n");
            return B_ERROR;
        }
        int32 at = static_cast<int32>(first - fChars);
        fLength = at + static_cast<int32>(strnlen(first, fSize - at));
        fLimit = fLength;
        fStatePos = at;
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
        Finish();
        return fHasFaces ? B_OK : NO_WIREFRAME_DATA;
    }

    // The offset of the next "Vertices" from offset, -1 when there is none.
    int32 NextMesh(int32 offset) const { return Find(true, "Vertices", offset, fLength); }

    // The mesh after the current one: the first "Vertices" from where its reading stopped.
    // Every search of the mesh ends before its limit, the first "Vertices" after its own,
    // so that is the limit, unless the text ended first.
    int32 FollowingMesh() const { return fOptions.allObjects && fLimit < fLength ? fLimit : -1; }

    // A mesh's searches end where the next mesh's "Vertices" begins, so that a mesh cut
    // short is not made whole from the next one, nor the next one's "Vertex list" taken
    // for a face list. Only the first mesh read: the whole text.
    void SetLimit(int32 at) {
        const int32 next = fOptions.allObjects ? NextMesh(at + 8) : -1;
        fLimit = next < 0 ? fLength : next;
    }

    // Every mesh's counts, said in file order, and their totals against the tables, before
    // any list is read.
    status_t CountMeshes(int32 at) {
        for (; at >= 0; at = FollowingMesh()) {
            const status_t status = ReadHeader(at);
            if (status != B_OK)
                return status;
            Say(fLog, "Vertices: %i\n", fVertexCount);
            Say(fLog, "Faces: %i\n", fFaceCount);
            fDeclared.Add(fVertexCount, fFaceCount);
        }
        fResult.counts.vertices = ClampToInt32(fDeclared.Vertices());
        fResult.counts.faces = ClampToInt32(fDeclared.Faces());
        return fDeclared.Fit() || fOptions.overLimits ? B_OK : MODEL_TOO_LARGE;
    }

    // Vertex count: after "Vertices", its colon and at most one blank, up to the first
    // run of two spaces at or after its start. Face count: after "Faces:" and at most one
    // blank, up to the next "Vertex".
    status_t ReadHeader(int32 at) {
        SetLimit(at);
        fPos = at;
        fStatePos = fPos;
        int32 start = fPos + 8;
        if (start < fLength && fChars[start] == ':')
            start++;
        start = ValueStart(start);
        MarkToken(start, Delimiter::kTwoSpaces);
        fVertexCount = kvarnel_private::ParseInteger(fChars + start, fChars + fTokenEnd);
        fStateVertexCount = fVertexCount;

        const int32 found = FindInMesh(true, "Faces:", fPos);
        if (found < 0)
            return MALFORMED_FILE;
        fPos = ValueStart(found + 6);
        fStatePos = fPos;
        MarkToken(fPos, Delimiter::kVertexAnyCase);
        fFaceCount = kvarnel_private::ParseInteger(fChars + fPos, fChars + fTokenEnd);
        return B_OK;
    }

    // The counts again, then the start of the vertex list.
    status_t ReadCounts(int32 at) {
        const status_t status = ReadHeader(at);
        if (status != B_OK)
            return status;
        const int32 found = FindInMesh(false, "Vertex 0:", fPos);
        if (found >= 0) {
            fPos = found;
        } else if (fVertexCount >= 1) {
            return MALFORMED_FILE;
        }
        fStatePos = fPos;
        return B_OK;
    }

    // X, Y and Z of every vertex after the meshes before, and the largest absolute value
    // so far.
    status_t ReadVertices() {
        static const char* const kAxes[3] = {"X:", "Y:", "Z:"};
        fMeshBase = fVertexBase;
        const int32 count = fVertexCount > 0 ? fVertexCount : 0;
        // The totals were checked; this only keeps the model within them should they differ.
        if (!fOptions.overLimits && count > MAX_VERTICES - fMeshBase)
            return MODEL_TOO_LARGE;
        Reserve(fModel.vertices, count, 6);  // each vertex needs "X:", "Y:" and "Z:"
        float maxCoord = fMaxCoord;
        status_t status = B_OK;
        for (int32 i = 0; i < count && status == B_OK; i++) {
            Vertex& record = fModel.vertices.emplace_back(Vertex{0.0f, 0.0f, 0.0f, 0, 0});
            float* coords[3] = {&record.x, &record.y, &record.z};
            for (int axis = 0; axis < 3; axis++) {
                if (!NextToken(kAxes[axis])) {
                    status = MALFORMED_FILE;
                    break;
                }
                const float v = kvarnel_private::ParseCoordinate(fChars + fPos, fChars + fTokenEnd);
                if (!std::isfinite(v)) {
                    status = MALFORMED_FILE;
                    break;
                }
                *coords[axis] = v;
                Widen(maxCoord, v);
            }
        }
        fMaxCoord = maxCoord;
        fVertexBase += count;
        return status;
    }

    // After "list", A, B and C of every face after the faces of the meshes before, each
    // moved past their vertices; no "list" is no face list.
    status_t ReadFaces() {
        int32 found = FindInMesh(false, "list", fPos);
        fStatePos = found;
        if (found < 0)
            return B_OK;
        fHasFaces = true;
        fPos = found;
        const int32 count = fFaceCount > 0 ? fFaceCount : 0;
        if (!fOptions.overLimits && count > MAX_FACES - fFaceBase)
            return MODEL_TOO_LARGE;
        Reserve(fModel.faces, count, 11);  // each face needs "Face ", "A:", "B:" and "C:"
        static const char* const kCorners[3] = {"A:", "B:", "C:"};
        for (int32 j = 0; j < count; j++) {
            found = FindInMesh(false, "Face ", fPos);
            if (found < 0)
                return MALFORMED_FILE;
            fPos = found;
            FaceDef& record = fModel.faces.emplace_back(FaceDef{0, 0, 0});
            int32* corners[3] = {&record.a, &record.b, &record.c};
            for (int corner = 0; corner < 3; corner++) {
                // An index is read up to its own end: the token's end is needed only
                // should it be the last, for the cursor.
                if (!NextToken(kCorners[corner], false))
                    return MALFORMED_FILE;
                *corners[corner] = ClampToInt32(int64{CornerValue(fPos)} + int64{fMeshBase});
            }
        }
        fFaceBase += count;
        return B_OK;
    }

    // The middle of the model's extent moved to 0 (CentreOnExtent), then the largest
    // absolute coordinate found again among the centred values.
    void Centre() {
        CentreOnExtent(fModel.vertices);
        fMaxCoord = LargestCoordinate(fModel.vertices);
    }

    // The file is whole: the counts the view is handed, and the vertices scaled.
    void Finish() {
        // Without a face list the count is the headers', as one mesh gives its header's.
        fModel.faceCount =
            ClampToInt32(fHasFaces && fDeclared.meshes > 1 ? fFaceBase : fDeclared.Faces());
        fModel.hasFaces = fHasFaces;
        // All-zero coordinates stay zero rather than dividing by zero.
        const float maxCoord = fMaxCoord;
        if (maxCoord != 1.0f && maxCoord != 0.0f) {
            for (Vertex& v : fModel.vertices) {
                v.x /= maxCoord;
                v.y /= maxCoord;
                v.z /= maxCoord;
            }
        }
        const int32 vertexCount = ClampToInt32(fDeclared.Vertices());
        fStateVertexCount = vertexCount;
        fModel.vertexCount = vertexCount;
    }

    // The cursor as the steps left it: the search position, the end of the last token
    // marked, the largest absolute coordinate and the vertex count.
    void Publish() {
        ReaderCursor& cursor = fResult.cursor;
        cursor.pos = fStatePos;
        if (fEndMarked)
            cursor.endPos = ExactTokenEnd();
        cursor.maxCoord = fMaxCoord;
        cursor.vertexCount = fStateVertexCount;
    }

    // Room for count more records, but no more than the rest of the text can hold at
    // bytesEach characters a record: a count larger than the file reserves nothing extra.
    template <typename Record>
    void Reserve(std::vector<Record>& table, int32 count, int32 bytesEach) const {
        const int32 fits = (fLength - fPos) / bytesEach + 1;
        table.reserve(table.size() + static_cast<size_t>(std::min(count, fits)));
    }

    // The offset of the first key that starts at or after from and before before, or -1.
    int32 Find(bool anyCase, std::string_view key, int32 from, int32 before) const {
        const char* end = fChars + std::min<int64>(fLength, int64{before} + key.size() - 1);
        const char* found =
            anyCase ? FindTextAnyCase(fChars + from, end, key) : FindText(fChars + from, end, key);
        return found == nullptr ? -1 : static_cast<int32>(found - fChars);
    }

    // The same within the current mesh.
    int32 FindInMesh(bool anyCase, std::string_view key, int32 from) const {
        return Find(anyCase, key, from, fLimit);
    }

    // A value glued to its keyword keeps its first character: skip at most one blank.
    int32 ValueStart(int32 offset) const {
        if (offset < fLength && IsBlank(fChars[offset]))
            return offset + 1;
        return offset;
    }

    // Finds keyword from the cursor, within the mesh, and marks the token after it, up to
    // the next space; false when the mesh ends first.
    bool NextToken(std::string_view keyword, bool endNeeded = true) {
        const int32 found = FindInMesh(false, keyword, fPos);
        if (found < 0)
            return false;
        fPos = ValueStart(found + 2);
        fStatePos = fPos;
        if (endNeeded) {
            MarkToken(fPos, Delimiter::kSpace);
        } else {
            fTokenStart = fPos;
            fDelimiter = Delimiter::kSpace;
            fEndMarked = true;
            fEndFound = false;
            fTokenEnd = -1;  // not searched
        }
        return true;
    }

    // Marks the token from start up to its delimiter, or to the end of the text: fTokenEnd
    // becomes its end as far as its value goes, at most kTokenCut characters after start.
    void MarkToken(int32 start, Delimiter delimiter) {
        fTokenStart = start;
        fDelimiter = delimiter;
        fEndMarked = true;
        const int32 reach = fLength - start < kTokenCut ? fLength : start + kTokenCut;
        fTokenEnd = DelimiterIn(start, reach);
        fEndFound = fTokenEnd < reach || reach == fLength;
    }

    // The first delimiter starting in [from, before), or before when there is none.
    int32 DelimiterIn(int32 from, int32 before) const {
        switch (fDelimiter) {
            case Delimiter::kSpace: {
                const void* found = std::memchr(fChars + from, ' ', before - from);
                return found == nullptr
                           ? before
                           : static_cast<int32>(static_cast<const char*>(found) - fChars);
            }
            case Delimiter::kTwoSpaces: {
                const int32 found = Find(false, "  ", from, before);
                return found < 0 ? before : found;
            }
            case Delimiter::kVertexAnyCase: {
                const int32 found = Find(true, "Vertex", from, before);
                return found < 0 ? before : found;
            }
        }
        return before;
    }

    // Where the last marked token really ends: its delimiter, wherever it lies, or the end
    // of the text. Searched only when the token was cut before its delimiter, or not
    // searched when it was marked.
    int32 ExactTokenEnd() const {
        if (fEndFound)
            return fTokenEnd;
        if (fTokenEnd < 0)
            return DelimiterIn(fTokenStart, fLength);
        return DelimiterIn(fTokenStart + kTokenCut, fLength);
    }

    // A face index: strtol on the token up to the next space, however long, read where it
    // stands; only leading white space and the number's own characters are looked at.
    int32 CornerValue(int32 start) const {
        const char* p = fChars + start;
        const char* end = fChars + fLength;
        while (p < end && IsSpaceInToken(*p))
            p++;
        if (p == end || *p == ' ')
            return 0;
        return kvarnel_private::ParseInteger(p, end);
    }

    LoadResult& fResult;
    MeshModel& fModel;
    const ReaderOptions fOptions;
    FILE* const fLog;
    const char* const fChars;
    const int32 fSize;
    int32 fLength = 0;  // up to the first zero byte
    int32 fPos = 0;
    int32 fLimit = 0;  // where the current mesh's keyword searches end
    // The last token marked, and its end as far as its value goes.
    int32 fTokenStart = 0;
    int32 fTokenEnd = 0;
    Delimiter fDelimiter = Delimiter::kSpace;
    bool fEndMarked = false;
    bool fEndFound = false;  // fTokenEnd is where the delimiter (or the text) really ends
    // What the cursor receives at the end.
    int32 fStatePos = 0;
    int32 fStateVertexCount = 0;
    int32 fVertexCount = 0;  // the current mesh's header counts
    int32 fFaceCount = 0;
    int32 fMeshBase = 0;    // vertices read before the current mesh
    int32 fVertexBase = 0;  // vertices read so far
    int32 fFaceBase = 0;    // faces read so far
    Totals fDeclared;
    float fMaxCoord = 0.0f;
    bool fHasFaces = false;  // some mesh has a face list
};

// Files larger than this are first read through a window of this size, looking for
// "Vertices": a file without it is refused without a buffer of its size, which costs
// several times the read itself (a gigabyte in a twentieth of a second, not half a second).
constexpr size_t kScanWindow = size_t(1) << 20;

enum class Scan { kFound, kNotFound, kUnreadable };

// On kUnreadable, *reason says why: the system's error, or B_IO_ERROR for a file that
// ended early.
Scan ScanForVertices(BFile& file, off_t size, status_t* reason) {
    std::unique_ptr<char[]> window(new (std::nothrow) char[kScanWindow]);
    if (window == nullptr) {
        *reason = B_NO_MEMORY;
        return Scan::kUnreadable;
    }
    constexpr size_t kOverlap = 7;  // "Vertices" less one character, for a match across reads
    size_t kept = 0;
    bool textEnded = false;  // at a zero byte; the rest is read only to know it is there
    for (off_t done = 0; done < size;) {
        const size_t want = static_cast<size_t>(
            std::min<off_t>(static_cast<off_t>(kScanWindow - kept), size - done));
        const ssize_t got = file.Read(window.get() + kept, want);
        if (got <= 0) {
            *reason = got < 0 ? static_cast<status_t>(got) : B_IO_ERROR;
            return Scan::kUnreadable;
        }
        done += got;
        if (textEnded)
            continue;
        const char* begin = window.get();
        const char* end = begin + kept + got;
        if (const void* zero = std::memchr(begin + kept, '\0', got)) {
            end = static_cast<const char*>(zero);
            textEnded = true;
        }
        if (FindTextAnyCase(begin, end, "Vertices") != nullptr)
            return Scan::kFound;
        kept = std::min<size_t>(kOverlap, end - begin);
        std::memmove(window.get(), end - kept, kept);
    }
    return Scan::kNotFound;
}

// A file that cannot be read to its end is refused like one that cannot be opened.
LoadResult& Unreadable(LoadResult& result, FILE* log, status_t reason) {
    Say(log, "No init\n");
    result.counts.reason = reason;
    result.status = B_NO_INIT;
    return result;
}

}  // namespace

LoadResult ReadModel(const entry_ref* ref, const ReaderOptions& options, FILE* log) {
    LoadResult result;
    BFile file(ref, B_READ_ONLY);
    off_t size = 0;
    status_t reason = file.InitCheck();
    if (reason == B_OK)
        reason = file.GetSize(&size);
    if (reason != B_OK)
        return Unreadable(result, log, reason);
    result.status = CheckSize(result, log, size);
    if (result.status != B_OK)
        return result;

    Say(log, "Size: %" PRId64 "\n", static_cast<int64>(size));
    if (size > static_cast<off_t>(kScanWindow)) {
        const Scan scan = ScanForVertices(file, size, &reason);
        if (scan == Scan::kUnreadable)
            return Unreadable(result, log, reason);
        if (scan == Scan::kNotFound) {
            // Refused as any text without "Vertices".
            Parser(result, options, log, nullptr, 0).Run();
            return result;
        }
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    const ssize_t read = buffer == nullptr ? B_NO_MEMORY : file.ReadAt(0, buffer.get(), size);
    // A file that shrank while it was read ends early: an input/output error to the user.
    if (read != static_cast<ssize_t>(size))
        return Unreadable(result, log, read < 0 ? static_cast<status_t>(read) : B_IO_ERROR);
    Parser(result, options, log, buffer.get(), size).Run();
    return result;
}

LoadResult ReadModelBytes(const char* bytes, off_t size, const ReaderOptions& options, FILE* log) {
    LoadResult result;
    if (bytes == nullptr && size > 0) {
        result.status = B_BAD_VALUE;
        return result;
    }
    result.status = CheckSize(result, log, size < 0 ? 0 : size);
    if (result.status != B_OK)
        return result;
    Say(log, "Size: %" PRId64 "\n", static_cast<int64>(size));
    Parser(result, options, log, bytes, size).Run();
    return result;
}
