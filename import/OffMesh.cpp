/*
 * Turns the text of an OFF file into a welded triangle mesh in one forward pass. OffToMesh empties
 * the mesh and runs OffText::Read, which takes the keyword, the counts, the vertices and the faces
 * in that order through a single cursor. Word cuts out the words, Number converts them, and
 * NextLine moves to each new vertex or face. The first thing that does not read ends the pass with
 * a reason and an empty mesh; otherwise the vertices are welded last.
 */
#include "import/OffMesh.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "import/TextNumber.h"
#include "import/Weld.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The file's words, line by line; '#' begins a comment to the end of its line.
class OffText {
public:
    OffText(std::string_view text, Mesh* mesh, std::string* reason)
        : p_(text.data()), end_(text.data() + text.size()), mesh_(mesh), reason_(reason) {}

    bool Read() {
        std::string_view keyword;
        if (!Word(true, &keyword) || !keyword.ends_with("OFF"))
            return Fail("has no OFF keyword");
        // What is left is the prefixes: in STC4OFF the loop passes over ST as a pair, then C, and
        // 4 asks for a fourth coordinate.
        keyword.remove_suffix(3);
        int dimension = 3;
        bool homogeneous = false;
        for (size_t i = 0; i < keyword.size(); i++) {
            if (keyword.substr(i).starts_with("ST"))
                i++;
            else if (keyword[i] == '4')
                homogeneous = true;
            else if (keyword[i] != 'C' && keyword[i] != 'N' && keyword[i] != 'n')
                return Fail("has no OFF keyword");
        }
        double value = 0;
        if (keyword.find('n') != std::string_view::npos) {
            if (!Number(true, &value) || !IsCount(value) || value < 1 || value > 3)
                return Fail("has a dimension other than 1, 2 or 3");
            dimension = static_cast<int>(value);
        }
        // Whatever follows these two on their line, such as an edge count, is passed over by the
        // first NextLine.
        double vertices = 0, faces = 0;
        if (!Number(true, &vertices) || !IsCount(vertices) || !Number(true, &faces) ||
            !IsCount(faces))
            return Fail("has counts that do not read");
        // At least two bytes a vertex and a face, so a count past the file is refused
        // before any room is made for it.
        if (vertices > static_cast<double>(end_ - p_) / 2 ||
            faces > static_cast<double>(end_ - p_) / 2)
            return CutShort();
        mesh_->positions.reserve(static_cast<size_t>(vertices) * 3);
        for (double v = 0; v < vertices; v++) {
            if (!NextLine())
                return CutShort();
            double xyz[4] = {0, 0, 0, 1};
            for (int axis = 0; axis < dimension + (homogeneous ? 1 : 0); axis++) {
                // The number after the last axis is the divisor: with 4n and a dimension of 2, the
                // words 2 4 2 fill x, y and xyz[3], z stays 0, and the point becomes 1, 2, 0.
                if (!Number(false, &xyz[axis == dimension ? 3 : axis]))
                    return Fail("has a vertex whose coordinates do not read");
            }
            for (int axis = 0; axis < 3; axis++) {
                const double coordinate = xyz[axis] / xyz[3];
                // Written so that NaN fails too: a divisor of 0 gives infinity or NaN and is
                // refused here, before the narrowing to float.
                if (!(std::fabs(coordinate) <= FLT_MAX))
                    return Fail("has a vertex coordinate that is not a finite number");
                mesh_->positions.push_back(static_cast<float>(coordinate));
            }
        }
        for (double f = 0; f < faces; f++) {
            if (!NextLine())
                return CutShort();
            double corners = 0;
            if (!Number(false, &corners) || !IsCount(corners))
                return Fail("has a face whose corner count does not read");
            uint32_t first = 0, previous = 0;
            // The corner count needs no bound of its own: Number(false) stops at the line's end,
            // so a count larger than the line holds fails at the first missing corner.
            for (double c = 0; c < corners; c++) {
                double corner = 0;
                if (!Number(false, &corner) || !IsCount(corner) || corner >= vertices)
                    return Fail("has a face naming a vertex it does not have");
                const uint32_t index = static_cast<uint32_t>(corner);
                // Corners 5 6 7 8 give the triangles 5 6 7 and 5 7 8; one or two corners add
                // nothing, though their indices are still checked.
                if (c == 0)
                    first = index;
                else if (c >= 2)
                    mesh_->indices.insert(mesh_->indices.end(), {first, previous, index});
                previous = index;
            }
        }
        return true;
    }

private:
    bool Fail(const char* what) {
        *reason_ = std::string("the OFF file ") + what + " on line " + std::to_string(line_);
        return false;
    }

    bool CutShort() {
        *reason_ = "the OFF file ends before its data does";
        return false;
    }

    // Infinity passes, being its own floor, so upper bounds are left to the callers; NaN does not
    // pass.
    static bool IsCount(double value) { return value >= 0 && value == std::floor(value); }

    // Past blanks and comments; with anyLine, past line breaks too.
    void Skip(bool anyLine) {
        while (p_ < end_) {
            if (IsBlank(*p_)) {
                p_++;
            } else if (*p_ == '#') {
                while (p_ < end_ && *p_ != '\n')
                    p_++;
            } else if (*p_ == '\n' && anyLine) {
                line_++;
                p_++;
            } else {
                break;
            }
        }
    }

    // To the first word of the next line that has one: what is left of this one (a
    // colour, a normal) is passed over.
    bool NextLine() {
        // Stops at the line break, not past it, so that Skip counts it in line_.
        while (p_ < end_ && *p_ != '\n')
            p_++;
        Skip(true);
        return p_ < end_;
    }

    bool Word(bool anyLine, std::string_view* word) {
        Skip(anyLine);
        const char* begin = p_;
        while (p_ < end_ && !IsBlank(*p_) && *p_ != '\n' && *p_ != '#')
            p_++;
        *word = std::string_view(begin, static_cast<size_t>(p_ - begin));
        return !word->empty();
    }

    bool Number(bool anyLine, double* value) {
        std::string_view word;
        if (!Word(anyLine, &word))
            return false;
        return ReadNumber(word, value);
    }

    const char* p_;
    const char* end_;
    Mesh* mesh_;
    std::string* reason_;
    long long line_ = 1;
};

}  // namespace

bool OffToMesh(std::string_view text, Mesh* mesh, std::string* reason) {
    *mesh = {};
    if (!OffText(text, mesh, reason).Read()) {
        *mesh = {};
        return false;
    }
    // Last, because the faces are checked and stored by the file's own vertex numbers.
    WeldPositions(mesh);
    return true;
}
