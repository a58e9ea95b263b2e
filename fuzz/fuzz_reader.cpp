// Arbitrary bytes through the reader, and whatever model it accepts through the writer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "geometry/Alerts.h"
#include "geometry/Reader.h"
#include "geometry/Writer.h"

namespace {

void ReadAndWrite(const uint8_t* data, size_t size, ReaderOptions options) {
    Model model;
    ReaderValues reader;
    MenuItemFlags save, wireframe;
    LoadCounts declared;
    status_t status = ReadModelBytes(reinterpret_cast<const char*>(data), static_cast<off_t>(size),
                                     {.state = reader.State(),
                                      .model = model.Fields(),
                                      .saveItem = &save,
                                      .wireframeItem = &wireframe,
                                      .declared = &declared,
                                      .options = options});
    LoadAlert(status, declared);
    if (status != B_OK && status != NO_WIREFRAME_DATA) {
        if (save.enabled || model.vertexTable != nullptr)
            __builtin_trap();
        return;
    }
    if (model.vertexCount > MAX_VERTICES || model.faceCount > MAX_FACES || !save.enabled ||
        model.wireframe != (status == B_OK) || wireframe.enabled != model.wireframe) {
        __builtin_trap();
    }
    for (int32 i = 0; i < model.vertexCount; i++) {
        const Vertex& v = model.vertexTable[i];
        if (!(std::fabs(v.x) <= 1.0f && std::fabs(v.y) <= 1.0f && std::fabs(v.z) <= 1.0f)) {
            __builtin_trap();
        }
    }
    std::string out;
    if (FormatPointList(model.vertexCount, model.vertexTable, true,
                        make_color(size > 0 ? data[0] : 0, size > 1 ? data[1] : 0, 7),
                        make_color(255, 0, 255), &out, nullptr) != B_OK) {
        __builtin_trap();
    }
    size_t lines = 0;
    for (char c : out)
        lines += c == '\n';
    if (lines != static_cast<size_t>(model.vertexCount > 0 ? model.vertexCount : 0) + 1) {
        __builtin_trap();
    }
}

}  // namespace

// Each input as the first mesh alone, and as every mesh centred.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAndWrite(data, size, {});
    ReadAndWrite(data, size, {.allObjects = true, .center = true});
    return 0;
}
