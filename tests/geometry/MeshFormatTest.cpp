/*
 * Checks how a mesh file's format is recognised: by its name's extension, then by whether its
 * first bytes fit that format. Text formats may also come in UTF-16, which Utf16TextAsUtf8
 * converts. The tests are tables of cases; Looks and Utf16 build the arguments for them, and the
 * last test checks that the format table agrees with the lookups.
 */
#include "geometry/MeshFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only the part after the last dot of the last path component counts, and it must match whole:
// "model.objx" and "dir.obj/model" give kNone. So does ".obj", which has nothing before its dot.
TEST(MeshFormat, FoundByTheLastNamesExtensionInAnyCase) {
    const struct {
        const char* path;
        MeshFormat format;
    } cases[] = {
        {"model.obj", MeshFormat::kObj},      {"/a.b/MODEL.STL", MeshFormat::kStl},
        {"x.Ply", MeshFormat::kPly},          {"scene.gltf", MeshFormat::kGltf},
        {"scene.glb", MeshFormat::kGlb},      {"box.3ds", MeshFormat::k3ds},
        {"box.dae", MeshFormat::kCollada},    {"box.off", MeshFormat::kOff},
        {"model.asc", MeshFormat::kNone},     {"obj", MeshFormat::kNone},
        {".obj", MeshFormat::kNone},          {"dir.obj/model", MeshFormat::kNone},
        {"model.obj.asc", MeshFormat::kNone}, {"model.objx", MeshFormat::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeshFormatOfName(c.path), c.format) << c.path;
}

// The size is that of the whole file, of which head may be just the start. A negative size means
// that head is the whole file.
bool Looks(MeshFormat format, const std::string& head, off_t size = -1) {
    return ContentLooksLike(format, head.data(), head.size(),
                            size < 0 ? static_cast<off_t>(head.size()) : size);
}

// Writes the byte order mark, then two bytes for each character, which is right for ASCII only.
// The braces matter: std::string{'\0', c} holds two characters, while parentheses would ask for
// zero copies of c.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

TEST(MeshFormat, ContentMustLookLikeTheFormat) {
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes a triangle, so a count of 2
    // needs 84 + 2 * 50 = 184 bytes. The explicit length below keeps the zero bytes, at which a
    // plain literal would end.
    std::string stl(84, ' ');
    stl.replace(80, 4, std::string("\2\0\0\0", 4));  // two triangles: 184 bytes
    const struct {
        const char* name;
        MeshFormat format;
        std::string head;
        // Matters where a format states its own length: the 3ds head gives 0x10, so a file of 16
        // bytes passes and one of 15 fails.
        off_t size;
        bool looks;
    } cases[] = {
        {"obj vertex", MeshFormat::kObj, "# made by hand\n\nv 1 2 3\n", -1, true},
        {"obj object", MeshFormat::kObj, "\xEF\xBB\xBFo cube\n", -1, true},
        {"obj of other words", MeshFormat::kObj, "solid cube\n", -1, false},
        {"obj with zero bytes", MeshFormat::kObj, std::string("v 1\0 2", 6), -1, false},
        {"obj in utf-16", MeshFormat::kObj, Utf16("# made by hand\r\nv 1 2 3", false), -1, true},
        {"obj in utf-16 of other words", MeshFormat::kObj, Utf16("solid", true), -1, false},
        {"utf-16 without its mark", MeshFormat::kObj, Utf16("v 1 2 3", false).substr(2), -1, false},
        {"stl ascii", MeshFormat::kStl, "solid cube\n facet", -1, true},
        {"stl binary by its length", MeshFormat::kStl, stl, 184, true},
        {"stl binary of the wrong length", MeshFormat::kStl, stl, 185, false},
        {"ply", MeshFormat::kPly, "ply\r\nformat ascii 1.0\n", -1, true},
        {"ply without its line", MeshFormat::kPly, "plyformat", -1, false},
        {"gltf", MeshFormat::kGltf, "  {\"asset\": {}}", -1, true},
        {"gltf of other text", MeshFormat::kGltf, "<html>", -1, false},
        {"glb 2", MeshFormat::kGlb, std::string("glTF\2\0\0\0\0\0\0\0", 12), -1, true},
        {"glb 1", MeshFormat::kGlb, std::string("glTF\1\0\0\0\0\0\0\0", 12), -1, false},
        {"3ds", MeshFormat::k3ds, std::string("\x4D\x4D\x10\0\0\0", 6), 16, true},
        {"3ds longer than its file", MeshFormat::k3ds, std::string("\x4D\x4D\x10\0\0\0", 6), 15,
         false},
        {"collada", MeshFormat::kCollada, "<?xml version=\"1.0\"?>\n<COLLADA>", -1, true},
        {"other xml", MeshFormat::kCollada, "<?xml version=\"1.0\"?>\n<svg>", -1, false},
        {"collada in utf-16", MeshFormat::kCollada, Utf16("<?xml?><COLLADA>", true), -1, true},
        {"gltf is utf-8 only", MeshFormat::kGltf, Utf16("{}", false), -1, false},
        {"off", MeshFormat::kOff, "# comment\nOFF\n8 6 0\n", -1, true},
        {"coloured off", MeshFormat::kOff, "COFF\n", -1, true},
        {"not off", MeshFormat::kOff, "OFFSET 3\n", -1, false},
        {"none", MeshFormat::kNone, "v 1 2 3\n", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Looks(c.format, c.head, c.size), c.looks) << c.name;
}

TEST(MeshFormat, Utf16TextsAreReadAsUtf8) {
    const struct {
        const char* name;
        MeshFormat format;
        std::string bytes;
        // Tells "converted to nothing" from "not converted": a file holding only its mark gives
        // true and an empty text, while UTF-8 and binary formats give false.
        bool converted;
        // The pair D83D DE00 joins into U+1F600, four bytes in UTF-8. An unpaired surrogate
        // becomes U+FFFD (EF BF BD), and a last odd byte is dropped.
        std::string utf8;
    } cases[] = {
        {"little-endian", MeshFormat::kObj, Utf16("v 1 2 3\n", false), true, "v 1 2 3\n"},
        {"big-endian", MeshFormat::kCollada, Utf16("<COLLADA>", true), true, "<COLLADA>"},
        {"beyond ascii: e acute, euro, a pair of surrogates", MeshFormat::kOff,
         std::string("\xFF\xFE\xE9\x00\xAC\x20\x3D\xD8\x00\xDE", 10), true,
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"an unpaired surrogate and a byte left over", MeshFormat::kObj,
         std::string("\xFE\xFF\xD8\x3D\x00\x41\x00", 7), true,
         "\xEF\xBF\xBD"
         "A"},
        {"only its mark", MeshFormat::kObj, "\xFF\xFE", true, ""},
        {"utf-8", MeshFormat::kObj, "\xEF\xBB\xBFv 1 2 3", false, ""},
        {"a binary format", MeshFormat::kStl, Utf16("solid", false), false, ""},
    };
    for (const auto& c : cases) {
        std::string utf8;
        EXPECT_EQ(Utf16TextAsUtf8(c.format, c.bytes, &utf8), c.converted) << c.name;
        EXPECT_EQ(utf8, c.utf8) << c.name;
    }
}

TEST(MeshFormat, EveryFormatHasItsNameExtensionAndType) {
    for (const MeshFormatInfo& info : MeshFormats()) {
        EXPECT_EQ(MeshFormatOfName((std::string("a.") + info.extensions).c_str()), info.format);
        // Compares addresses, so the lookup must return the table's own entry, not a copy.
        EXPECT_EQ(FindMeshFormat(info.format), &info);
        EXPECT_NE(std::string(info.mimeType).find('/'), std::string::npos);
    }
    // Eight formats besides kNone; adding one means raising this number.
    EXPECT_EQ(MeshFormats().size(), 8u);
}

}  // namespace
