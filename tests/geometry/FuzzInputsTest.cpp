// Replays the fuzzer's seed corpus and every input that ever broke the reader, with the
// fuzzer's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "fuzz/ReaderChecks.h"

namespace {

void Replay(const std::string& path, ReaderOptions options) {
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(CheckReading(bytes.data(), bytes.size(), options), "")
        << path << (options.allObjects ? " (all objects, centred)" : "");
}

TEST(FuzzInputs, CorpusAndRegressionsReadCleanly) {
    int replayed = 0;
    for (const char* folder : {"/fuzz/corpus", "/fuzz/regressions"}) {
        for (const auto& e :
             std::filesystem::directory_iterator(KVARNEL_SOURCE_DIR + std::string(folder))) {
            if (!e.is_regular_file() || e.path().filename().string()[0] == '.')
                continue;
            // As the fuzzer reads each input.
            Replay(e.path().string(), {});
            Replay(e.path().string(), {.allObjects = true, .center = true});
            replayed++;
        }
    }
    EXPECT_GT(replayed, 0) << "no seed corpus found";
}

}  // namespace
