// Speed of the 3D view at the tables' limits: the projection step over
// MAX_VERTICES vertices and frames of MAX_VERTICES points or MAX_FACES
// triangles. Two more modes run a real window on the real clock:
//   bench_view --rhythm [seconds]       tick intervals of the animation thread
//   bench_view --show [model.asc] [s]   a window with the model turning
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geometry/Reader.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Slider.h"
#include "platform/kernel/OS.h"
#include "platform/raster/ColorMap.h"
#include "platform/storage/Entry.h"
#include "platform/storage/PngWriter.h"
#include "view/DView.h"
#include "view/StartValues.h"
#include "view/Thumbnail.h"
#include "view/ViewPulser.h"

namespace {

// A (2, 3) torus knot as a tube: rings x sides vertices (3000 at 120 x 25) and
// two triangles per quad, of which the first MAX_FACES are kept, so the model
// sits at both limits. Scaled so that the largest coordinate is 1, as loaded.
void MakeKnot(int32* vertexCount, int32* faceCount) {
    const int rings = 120;
    const int sides = 25;
    auto centre = [](double t, double out[3]) {
        const double r = 2.0 + std::cos(3.0 * t);
        out[0] = r * std::cos(2.0 * t);
        out[1] = r * std::sin(2.0 * t);
        out[2] = std::sin(3.0 * t);
    };
    float largest = 0.0f;
    for (int i = 0; i < rings; i++) {
        const double t = 2.0 * M_PI * i / rings;
        double p[3], q[3];
        centre(t, p);
        centre(t + 1e-3, q);
        // A frame around the curve: tangent, a normal towards the z axis' side, binormal.
        double tan[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const double tl = std::sqrt(tan[0] * tan[0] + tan[1] * tan[1] + tan[2] * tan[2]);
        for (double& v : tan)
            v /= tl;
        double n[3] = {tan[1], -tan[0], 0.0};
        const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        for (double& v : n)
            v /= nl;
        const double b[3] = {tan[1] * n[2] - tan[2] * n[1], tan[2] * n[0] - tan[0] * n[2],
                             tan[0] * n[1] - tan[1] * n[0]};
        for (int j = 0; j < sides; j++) {
            const double a = 2.0 * M_PI * j / sides;
            Vertex& v = vertices[i * sides + j];
            v.x = static_cast<float>(p[0] + 0.45 * (std::cos(a) * n[0] + std::sin(a) * b[0]));
            v.y = static_cast<float>(p[1] + 0.45 * (std::cos(a) * n[1] + std::sin(a) * b[1]));
            v.z = static_cast<float>(p[2] + 0.45 * (std::cos(a) * n[2] + std::sin(a) * b[2]));
            largest = std::max({largest, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
        }
    }
    const int32 count = rings * sides;
    for (int32 i = 0; i < count; i++) {
        vertices[i].x /= largest;
        vertices[i].y /= largest;
        vertices[i].z /= largest;
    }
    int32 faces = 0;
    for (int i = 0; i < rings && faces < MAX_FACES; i++) {
        for (int j = 0; j < sides && faces < MAX_FACES; j++) {
            const int32 a = i * sides + j;
            const int32 b = i * sides + (j + 1) % sides;
            const int32 c = ((i + 1) % rings) * sides + j;
            const int32 d = ((i + 1) % rings) * sides + (j + 1) % sides;
            facedefs[faces++] = FaceDef{a, b, c};
            if (faces < MAX_FACES)
                facedefs[faces++] = FaceDef{b, d, c};
        }
    }
    *vertexCount = count;
    *faceCount = faces;
}

bool ReadModel(const char* path, DView* view);

// The bundled sample, tiled up to the limits: a second copy, turned a quarter
// about z and shrunk a little, fills the vertex table, and its faces the face
// table as far as it goes. Without the sample, the knot above.
const char* MakeModel(DView* view) {
    if (!ReadModel(KVARNEL_SOURCE_DIR "/samples/torusknot.asc", view) || view->vertexCount < 1 ||
        !view->wireframe) {
        MakeKnot(&view->vertexCount, &view->faceCount);
        view->wireframe = true;
        return "generated knot";
    }
    const int32 n = view->vertexCount;
    const int32 m = view->faceCount;
    int32 count = n;
    int32 faces = m;
    for (int32 copy = 1; count + n <= MAX_VERTICES; copy++) {
        for (int32 i = 0; i < n; i++) {
            const Vertex& v = vertices[i];
            vertices[count + i] = Vertex{0.8f * v.y, -0.8f * v.x, 0.8f * v.z, 0, 0};
        }
        for (int32 j = 0; j < m && faces < MAX_FACES; j++) {
            const FaceDef& f = facedefs[j];
            facedefs[faces++] = FaceDef{f.a + count, f.b + count, f.c + count};
        }
        count += n;
    }
    view->vertexCount = count;
    view->faceCount = faces;
    return "samples/torusknot.asc tiled";
}

// The view with the controls the window would give it.
struct Scene {
    explicit Scene(DView* view) : view(view) {
        xSlider = std::make_unique<BSlider>(BRect(0, 0, 83, 20), "", "X", nullptr, 0, 20);
        ySlider = std::make_unique<BSlider>(BRect(0, 0, 83, 20), "", "Y", nullptr, 0, 20);
        zSlider = std::make_unique<BSlider>(BRect(0, 0, 83, 20), "", "Z", nullptr, 0, 20);
        xSlider->SetValue(2);
        ySlider->SetValue(0);
        zSlider->SetValue(1);
        colorControl1 = std::make_unique<BColorControl>(BPoint(0, 0), B_CELLS_32x8, 0.0f, "c1");
        colorControl2 = std::make_unique<BColorControl>(BPoint(0, 0), B_CELLS_32x8, 0.0f, "c2");
        colorControl1->SetValue(make_color(255, 0, 255));
        colorControl2->SetValue(make_color(255, 255, 255));
        view->xSlider = xSlider.get();
        view->ySlider = ySlider.get();
        view->zSlider = zSlider.get();
        view->colorControl1 = colorControl1.get();
        view->colorControl2 = colorControl2.get();
        view->vertexTable = vertices;
        view->faceTable = facedefs;
    }
    std::unique_ptr<BSlider> xSlider, ySlider, zSlider;
    std::unique_ptr<BColorControl> colorControl1, colorControl2;
    DView* view;
};

// The window's first size, or its largest.
BRect ViewFrame(int64 largest) {
    return largest ? BRect(0, 0, 600, 601) : BRect(0, 0, 400, 311);
}

void BM_Pulse(benchmark::State& state) {
    DView view(BRect(0, 0, 400, 311));
    Scene scene(&view);
    state.SetLabel(MakeModel(&view));
    for (auto _ : state) {
        view.Pulse();
        benchmark::DoNotOptimize(vertices[MAX_VERTICES - 1].sx);
    }
    state.counters["vertices"] = view.vertexCount;
}
BENCHMARK(BM_Pulse)->Unit(benchmark::kMicrosecond);

// Draw into the offscreen bitmap; the view is not on screen, so the final copy
// is not part of this figure.
void BM_Draw(benchmark::State& state) {
    DView view(ViewFrame(state.range(1)));
    Scene scene(&view);
    state.SetLabel(MakeModel(&view));
    view.wireframe = state.range(0) != 0;
    view.Pulse();
    for (auto _ : state) {
        view.Draw(view.Bounds());
        benchmark::DoNotOptimize(view.bitmap->Bits());
    }
    state.counters["elements"] = view.wireframe ? view.faceCount : view.vertexCount;
}
BENCHMARK(BM_Draw)
    ->ArgNames({"wireframe", "largest"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// One whole tick's work: the step, then the wireframe frame at the limits.
void BM_PulseAndDrawWireframe(benchmark::State& state) {
    DView view(ViewFrame(state.range(0)));
    Scene scene(&view);
    state.SetLabel(MakeModel(&view));
    for (auto _ : state) {
        view.Pulse();
        view.Draw(view.Bounds());
        benchmark::DoNotOptimize(view.bitmap->Bits());
    }
}
BENCHMARK(BM_PulseAndDrawWireframe)
    ->ArgName("largest")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The zoom slider's "in" end (its maximum, 7592), where the model fills the
// view and reaches past the viewer.
constexpr int32 kZoomInDistance = kZoomBase - 7592;

// Every rotation slider at its maximum.
void SlidersAtMaximum(DView& view) {
    for (BSlider* slider : {view.xSlider, view.ySlider, view.zSlider}) {
        int32 minimum = 0, maximum = 0;
        slider->GetLimits(&minimum, &maximum);
        slider->SetValue(maximum);
    }
}

// The costliest tick the window asks for: the window maximised (the view 601 by
// 602), zoomed all the way in, every rotation slider at its maximum, wireframe
// and fading. `model` 0 is the bundled sample alone, 1 the model at the limits.
void BM_PulseAndDrawZoomedIn(benchmark::State& state) {
    DView view(BRect(0, 0, 600, 601));
    Scene scene(&view);
    if (state.range(0) == 0) {
        if (!ReadModel(KVARNEL_SOURCE_DIR "/samples/torusknot.asc", &view) || !view.wireframe) {
            state.SkipWithError("no sample model");
            return;
        }
        state.SetLabel("samples/torusknot.asc");
    } else {
        state.SetLabel(MakeModel(&view));
    }
    SlidersAtMaximum(view);
    view.zoomDistance = kZoomInDistance;
    view.fadeColors = true;
    for (auto _ : state) {
        view.Pulse();
        view.Draw(view.Bounds());
        benchmark::DoNotOptimize(view.bitmap->Bits());
    }
    state.counters["faces"] = view.faceCount;
}
BENCHMARK(BM_PulseAndDrawZoomedIn)->ArgName("model")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The window's own frame, the sample turning at the sliders' maximum (at the
// first size, or maximised and zoomed in), with or without the 10 ms sleep the
// animation thread takes before each: the same work costs far more after it.
void BM_PulseAndDrawAfterSleep(benchmark::State& state) {
    const bool maximised = state.range(0) != 0;
    DView view(ViewFrame(maximised));
    Scene scene(&view);
    if (!ReadModel(KVARNEL_SOURCE_DIR "/samples/torusknot.asc", &view) || !view.wireframe) {
        state.SkipWithError("no sample model");
        return;
    }
    SlidersAtMaximum(view);
    if (maximised)
        view.zoomDistance = kZoomInDistance;
    view.fadeColors = true;
    const BRect bounds = view.Bounds();
    for (auto _ : state) {
        if (state.range(1) != 0)
            snooze(10000);
        const auto start = std::chrono::steady_clock::now();
        view.Pulse();
        view.Draw(bounds);
        benchmark::DoNotOptimize(view.bitmap->Bits());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_PulseAndDrawAfterSleep)
    ->ArgNames({"maximised", "sleep"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// What kvarnel-convert --thumbnail writes.
std::string ThumbnailPng(Model& model, int32 size) {
    const ThumbnailPicture picture = MakeThumbnail(model, size, FirstFrameLook(model));
    std::string png;
    EncodeIndexedPng(picture.pixels.data(), picture.width, picture.height, picture.width,
                     ColorMap::Default().Colors(), ColorMap::kCount, &png);
    return png;
}

// A file manager's thumbnail of the model at the limits: the first frame
// framed into SIZE pixels and encoded as PNG, from the tables.
void BM_Thumbnail(benchmark::State& state) {
    DView view(BRect(0, 0, 400, 311));
    Scene scene(&view);
    state.SetLabel(MakeModel(&view));
    Model model{view.vertexCount, view.faceCount, vertices, facedefs, true};
    const int32 size = static_cast<int32>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string png = ThumbnailPng(model, size);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Thumbnail)
    ->ArgName("size")
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond);

// All that kvarnel-convert --thumbnail 256 does but start and write the file:
// the largest model read from its file, drawn and encoded.
void BM_ThumbnailFromFile(benchmark::State& state) {
    DView view(BRect(0, 0, 400, 311));
    Scene scene(&view);
    state.SetLabel(MakeModel(&view));
    std::string text =
        "Named object: \"Big\"\nTri-mesh, Vertices: " + std::to_string(view.vertexCount) +
        "     Faces: " + std::to_string(view.faceCount) + "\nVertex list:\n";
    char line[160];
    for (int32 i = 0; i < view.vertexCount; i++) {
        snprintf(line, sizeof line, "Vertex %d:  X: %.6f     Y: %.6f     Z: %.6f\n", i,
                 vertices[i].x, vertices[i].y, vertices[i].z);
        text += line;
    }
    text += "Face list:\n";
    for (int32 j = 0; j < view.faceCount; j++) {
        snprintf(line, sizeof line, "Face %d:    A:%d B:%d C:%d AB:1 BC:1 CA:1\n", j, facedefs[j].a,
                 facedefs[j].b, facedefs[j].c);
        text += line;
    }
    char path[] = "/tmp/kvarnel-bench-thumb-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("no scratch file");
        return;
    }
    close(fd);
    const entry_ref ref(path);
    for (auto _ : state) {
        Model model;
        const LoadResult result = ReadModel(&ref, {}, nullptr);
        if (result.HasModel())
            HandOver(result.model, model.Fields());
        const std::string png = ThumbnailPng(model, 256);
        benchmark::DoNotOptimize(png.data());
    }
    unlink(path);
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ThumbnailFromFile)->Unit(benchmark::kMicrosecond);

// Remembers when each step began and counts the frames drawn.
class TimedView : public DView {
public:
    explicit TimedView(BRect frame) : DView(frame) { starts.reserve(1 << 16); }
    void Pulse() override {
        if (starts.size() < starts.capacity())
            starts.push_back(system_time());
        DView::Pulse();
    }
    void Draw(BRect update) override {
        frames++;
        DView::Draw(update);
    }
    std::vector<bigtime_t> starts;
    int64 frames = 0;
};

// User and system time of the whole process, all threads.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool ReadModel(const char* path, DView* view) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    const LoadResult result =
        ReadModelBytes(bytes.data(), static_cast<off_t>(bytes.size()), {}, nullptr);
    if (!result.HasModel()) {
        std::fprintf(stderr, "%s: no model (status %d)\n", path, static_cast<int>(result.status));
        return false;
    }
    HandOver(result.model, {view->vertexCount, view->faceCount, view->vertexTable, view->faceTable,
                            view->wireframe});
    return true;
}

// A window with the view turning on the real thread, for `seconds`. Without a
// model file the largest model is shown.
int RunWindow(const char* model, double seconds, bool report) {
    BApplication app("application/x-vnd.Kvarnel-bench");
    BWindow* window = new BWindow(BRect(40, 40, 440, 351), "Kvarnel view", B_TITLED_WINDOW, 0);
    TimedView* view = new TimedView(BRect(0, 0, 400, 311));
    Scene scene(view);
    if (model != nullptr) {
        if (!ReadModel(model, view))
            return 1;
    } else {
        std::printf("model: %s\n", MakeModel(view));
    }
    window->AddChild(view);
    window->Show();
    window->Lock();
    StartViewPulser(view);
    window->Unlock();

    std::vector<bigtime_t> starts;
    int64 frames = 0;
    const double cpuBefore = CpuSeconds();
    std::thread stopper([&] {
        snooze(static_cast<bigtime_t>(seconds * 1e6));
        window->Lock();
        StopViewPulser();
        starts = view->starts;
        frames = view->frames;
        window->Unlock();
        app.Quit();
    });
    app.Run();
    stopper.join();
    const double cpu = CpuSeconds() - cpuBefore;

    if (report) {
        // The first two ticks follow each other at once on purpose; the rhythm
        // starts after them.
        std::vector<bigtime_t> gaps;
        for (size_t i = 3; i < starts.size(); i++)
            gaps.push_back(starts[i] - starts[i - 1]);
        if (gaps.empty()) {
            std::printf("no ticks\n");
            return 1;
        }
        std::vector<bigtime_t> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) {
            return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
        };
        int64 late = 0;
        for (bigtime_t g : gaps)
            late += g > 11000;
        std::printf("model: %d vertices, %d faces, %s\n", static_cast<int>(view->vertexCount),
                    static_cast<int>(view->faceCount), view->wireframe ? "wireframe" : "points");
        std::printf("ticks: %zu in %.1f s, frames drawn: %lld\n", starts.size(), seconds,
                    static_cast<long long>(frames));
        std::printf("interval us: min %lld, median %lld, p99 %lld, worst %lld; above 11 ms: %lld\n",
                    static_cast<long long>(sorted.front()), static_cast<long long>(at(0.5)),
                    static_cast<long long>(at(0.99)), static_cast<long long>(sorted.back()),
                    static_cast<long long>(late));
        std::printf("process CPU: %.1f%% of one core (step, frames and their display)\n",
                    100.0 * cpu / seconds);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--rhythm") == 0) {
        const double seconds = argc >= 3 ? std::atof(argv[2]) : 10.0;
        return RunWindow(nullptr, seconds > 0 ? seconds : 10.0, true);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--show") == 0) {
        const char* model = argc >= 3 && argv[2][0] != '\0' ? argv[2] : nullptr;
        const double seconds = argc >= 4 ? std::atof(argv[3]) : 30.0;
        return RunWindow(model, seconds > 0 ? seconds : 30.0, false);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
