// Speed of the 8-bit raster on the view's 601 by 601 surface.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/raster/ColorMap.h"
#include "platform/raster/Raster8.h"

namespace {

constexpr int32 kSide = 601;

// On a shared machine the fastest of several repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

struct Surface {
    std::vector<uint8> bits = std::vector<uint8>(size_t(kSide) * kSide, 0);
    Raster8 raster{bits.data(), kSide, kSide, kSide};
    Surface() { raster.SetClip(BRect(0, 0, 400, 311)); }  // the view at its smallest
};

struct Triangle {
    BPoint a, b, c;
};

// Triangles about 10 pixels across, like a model's faces at the default zoom.
std::vector<Triangle> TypicalTriangles(int count) {
    std::mt19937 random(5000);
    std::uniform_real_distribution<float> centreX(140, 260), centreY(90, 210), offset(-5, 5);
    std::vector<Triangle> triangles;
    for (int i = 0; i < count; ++i) {
        const float x = std::floor(centreX(random)), y = std::floor(centreY(random));
        auto corner = [&] {
            return BPoint(std::floor(x + offset(random)), std::floor(y + offset(random)));
        };
        triangles.push_back({corner(), corner(), corner()});
    }
    return triangles;
}

void FillRectOnePixel(benchmark::State& state) {
    Surface s;
    for (auto _ : state) {
        s.raster.FillRect(BRect(200, 150, 200, 150), 7);
        benchmark::DoNotOptimize(s.bits.data());
    }
}
BENCHMARK(FillRectOnePixel)->ComputeStatistics("min", Fastest);

void StrokeTypicalTriangle(benchmark::State& state) {
    Surface s;
    for (auto _ : state) {
        s.raster.StrokeTriangle(BPoint(200, 150), BPoint(210, 153), BPoint(204, 160), 7);
        benchmark::DoNotOptimize(s.bits.data());
    }
}
BENCHMARK(StrokeTypicalTriangle)->ComputeStatistics("min", Fastest);

void Clear401By312(benchmark::State& state) {
    Surface s;
    for (auto _ : state) {
        s.raster.FillRect(BRect(0, 0, 400, 311), 0);
        benchmark::DoNotOptimize(s.bits.data());
    }
    state.SetBytesProcessed(state.iterations() * 401 * 312);
}
BENCHMARK(Clear401By312)->ComputeStatistics("min", Fastest);

// One wireframe frame: 5,000 triangles, each with its own colour request.
void Frame5000Triangles(benchmark::State& state) {
    Surface s;
    s.raster.SetClip(BRect(0, 0, 600, 600));
    const std::vector<Triangle> triangles = TypicalTriangles(5000);
    const ColorMap& map = ColorMap::Default();
    for (auto _ : state) {
        float green = 255.0f;
        for (const Triangle& t : triangles) {
            const uint8 index = map.IndexForColor(255, uint8(green), 255);
            s.raster.StrokeTriangle(t.a, t.b, t.c, index);
            green -= 0.05f;
        }
        benchmark::DoNotOptimize(s.bits.data());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(Frame5000Triangles)->ComputeStatistics("min", Fastest)->Unit(benchmark::kMicrosecond);

// The same frame without the colour requests: the raster alone.
void Frame5000TrianglesOneColour(benchmark::State& state) {
    Surface s;
    s.raster.SetClip(BRect(0, 0, 600, 600));
    const std::vector<Triangle> triangles = TypicalTriangles(5000);
    for (auto _ : state) {
        for (const Triangle& t : triangles)
            s.raster.StrokeTriangle(t.a, t.b, t.c, 185);
        benchmark::DoNotOptimize(s.bits.data());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(Frame5000TrianglesOneColour)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond);

// Corners near 2^19, as the projection's zero-depth branch produces, and
// further: edges crossing the view cost their visible pixels, whatever the
// distance (the argument is log2 of it).
void FarAwayTriangleCrossing(benchmark::State& state) {
    Surface s;
    const auto far = static_cast<float>(std::ldexp(1.0, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        s.raster.StrokeTriangle(BPoint(-far, 140), BPoint(far, 170), BPoint(200, far), 7);
        benchmark::DoNotOptimize(s.bits.data());
    }
}
BENCHMARK(FarAwayTriangleCrossing)->ComputeStatistics("min", Fastest)->Arg(10)->Arg(19)->Arg(30);

// Wholly outside, near 2^19.
void FarAwayTriangleOutside(benchmark::State& state) {
    Surface s;
    const float far = 524288.0f;
    for (auto _ : state) {
        s.raster.StrokeTriangle(BPoint(far, far), BPoint(far + 9, far + 3),
                                BPoint(far + 2, far + 10), 7);
        benchmark::DoNotOptimize(s.bits.data());
    }
}
BENCHMARK(FarAwayTriangleOutside)->ComputeStatistics("min", Fastest);

void NearestColour(benchmark::State& state) {
    const ColorMap& map = ColorMap::Default();
    uint32 c = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.IndexForColor(uint8(c), uint8(c >> 8), uint8(c >> 16)));
        c += 0x010305;
    }
}
BENCHMARK(NearestColour)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
