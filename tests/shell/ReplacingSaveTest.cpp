// What the window's save does to a file it replaces, and to its temporary file when the
// program is told to end in the middle of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/ReplacingFile.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shell_test::kTetra;
using shell_test::ReadBytes;
using shell_test::ShellTest;

// Set in the copy of this program that a test starts to hold a save: the folder to save in,
// and the descriptor to tell the temporary file's name on.
constexpr const char* kHeldFolder = "KVARNEL_TEST_HELD_SAVE";
constexpr const char* kHeldReport = "KVARNEL_TEST_HELD_SAVE_FD";

std::string Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names)
        text += n + " ";
    return text;
}

// As for a shell's redirection, the right to write the file decides: a file the user may
// not write is refused with the system's reason, a file in a folder the user may not write
// is written. Saved as the user nobody when the test runs as root.
TEST_F(ShellTest, TheRightToWriteTheFileDecides) {
    Load(Write("tetra.asc", kTetra));
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string readOnly = Write("readonly.tumblor", "old bytes\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const std::string inLocked = Write("locked/open.tumblor", "old bytes\n");
    ASSERT_EQ(chmod(inLocked.c_str(), 0666), 0);
    ASSERT_EQ(chmod((dir + "/locked").c_str(), 0555), 0);
    const bool drop = geteuid() == 0;

    const size_t alerts = responder.Alerts().size();
    for (const char* name : {"readonly.tumblor", "locked/open.tumblor"}) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/" + name;
        const std::string folder = path.substr(0, path.rfind('/'));
        if (drop) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        Save(folder, path.substr(folder.size() + 1));
        if (drop) {
            ASSERT_EQ(seteuid(0), 0);
        }
    }
    ASSERT_EQ(responder.Alerts().size(), alerts + 1);
    EXPECT_EQ(responder.Alerts().back().title, "Unable to save");
    EXPECT_EQ(responder.Alerts().back().text,
              "Couldn't write the point list:\nreadonly.tumblor: Permission denied");
    EXPECT_EQ(ReadBytes(readOnly), "old bytes\n");
    EXPECT_EQ(ReadBytes(inLocked).substr(0, 4), "#N4\n");
    EXPECT_EQ(Names(dir + "/locked"), "open.tumblor ");
    chmod((dir + "/locked").c_str(), 0755);
}

// The copy of this program that holds a save tells its temporary name here.
int gHeldReport = -1;

void TellAndWait(const char* temporaryName) {
    const std::string line = std::string(temporaryName) + "\n";
    if (write(gHeldReport, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        _exit(4);
    for (;;)
        pause();
}

// The window, told to end by SIGINT, SIGTERM or SIGHUP while a save waits at the rename,
// removes the complete temporary copy and ends by that signal; the old file stays.
TEST_F(ShellTest, EndedWhileASaveWaitsAtTheRenameLeavesNoTemporaryFile) {
    if (const char* held = getenv(kHeldFolder)) {
        // The copy that holds a save: loads the model and saves over out.tumblor, which
        // stops where the finished file waits for the rename.
        std::filesystem::remove_all(dir);  // its own scratch folder is not used
        gHeldReport = atoi(getenv(kHeldReport));
        kvarnel_testing::set_before_rename_hook(TellAndWait);
        Load(std::string(held) + "/model.asc");
        Save(held, "out.tumblor");
        _exit(3);  // the save never reached the rename
    }
    const std::string folder = dir + "/save";
    Write("save/model.asc", kTetra);
    const std::string out = Write("save/out.tumblor", "old bytes\n");
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string log = dir + "/held.log";

    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const std::string heldFolder = std::string(kHeldFolder) + "=" + folder;
        const std::string heldReport = std::string(kHeldReport) + "=" + std::to_string(report[1]);
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; e++)
            env.push_back(*e);
        env.push_back(const_cast<char*>(heldFolder.c_str()));
        env.push_back(const_cast<char*>(heldReport.c_str()));
        env.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter.data(), nullptr};
        const pid_t child = fork();
        if (child == 0) {
            close(report[0]);
            const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(output, 1);
            dup2(output, 2);
            execve(self, argv, env.data());
            _exit(127);
        }
        close(report[1]);
        // Bounded, so that a save that never comes fails the test instead of hanging it.
        std::string name;
        struct pollfd ready = {report[0], POLLIN, 0};
        char c;
        while (poll(&ready, 1, 30000) > 0 && read(report[0], &c, 1) == 1 && c != '\n')
            name += c;
        close(report[0]);
        ASSERT_FALSE(name.empty()) << ReadBytes(log);
        // The finished copy is there, under its hidden name, when the signal comes.
        EXPECT_EQ(ReadBytes(folder + "/" + name).substr(0, 4), "#N4\n");
        ASSERT_EQ(kill(child, sig), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(Names(folder), "model.asc out.tumblor ");
        EXPECT_EQ(ReadBytes(out), "old bytes\n");
    }
}

// The program itself catches the three signals once its window is up, and still ends by
// them.
TEST(Program, CatchesTheSignalsThatEndASave) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl(KVARNEL_PROGRAM, KVARNEL_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    const unsigned long wanted =
        (1ul << (SIGINT - 1)) | (1ul << (SIGTERM - 1)) | (1ul << (SIGHUP - 1));
    unsigned long caught = 0;
    for (int tries = 0; tries < 2000 && (caught & wanted) != wanted; tries++) {
        const std::string status = ReadBytes("/proc/" + std::to_string(child) + "/status");
        const size_t line = status.find("\nSigCgt:");
        if (line != std::string::npos)
            caught = std::stoul(status.substr(line + 9, 20), nullptr, 16);
        if ((caught & wanted) != wanted)
            usleep(10000);
    }
    EXPECT_EQ(caught & wanted, wanted);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
