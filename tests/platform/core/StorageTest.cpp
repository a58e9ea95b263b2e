#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"
#include "tests/platform/core/FolderFixture.h"

namespace {

class Storage : public FolderFixture {};

TEST(Path, TextOperations) {
    BPath path("/home//user/models/", nullptr, false);
    EXPECT_STREQ(path.Path(), "/home/user/models");
    EXPECT_STREQ(path.Leaf(), "models");
    EXPECT_EQ(path.Append("knot.asc"), B_OK);
    EXPECT_STREQ(path.Path(), "/home/user/models/knot.asc");
    EXPECT_EQ(path.Append("/absolute"), B_BAD_VALUE);
    EXPECT_EQ(path.GetParent(&path), B_OK);  // its own target
    EXPECT_STREQ(path.Path(), "/home/user/models");

    BPath root("/");
    BPath parent;
    EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);
    EXPECT_STREQ(root.Leaf(), "");
    BPath empty;
    EXPECT_EQ(empty.InitCheck(), B_NO_INIT);
    EXPECT_EQ(empty.Path(), nullptr);
    EXPECT_EQ(empty.SetTo(""), B_BAD_VALUE);
    EXPECT_EQ(BPath("/a", "/b").InitCheck(), B_BAD_VALUE);
}

TEST_F(Storage, RelativePathsAndNormalising) {
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::filesystem::create_directory(In("sub"));
    BPath relative("sub/./x.asc");
    EXPECT_EQ(std::string(relative.Path()), dir + "/sub/x.asc");
    ASSERT_EQ(symlink("sub", In("link").c_str()), 0);
    char* real = realpath(In("sub").c_str(), nullptr);
    BPath normal(In("link").c_str(), "new.asc", true);
    EXPECT_EQ(std::string(normal.Path()), std::string(real) + "/new.asc");
    free(real);
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(Storage, EntriesFollowLinksOnlyWhenAsked) {
    Put("real.asc", "x");
    ASSERT_EQ(symlink("real.asc", In("link.asc").c_str()), 0);
    entry_ref ref(In("link.asc").c_str());
    BEntry plain(&ref, false), followed(&ref, true);
    BPath a, b;
    plain.GetPath(&a);
    followed.GetPath(&b);
    EXPECT_STREQ(a.Leaf(), "link.asc");
    EXPECT_STREQ(b.Leaf(), "real.asc");
    EXPECT_TRUE(plain.IsSymLink());
    EXPECT_TRUE(followed.IsFile());

    BEntry missing(In("nothing").c_str());
    EXPECT_EQ(missing.InitCheck(), B_OK);
    EXPECT_FALSE(missing.Exists());
    BEntry parent;
    ASSERT_EQ(missing.GetParent(&parent), B_OK);
    EXPECT_TRUE(parent.IsDirectory());
    EXPECT_EQ(BEntry().GetPath(&a), B_NO_INIT);
}

TEST_F(Storage, RenameAndRemove) {
    Put("a", "new");
    Put("b", "old");
    BEntry entry(In("a").c_str());
    EXPECT_EQ(entry.Rename(In("b").c_str(), false), B_FILE_EXISTS);
    EXPECT_EQ(Get("b"), "old");
    EXPECT_EQ(entry.Rename("b", true), B_OK);  // relative to its folder
    EXPECT_EQ(Get("b"), "new");
    EXPECT_FALSE(std::filesystem::exists(In("a")));
    EXPECT_EQ(entry.Remove(), B_OK);
    EXPECT_FALSE(std::filesystem::exists(In("b")));
    EXPECT_EQ(entry.Remove(), B_ENTRY_NOT_FOUND);
}

TEST_F(Storage, FileOpenModes) {
    Put("exists", "0123456789");
    struct Case {
        const char* name;
        uint32 mode;
        status_t status;
        const char* after;  // content after writing "ab", null when not opened
    } cases[] = {
        {"exists", B_WRITE_ONLY, B_OK, "ab23456789"},
        {"exists", B_WRITE_ONLY | B_ERASE_FILE, B_OK, "ab"},
        {"exists", B_WRITE_ONLY | B_OPEN_AT_END, B_OK, "0123456789ab"},
        {"exists", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS, nullptr},
        {"fresh", B_WRITE_ONLY, B_ENTRY_NOT_FOUND, nullptr},
        {"fresh", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK, "ab"},
        {"missing/below", B_WRITE_ONLY | B_CREATE_FILE, B_ENTRY_NOT_FOUND, nullptr},
        {".", B_READ_ONLY, B_IS_A_DIRECTORY, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        if (std::string(c.name) == "exists")
            Put("exists", "0123456789");
        std::filesystem::remove(In("fresh"));
        BFile file(In(c.name).c_str(), c.mode);
        EXPECT_EQ(file.InitCheck(), c.status);
        if (c.after == nullptr)
            continue;
        EXPECT_EQ(file.Write("ab", 2), 2);
        EXPECT_EQ(file.Sync(), B_OK);
        EXPECT_EQ(file.Close(), B_OK);
        EXPECT_EQ(Get(c.name), c.after);
    }
}

TEST_F(Storage, FileReadSizeAndFifo) {
    Put("data", "hello world");
    entry_ref ref(In("data").c_str());
    BFile file(&ref, B_READ_ONLY);
    ASSERT_EQ(file.InitCheck(), B_OK);
    off_t size = -1;
    EXPECT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 11);
    char buffer[32];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 11);  // short only at the end
    EXPECT_EQ(std::string(buffer, 11), "hello world");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(file.Write("x", 1), B_FILE_ERROR);  // opened for reading
    // ReadAt reads from its offset, whatever Read has consumed, and moves nothing.
    EXPECT_EQ(file.ReadAt(6, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.ReadAt(0, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);

    // A fifo without a writer opens at once instead of blocking.
    ASSERT_EQ(mkfifo(In("fifo").c_str(), 0644), 0);
    BFile fifo(In("fifo").c_str(), B_READ_ONLY);
    EXPECT_EQ(fifo.InitCheck(), B_OK);
    EXPECT_EQ(fifo.GetSize(&size), B_OK);
    EXPECT_EQ(size, 0);

    BFile closed;
    EXPECT_EQ(closed.InitCheck(), B_NO_INIT);
    EXPECT_EQ(closed.Read(buffer, 1), B_NO_INIT);
}

TEST_F(Storage, HomeDirectory) {
    const char* saved = getenv("HOME");
    std::string savedHome = saved ? saved : "";
    setenv("HOME", In("home").c_str(), 1);
    BPath path;
    EXPECT_EQ(find_directory(B_USER_DIRECTORY, &path, false), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(find_directory(B_USER_DIRECTORY, &path, true), B_OK);
    EXPECT_EQ(std::string(path.Path()), In("home"));
    EXPECT_TRUE(std::filesystem::is_directory(In("home")));
    EXPECT_EQ(find_directory(static_cast<directory_which>(1), &path), B_BAD_VALUE);
    if (saved)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
