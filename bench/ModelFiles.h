// The model files a reading benchmark is run on: those named on its command line after the
// benchmark flags, or the sample model when none is named.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

inline long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The model files named on a benchmark's command line after its flags, or the sample model
// when none is named.
inline std::vector<std::string> ModelFiles(int argc, char** argv) {
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.empty())
        paths.push_back(KVARNEL_SOURCE_DIR "/samples/torusknot.asc");
    return paths;
}

// Registers read(state, path) as "ReadFile/<what>/<file name>" for every model file, with
// the page faults per read as a counter.
template <typename Read>
void RegisterModelFiles(const std::vector<std::string>& paths, const std::string& what, Read read) {
    for (const std::string& path : paths) {
        const std::string name = std::filesystem::path(path).filename().string();
        auto counted = [read](benchmark::State& state, const std::string& file) {
            const long before = MinorPageFaults();
            read(state, file);
            state.counters["faults"] =
                benchmark::Counter(static_cast<double>(MinorPageFaults() - before),
                                   benchmark::Counter::kAvgIterations);
        };
        benchmark::RegisterBenchmark(("ReadFile/" + what + "/" + name).c_str(), counted, path)
            ->Unit(benchmark::kMicrosecond);
    }
}
