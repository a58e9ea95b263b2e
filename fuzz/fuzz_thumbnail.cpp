// What a file manager runs on every file it shows: arbitrary bytes through the reader, then
// a thumbnail of the model at a size from 1 to 4096 taken from the input, then its PNG. The
// picture's longer side is the size asked for, every drawn vertex lands inside it, and the
// PNG encodes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/Reader.h"
#include "platform/raster/ColorMap.h"
#include "platform/storage/PngWriter.h"
#include "view/Thumbnail.h"

namespace {

[[noreturn]] void Fail(const char* what, int32 size) {
    std::fprintf(stderr, "fuzz_thumbnail: %s (size %d)\n", what, static_cast<int>(size));
    __builtin_trap();
}

bool Inside(const Vertex& v, const ThumbnailPicture& picture) {
    return v.sx >= 0 && v.sx < picture.width && v.sy >= 0 && v.sy < picture.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t length) {
    FuzzedDataProvider input(data, length);
    const int32 size = input.ConsumeIntegralInRange<int32>(1, kMaxThumbnailSize);
    const bool allObjects = input.ConsumeBool();
    const std::vector<char> bytes = input.ConsumeRemainingBytes<char>();

    const LoadResult read =
        ReadModelBytes(bytes.data(), static_cast<off_t>(bytes.size()),
                       ReaderOptions{.allObjects = allObjects, .center = allObjects}, nullptr);
    if (!read.HasModel())
        return 0;
    // Drawn through the tables, as the converter's thumbnail is.
    Model model;
    HandOver(read.model, model.Fields());

    const FrameLook look = FirstFrameLook(model);
    const ThumbnailPicture picture = MakeThumbnail(model, size, look);
    if (std::max(picture.width, picture.height) != size)
        Fail("the longer side is not the size asked for", size);
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        Fail("the pixels do not fill the picture", size);

    // What is drawn: the corners of the faces in wireframe, else every vertex.
    if (look.wireframe) {
        for (int32 j = 0; j < model.faceCount; j++) {
            const FaceDef& f = model.faceTable[j];
            const int32 corners[3] = {f.a, f.b, f.c};
            bool named = true;
            for (int32 c : corners)
                named = named && c >= 0 && c < model.vertexCount;
            if (!named)
                continue;
            for (int32 c : corners) {
                if (!Inside(model.vertexTable[c], picture))
                    Fail("a face's corner lies outside the picture", size);
            }
        }
    } else {
        for (int32 i = 0; i < model.vertexCount; i++) {
            if (!Inside(model.vertexTable[i], picture))
                Fail("a point lies outside the picture", size);
        }
    }

    std::string png;
    if (EncodeIndexedPng(picture.pixels.data(), picture.width, picture.height, picture.width,
                         ColorMap::Default().Colors(), ColorMap::kCount, &png) != B_OK ||
        png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        Fail("the PNG was not written", size);
    }
    return 0;
}
