// The ways a file reaches the window besides File > Load: the command line and
// a drop; what the panels offer; kvarnel's own arguments and exit statuses.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/interface/MenuItem.h"
#include "platform/storage/Path.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"
#include "platform/tracker/FilePanel.h"
#include "shell/CommandLine.h"
#include "tests/shell/ShellFixture.h"
#include "view/ViewPulser.h"

extern char** environ;

namespace {

using kvarnel_testing::DragOnto;
using kvarnel_testing::ProcessEvents;
using shell_test::kPoints;
using shell_test::kTetra;
using shell_test::ShellTest;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs kvarnel with these arguments to its end.
Ran RunKvarnel(const std::vector<std::string>& args) {
    const std::string base = std::string(KVARNEL_BINARY_DIR) + "/kvarnel-cli-test-" +
                             std::to_string(getpid()) + "-" + std::to_string(args.size());
    std::string command = "'" KVARNEL_PROGRAM "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += " >'" + base + ".out' 2>'" + base + ".err' </dev/null";
    Ran run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = shell_test::ReadBytes(base + ".out");
    run.err = shell_test::ReadBytes(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return run;
}

TEST(CommandLineTest, ArgumentsAndExitStatuses) {
    const std::string usage = kKvarnelUsage;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, "kvarnel 0.4b\n", ""},
        {{"--version", "knot.asc"}, 0, "kvarnel 0.4b\n", ""},
        {{"--frobnicate"}, 2, "", "kvarnel: unknown option '--frobnicate'\n" + usage},
        {{"-x", "knot.asc"}, 2, "", "kvarnel: unknown option '-x'\n" + usage},
        {{"knot.asc", "--fast"}, 2, "", "kvarnel: unknown option '--fast'\n" + usage},
        {{"a.asc", "b.asc"}, 2, "", "kvarnel: only one FILE can be opened\n" + usage},
        {{"--", "a.asc", "b.asc"}, 2, "", "kvarnel: only one FILE can be opened\n" + usage},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& a : c.args)
            name += a + " ";
        SCOPED_TRACE(name);
        const Ran run = RunKvarnel(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(CommandLineTest, WhatRunsTheWindow) {
    struct Case {
        std::vector<const char*> argv;
        CommandLine::Action action;
        std::string file;
    } cases[] = {
        {{"kvarnel"}, CommandLine::kRun, ""},
        {{"kvarnel", "knot.asc"}, CommandLine::kRun, "knot.asc"},
        {{"kvarnel", "/models/CITY.ASC"}, CommandLine::kRun, "/models/CITY.ASC"},
        // After "--" a name may start with a dash; "-" alone is a name.
        {{"kvarnel", "--", "--odd.asc"}, CommandLine::kRun, "--odd.asc"},
        {{"kvarnel", "-"}, CommandLine::kRun, "-"},
        {{"kvarnel", "knot.asc", "--help"}, CommandLine::kHelp, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "(none)");
        const CommandLine line = ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.file, c.file);
    }
}

// The program itself, given a file: the reader's first line shows the file
// was loaded without anyone choosing Load.
TEST(CommandLineTest, ProgramLoadsItsFileOnceTheWindowIsUp) {
    char pattern[] = "/tmp/kvarnel-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/tetra.asc";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(kTetra, f);
    std::fclose(f);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {KVARNEL_PROGRAM, file.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        posix_spawn(&pid, KVARNEL_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ),
        0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    // Reads until the reader reports the size, or the program ends, or ten
    // seconds pass without a byte (then the test fails, it does not hang).
    std::string seen;
    char buffer[4096];
    pollfd wait{out[0], POLLIN, 0};
    while (seen.find("Size: ") == std::string::npos && poll(&wait, 1, 10000) > 0) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    std::remove(file.c_str());
    rmdir(pattern);
    EXPECT_NE(seen.find("Size: "), std::string::npos) << seen;
}

TEST_F(ShellTest, FileFromTheCommandLineLoadsAsIfChosen) {
    Write("models/tetra.asc", kTetra);
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    OpenAtStart(window, "models/tetra.asc");  // relative, as typed
    ProcessEvents();
    std::filesystem::current_path(cwd);

    EXPECT_TRUE(responder.Panels().empty());
    EXPECT_TRUE(responder.Alerts().empty());
    EXPECT_EQ(window->view->vertexCount, 4);
    EXPECT_EQ(window->view->faceCount, 4);
    EXPECT_GT(ViewPulseThreadID, 0);
    EXPECT_TRUE(window->saveItem->IsEnabled());
    EXPECT_STREQ(window->dirPath->Path(), (dir + "/models").c_str());

    // A file that cannot be read gets the open panel's alert, and the model
    // on screen stays.
    OpenAtStart(window, (dir + "/missing.asc").c_str());
    ProcessEvents();
    ASSERT_EQ(responder.Alerts().size(), 1u);
    EXPECT_EQ(responder.Alerts()[0].title, "Unable to initialize");
    EXPECT_EQ(window->view->vertexCount, 4);
}

TEST_F(ShellTest, DroppedFileLoadsAndAnythingElseIsRefused) {
    const std::string tetra = Write("drop/tetra.asc", kTetra);
    const std::string points = Write("drop/points.asc", kPoints);
    // Not UTF-8: the drag names it percent-encoded, byte for byte.
    const std::string latin = Write("latin/caf\xe9.asc", kPoints);
    std::filesystem::create_directories(dir + "/folder");
    const std::string url = "file://" + tetra;
    struct Case {
        const char* what;
        std::vector<std::string> uris;
        std::string text;
        bool accepted;
        int32 vertices;  // after the drop; 0: nothing loaded
        std::string folder;
    } cases[] = {
        {"a web page", {"https://example.org/knot.asc"}, "", false, 0, ""},
        {"plain text", {}, "Named object: \"x\"", false, 0, ""},
        {"a folder", {"file://" + dir + "/folder"}, "", false, 0, ""},
        {"one file", {url}, "", true, 4, dir + "/drop"},
        {"several: the first", {"file://" + points, url}, "", true, 3, dir + "/drop"},
        {"a web page, then a file", {"https://example.org/a.asc", url}, "", true, 4, dir + "/drop"},
        {"a name not in UTF-8",
         {"file://" + dir + "/latin/caf%E9.asc"},
         "",
         true,
         3,
         dir + "/latin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->Lock();
        window->view->vertexCount = 0;
        window->Unlock();
        *window->dirPath = BPath(home.c_str());
        // Hovering alone changes nothing, whatever the pointer shows.
        EXPECT_EQ(DragOnto(window, c.uris, c.text, false), c.accepted);
        ProcessEvents();
        EXPECT_EQ(window->view->vertexCount, 0);
        EXPECT_EQ(DragOnto(window, c.uris, c.text), c.accepted);
        ProcessEvents();
        EXPECT_EQ(window->view->vertexCount, c.vertices);
        EXPECT_STREQ(window->dirPath->Path(), c.accepted ? c.folder.c_str() : home.c_str());
        EXPECT_EQ(ViewPulseThreadID > 0, c.accepted);
    }
    // Only the two models without faces said so.
    ASSERT_EQ(responder.Alerts().size(), 2u);
    EXPECT_EQ(responder.Alerts()[0].title, "Error");
    EXPECT_EQ(responder.Alerts()[1].title, "Error");
    EXPECT_TRUE(responder.Panels().empty());

    // A drop message without files is not a load.
    StopViewPulser();
    BMessage text(B_SIMPLE_DATA);
    text.AddString("text", "hello");
    window->PostMessage(&text);
    ProcessEvents();
    EXPECT_EQ(ViewPulseThreadID, -1);
    EXPECT_EQ(responder.Alerts().size(), 2u);
}

TEST_F(ShellTest, OpenPanelOffersModelsFirstAndSavePanelProposesAName) {
    responder.CancelPanel();
    Post(MENU_LOAD);
    ASSERT_EQ(responder.Panels().size(), 1u);
    EXPECT_EQ(
        responder.Panels()[0].nameFilters,
        (std::vector<std::string>{
            "3D models (*.asc *.ASC *.obj *.OBJ *.stl *.STL *.ply *.PLY *.gltf *.GLTF "
            "*.glb *.GLB *.3ds *.3DS *.dae *.DAE *.off *.OFF)",
            "3D Studio ASCII files (*.asc *.ASC)", "Wavefront OBJ files (*.obj *.OBJ)",
            "STL files (*.stl *.STL)", "PLY files (*.ply *.PLY)", "glTF files (*.gltf *.GLTF)",
            "glTF binary files (*.glb *.GLB)", "3D Studio files (*.3ds *.3DS)",
            "COLLADA files (*.dae *.DAE)", "OFF files (*.off *.OFF)", "All files (*)"}));

    struct Case {
        const char* loaded;
        const char* proposed;
    } cases[] = {
        {"knot.asc", "knot.tumblor"}, {"CITY.ASC", "CITY.tumblor"},
        {"city.Asc", "city.tumblor"}, {"two.dots.asc", "two.dots.tumblor"},
        {"model", "model.tumblor"},   {"model.txt", "model.txt.tumblor"},
        {".asc", ".asc.tumblor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        Load(Write(std::string("names/") + c.loaded, kTetra));
        responder.CancelPanel();
        Post(MENU_SAVE);
        ASSERT_FALSE(responder.Panels().empty());
        EXPECT_EQ(responder.Panels().back().mode, B_SAVE_PANEL);
        EXPECT_EQ(responder.Panels().back().saveText, c.proposed);
        EXPECT_TRUE(responder.Panels().back().nameFilters.empty());
    }

    // A failed load keeps the name of the model still shown.
    Load(Write("names/empty.asc", ""));
    responder.CancelPanel();
    Post(MENU_SAVE);
    EXPECT_EQ(responder.Panels().back().saveText, ".asc.tumblor");
}

}  // namespace

namespace {

// A name in Latin-1, as older systems and archives leave them, opens from the
// command line (the desktop's dialogs cannot offer it), and the save panel's
// proposal keeps its bytes.
TEST_F(ShellTest, NameThatIsNotUtf8OpensFromTheCommandLine) {
    const std::string latin = Write("models/caf\xe9.asc", kTetra);
    OpenAtStart(window, latin.c_str());
    ProcessEvents();
    EXPECT_TRUE(responder.Alerts().empty());
    EXPECT_EQ(window->view->vertexCount, 4);
    EXPECT_EQ(window->view->faceCount, 4);
    EXPECT_GT(ViewPulseThreadID, 0);
    EXPECT_STREQ(window->dirPath->Path(), (dir + "/models").c_str());
    responder.CancelPanel();
    Post(MENU_SAVE);
    EXPECT_EQ(responder.Panels().back().saveText, "caf\xe9.tumblor");
}

// The real open panel, as a person uses it: a path typed into the name field
// and Enter, from home with "~" or in full; the panel is then gone.
TEST_F(ShellTest, LoadPanelTakesATypedPath) {
    const std::string mine = Write("home/mine.asc", kTetra);
    const std::string elsewhere = Write("models/points.asc", kPoints);
    struct Case {
        std::string typed;
        std::string folder;
        int32 vertices;
    } cases[] = {
        {"~/mine.asc", home, 4},
        {elsewhere, dir + "/models", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Post(MENU_LOAD);  // nothing queued: the real dialog shows
        ASSERT_NE(window->panel, nullptr);
        ASSERT_TRUE(kvarnel_testing::TypeIntoPanel(*window->panel, c.typed));
        ProcessEvents();
        EXPECT_EQ(window->panel, nullptr);
        EXPECT_EQ(window->view->vertexCount, c.vertices);
        EXPECT_STREQ(window->dirPath->Path(), c.folder.c_str());
    }
    // Only the model without faces said so.
    ASSERT_EQ(responder.Alerts().size(), 1u);
    EXPECT_EQ(responder.Alerts()[0].title, "Error");
}

}  // namespace
