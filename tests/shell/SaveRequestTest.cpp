// What a save panel's reply comes to: the file it names written, the folder noted for the
// next panel, and every failure said and nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "platform/support/Message.h"
#include "shell/SaveRequest.h"
#include "tests/geometry/TestFiles.h"

namespace {

const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kMagenta = make_color(255, 0, 255);

Vertex V(float x, float y, float z) {
    return Vertex{x, y, z, 0, 0};
}

// The first count records of table, as the view hands them over.
Model Table(const std::vector<Vertex>& table, int32 count = 1) {
    // The table is borrowed, not copied, so it must outlive the model; the const_cast only
    // satisfies the pointer's type. Nothing here compares count with the table's size, so a test
    // that asks for a large count must bring a table that long.
    return {count, 0, const_cast<Vertex*>(table.data()), nullptr, false};
}

// A null name leaves the field out of the message, while "" adds an empty one. The failing cases
// need both forms.
BMessage SaveRequest(const std::string& directory, const char* name) {
    BMessage request(0x46534156);  // 'FSAV'
    entry_ref ref(directory.c_str());
    request.AddRef("directory", &ref);
    if (name != nullptr)
        request.AddString("name", name);
    return request;
}

TEST(SaveRequest, SaveReplacesAndShortensAnExistingFile) {
    TempDir dir;
    // Far longer than the new content, so a save that wrote over the start without shortening
    // would leave x's at the end.
    std::string target = dir.Write("model.tumblor", std::string(5000, 'x'));
    chmod(target.c_str(), 0640);
    const std::vector<Vertex> table = {V(1, 0, 0)};
    // The folder is spelled with a trailing "/./" so that the check on dirPath below also shows
    // that the path comes back tidied.
    BMessage request = SaveRequest(dir.Path() + "/./", "model.tumblor");
    BEntry entry;
    BPath dirPath;
    ASSERT_EQ(SaveAsRequested(&request, Table(table), {true, kWhite, kMagenta}, &entry, &dirPath,
                              nullptr),
              B_OK);
    EXPECT_EQ(ReadAll(target), "#N1\n#P1.000000 0.000000 0.000000 1.000000 1.000000 1.000000\n");
    EXPECT_EQ(dirPath, dir.Path().c_str());
    BPath entryPath;
    entry.GetPath(&entryPath);
    // The entry comes back as the folder saved in, not as the file written.
    EXPECT_EQ(entryPath, dir.Path().c_str());
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Listing(), "model.tumblor ");
}

// Nothing is written, and an existing file keeps its bytes, whenever a save fails.
TEST(SaveRequest, FailedSavesLeaveTheOldFile) {
    TempDir dir;
    const std::string old = "#N1\n#P0.000000 0.000000 0.000000 1.000000 1.000000 1.000000\n";
    // One real record more than the limit, so that the count beyond the limit still lies within
    // memory the test owns.
    std::vector<Vertex> table(MAX_VERTICES + 1, V(0.5f, 0.5f, 0.5f));
    mkdir(dir.File("folder").c_str(), 0755);
    // Each link names the other, so following either never reaches a file and ends in
    // B_LINK_LIMIT.
    symlink("loop-b", dir.File("loop-a").c_str());
    symlink("loop-a", dir.File("loop-b").c_str());

    // The returned status is coarse and the reason precise: a missing folder returns B_NO_INIT but
    // gives B_ENTRY_NOT_FOUND as its reason. The folder is noted as soon as a request holds both a
    // directory and a name, even if the save then fails, so dirPathChanges is false only for the
    // three incomplete requests.
    struct Case {
        const char* name;
        BMessage request;
        int32 count;
        status_t status;
        status_t reason;  // the system's, for the user
        const char* log;  // prefix of what the writer says
        bool dirPathChanges;
    } cases[] = {
        {"no directory",
         [] {
             BMessage m;
             m.AddString("name", "old.tumblor");
             return m;
         }(),
         1, B_BAD_VALUE, B_BAD_VALUE, "Save request without a directory or a name\n", false},
        {"no name", SaveRequest(dir.Path(), nullptr), 1, B_BAD_VALUE, B_BAD_VALUE,
         "Save request without a directory or a name\n", false},
        {"empty name", SaveRequest(dir.Path(), ""), 1, B_BAD_VALUE, B_BAD_VALUE,
         "Save request without a directory or a name\n", false},
        {"missing folder", SaveRequest(dir.File("gone"), "old.tumblor"), 1, B_NO_INIT,
         B_ENTRY_NOT_FOUND, "No init\n", true},
        {"target is a folder", SaveRequest(dir.Path(), "folder"), 1, B_NO_INIT, B_IS_A_DIRECTORY,
         "No init\n", true},
        {"name ending in a slash", SaveRequest(dir.Path(), "new/"), 1, B_NO_INIT, B_IS_A_DIRECTORY,
         "No init\n", true},
        {"below a file", SaveRequest(dir.Path(), "old.tumblor/new"), 1, B_NO_INIT,
         B_NOT_A_DIRECTORY, "No init\n", true},
        {"link loop", SaveRequest(dir.Path(), "loop-a"), 1, B_NO_INIT, B_LINK_LIMIT, "No init\n",
         true},
        {"name too long", SaveRequest(dir.Path(), std::string(300, 'n').c_str()), 1, B_NO_INIT,
         B_NAME_TOO_LONG, "No init\n", true},
        {"count beyond the table", SaveRequest(dir.Path(), "old.tumblor"), MAX_VERTICES + 1,
         B_BAD_VALUE, B_BAD_VALUE, "Couldn't format the point list for ", true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that one failing case cannot spoil the next.
        std::string target = dir.Write("old.tumblor", old);
        BPath dirPath("/elsewhere");
        LogCapture log;
        // Starts as B_OK, which no case expects, so a reason that is never set fails the check.
        status_t reason = B_OK;
        EXPECT_EQ(SaveAsRequested(&c.request, Table(table, c.count), {true, kWhite, kMagenta},
                                  nullptr, &dirPath, log.File(), &reason),
                  c.status);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(log.Text().substr(0, std::strlen(c.log)), c.log);
        EXPECT_EQ(dirPath == "/elsewhere", !c.dirPathChanges);
        EXPECT_EQ(ReadAll(target), old);
        // The exact listing also shows a leftover temporary file or a wrongly created target.
        EXPECT_EQ(dir.Listing(), "folder loop-a loop-b old.tumblor ");
    }
}

}  // namespace
