// The model files a reading benchmark is run on: those named on its command line after the
// benchmark flags, or the sample model when none is named.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

// Registers read(state, path) as "ReadFile/<what>/<file name>" for every model file.
template <typename Read>
void RegisterModelFiles(int argc, char** argv, const std::string& what, Read read) {
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.empty())
        paths.push_back(KVARNEL_SOURCE_DIR "/samples/torusknot.asc");
    for (const std::string& path : paths) {
        const std::string name = std::filesystem::path(path).filename().string();
        benchmark::RegisterBenchmark(("ReadFile/" + what + "/" + name).c_str(), read, path)
            ->Unit(benchmark::kMicrosecond);
    }
}
