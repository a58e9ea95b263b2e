#include "import/PlyMesh.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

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

// The value at p, which the caller has checked lies within the bytes.
double ValueAt(const char* p, Type type) {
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

enum class Header { kRead, kNotMine, kDamaged };

// The header up to "end_header" and its line break. One that names its format but does not
// read is refused with *why, whatever the format: given to assimp's reader, such headers
// have made it spin until its time ran out. Only a binary little-endian one is read here.
Header ReadHeader(std::string_view bytes, std::vector<Element>* elements, size_t* dataStart,
                  std::string* why) {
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
        if (format.empty())
            return Header::kNotMine;
        *why = "has a damaged header on line " + std::to_string(number);
        return Header::kDamaged;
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
    if (format.empty())
        return Header::kNotMine;
    size_t start = end + 10;
    while (end != std::string_view::npos && start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r'))
        start++;
    if (end == std::string_view::npos || start >= bytes.size() || bytes[start] != '\n') {
        *why = "has no end_header line";
        return Header::kDamaged;
    }
    *dataStart = start + 1;
    return format == "binary_little_endian" ? Header::kRead : Header::kNotMine;
}

class PlyData {
public:
    PlyData(std::string_view bytes, size_t at, Mesh* mesh, std::string* reason)
        : p_(bytes.data() + at), end_(bytes.data() + bytes.size()), mesh_(mesh), reason_(reason) {}

    bool Read(const std::vector<Element>& elements) {
        for (const Element& element : elements) {
            const bool ok = element.name == "vertex" ? Vertices(element)
                            : element.name == "face" ? Faces(element)
                                                     : Skip(element);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    bool Have(size_t bytes) const { return static_cast<size_t>(end_ - p_) >= bytes; }

    bool CutShort() { return Refuse(reason_, "ends before its data does"); }

    // Moves past one property of the current record; list gives a list's items.
    bool Pass(const Property& property, std::vector<double>* list = nullptr) {
        if (property.countType == Type::kBad) {
            if (!Have(SizeOf(property.type)))
                return CutShort();
            p_ += SizeOf(property.type);
            return true;
        }
        if (!Have(SizeOf(property.countType)))
            return CutShort();
        const double count = ValueAt(p_, property.countType);
        p_ += SizeOf(property.countType);
        const size_t size = SizeOf(property.type);
        if (count < 0 || !Have(static_cast<size_t>(count) * size))
            return CutShort();
        if (list) {
            list->clear();
            for (size_t i = 0; i < static_cast<size_t>(count); i++)
                list->push_back(ValueAt(p_ + i * size, property.type));
        }
        p_ += static_cast<size_t>(count) * size;
        return true;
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
        if (!Have(element.count))
            return CutShort();
        mesh_->positions.reserve(element.count * 3);
        for (uint64_t v = 0; v < element.count; v++) {
            float xyz[3] = {0, 0, 0};
            for (size_t i = 0; i < element.properties.size(); i++) {
                const Property& property = element.properties[i];
                for (int a = 0; a < 3; a++) {
                    if (axis[a] == static_cast<int>(i) && Have(SizeOf(property.type)))
                        xyz[a] = static_cast<float>(ValueAt(p_, property.type));
                }
                if (!Pass(property))
                    return false;
            }
            for (float coordinate : xyz) {
                if (!std::isfinite(coordinate))
                    return Refuse(reason_, "has a vertex coordinate that is not a finite number");
                mesh_->positions.push_back(coordinate);
            }
        }
        vertices_ = element.count;
        return true;
    }

    bool Faces(const Element& element) {
        if (!Have(element.count))
            return CutShort();
        std::vector<double> corners;
        for (uint64_t f = 0; f < element.count; f++) {
            for (const Property& property : element.properties) {
                const bool isCorners =
                    property.countType != Type::kBad &&
                    (property.name == "vertex_indices" || property.name == "vertex_index");
                if (!Pass(property, isCorners ? &corners : nullptr))
                    return false;
                if (!isCorners)
                    continue;
                for (double corner : corners) {
                    if (!(corner >= 0 && corner < static_cast<double>(vertices_)))
                        return Refuse(reason_, "has a face naming a vertex it does not have");
                }
                for (size_t c = 2; c < corners.size(); c++) {
                    for (size_t k : {size_t{0}, c - 1, c})
                        mesh_->indices.push_back(static_cast<uint32_t>(corners[k]));
                }
            }
        }
        return true;
    }

    bool Skip(const Element& element) {
        if (!Have(element.count))
            return CutShort();
        for (uint64_t r = 0; r < element.count; r++) {
            for (const Property& property : element.properties) {
                if (!Pass(property))
                    return false;
            }
        }
        return true;
    }

    const char* p_;
    const char* end_;
    Mesh* mesh_;
    std::string* reason_;
    uint64_t vertices_ = 0;
};

}  // namespace

PlyRead PlyToMesh(std::string_view bytes, Mesh* mesh, std::string* reason) {
    *mesh = {};
    std::vector<Element> elements;
    size_t dataStart = 0;
    std::string why;
    switch (ReadHeader(bytes, &elements, &dataStart, &why)) {
        case Header::kRead:
            break;
        case Header::kNotMine:
            return PlyRead::kNotMine;
        case Header::kDamaged:
            Refuse(reason, why);
            return PlyRead::kRefused;
    }
    if (!PlyData(bytes, dataStart, mesh, reason).Read(elements)) {
        *mesh = {};
        return PlyRead::kRefused;
    }
    WeldPositions(mesh);
    return PlyRead::kRead;
}
