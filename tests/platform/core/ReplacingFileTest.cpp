/*
 * Saves short texts through ReplacingFile into a scratch folder and checks the bytes, names and
 * kinds of entries left there. A save runs Open, Write and Commit in that order, and the first
 * error ends it. The tests on Replacing run once for each way of making the temporary file, named
 * or unnamed where possible, and expect the same outcome from both. Devices, fifos and sockets
 * take the other route, direct writing, and are tested without that parameter. The last test
 * checks the texts for system errors, which the fifo test also relies on.
 */
#include "platform/storage/ReplacingFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/support/StatusText.h"
#include "tests/geometry/TestFiles.h"
#include "tests/platform/core/FolderFixture.h"

namespace {

class Folder : public FolderFixture {
public:
    // Every name in the folder with its kind: "f" file, "l" link, "d" folder, "p" fifo,
    // "s" socket.
    std::string Listing() const {
        // The folder is read in no particular order, so the names are sorted before they are
        // joined. Each entry ends with a space, which is why the expected strings do too, and an
        // empty folder gives an empty string.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            // Asks about the entry itself; following links would report a link to a file as "f"
            // and a dangling link as missing.
            const auto status = std::filesystem::symlink_status(e.path());
            const char* kind = std::filesystem::is_symlink(status)     ? "l"
                               : std::filesystem::is_directory(status) ? "d"
                               : std::filesystem::is_fifo(status)      ? "p"
                               : std::filesystem::is_socket(status)    ? "s"
                                                                       : "f";
            names.push_back(e.path().filename().string() + ":" + kind);
        }
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& n : names)
            text += n + " ";
        return text;
    }
};

class Replacing : public Folder, public testing::WithParamInterface<ReplacingFile::Temporary> {
protected:
    // Returns the first failure. The file then goes out of scope without a Commit, so nothing is
    // put in place.
    status_t Replace(const std::string& path, const std::string& content) {
        ReplacingFile file;
        status_t status = file.Open(path.c_str(), GetParam());
        if (status != B_OK)
            return status;
        status = file.Write(content.data(), content.size());
        return status != B_OK ? status : file.Commit();
    }
};

