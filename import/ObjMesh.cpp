/*
 * Reads vertex and face lines from OBJ text into a triangle mesh. ObjToMesh runs ObjText over the
 * text: Read cuts it into lines, Line picks Vertex or Face by the first letter, and they all move
 * the one cursor p_. Vertex appends coordinates and Face checks its corners against those read so
 * far, so the order of lines matters. Positions are welded once everything has been read, and a
 * failure empties the mesh.
 */
#include "import/ObjMesh.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "import/TextNumber.h"
#include "import/Weld.h"

namespace {

// A carriage return counts as blank, so lines ending in \r\n read like those ending in \n.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

class ObjText {
public:
    ObjText(std::string_view text, Mesh* mesh, std::string* reason)
        : p_(text.data()), end_(text.data() + text.size()), mesh_(mesh), reason_(reason) {}

    bool Read() {
        while (p_ < end_) {
            line_++;
            const char* lineEnd = p_;
            while (lineEnd < end_ && *lineEnd != '\n')
                lineEnd++;
            if (!Line(lineEnd))
                return false;
            p_ = lineEnd < end_ ? lineEnd + 1 : end_;
        }
        return true;
    }

private:
    bool Fail(const char* what) {
        *reason_ = std::string(what) + " on line " + std::to_string(line_);
        return false;
    }

    void SkipBlanks(const char* lineEnd) {
        while (p_ < lineEnd && IsBlank(*p_))
            p_++;
    }

    bool Line(const char* lineEnd) {
        SkipBlanks(lineEnd);
        if (lineEnd - p_ < 2 || !IsBlank(p_[1]))
            return true;  // blank, a comment, vt, vn, usemtl and the rest
        const char kind = p_[0];
        p_ += 2;
        if (kind == 'v')
            return Vertex(lineEnd);
        if (kind == 'f')
            return Face(lineEnd);
        return true;
    }

    bool Vertex(const char* lineEnd) {
        for (int axis = 0; axis < 3; axis++) {
            SkipBlanks(lineEnd);
            // from_chars takes no '+', which exporters and strtod allow.
            if (lineEnd - p_ >= 2 && *p_ == '+' && p_[1] != '-' && p_[1] != '+')
                p_++;
            float value = 0;
            auto [next, error] = std::from_chars(p_, lineEnd, value);
            // Out of a float's range is too large, or too small, which is 0 to a float.
            if (error == std::errc::result_out_of_range) {
                // from_chars left value untouched, so the same characters are read as a double to
                // tell the two cases apart: 1e-50 becomes 0, while 1e39 becomes infinity and is
                // refused below. When a double cannot hold the number either, as with 1e-400,
                // IsUnderflow decides.
                double wide = 0;
                const auto [end, wideError] = std::from_chars(p_, next, wide);
                if (wideError == std::errc() && end == next)
                    value = std::fabs(wide) <= FLT_MAX ? static_cast<float>(wide) : HUGE_VALF;
                else
                    value = IsUnderflow(std::string_view(p_, static_cast<size_t>(next - p_)))
                                ? 0.0f
                                : HUGE_VALF;
                error = std::errc();
            }
            if (error != std::errc() || (next < lineEnd && !IsBlank(*next)))
                return Fail("a vertex coordinate does not read as a number");
            // from_chars also accepts "inf" and "nan", which are turned away here along with the
            // overflows.
            if (!std::isfinite(value))
                return Fail("a vertex coordinate is not a finite number");
            mesh_->positions.push_back(value);
            p_ = next;
        }
        return true;  // a w or a colour may follow
    }

    // One corner, "v", "v/vt", "v//vn" or "v/vt/vn": its vertex, counted from 0.
    bool Corner(const char* lineEnd, uint32_t* index) {
        long long value = 0;
        const auto [next, error] = std::from_chars(p_, lineEnd, value);
        if (error != std::errc())
            return Fail("a face corner does not read as a number");
        p_ = next;
        while (p_ < lineEnd && !IsBlank(*p_))
            p_++;
        const long long count = static_cast<long long>(mesh_->positions.size() / 3);
        // With 8 vertices so far, 1 gives 0 and 8 gives 7, while -1 gives 7 and -8 gives 0. The
        // values 9, -9 and 0 are refused.
        const long long at = value < 0 ? count + value : value - 1;
        if (value == 0 || at < 0 || at >= count)
            return Fail("a face names a vertex the file does not have");
        *index = static_cast<uint32_t>(at);
        return true;
    }

    // Each corner from the third on makes a triangle with the first corner and the one before it:
    // "f 1 2 3 4" gives the indices 0 1 2 and 0 2 3. A face with fewer than three corners adds no
    // triangle, but its corners are still checked.
    bool Face(const char* lineEnd) {
        uint32_t first = 0, previous = 0;
        for (int corners = 0;; corners++) {
            SkipBlanks(lineEnd);
            if (p_ >= lineEnd)
                return true;
            uint32_t index = 0;
            if (!Corner(lineEnd, &index))
                return false;
            if (corners == 0) {
                first = index;
            } else if (corners >= 2) {
                mesh_->indices.insert(mesh_->indices.end(), {first, previous, index});
            }
            previous = index;
        }
    }

    const char* p_;
    const char* end_;
    Mesh* mesh_;
    std::string* reason_;
    long long line_ = 0;
};

}  // namespace

bool ObjToMesh(std::string_view text, Mesh* mesh, std::string* reason) {
    *mesh = {};
    // A vertex line has at least "v 0 0 0\n": a guess for the room, never above the text.
    mesh->positions.reserve(text.size() / 16 * 3);
    if (!ObjText(text, mesh, reason).Read()) {
        *mesh = {};
        return false;
    }
    // Welding comes last because corners count "v" lines: merging positions earlier would shift
    // the numbers that later faces use.
    WeldPositions(mesh);
    return true;
}
