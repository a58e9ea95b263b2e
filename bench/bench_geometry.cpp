// Reading the largest model and writing its point list; the reader against a one-pass
// floor on real files, and on files built to make a search run far.
//
//   bench_geometry [benchmark flags] [model.asc ...]
//
// Each model file named (samples/torusknot.asc when none) is read by ReadModel and by the
// floor: read the file, find each keyword with strstr, convert with std::from_chars.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ModelFiles.h"
#include "geometry/Reader.h"
#include "geometry/Writer.h"
#include "platform/storage/Entry.h"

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

// MAX_VERTICES vertices without faces: in the exporter's layout, with tabs instead of
// blanks after the first "Vertex 0:", or with single spaces only.
enum class Layout { kSpaces, kTabs, kSingleSpaces };

std::string VertexModel(Layout layout) {
    const char* format = layout == Layout::kTabs ? "Vertex\t%d:\tX:\t%.6f\tY:\t%.6f\tZ:\t%.6f\n"
                         : layout == Layout::kSingleSpaces
                             ? "Vertex %d: X: %.6f Y: %.6f Z: %.6f\n"
                             : "Vertex %d:  X: %.6f     Y: %.6f     Z: %.6f\n";
    std::string text = layout == Layout::kSingleSpaces
                           ? "Tri-mesh, Vertices: 3000 Faces: 0\nVertex list:\nVertex 0:"
                           : "Tri-mesh, Vertices: 3000     Faces: 0\nVertex list:\nVertex 0:";
    char line[160];
    for (int i = 0; i < MAX_VERTICES; i++) {
        snprintf(line, sizeof line, format, i, (i % 97) * 1.37 - 60.0, (i % 89) * -2.11 + 90.5,
                 (i % 83) * 0.731 - 30.25);
        text += i == 0 ? std::strchr(line, ':') + 1 : line;
    }
    return text;
}

// Lines of text without a space or tab, as much as asked.
std::string TextWithoutBlanks(size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        text += "Material:\"Default\"Smoothing:1,10;Page-break;0123456789abcdefghij\n";
    text.resize(bytes);
    return text;
}

