#include "platform/storage/ReplacingFile.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// The user and group a test gives away files to, or becomes, when it runs as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// The ACL of a file as text, one entry after another; the three of the mode when it has
// no other.
std::string AclText(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = acl_get_file(path.c_str(), type);
    if (acl == nullptr)
        return "(none)";
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    std::string result = text != nullptr ? text : "(none)";
    acl_free(text);
    acl_free(acl);
    return result;
}

bool SetAcl(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = acl_from_text(text);
    const bool set = acl != nullptr && acl_set_file(path.c_str(), type, acl) == 0;
    acl_free(acl);
    return set;
}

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

// Everything but the content stays: owner and group (given away where this process may),
// the special bits, an ACL whose mask is more than the owning group's entry, an ACL that
// the folder's default would have given, and extended attributes, or the lack of them. The
// new file is a new one: the rename kept all of it.
TEST_P(Replacing, KeepsEverythingButTheContent) {
    const bool root = geteuid() == 0;
    constexpr const char* kFolderAcl = "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::---";
    struct Case {
        const char* what;
        const char* acl;        // the file's, null for the mode alone
        const char* folderAcl;  // the folder's default, null for none
        bool attribute;         // whether the file has an extended attribute of its own
    } cases[] = {
        {"a mask above the group's bits", "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---", nullptr, true},
        {"no ACL where the folder gives one", nullptr, kFolderAcl, true},
        {"an ACL and no other attribute", "u::rw-,g::r--,g:65534:rw-,m::rw-,o::---", kFolderAcl,
         false},
        {"the mode alone where the folder gives an ACL", nullptr, kFolderAcl, false},
        {"the mode alone", nullptr, nullptr, false},
    };
    bool xattrs = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        Put("old", "old bytes");
        const std::string old = In("old");
        if (root) {
            ASSERT_EQ(chown(old.c_str(), kNobody, kNogroup), 0);
        }
        ASSERT_EQ(chmod(old.c_str(), 02640), 0);
        if (c.acl != nullptr) {
            ASSERT_TRUE(SetAcl(old, c.acl)) << strerror(errno);
        }
        if (c.folderAcl != nullptr) {
            ASSERT_TRUE(SetAcl(dir, c.folderAcl, ACL_TYPE_DEFAULT)) << strerror(errno);
        }
        if (c.attribute && setxattr(old.c_str(), "user.kvarnel.origin", "fixture", 7, 0) != 0) {
            ASSERT_EQ(errno, ENOTSUP) << strerror(errno);
            xattrs = false;
        }
        struct stat before, after;
        ASSERT_EQ(stat(old.c_str(), &before), 0);
        const std::string acl = AclText(old);

        ASSERT_EQ(Replace(old, "new bytes"), B_OK);
        EXPECT_EQ(Get("old"), "new bytes");
        ASSERT_EQ(stat(old.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(AclText(old), acl);
        if (c.acl != nullptr) {
            EXPECT_NE(acl.find("group::r--"), std::string::npos) << acl;
        }
        if (xattrs) {
            char value[16] = {};
            EXPECT_EQ(getxattr(old.c_str(), "user.kvarnel.origin", value, sizeof value),
                      c.attribute ? 7 : -1);
            EXPECT_STREQ(value, c.attribute ? "fixture" : "");
        }
        EXPECT_EQ(Listing(), "old:f ");
    }
    if (!xattrs)
        GTEST_SKIP() << "the file system of " << dir << " keeps no user.* extended attributes";
}

// The other names of a hard-linked file see the new content: it is written in place, once
// it is whole, and a shorter content leaves nothing of the longer one.
TEST_P(Replacing, AHardLinkedFileIsWrittenInPlace) {
    Put("old", "the old bytes, longer than the new");
    ASSERT_EQ(link(In("old").c_str(), In("other").c_str()), 0);
    struct stat before, after;
    ASSERT_EQ(stat(In("old").c_str(), &before), 0);
    ReplacingFile file;
    ASSERT_EQ(file.Open(In("old").c_str(), GetParam()), B_OK);
    EXPECT_TRUE(file.IsInPlace());
    ASSERT_EQ(file.Write("new ", 4), B_OK);
    ASSERT_EQ(file.Write("bytes", 5), B_OK);
    EXPECT_EQ(Get("other"), "the old bytes, longer than the new");
    EXPECT_EQ(Listing(), "old:f other:f ");
    ASSERT_EQ(file.Commit(), B_OK);
    EXPECT_EQ(Get("old"), "new bytes");
    EXPECT_EQ(Get("other"), "new bytes");
    ASSERT_EQ(stat(In("other").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(Listing(), "old:f other:f ");
}

// As for a shell's redirection, the right to write the file decides, never the folder's:
// tried as the user nobody when the test runs as root, which may write anything.
TEST_P(Replacing, TheRightToWriteTheFileDecides) {
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    struct Case {
        const char* what;
        mode_t folder;
        mode_t file;
        bool usersOwn;  // the file and its folder belong to the user, else to root
        status_t status;
        bool inPlace;  // written into the old file, which stays the same file
    } cases[] = {
        {"a file the user may not write", 0777, 0444, true, B_PERMISSION_DENIED, true},
        {"a file in a folder the user may not write", 0555, 0666, true, B_OK, true},
        {"another user's file the user may write", 0777, 0666, false, B_OK, true},
        {"the user's file in the user's folder", 0755, 0644, true, B_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && !c.usersOwn)
            continue;  // no other user's file to be had
        const std::string folder = In("folder");
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string old = folder + "/old";
        std::ofstream(old) << "old bytes";
        if (root && c.usersOwn) {
            ASSERT_EQ(chown(folder.c_str(), kNobody, kNogroup), 0);
            ASSERT_EQ(chown(old.c_str(), kNobody, kNogroup), 0);
        }
        ASSERT_EQ(chmod(old.c_str(), c.file), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
        struct stat before, after;
        ASSERT_EQ(stat(old.c_str(), &before), 0);

        int result[2];
        ASSERT_EQ(pipe(result), 0);
        pid_t child = fork();
        if (child == 0) {
            if (root &&
                (setgroups(0, nullptr) != 0 || setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
                 setresuid(kNobody, kNobody, kNobody) != 0)) {
                _exit(126);
            }
            const status_t status = Replace(old, "new bytes");
            _exit(write(result[1], &status, sizeof status) == sizeof status ? 0 : 125);
        }
        close(result[1]);
        status_t status = B_ERROR;
        EXPECT_EQ(read(result[0], &status, sizeof status), static_cast<ssize_t>(sizeof status));
        close(result[0]);
        int exit = -1;
        ASSERT_EQ(waitpid(child, &exit, 0), child);
        EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << exit;

        EXPECT_EQ(status, c.status) << status_text(status);
        std::ifstream in(old);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  c.status == B_OK ? "new bytes" : "old bytes");
        ASSERT_EQ(stat(old.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        chmod(folder.c_str(), 0755);
    }
}

// A path as long as the system takes leaves no room for a longer temporary name beside it;
// the folder is opened and the names used from there. One byte more is the system's to
// refuse.
TEST_P(Replacing, AnyPathTheSystemTakes) {
    for (size_t length : {4080, 4085, 4090, 4095, 4096}) {
        SCOPED_TRACE(length);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        std::string folder = dir;
        while (folder.size() + 1 + 200 + 1 + 50 <= length) {
            folder += "/" + std::string(200, 'd');
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << strerror(errno);
        }
        const std::string path = folder + "/" + std::string(length - folder.size() - 1, 'n');
        ASSERT_EQ(path.size(), length);
        for (bool existing : {false, true}) {
            SCOPED_TRACE(existing ? "existing" : "new");
            if (length >= PATH_MAX) {
                EXPECT_EQ(Replace(path, "new bytes"), B_NAME_TOO_LONG);
                continue;
            }
            if (existing) {
                std::ofstream(path) << "old bytes";
            }
            ASSERT_EQ(Replace(path, "new bytes"), B_OK);
            std::ifstream in(path);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new bytes");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        }
    }
}

// Until Commit the old file is all there is, under its own name; abandoning leaves it so.
TEST_P(Replacing, NothingChangesBeforeCommit) {
    Put("old", "old bytes");
    for (bool abandon : {true, false}) {
        SCOPED_TRACE(abandon ? "abandoned" : "destroyed");
        auto file = std::make_unique<ReplacingFile>();
        ASSERT_EQ(file->Open(In("old").c_str(), GetParam()), B_OK);
        ASSERT_EQ(file->Write("new", 3), B_OK);
        EXPECT_EQ(Get("old"), "old bytes");
        if (GetParam() == ReplacingFile::kNamed || !MakesUnnamedFiles(dir)) {
            EXPECT_FALSE(file->TemporaryName().empty());
            EXPECT_TRUE(std::filesystem::exists(In(file->TemporaryName())));
        } else {
            EXPECT_EQ(file->TemporaryName(), "");
            EXPECT_EQ(Listing(), "old:f ");
        }
        if (abandon) {
            file->Abandon();
            EXPECT_EQ(file->Commit(), B_NO_INIT);
        } else {
            file.reset();
        }
        EXPECT_EQ(Get("old"), "old bytes");
        EXPECT_EQ(Listing(), "old:f ");
    }
}

// A process ended by a signal in the middle of a save leaves only the old file: while the
// new content is written, and while the finished file waits for the rename under its
// temporary name (the only moment an unnamed one has a name).
TEST_P(Replacing, SignalHandlersRemoveTheTemporaryFile) {
    Put("old", "old bytes");
    for (bool atRename : {false, true}) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(testing::Message()
                         << (atRename ? "at the rename" : "writing") << ", " << strsignal(sig));
            pid_t child = fork();
            if (child == 0) {
                remove_pending_temporary_file_on_signals();
                static int held;
                held = sig;
                kvarnel_testing::set_before_rename_hook([](const char*) { raise(held); });
                ReplacingFile file;
                if (file.Open(In("old").c_str(), GetParam()) != B_OK ||
                    file.Write("new", 3) != B_OK) {
                    _exit(1);
                }
                if (!atRename)
                    raise(sig);
                file.Commit();
                _exit(2);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            EXPECT_EQ(Listing(), "old:f ");
            EXPECT_EQ(Get("old"), "old bytes");
        }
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
