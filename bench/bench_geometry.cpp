// Reading the largest model and writing its point list.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "geometry/Reader.h"
#include "geometry/Writer.h"
#include "platform/storage/Entry.h"
#include "platform/support/Message.h"

namespace {

// MAX_VERTICES vertices and MAX_FACES faces in the exporter's layout: about 600 KB.
// With meshes > 1 the same records split over that many meshes, as a scene exports them.
std::string LargestModel(int meshes = 1) {
    std::string text = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\n";
    const int vertexCount = MAX_VERTICES / meshes;
    const int faceCount = MAX_FACES / meshes;
    char line[160];
    for (int m = 0; m < meshes; m++) {
        snprintf(line, sizeof line,
                 "Named object: \"Big%d\"\nTri-mesh, Vertices: %d     Faces: %d\nVertex list:\n", m,
                 vertexCount, faceCount);
        text += line;
        for (int k = 0; k < vertexCount; k++) {
            const int i = m * vertexCount + k;
            snprintf(line, sizeof line, "Vertex %d:  X: %.6f     Y: %.6f     Z: %.6f\n", k,
                     (i % 97) * 1.37 - 60.0, (i % 89) * -2.11 + 90.5, (i % 83) * 0.731 - 30.25);
            text += line;
        }
        text += "Face list:\n";
        for (int j = 0; j < faceCount; j++) {
            snprintf(line, sizeof line,
                     "Face %d:    A:%d B:%d C:%d AB:1 BC:1 CA:1\nMaterial:\"Default\"\n"
                     "Smoothing:  1\n",
                     j, j % vertexCount, (j + 1) % vertexCount, (j + 7) % vertexCount);
            text += line;
        }
    }
    return text;
}

struct TempFolder {
    TempFolder() {
        char pattern[] = "/tmp/kvarnel-bench-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

void ReadFromMemory(benchmark::State& state) {
    const std::string text = LargestModel();
    Model model;
    ReaderValues reader;
    for (auto _ : state) {
        status_t status = ReadModelBytes(text.data(), static_cast<off_t>(text.size()),
                                         {.state = reader.State(), .model = model.Fields()});
        if (status != B_OK)
            state.SkipWithError("model refused");
        benchmark::DoNotOptimize(vertices[0]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ReadFromMemory)->Unit(benchmark::kMicrosecond);

// The largest model in state.range(0) meshes, read with All objects and Center model.
void ReadEveryMeshCentred(benchmark::State& state) {
    const std::string text = LargestModel(static_cast<int>(state.range(0)));
    Model model;
    ReaderValues reader;
    for (auto _ : state) {
        status_t status = ReadModelBytes(text.data(), static_cast<off_t>(text.size()),
                                         {.state = reader.State(),
                                          .model = model.Fields(),
                                          .options = {.allObjects = true, .center = true}});
        if (status != B_OK)
            state.SkipWithError("model refused");
        benchmark::DoNotOptimize(vertices[0]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadEveryMeshCentred)->Arg(1)->Arg(25)->ArgName("meshes")->Unit(benchmark::kMicrosecond);

void LoadFromFile(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.path + "/big.asc";
    std::ofstream(path, std::ios::binary) << LargestModel();
    entry_ref ref(path.c_str());
    Model model;
    ReaderValues reader;
    for (auto _ : state) {
        if (LoadModel(&ref, {.state = reader.State(), .model = model.Fields()}) != B_OK)
            state.SkipWithError("model refused");
    }
}
BENCHMARK(LoadFromFile)->Unit(benchmark::kMicrosecond);

void LoadMaxModel() {
    static const std::string text = LargestModel();
    Model model;
    ReaderValues reader;
    ReadModelBytes(text.data(), static_cast<off_t>(text.size()),
                   {.state = reader.State(), .model = model.Fields()});
}

void FormatVertices(benchmark::State& state) {
    LoadMaxModel();
    std::string out;
    for (auto _ : state) {
        out.clear();
        FormatPointList(MAX_VERTICES, vertices, state.range(0) != 0, make_color(255, 255, 255),
                        make_color(255, 0, 255), &out, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(FormatVertices)->Arg(1)->Arg(0)->ArgName("fade")->Unit(benchmark::kMicrosecond);

// The whole save: temporary file, write, flush to the device, replace.
void SaveVertices(benchmark::State& state) {
    LoadMaxModel();
    TempFolder folder;
    BMessage request;
    entry_ref directory(folder.path.c_str());
    request.AddRef("directory", &directory);
    request.AddString("name", "big.tumblor");
    for (auto _ : state) {
        if (SavePointList(&request, MAX_VERTICES, vertices, true, make_color(255, 255, 255),
                          make_color(255, 0, 255), nullptr, nullptr, nullptr) != B_OK)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveVertices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