// A reading handed over as the window hands it: the tables and the model's fields.
status_t Load(const LoadResult& result, Model& model) {
    if (result.HasModel())
        HandOver(result.model, model.Fields());
    return result.status;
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
    for (auto _ : state) {
        status_t status =
            Load(ReadModelBytes(text.data(), static_cast<off_t>(text.size()), {}, nullptr), model);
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
    for (auto _ : state) {
        status_t status = Load(ReadModelBytes(text.data(), static_cast<off_t>(text.size()),
                                              {.allObjects = true, .center = true}, nullptr),
                               model);
        if (status != B_OK)
            state.SkipWithError("model refused");
        benchmark::DoNotOptimize(vertices[0]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadEveryMeshCentred)->Arg(1)->Arg(25)->ArgName("meshes")->Unit(benchmark::kMicrosecond);

// 200,000 meshes of no vertices in 4.2 MB, none with a vertex list or two spaces in a row:
// each mesh's searches must end at the next mesh, or the read grows with the square.
void ReadManyEmptyMeshes(benchmark::State& state) {
    std::string text;
    for (int m = 0; m < 200000; m++)
        text += "Vertices: 0 Faces: 0\n";
    Model model;
    for (auto _ : state) {
        status_t status = Load(ReadModelBytes(text.data(), static_cast<off_t>(text.size()),
                                              {.allObjects = true}, nullptr),
                               model);
        if (status != NO_WIREFRAME_DATA)
            state.SkipWithError("model refused");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadManyEmptyMeshes)->Unit(benchmark::kMillisecond);

// A 3,000-vertex model followed by 10 MB without a blank: with tabs no coordinate has a
// space after it; single spaces leave no run of two spaces to end the count.
void ReadLayoutWithTail(benchmark::State& state, Layout layout) {
    const std::string text = VertexModel(layout) + TextWithoutBlanks(10 << 20);
    Model model;
    for (auto _ : state) {
        if (Load(ReadModelBytes(text.data(), static_cast<off_t>(text.size()), {}, nullptr),
                 model) != NO_WIREFRAME_DATA)
            state.SkipWithError("model refused");
        benchmark::DoNotOptimize(vertices[0]);
    }
}
BENCHMARK_CAPTURE(ReadLayoutWithTail, spaces, Layout::kSpaces)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadLayoutWithTail, tabs, Layout::kTabs)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadLayoutWithTail, single_spaces, Layout::kSingleSpaces)
    ->Unit(benchmark::kMicrosecond);

void LoadFromFile(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.path + "/big.asc";
    std::ofstream(path, std::ios::binary) << LargestModel();
    entry_ref ref(path.c_str());
    Model model;
    for (auto _ : state) {
        if (Load(ReadModel(&ref, {}, nullptr), model) != B_OK)
            state.SkipWithError("model refused");
    }
}
BENCHMARK(LoadFromFile)->Unit(benchmark::kMicrosecond);

// A file of range(0) MB whose text holds no "Vertices": the time to refuse it.
void RefuseFileWithoutVertices(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.path + "/text.asc";
    {
        const std::string block = TextWithoutBlanks(1 << 20);
        std::ofstream out(path, std::ios::binary);
        for (int64_t mb = 0; mb < state.range(0); mb++)
            out << block;
    }
    entry_ref ref(path.c_str());
    Model model;
    for (auto _ : state) {
        if (Load(ReadModel(&ref, {}, nullptr), model) != B_ERROR)
            state.SkipWithError("not refused");
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(RefuseFileWithoutVertices)
    ->Arg(64)
    ->Arg(1024)
    ->ArgName("MB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void LoadMaxModel() {
    static const std::string text = LargestModel();
    Model model;
    Load(ReadModelBytes(text.data(), static_cast<off_t>(text.size()), {}, nullptr), model);
}

void FormatVertices(benchmark::State& state) {
    LoadMaxModel();
    std::string out;
    for (auto _ : state) {
        out.clear();
        FormatPointList({MAX_VERTICES, 0, vertices, facedefs, false},
                        {state.range(0) != 0, make_color(255, 255, 255), make_color(255, 0, 255)},
                        &out, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(FormatVertices)->Arg(1)->Arg(0)->ArgName("fade")->Unit(benchmark::kMicrosecond);

// The whole save: temporary file, write, flush to the device, replace.
void SaveVertices(benchmark::State& state) {
    LoadMaxModel();
    TempFolder folder;
    const std::string path = folder.path + "/big.tumblor";
    for (auto _ : state) {
        if (WritePointList(path, {MAX_VERTICES, 0, vertices, facedefs, false},
                           {true, make_color(255, 255, 255), make_color(255, 0, 255)},
                           nullptr) != B_OK)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveVertices)->Unit(benchmark::kMicrosecond);

// The floor for reading a model file: one read, strstr for each keyword, from_chars for
// each number (through double, as the reader rounds), stored into tables of the same
// shape. No case folding, no cut tokens, no checks, no scaling.
struct FloorTables {
    float coords[MAX_VERTICES][3];
    int32 corners[MAX_FACES][3];
};

bool FloorRead(const char* path, FloorTables* tables) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    fstat(fd, &st);
    const size_t size = static_cast<size_t>(st.st_size);
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    const bool whole = read(fd, buffer.get(), size) == static_cast<ssize_t>(size);
    close(fd);
    if (!whole)
        return false;
    buffer[size] = '\0';
    const char* end = buffer.get() + size;
    auto integerAfter = [&](const char*& p, const char* key) {
        p = std::strstr(p, key);
        if (p == nullptr)
            return -1;
        p += std::strlen(key);
        while (*p == ' ')
            p++;
        int32 value = 0;
        std::from_chars(p, end, value);
        return value;
    };
    const char* p = buffer.get();
    const int32 vertexCount = integerAfter(p, "Vertices:");
    const int32 faceCount = integerAfter(p, "Faces:");
    if (vertexCount < 0 || faceCount < 0 || vertexCount > MAX_VERTICES || faceCount > MAX_FACES)
        return false;
    static const char* const kAxes[3] = {"X:", "Y:", "Z:"};
    for (int32 i = 0; i < vertexCount; i++) {
        for (int axis = 0; axis < 3; axis++) {
            p = std::strstr(p, kAxes[axis]);
            if (p == nullptr)
                return false;
            p += 2;
            while (*p == ' ')
                p++;
            double value = 0.0;
            std::from_chars(p, end, value);
            tables->coords[i][axis] = static_cast<float>(value);
        }
    }
    p = std::strstr(p, "list");
    static const char* const kCorners[3] = {"A:", "B:", "C:"};
    for (int32 j = 0; p != nullptr && j < faceCount; j++) {
        p = std::strstr(p, "Face ");
        for (int corner = 0; p != nullptr && corner < 3; corner++)
            tables->corners[j][corner] = integerAfter(p, kCorners[corner]);
    }
    return true;
}

void ReadFileFloor(benchmark::State& state, const std::string& path) {
    static FloorTables tables;
    for (auto _ : state) {
        if (!FloorRead(path.c_str(), &tables))
            state.SkipWithError("floor could not read the file");
        benchmark::DoNotOptimize(tables.coords[0][0]);
    }
}

void ReadFileReader(benchmark::State& state, const std::string& path) {
    entry_ref ref(path.c_str());
    Model model;
    for (auto _ : state) {
        const status_t status = Load(ReadModel(&ref, {}, nullptr), model);
        if (status != B_OK && status != NO_WIREFRAME_DATA)
            state.SkipWithError("model refused");
        benchmark::DoNotOptimize(vertices[0]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Beside the files named, the largest model the reader takes, in the exporter's layout.
    TempFolder folder;
    std::vector<std::string> files = ModelFiles(argc, argv);
    files.push_back(folder.path + "/largest.asc");
    std::ofstream(files.back(), std::ios::binary) << LargestModel();
    RegisterModelFiles(files, "floor", ReadFileFloor);
    RegisterModelFiles(files, "ReadModel", ReadFileReader);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
