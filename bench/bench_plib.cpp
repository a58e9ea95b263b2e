// PLIB's 3D Studio ASCII loader (ssgLoadASC) on the model files that bench_geometry reads,
// for comparing speeds only: it builds a whole scene graph of every mesh, where the reader
// keeps the first mesh's numbers.
//
//   bench_plib [benchmark flags] [model.asc ...]
#include <benchmark/benchmark.h>
#include <plib/ssg.h>

#include <string>

#include "ModelFiles.h"

namespace {

void LoadWithPlib(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        ssgEntity* scene = ssgLoadASC(path.c_str());
        if (scene == nullptr) {
            state.SkipWithError("PLIB refused the file");
            break;
        }
        scene->ref();  // a new scene has no owner yet
        ssgDeRefDelete(scene);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterModelFiles(ModelFiles(argc, argv), "ssgLoadASC", LoadWithPlib);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
