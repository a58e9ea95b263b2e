// Replays the fuzzer's seed corpus and every crash input it ever found.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "geometry/Alerts.h"
#include "geometry/Reader.h"
#include "geometry/Writer.h"

namespace {

void Replay(const std::string& path, ReaderOptions options) {
    SCOPED_TRACE(path + (options.allObjects ? " (all objects, centred)" : ""));
    const std::string bytes = ReadAll(path);
    Model model;
    ReaderValues reader;
    MenuItemFlags save, wireframe;
    LoadCounts declared;
    status_t status = ReadModelBytes(bytes.data(), static_cast<off_t>(bytes.size()),
                                     {.state = reader.State(),
                                      .model = model.Fields(),
                                      .saveItem = &save,
                                      .wireframeItem = &wireframe,
                                      .declared = &declared,
                                      .options = options});
    EXPECT_FALSE(LoadAlert(status, declared).title.empty() && status != B_OK);
    if (status != B_OK && status != NO_WIREFRAME_DATA) {
        EXPECT_FALSE(save.enabled);
        EXPECT_EQ(model.vertexTable, nullptr);
        return;
    }
    EXPECT_TRUE(save.enabled);
    EXPECT_LE(model.vertexCount, MAX_VERTICES);
    EXPECT_LE(model.faceCount, MAX_FACES);
    for (int32 i = 0; i < model.vertexCount; i++) {
        const Vertex& v = model.vertexTable[i];
        ASSERT_TRUE(std::fabs(v.x) <= 1 && std::fabs(v.y) <= 1 && std::fabs(v.z) <= 1) << i;
    }
    std::string out;
    ASSERT_EQ(FormatPointList(model.vertexCount, model.vertexTable, true, make_color(1, 2, 3),
                              make_color(255, 0, 255), &out, nullptr),
              B_OK);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'),
              (model.vertexCount > 0 ? model.vertexCount : 0) + 1);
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
