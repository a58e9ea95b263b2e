#include "geometry/MeshFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

bool Looks(MeshFormat format, const std::string& head, off_t size = -1) {
    return ContentLooksLike(format, head.data(), head.size(),
                            size < 0 ? static_cast<off_t>(head.size()) : size);
}

TEST(MeshFormat, ContentMustLookLikeTheFormat) {
    std::string stl(84, ' ');
    stl.replace(80, 4, std::string("\2\0\0\0", 4));  // two triangles: 184 bytes
    const struct {
        const char* name;
        MeshFormat format;
        std::string head;
        off_t size;
        bool looks;
    } cases[] = {
        {"obj vertex", MeshFormat::kObj, "# made by hand\n\nv 1 2 3\n", -1, true},
        {"obj object", MeshFormat::kObj, "\xEF\xBB\xBFo cube\n", -1, true},
        {"obj of other words", MeshFormat::kObj, "solid cube\n", -1, false},
        {"obj with zero bytes", MeshFormat::kObj, std::string("v 1\0 2", 6), -1, false},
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
        {"off", MeshFormat::kOff, "# comment\nOFF\n8 6 0\n", -1, true},
        {"coloured off", MeshFormat::kOff, "COFF\n", -1, true},
        {"not off", MeshFormat::kOff, "OFFSET 3\n", -1, false},
        {"none", MeshFormat::kNone, "v 1 2 3\n", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Looks(c.format, c.head, c.size), c.looks) << c.name;
}

TEST(MeshFormat, EveryFormatHasItsNameExtensionAndType) {
    for (const MeshFormatInfo& info : MeshFormats()) {
        EXPECT_EQ(MeshFormatOfName((std::string("a.") + info.extensions).c_str()), info.format);
        EXPECT_EQ(FindMeshFormat(info.format), &info);
        EXPECT_NE(std::string(info.mimeType).find('/'), std::string::npos);
    }
    EXPECT_EQ(MeshFormats().size(), 8u);
}

}  // namespace
