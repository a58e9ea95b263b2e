// Fitting generated meshes into 3,000 points and 5,000 faces, against the plain way: the
// shape-keeping simplifier alone, its vertices the points. Each row's counters are the
// points and faces it keeps and how far the farthest and the average vertex of the mesh
// lie from a kept point, in percent of the bounding box's diagonal.
//
//   bench_fit [benchmark flags]
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Coverage.h"
#include "geometry/Fit.h"
#include "tests/geometry/MeshShapes.h"

namespace {

constexpr uint32_t kMaxVertices = 3000;
constexpr uint32_t kMaxFaces = 5000;

void Report(benchmark::State& state, const Mesh& mesh, const std::vector<uint32_t>& kept,
            size_t faces) {
    const Coverage coverage = MeshCoverage(mesh, kept);
    state.counters["points"] = double(kept.size());
    state.counters["faces"] = double(faces);
    state.counters["max%"] = 100 * coverage.max;
    state.counters["mean%"] = 100 * coverage.mean;
}

void Fit(benchmark::State& state, const Mesh& mesh) {
    FittedMesh fitted;
    for (auto _ : state) {
        fitted = FitToLimits(mesh, kMaxVertices, kMaxFaces);
        benchmark::DoNotOptimize(fitted.kept.data());
    }
    Report(state, mesh, fitted.kept, fitted.indices.size() / 3);
}

// meshopt_simplify to 15,000 indices with an error of 1%, as one would call it; a point
// cloud has no plain way.
void Plain(benchmark::State& state, const Mesh& mesh) {
    std::vector<uint32_t> out(mesh.indices.size());
    size_t count = 0;
    for (auto _ : state) {
        count =
            meshopt_simplify(out.data(), mesh.indices.data(), mesh.indices.size(),
                             mesh.positions.data(), mesh.positions.size() / 3, 3 * sizeof(float),
                             std::min<size_t>(3 * kMaxFaces, out.size()), 0.01f, 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    std::vector<uint32_t> kept(out.begin(), out.begin() + count);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    Report(state, mesh, kept, count / 3);
}

}  // namespace

int main(int argc, char** argv) {
    const struct {
        const char* name;
        std::function<Mesh()> make;
    } shapes[] = {
        {"torus_knot_50k", [] { return shapes::TorusKnot(); }},
        {"pieces_41k", [] { return shapes::Pieces(); }},
        {"uneven_grid_90k", [] { return shapes::UnevenGrid(); }},
        {"uneven_sphere_60k", [] { return shapes::UnevenSphere(); }},
        {"point_cloud_100k", [] { return shapes::PointCloud(); }},
        {"torus_knot_1M", [] { return shapes::TorusKnot(10000, 100); }},
    };
    std::vector<Mesh> meshes;
    meshes.reserve(std::size(shapes));
    for (const auto& shape : shapes) {
        meshes.push_back(shape.make());
        const Mesh& mesh = meshes.back();
        benchmark::RegisterBenchmark((std::string("Fit/") + shape.name).c_str(), Fit, mesh)
            ->Unit(benchmark::kMillisecond);
        if (!mesh.indices.empty())
            benchmark::RegisterBenchmark((std::string("Plain/") + shape.name).c_str(), Plain, mesh)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
