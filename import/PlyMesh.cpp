#include "import/PlyMesh.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include "import/TextNumber.h"
#include "import/Weld.h"

namespace {

enum class Type { kInt8, kUInt8, kInt16, kUInt16, kInt32, kUInt32, kFloat32, kFloat64, kBad };

Type TypeNamed(const std::string& name) {
    static const struct {
        const char* names[2];
        Type type;
    } kTypes[] = {
        {{"char", "int8"}, Type::kInt8},        {{"uchar", "uint8"}, Type::kUInt8},
        {{"short", "int16"}, Type::kInt16},     {{"ushort", "uint16"}, Type::kUInt16},
        {{"int", "int32"}, Type::kInt32},       {{"uint", "uint32"}, Type::kUInt32},
        {{"float", "float32"}, Type::kFloat32}, {{"double", "float64"}, Type::kFloat64},
    };
    for (const auto& t : kTypes) {
        if (name == t.names[0] || name == t.names[1])
            return t.type;
    }
    return Type::kBad;
}

size_t SizeOf(Type type) {
    static const size_t kSizes[] = {1, 1, 2, 2, 4, 4, 4, 8, 0};
    return kSizes[static_cast<int>(type)];
}

// The value at p, which the caller has checked lies within the bytes, in the file's order.
template <bool kBigEndian>
double ValueAt(const char* p, Type type) {
    char bytes[8];
    const size_t size = SizeOf(type);
    if constexpr (kBigEndian) {
        for (size_t i = 0; i < size; i++)
            bytes[i] = p[size - 1 - i];
        p = bytes;
    }
    switch (type) {
        case Type::kInt8:
            return static_cast<int8_t>(*p);
        case Type::kUInt8:
            return static_cast<uint8_t>(*p);
        case Type::kInt16: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case Type::kUInt16: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case Type::kInt32: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case Type::kUInt32: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case Type::kFloat32: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case Type::kFloat64: {
            double v;
            std::memcpy(&v, p, 8);
            return v;
        }
        case Type::kBad:
            break;
    }
    return 0;
}

struct Property {
    std::string name;
    Type type = Type::kBad;       // of the value, or of a list's items
    Type countType = Type::kBad;  // a list's count; kBad for a plain value
};

struct Element {
    std::string name;
    uint64_t count = 0;
    std::vector<Property> properties;
};

bool Refuse(std::string* reason, const std::string& why) {
    *reason = "the PLY file " + why;
    return false;
}

enum class Layout { kLittleEndian, kBigEndian, kAscii };

// The header up to "end_header" and its line break, or *why it does not read: given to
// assimp's reader, such headers have made it crash or spin until its time ran out.
bool ReadHeader(std::string_view bytes, std::vector<Element>* elements, size_t* dataStart,
                Layout* layout, std::string* why) {
    // On a line of its own: a header with the word at the end of another line has made
    // assimp's reader spin as well.
    const size_t line = bytes.find("\nend_header");
    const size_t end = line == std::string_view::npos ? line : line + 1;
    // Without its end, the format is looked for in what would be the header's first lines.
    std::istringstream header{
        std::string(bytes.substr(0, end == std::string_view::npos ? 1024 : end))};
    std::string text;
    std::string format;
    int number = 0;
    const auto damaged = [&]() {
        *why = "has a damaged header on line " + std::to_string(number);
        return false;
    };
    while (std::getline(header, text)) {
        number++;
        std::istringstream words(text);
        std::string word;
        words >> word;
        if (word == "format" && format.empty()) {
            // assign(1, '?'), not = "?": g++ 12 at -O3 takes the latter for
            // an overlapping copy and refuses the Release build.
            if (!(words >> format))
                format.assign(1, '?');
        } else if (word == "element") {
            Element element;
            if (!(words >> element.name >> element.count))
                return damaged();
            elements->push_back(element);
        } else if (word == "property") {
            if (elements->empty())
                return damaged();
            Property property;
            std::string type;
            words >> type;
            if (type == "list") {
                std::string countType, itemType;
                words >> countType >> itemType;
                property.countType = TypeNamed(countType);
                property.type = TypeNamed(itemType);
                if (property.countType == Type::kBad || property.countType == Type::kFloat32 ||
                    property.countType == Type::kFloat64)
                    return damaged();
            } else {
                property.type = TypeNamed(type);
            }
            words >> property.name;
            if (property.type == Type::kBad || property.name.empty())
                return damaged();
            elements->back().properties.push_back(property);
        }
    }
    size_t start = end + 10;
    while (end != std::string_view::npos && start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r'))
        start++;
    if (end == std::string_view::npos || start >= bytes.size() || bytes[start] != '\n') {
        *why = "has no end_header line";
        return false;
    }
    *dataStart = start + 1;
    if (format == "binary_little_endian") {
        *layout = Layout::kLittleEndian;
    } else if (format == "binary_big_endian") {
        *layout = Layout::kBigEndian;
    } else if (format == "ascii") {
        *layout = Layout::kAscii;
    } else {
        *why = format.empty() ? "has no format line"
                              : "has a format other than ascii, binary_little_endian and "
                                "binary_big_endian";
        return false;
    }
    return true;
}

// The values of a binary file, one after another; the byte order is the type's, so that
// the common little-endian file pays nothing for the other.
template <bool kBigEndian>
class BinaryValues {
public:
    BinaryValues(const char* p, const char* end) : p_(p), end_(end) {}

    size_t Left() const { return static_cast<size_t>(end_ - p_); }

    // The next value; false once the bytes end.
    bool Next(Type type, double* value) {
        if (Left() < SizeOf(type))
            return false;
        *value = ValueAt<kBigEndian>(p_, type);
        p_ += SizeOf(type);
        return true;
    }

    // Passes count values; false for a count that runs past the bytes.
    bool Pass(Type type, double count) {
        if (!(count >= 0) || count > static_cast<double>(Left() / SizeOf(type)))
            return false;
        p_ += static_cast<size_t>(count) * SizeOf(type);
        return true;
    }

    // count values into list, their room checked against the bytes at once.
    bool List(Type type, double count, std::vector<double>* list) {
        if (!(count >= 0) || count > static_cast<double>(Left() / SizeOf(type)))
            return false;
        list->resize(static_cast<size_t>(count));
        for (double& item : *list) {
            item = ValueAt<kBigEndian>(p_, type);
            p_ += SizeOf(type);
        }
        return true;
    }

    bool StartRecord() const { return true; }
    bool EndedBeforeList() const { return false; }
    const char* Damage() const { return "ends before its data does"; }
    std::string Where() const { return ""; }

private:
    const char* p_;
    const char* end_;
};

// The values of an ASCII file: a record a line, its numbers between blanks. As assimp's
// reader does, values past a record's properties are passed over, and a list the line
// ends before is empty (Blender has written vertices with a face list they leave out).
class TextValues {
public:
    // line: the number of the file's line the data begins on.
    TextValues(const char* p, const char* end, long long line) : p_(p), end_(end), line_(line) {}

    size_t Left() const { return static_cast<size_t>(end_ - p_); }

    // To the next line that holds a value; false once the data ends.
    bool StartRecord() {
        if (started_) {
            while (p_ < end_ && *p_ != '\n')
                p_++;
        }
        started_ = true;
        while (p_ < end_ && (IsBlank(*p_) || *p_ == '\n')) {
            if (*p_ == '\n')
                line_++;
            p_++;
        }
        return p_ < end_;
    }

    bool Next(Type, double* value) {
        while (p_ < end_ && IsBlank(*p_))
            p_++;
        if (p_ == end_ || *p_ == '\n') {
            lineEnded_ = true;
            return false;
        }
        const char* word = p_;
        while (p_ < end_ && !IsBlank(*p_) && *p_ != '\n')
            p_++;
        if (!ReadNumber(std::string_view(word, static_cast<size_t>(p_ - word)), value)) {
            unreadable_ = true;
            return false;
        }
        return true;
    }

    bool Pass(Type type, double count) {
        if (!(count >= 0))
            return false;
        double value;
        for (double i = 0; i < count; i++) {
            if (!Next(type, &value))
                return false;
        }
        return true;
    }

    // No more items than bytes left, before any room is made for them.
    bool List(Type type, double count, std::vector<double>* list) {
        if (!(count >= 0) || count > static_cast<double>(Left()))
            return false;
        list->resize(static_cast<size_t>(count));
        for (double& item : *list) {
            if (!Next(type, &item))
                return false;
        }
        return true;
    }

    // Whether the list whose length was not there is one the line ended before.
    bool EndedBeforeList() {
        const bool ended = lineEnded_;
        lineEnded_ = false;
        return ended;
    }

    const char* Damage() {
        const std::string line = " on line " + std::to_string(line_);
        damage_ = unreadable_  ? "has a value that does not read as a number" + line
                  : lineEnded_ ? "has fewer values than its header names" + line
                               : std::string("ends before its data does");
        return damage_.c_str();
    }

    std::string Where() const { return " on line " + std::to_string(line_); }

private:
    static bool IsBlank(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
    }

    const char* p_;
    const char* end_;
    long long line_;
    bool started_ = false;
    bool lineEnded_ = false;
    bool unreadable_ = false;
    std::string damage_;
};

// A coordinate as a float; one past a float's range is not finite.
float Coordinate(double value) {
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : HUGE_VALF;
}

template <typename Values>
class PlyData {
public:
    PlyData(Values values, Mesh* mesh, std::string* reason)
        : values_(values), mesh_(mesh), reason_(reason) {}

    bool Read(const std::vector<Element>& elements) {
        for (const Element& element : elements) {
            const bool ok = element.name == "vertex"      ? Vertices(element)
                            : element.name == "face"      ? Faces(element, false)
                            : element.name == "tristrips" ? Faces(element, true)
                                                          : Skip(element);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    bool Damaged() { return Refuse(reason_, values_.Damage()); }

    // Moves past one property of the current record; list gives a list's items, value a
    // plain property's value.
    bool Pass(const Property& property, std::vector<double>* list = nullptr,
              double* value = nullptr) {
        double own;
        if (property.countType == Type::kBad)
            return values_.Next(property.type, value ? value : &own) || Damaged();
        double count = 0;
        if (!values_.Next(property.countType, &count) && !values_.EndedBeforeList())
            return Damaged();
        if (count != std::floor(count))
            return Refuse(reason_,
                          "has a list whose length is not a whole number" + values_.Where());
        if (!list)
            return values_.Pass(property.type, count) || Damaged();
        return values_.List(property.type, count, list) || Damaged();
    }

    bool Vertices(const Element& element) {
        int axis[3] = {-1, -1, -1};
        for (size_t i = 0; i < element.properties.size(); i++) {
            const Property& property = element.properties[i];
            for (int a = 0; a < 3; a++) {
                if (property.name == std::string(1, static_cast<char>('x' + a)) &&
                    property.countType == Type::kBad)
                    axis[a] = static_cast<int>(i);
            }
        }
        if (axis[0] < 0 || axis[1] < 0 || axis[2] < 0)
            return Refuse(reason_, "has no x, y and z for its vertices");
        // At least a byte a vertex, so a count past the file is refused before any room is made.
        if (element.count > values_.Left())
            return Damaged();
        mesh_->positions.reserve(element.count * 3);
        for (uint64_t v = 0; v < element.count; v++) {
            if (!values_.StartRecord())
                return Damaged();
            double xyz[3] = {0, 0, 0};
            for (size_t i = 0; i < element.properties.size(); i++) {
                double* value = nullptr;
                for (int a = 0; a < 3; a++) {
                    if (axis[a] == static_cast<int>(i))
                        value = &xyz[a];
                }
                if (!Pass(element.properties[i], nullptr, value))
                    return false;
            }
            for (double value : xyz) {
                const float coordinate = Coordinate(value);
                if (!std::isfinite(coordinate))
                    return Refuse(reason_, "has a vertex coordinate that is not a finite number");
                mesh_->positions.push_back(coordinate);
            }
        }
        vertices_ = element.count;
        return true;
    }

    // Faces as fans of triangles; strips as strips, -1 starting the next one.
    bool Faces(const Element& element, bool strips) {
        if (element.count > values_.Left())
            return Damaged();
        std::vector<double> corners;
        for (uint64_t f = 0; f < element.count; f++) {
            if (!element.properties.empty() && !values_.StartRecord())
                return Damaged();
            for (const Property& property : element.properties) {
                const bool isCorners =
                    property.countType != Type::kBad &&
                    (property.name == "vertex_indices" || property.name == "vertex_index");
                if (!Pass(property, isCorners ? &corners : nullptr))
                    return false;
                if (!isCorners)
                    continue;
                for (double corner : corners) {
                    if (!((corner >= 0 && corner < static_cast<double>(vertices_)) ||
                          (strips && corner == -1)) ||
                        corner != std::floor(corner))
                        return Refuse(reason_, "has a face naming a vertex it does not have" +
                                                   values_.Where());
                }
                if (strips) {
                    Strips(corners);
                    continue;
                }
                for (size_t c = 2; c < corners.size(); c++) {
                    for (size_t k : {size_t{0}, c - 1, c})
                        mesh_->indices.push_back(static_cast<uint32_t>(corners[k]));
                }
            }
        }
        return true;
    }

    // Every other triangle of a strip turned, so that all face one way; those that join two
    // strips, with a corner twice, left out.
    void Strips(const std::vector<double>& corners) {
        size_t begin = 0;
        for (size_t c = 0; c <= corners.size(); c++) {
            if (c < corners.size() && corners[c] >= 0)
                continue;
            for (size_t k = begin + 2; k < c; k++) {
                uint32_t a = static_cast<uint32_t>(corners[k - 2]);
                uint32_t b = static_cast<uint32_t>(corners[k - 1]);
                const uint32_t d = static_cast<uint32_t>(corners[k]);
                if ((k - begin) % 2 == 1)
                    std::swap(a, b);
                if (a != b && b != d && a != d)
                    mesh_->indices.insert(mesh_->indices.end(), {a, b, d});
            }
            begin = c + 1;
        }
    }

    bool Skip(const Element& element) {
        if (element.count > values_.Left())
            return Damaged();
        for (uint64_t r = 0; r < element.count; r++) {
            if (!element.properties.empty() && !values_.StartRecord())
                return Damaged();
            for (const Property& property : element.properties) {
                if (!Pass(property))
                    return false;
            }
        }
        return true;
    }

    Values values_;
    Mesh* mesh_;
    std::string* reason_;
    uint64_t vertices_ = 0;
};

}  // namespace

bool PlyToMesh(std::string_view bytes, Mesh* mesh, std::string* reason) {
    *mesh = {};
    std::vector<Element> elements;
    size_t dataStart = 0;
    Layout layout = Layout::kLittleEndian;
    std::string why;
    if (!ReadHeader(bytes, &elements, &dataStart, &layout, &why))
        return Refuse(reason, why);
    const char* data = bytes.data() + dataStart;
    const char* end = bytes.data() + bytes.size();
    bool read = false;
    switch (layout) {
        case Layout::kLittleEndian:
            read = PlyData(BinaryValues<false>(data, end), mesh, reason).Read(elements);
            break;
        case Layout::kBigEndian:
            read = PlyData(BinaryValues<true>(data, end), mesh, reason).Read(elements);
            break;
        case Layout::kAscii: {
            const TextValues values(data, end, 1 + std::count(bytes.data(), data, '\n'));
            read = PlyData(values, mesh, reason).Read(elements);
            break;
        }
    }
    if (!read) {
        *mesh = {};
        return false;
    }
    WeldPositions(mesh);
    return true;
}