// What stands at the path decides what is written where; nothing else in the folder changes.
TEST_P(Replacing, WhatThePathNames) {
    struct Case {
        // The make functions capture nothing, so they fit a plain function pointer and get the
        // folder as their argument.
        const char* name;
        void (*make)(const Folder&);
        const char* path;  // relative to the folder
        status_t status;
        const char* file;     // the file that holds the new content, null when refused
        const char* listing;  // the folder afterwards
    } cases[] = {
        {"new name", [](const Folder&) {}, "new", B_OK, "new", "new:f "},
        {"existing file", [](const Folder& t) { t.Put("old", "old bytes"); }, "old", B_OK, "old",
         "old:f "},
        {"link to a file",
         [](const Folder& t) {
             // A relative target is resolved from the link's own folder, so "real" works whatever
             // the current directory is.
             t.Put("real", "old bytes");
             symlink("real", t.In("link").c_str());
         },
         "link", B_OK, "real", "link:l real:f "},
        {"dangling link", [](const Folder& t) { symlink("made", t.In("link").c_str()); }, "link",
         B_OK, "made", "link:l made:f "},
        {"chain of links to nothing",
         [](const Folder& t) {
             // One link is relative and the other absolute, so both kinds must be followed to
             // reach the missing name "end", which is then created.
             symlink("second", t.In("first").c_str());
             symlink(t.In("end").c_str(), t.In("second").c_str());
         },
         "first", B_OK, "end", "end:f first:l second:l "},
        {"folder", [](const Folder& t) { mkdir(t.In("folder").c_str(), 0755); }, "folder",
         B_IS_A_DIRECTORY, nullptr, "folder:d "},
        {"link to a folder",
         [](const Folder& t) {
             mkdir(t.In("folder").c_str(), 0755);
             symlink("folder", t.In("link").c_str());
         },
         "link", B_IS_A_DIRECTORY, nullptr, "folder:d link:l "},
        {"new name with a slash", [](const Folder&) {}, "new/", B_IS_A_DIRECTORY, nullptr, ""},
        {"file with a slash", [](const Folder& t) { t.Put("old", "old bytes"); }, "old/",
         B_NOT_A_DIRECTORY, nullptr, "old:f "},
        {"link loop",
         [](const Folder& t) {
             // The links point at each other, so following them never ends by itself and has to
             // stop at a limit.
             symlink("b", t.In("a").c_str());
             symlink("a", t.In("b").c_str());
         },
         "a", B_LINK_LIMIT, nullptr, "a:l b:l "},
        {"missing folder", [](const Folder&) {}, "nowhere/new", B_ENTRY_NOT_FOUND, nullptr, ""},
        {"below a file", [](const Folder& t) { t.Put("old", "old bytes"); }, "old/new",
         B_NOT_A_DIRECTORY, nullptr, "old:f "},
        {"name too long", [](const Folder&) {}, nullptr, B_NAME_TOO_LONG, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, since Listing would otherwise show entries of the
        // case before.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        c.make(*this);
        // A null path stands for a name of 300 characters, more than the 255 bytes that common
        // file systems allow for one name.
        const std::string path = c.path ? In(c.path) : In(std::string(300, 'n'));
        EXPECT_EQ(Replace(path, "new bytes"), c.status);
        if (c.file != nullptr) {
            EXPECT_EQ(Get(c.file), "new bytes");
        } else if (std::filesystem::exists(In("old"))) {
            // A refused save must also leave the bytes of an existing file alone.
            EXPECT_EQ(Get("old"), "old bytes");
        }
        // The listing shows that links are still links and that no temporary file was left behind,
        // also after a refusal.
        EXPECT_EQ(Listing(), c.listing);
    }
}

TEST_P(Replacing, KeepsThePermissionsOfTheFileItReplaces) {
    Put("old", "old bytes");
    // This mode lets others read but not the group, which a newly created file would hardly get by
    // default, so finding it afterwards means it was carried over.
    ASSERT_EQ(chmod(In("old").c_str(), 0604), 0);
    ASSERT_EQ(Replace(In("old"), "new bytes"), B_OK);
    struct stat st;
    ASSERT_EQ(stat(In("old").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions together with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(Get("old"), "new bytes");
}

// Until Commit the old file is all there is, under its own name; abandoning leaves it so.
TEST_P(Replacing, NothingChangesBeforeCommit) {
    Put("old", "old bytes");
    // Both rounds end with the old file untouched, so the second can start from what the first
    // left.
    for (bool abandon : {true, false}) {
        SCOPED_TRACE(abandon ? "abandoned" : "destroyed");
        auto file = std::make_unique<ReplacingFile>();
        ASSERT_EQ(file->Open(In("old").c_str(), GetParam()), B_OK);
        ASSERT_EQ(file->Write("new", 3), B_OK);
        EXPECT_EQ(Get("old"), "old bytes");
        // Asking for an unnamed file is only a wish: where the folder cannot hold one, a named
        // file is used, and the expectation follows that.
        if (GetParam() == ReplacingFile::kNamed || !MakesUnnamedFiles(dir)) {
            EXPECT_FALSE(file->TemporaryPath().empty());
            EXPECT_TRUE(std::filesystem::exists(file->TemporaryPath()));
        } else {
            // Without a name the temporary file has no path and does not show in the folder.
            EXPECT_EQ(file->TemporaryPath(), "");
            EXPECT_EQ(Listing(), "old:f ");
        }
        if (abandon) {
            // Abandoning closes the save for good, so a later Commit reports B_NO_INIT and does
            // not bring the new bytes back.
            file->Abandon();
            EXPECT_EQ(file->Commit(), B_NO_INIT);
        } else {
            // Destroying the object without a Commit has to clean up just as Abandon does.
            file.reset();
        }
        EXPECT_EQ(Get("old"), "old bytes");
        EXPECT_EQ(Listing(), "old:f ");
    }
}

// A process ended by a signal in the middle of a save leaves only the old file.
TEST_P(Replacing, SignalHandlerRemovesTheTemporaryFile) {
    Put("old", "old bytes");
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // The child does the saving and dies, while the parent survives to look at the folder.
        pid_t child = fork();
        if (child == 0) {
            struct sigaction action = {};
            action.sa_handler = [](int s) {
                // A process killed by a signal runs no destructors, so the handler has to remove
                // the file itself.
                remove_pending_temporary_file();
                // With the default action restored, raising the signal again ends the process by
                // that signal. It is blocked while its handler runs, so it takes effect when the
                // handler returns.
                signal(s, SIG_DFL);
                raise(s);
            };
            sigaction(sig, &action, nullptr);
            ReplacingFile file;
            if (file.Open(In("old").c_str(), GetParam()) != B_OK || file.Write("new", 3) != B_OK) {
                // _exit leaves without running the test program's exit handlers in the child. Code
                // 1 means that the save could not be started and 2 that the signal did not kill;
                // the parent accepts neither.
                _exit(1);
            }
            raise(sig);
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(Listing(), "old:f ");
        EXPECT_EQ(Get("old"), "old bytes");
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, Replacing,
                         testing::Values(ReplacingFile::kUnnamedWhenPossible,
                                         ReplacingFile::kNamed),
                         [](const auto& info) {
                             // The result becomes part of the test's name, where only letters,
                             // digits and underscores are allowed.
                             return info.param == ReplacingFile::kNamed ? "Named" : "Unnamed";
                         });

// Devices, fifos and sockets are written where they are and stay what they are.
TEST_F(Folder, DevicesFifosAndSocketsAreWrittenInPlace) {
    TempDir scratch;
    const std::string device = WritableDevice(scratch);
    ReplacingFile file;
    struct stat st;
    // An empty path means that no device could be had, and this part is skipped.
    if (!device.empty()) {
        ASSERT_EQ(file.Open(device.c_str()), B_OK);
        EXPECT_TRUE(file.IsDirect());
        EXPECT_EQ(file.Write("x", 1), B_OK);
        EXPECT_EQ(file.Commit(), B_OK);
        ASSERT_EQ(stat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // A fifo with a reader gets the bytes; without one it is refused at once.
    ASSERT_EQ(mkfifo(In("fifo").c_str(), 0644), 0);
    // Opening a fifo for writing without waiting fails with ENXIO when nobody reads; a waiting
    // open would hang the test here.
    EXPECT_EQ(file.Open(In("fifo").c_str()), status_from_errno(ENXIO));
    EXPECT_STREQ(status_text(file.Open(In("fifo").c_str())), "No such device or address");
    // The reader must exist before the file is opened. O_NONBLOCK lets this open return although
    // there is no writer yet.
    int reader = open(In("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(file.Open(In("fifo").c_str()), B_OK);
    EXPECT_EQ(file.Write("through", 7), B_OK);
    EXPECT_EQ(file.Commit(), B_OK);
    // The zeros end the string after the 7 bytes read, so it can be compared as text.
    char buffer[16] = {};
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "through");
    close(reader);

    // A socket that listens.
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = In("socket");
    // The path must be shorter than the fixed array, which leaves room for the closing zero
    // already in it.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening comes before Open, so a connection can queue even if the thread has not reached
    // accept.
    ASSERT_EQ(listen(listener, 1), 0);
    std::string received;
    std::thread accepting([&] {
        int peer = accept(listener, nullptr, nullptr);
        char chunk[64];
        ssize_t n;
        // The loop ends when the other side closes the connection, so a Commit that left it open
        // would keep the join below waiting.
        while ((n = read(peer, chunk, sizeof chunk)) > 0)
            received.append(chunk, n);
        close(peer);
    });
    ASSERT_EQ(file.Open(socketPath.c_str()), B_OK);
    EXPECT_EQ(file.Write("over the socket", 15), B_OK);
    EXPECT_EQ(file.Commit(), B_OK);
    // The thread appends to received without a lock, so the string may be read only after the
    // join.
    accepting.join();
    close(listener);
    EXPECT_EQ(received, "over the socket");
    EXPECT_EQ(Listing(), "fifo:p socket:s ");
    // lstat looks at the entry itself, which shows that the socket was not replaced by a file or a
    // link.
    ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST(StatusText, SystemReasonsKeepTheirWords) {
    // The expected words are those of the system's own error messages.
    struct Case {
        int error;
        const char* text;
    } cases[] = {
        {EACCES, "Permission denied"},        {ENOENT, "No such file or directory"},
        {EROFS, "Read-only file system"},     {EISDIR, "Is a directory"},
        {ENAMETOOLONG, "File name too long"}, {ENOTDIR, "Not a directory"},
        {ENXIO, "No such device or address"}, {ECONNREFUSED, "Connection refused"},
        {ETXTBSY, "Text file busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const status_t status = status_from_errno(c.error);
        // Errors are negative, so they cannot be confused with B_OK, which error 0 maps to.
        EXPECT_LT(status, 0);
        EXPECT_STREQ(status_text(status), c.text);
    }
    EXPECT_EQ(status_from_errno(0), B_OK);
    // A status outside the range for system errors still gets a text.
    EXPECT_STREQ(status_text(B_POSIX_ERROR_END + 5), "Unknown error");
}

}  // namespace
