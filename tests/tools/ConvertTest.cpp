/*
 * Runs the built kvarnel-convert as a child process and checks what its caller can see: exit
 * status, both output streams, the files written and what else is left in the folder. Start forks
 * and executes it with its streams sent to files in a TempDir, Finish waits and reads them back,
 * and Convert does both in turn. The tests expect exit 0 for success, 1 for a refused input, 2 for
 * a usage error and 3 for an output that cannot be written. Thumbnails are compared with pictures
 * drawn inside the test process, and with stored fingerprints.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "../geometry/TestFiles.h"
#include "geometry/Reader.h"
#include "geometry/Writer.h"
#include "platform/raster/ColorMap.h"
#include "platform/storage/Entry.h"
#include "view/Thumbnail.h"

namespace {

// Three vertices and one face; the largest coordinate comes out as 1 in the lists below.
const std::string kModel = kWorkedMesh;

// What kModel gives with the default colours. The fade divides by the number of vertices, not by
// one less, so green goes 1, 2/3, 1/3 and the last vertex stops short of pure magenta.
const std::string kFadedWhiteToMagenta =
    "#N3\n"
    "#P-0.500000 0.125000 0.250000 1.000000 1.000000 1.000000\n"
    "#P1.000000 -0.250000 0.000000 1.000000 0.666667 1.000000\n"
    "#P0.000000 0.750000 -0.125000 1.000000 0.333333 1.000000\n";

// An exit of -1 stands for a process that did not exit by itself, such as one ended by a signal.
struct Result {
    int exit = -1;
    std::string out;
    std::string err;
};

// Starts kvarnel-convert with args; standard output goes to stdoutPath when given, else to
// stdout.txt in dir. unprivileged: as the user nobody when the test runs as root.
pid_t Start(const TempDir& dir, std::vector<std::string> args, const char* stdoutPath = nullptr,
            bool unprivileged = false) {
    // The streams go to files rather than pipes, so the child cannot block on a full pipe while
    // the test waits for it. The names are fixed: two runs at once in one folder would overwrite
    // each other's capture, and the exact folder listings below have to include both files.
    const std::string outPath = stdoutPath ? stdoutPath : dir.File("stdout.txt");
    const std::string errPath = dir.File("stderr.txt");
    pid_t pid = fork();
    if (pid == 0) {
        // Opened before the user is changed, so the captures work even where the user nobody may
        // not create files.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        // The pointers lead into program and args, which stay alive in the child until the new
        // program takes over. The list must end with a null pointer.
        std::vector<char*> argv;
        std::string program = KVARNEL_CONVERT;
        argv.push_back(program.data());
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Opened first, so that the user nobody runs it also from a build below a private
        // folder (a root's home, as in CI).
        int executable = open(program.c_str(), O_RDONLY | O_CLOEXEC);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Without root the flag has no effect and the converter runs as the current user. Exit
        // 126 marks a failed change of user, so that it cannot pass for an exit of the converter.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        // Returns only on failure, which 127 then reports. Passing environ hands on the
        // LD_LIBRARY_PATH that BrokenLibraries sets.
        fexecve(executable, argv.data(), environ);
        _exit(127);
    }
    return pid;
}

// Blocks until the child ends, and reaps it, so it can be called once for each Start. stdoutPath
// must be the one given to Start: when it is set, out stays empty, since the target may be
// something like /dev/full that has nothing useful to read back.
Result Finish(const TempDir& dir, pid_t pid, const char* stdoutPath = nullptr) {
    Result r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (stdoutPath == nullptr)
        r.out = ReadAll(dir.File("stdout.txt"));
    r.err = ReadAll(dir.File("stderr.txt"));
    return r;
}

// For runs that need nothing from the test while they last. A test that must read a fifo, send a
// signal or measure memory calls Start and does its own part before the child is reaped.
Result Convert(const TempDir& dir, std::vector<std::string> args, const char* stdoutPath = nullptr,
               bool unprivileged = false) {
    return Finish(dir, Start(dir, std::move(args), stdoutPath, unprivileged), stdoutPath);
}

// While it lives, the programs started find files that are no libraries under these
// sonames in dir/lib, first: what the converter opens only when needed cannot be loaded.
class BrokenLibraries {
public:
    // The folder replaces the whole search path instead of being put in front of it. The running
    // test keeps the libraries it has, because the loader reads this variable when a program
    // starts, so only children started afterwards are affected.
    BrokenLibraries(const TempDir& dir, std::initializer_list<const char*> sonames) {
        std::filesystem::create_directory(dir.File("lib"));
        for (const char* soname : sonames)
            dir.Write("lib/" + std::string(soname), "not a library");
        const char* before = std::getenv("LD_LIBRARY_PATH");
        // An unset variable and an empty one are kept apart, because they are restored
        // differently. The value is copied into before_, as the pointer from getenv may not
        // outlast the setenv that follows.
        had_ = before != nullptr;
        before_ = had_ ? before : "";
        setenv("LD_LIBRARY_PATH", dir.File("lib").c_str(), 1);
    }
    // Restores the environment only. The folder lib and its files stay, so a test that later
    // checks the exact listing has to remove them itself.
    ~BrokenLibraries() {
        if (had_)
            setenv("LD_LIBRARY_PATH", before_.c_str(), 1);
        else
            unsetenv("LD_LIBRARY_PATH");
    }
    // A copy would restore the environment a second time, perhaps while the first object is still
    // meant to be in force.
    BrokenLibraries(const BrokenLibraries&) = delete;
    BrokenLibraries& operator=(const BrokenLibraries&) = delete;

private:
    bool had_ = false;
    std::string before_;
};

TEST(Convert, WritesThePointList) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    // With --plain every point gets the end colour. In the last case the colours go from 0080ff to
    // FF0000 in thirds: green starts at 128/255 = 0.501961, and the second vertex has 2/3 of it,
    // 0.334641, with red at 1/3 and blue at 2/3. That case also shows that a colour may follow as
    // its own argument or after "=", with or without "#", in either letter case.
    struct Case {
        std::vector<std::string> options;
        std::string content;
    } cases[] = {
        {{}, kFadedWhiteToMagenta},
        {{"--plain"},
         "#N3\n"
         "#P-0.500000 0.125000 0.250000 1.000000 0.000000 1.000000\n"
         "#P1.000000 -0.250000 0.000000 1.000000 0.000000 1.000000\n"
         "#P0.000000 0.750000 -0.125000 1.000000 0.000000 1.000000\n"},
        {{"--start", "0080ff", "--end=#FF0000"},
         "#N3\n"
         "#P-0.500000 0.125000 0.250000 0.000000 0.501961 1.000000\n"
         "#P1.000000 -0.250000 0.000000 0.333333 0.334641 0.666667\n"
         "#P0.000000 0.750000 -0.125000 0.666667 0.167320 0.333333\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> toStdout = c.options, toFile = c.options;
        toStdout.insert(toStdout.end(), {input, "-"});
        Result r = Convert(dir, toStdout);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.out, c.content);
        EXPECT_EQ(r.err, "");

        // The output name is the same for all cases, so the first case creates the file and the
        // later ones replace it.
        toFile.insert(toFile.end(), {input, dir.File("out.tumblor")});
        r = Convert(dir, toFile);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadAll(dir.File("out.tumblor")), c.content);
    }
}

// The same bytes as the window's writer for the same model and colours.
TEST(Convert, SameBytesAsTheWindowsWriter) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    Model model;
    entry_ref ref(input.c_str());
    const LoadResult read = ReadModel(&ref, {}, nullptr);
    ASSERT_EQ(read.status, B_OK);
    // The reader's result has to be moved into the Model's fields before the writer can use it, so
    // the status is asserted first.
    HandOver(read.model, model.Fields());
    // The colours are written out here but not given to the converter below, so the comparison
    // also fixes the converter's defaults: a fade from white to magenta.
    ASSERT_EQ(WritePointList(dir.File("window.tumblor"), model,
                             {true, make_color(255, 255, 255), make_color(255, 0, 255)}, nullptr),
              B_OK);
    Result r = Convert(dir, {input, dir.File("tool.tumblor")});
    ASSERT_EQ(r.exit, 0);
    EXPECT_EQ(ReadAll(dir.File("tool.tumblor")), ReadAll(dir.File("window.tumblor")));
    // Compared with the literal text as well, since two writers that were wrong in the same way
    // would still agree with each other.
    EXPECT_EQ(ReadAll(dir.File("tool.tumblor")), kFadedWhiteToMagenta);
}

TEST(Convert, VerboseSendsTheDiagnosticsToStandardError) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    Result r = Convert(dir, {"--verbose", input, "-"});
    EXPECT_EQ(r.exit, 0);
    // The point list on standard output is the same as without --verbose, so a pipe can take it
    // while the diagnostics are shown.
    EXPECT_EQ(r.out, kFadedWhiteToMagenta);
    EXPECT_EQ(r.err, "Size: " + std::to_string(kModel.size()) +
                         "\nVertices: 3\nFaces: 1\n0.000000   -0.333333   0.000000\n");
}

// `make run` converts the bundled sample.
TEST(Convert, BundledSample) {
    TempDir dir;
    Result r = Convert(dir, {"--verbose", KVARNEL_SOURCE_DIR "/samples/torusknot.asc", "-"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_NE(r.err.find("\nVertices: 1500\nFaces: 3000\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.substr(0, 7), "#N1500\n");
    // One line for the heading and one for each of the 1500 points. The points are only counted
    // here, not compared.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1501);
}

TEST(Convert, PointsOnlyModelIsWritten) {
    TempDir dir;
    // The text has neither a "Vertex list:" line nor a face list. X is 2, the largest coordinate,
    // and scaling by it gives 1.000000.
    const std::string input =
        dir.Write("points.asc", "Vertices: 1     Faces: 0\nVertex 0: X: 2 Y: 0 Z: 0\n");
    Result r = Convert(dir, {input, "-"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "#N1\n#P1.000000 0.000000 0.000000 1.000000 1.000000 1.000000\n");
}

// Two meshes, the second off the origin and without faces, with each reading switch.
TEST(Convert, AllObjectsAndCenter) {
    TempDir dir;
    // Unscaled, A spans (0,0,0) to (2,2,0) and both meshes together span (0,0,0) to (6,4,2).
    const std::string input =
        dir.Write("two.asc",
                  "Named object: \"A\"\nTri-mesh, Vertices: 2     Faces: 0\nVertex list:\n"
                  "Vertex 0:  X: 0     Y: 0     Z: 0\nVertex 1:  X: 2     Y: 2     Z: 0\n\n"
                  "Named object: \"B\"\nTri-mesh, Vertices: 2     Faces: 0\nVertex list:\n"
                  "Vertex 0:  X: 4     Y: 2     Z: 2\nVertex 1:  X: 6     Y: 4     Z: 2\n");
    const std::string magenta = " 1.000000 0.000000 1.000000\n";
    // Without options only A is read and divided by its largest coordinate, 2. With --all-objects
    // the divisor is 6, so (4,2,2) becomes (0.666667, 0.333333, 0.333333). With --center as well,
    // the middle (3,2,1) is taken away first and the largest coordinate is then 3, so the same
    // vertex becomes (1,0,1)/3. Centring before scaling matters: the other order would not fill
    // the range up to 1.
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> points;
    } cases[] = {
        {{}, {"0.000000 0.000000 0.000000", "1.000000 1.000000 0.000000"}},
        {{"--center"}, {"-1.000000 -1.000000 0.000000", "1.000000 1.000000 0.000000"}},
        {{"--all-objects"},
         {"0.000000 0.000000 0.000000", "0.333333 0.333333 0.000000", "0.666667 0.333333 0.333333",
          "1.000000 0.666667 0.333333"}},
        {{"--all-objects", "--center"},
         {"-1.000000 -0.666667 -0.333333", "-0.333333 0.000000 -0.333333",
          "0.333333 0.000000 0.333333", "1.000000 0.666667 0.333333"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args = c.options;
        // The single colour of --plain lets every expected point end in the same text, so the
        // table needs to hold positions only.
        args.insert(args.begin(), "--plain");
        args.insert(args.end(), {input, "-"});
        Result r = Convert(dir, args);
        EXPECT_EQ(r.exit, 0) << r.err;
        std::string expected = "#N" + std::to_string(c.points.size()) + "\n";
        for (const std::string& p : c.points)
            expected += "#P" + p + magenta;
        EXPECT_EQ(r.out, expected);
    }
    // The totals decide what is too large, and the message gives them.
    const std::string large =
        dir.Write("large.asc", "Vertices: 2000     Faces: 0\nVertices: 1500     Faces: 0\n");
    // Neither mesh passes the limit of 3000 vertices alone; 2000 + 1500 = 3500 does. The file
    // holds no vertex lines at all, so the refusal has to come from the declared counts, before
    // the missing vertices could be reported as damage.
    Result r = Convert(dir, {"--all-objects", large, "-"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "kvarnel-convert: " + large +
                         ": This model has 3500 vertices and 0 faces. Kvarnel holds at most 3000 "
                         "vertices and 5000 faces.\n");
}

// A file of any size costs the converter little: a sparse file of two gigabytes that starts
// as a model is refused by its size, as a point list and as a thumbnail, and the process
// never holds more than a few megabytes.
TEST(Convert, AHugeFileIsRefusedWithoutBeingRead) {
    TempDir dir;
    const std::string huge = dir.Write("huge.asc", kModel);
    // Lengthening the file this way adds a hole that reads as zeros and takes hardly any disk
    // space. The first bytes are still a valid model, so only the size speaks against it.
    ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 31), 0);
    const std::vector<std::string> ways[] = {{huge, "-"}, {"--thumbnail", "256", huge, "-"}};
    for (const std::vector<std::string>& args : ways) {
        SCOPED_TRACE(args.size());
        // Started without Convert because wait4 has to reap the child itself: that call is what
        // gives the memory use of this one process.
        const pid_t pid = Start(dir, args);
        int status = 0;
        struct rusage usage = {};
        ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(ReadAll(dir.File("stderr.txt")),
                  "kvarnel-convert: " + huge +
                      ": This file has 2147483648 bytes. Kvarnel reads files of at most 16777216 "
                      "bytes.\n");
        EXPECT_EQ(ReadAll(dir.File("stdout.txt")), "");
        // Linux counts ru_maxrss in kilobytes, so the bound is 64 MiB. It leaves room for the
        // program and its libraries but is far below the 2 GiB of the file.
        EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "kilobytes";
    }
}

// Refused input: one line on standard error, exit 1, and an existing output untouched.
TEST(Convert, RefusedInputsLeaveTheOutputAlone) {
    TempDir dir;
    mkdir(dir.File("folder").c_str(), 0755);
    // A name holding a control character, a quote or a byte such as 0xFF is shown in double quotes
    // with escapes. This keeps the message to one line and sends no control sequence to a
    // terminal; shown holds that form for the two names that need it.
    struct Case {
        std::string input;
        std::string reason;
        std::string shown = "";  // the name as the message gives it, when not as typed
    } cases[] = {
        {dir.File("missing.asc"), "No such file or directory"},
        {dir.File("folder"), "Is a directory"},
        {dir.File("model.asc/below"), "Not a directory"},
        {dir.File(std::string(300, 'n')), "File name too long"},
        {dir.File("new\nline\t\"quoted\".asc"), "No such file or directory",
         "\"" + dir.File("new\\nline\\t\\\"quoted\\\".asc") + "\""},
        {dir.File("\x1b[31mred\xff.asc"), "No such file or directory",
         "\"" + dir.File("\\x1B[31mred\\xFF.asc") + "\""},
        {dir.Write("empty.asc", ""), "The selected file is empty."},
        {dir.Write("other.asc", "Hello\n"),
         "Couldn't find 'Vertices' in file. Are you sure it's the right format?"},
        {dir.Write("large.asc", "Vertices: 4200     Faces: 8000\n"),
         "This model has 4200 vertices and 8000 faces. Kvarnel holds at most 3000 vertices "
         "and 5000 faces."},
        {dir.Write("cut.asc", "Vertices: 2     Faces: 0\nVertex 0: X: 1 Y: 1 Z: 1\n"),
         "Couldn't read the whole model. The file may be incomplete or damaged."},
    };
    // Has to exist before the loop runs: "model.asc/below" gives "Not a directory" only because
    // model.asc is a regular file, and would otherwise be reported as missing.
    dir.Write("model.asc", kModel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string output = dir.Write("keep.tumblor", "precious");
        Result r = Convert(dir, {c.input, output});
        EXPECT_EQ(r.exit, 1);
        const std::string shown = c.shown.empty() ? c.input : c.shown;
        EXPECT_EQ(r.err, "kvarnel-convert: " + shown + ": " + c.reason + "\n");
        EXPECT_EQ(ReadAll(output), "precious");
        // The second run goes to standard output, where a refused model must leave nothing, not
        // even the heading of a list, for the next program in a pipe.
        r = Convert(dir, {c.input, "-"});
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.out, "");
    }
}

// The first line of a usage error names the argument, and stays one line whatever it holds.
TEST(Convert, UsageErrorsNameTheArgument) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    // An argument without special characters is quoted with single quotes. One with a newline or a
    // tab is given in double quotes with the character escaped.
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--start", "GG0000", input, "-"}, "--start: not a colour RRGGBB: 'GG0000'"},
        {{"--end=12\n3456", input, "-"}, "--end: not a colour RRGGBB: \"12\\n3456\""},
        {{"--col\tour", input, "-"}, "unknown option \"--col\\tour\""},
        {{"--colour", input, "-"}, "unknown option '--colour'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Result r = Convert(dir, c.args);
        EXPECT_EQ(r.exit, 2);
        // Only the text up to the first newline is compared, as more follows it. An argument's
        // newline printed as it is would end the line early and fail here.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "kvarnel-convert: " + c.line);
    }
}

TEST(Convert, UsageHelpAndVersion) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    // These cover missing and surplus operands, bad colours, an unknown option, and options
    // without their value. In {"--start", input, "-"} the option takes the input's name as its
    // colour, and in the last one --end has nothing after it.
    const std::vector<std::vector<std::string>> usageErrors = {
        {},
        {input},
        {input, "-", "extra"},
        {"--start", input, "-"},
        {"--end", "12345", input, "-"},
        {"--start", "GG0000", input, "-"},
        {"--colour", input, "-"},
        {input, "-", "--end"},
    };
    for (const auto& args : usageErrors) {
        Result r = Convert(dir, args);
        EXPECT_EQ(r.exit, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: kvarnel-convert [--plain] [--start RRGGBB] [--end RRGGBB] "
                             "[--all-objects] [--center]\n"
                             "                       [--fit] [--verbose] INPUT OUTPUT\n"),
                  std::string::npos);
        // After a usage error the help text belongs on standard error, so that it never lands in a
        // redirected point list. With --help it was asked for, so it goes to standard output and
        // the exit is 0.
        EXPECT_EQ(r.out, "");
    }
    Result r = Convert(dir, {"--help"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out.substr(0, 7), "usage: ");
    for (const char* option : {"\n  --all-objects ", "\n  --center "})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    r = Convert(dir, {"--version"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "kvarnel-convert 0.4b\n");
}

// Names separated by spaces, sorted as TempDir::Listing gives them.
std::string Sorted(const std::string& names) {
    std::vector<std::string> all;
    // Each name must be followed by a space: "b a " gives b and a, but whatever stands after the
    // last space is dropped. The step of the loop moves past the space just found.
    for (size_t i = 0, end; (end = names.find(' ', i)) != std::string::npos; i = end + 1)
        all.push_back(names.substr(i, end - i));
    // Sorting lets a case name its additional files without minding where they fall among
    // model.asc and the two captures.
    std::sort(all.begin(), all.end());
    std::string text;
    for (const std::string& n : all)
        text += n + " ";
    return text;
}

// What the output names decides what is written; a refusal says why, exits 3 and changes
// nothing, and the model is never written over itself.
TEST(Convert, WhatAnOutputMayReplace) {
    // make prepares the folder once model.asc exists, which the hard link needs, and before the
    // converter starts. It is a plain function pointer, so its lambdas cannot capture anything and
    // get the folder as their argument. A dangling link is followed: the file it names is created
    // and the link itself stays.
    struct Case {
        const char* what;
        void (*make)(const TempDir&);
        std::string output;  // in the folder
        int exit;
        std::string problem;            // after "kvarnel-convert: OUTPUT: ", "" when written
        const char* written = nullptr;  // the file that receives the point list
        std::string listing = "";       // the folder afterwards, besides model.asc and the captures
        const char* link = nullptr;     // a name that must still be a link afterwards
    } cases[] = {
        {"new file", [](const TempDir&) {}, "out.tumblor", 0, "", "out.tumblor", "out.tumblor "},
        {"existing file", [](const TempDir& d) { d.Write("out.tumblor", std::string(5000, 'x')); },
         "out.tumblor", 0, "", "out.tumblor", "out.tumblor "},
        {"dangling link",
         [](const TempDir& d) { symlink("made.tumblor", d.File("link.tumblor").c_str()); },
         "link.tumblor", 0, "", "made.tumblor", "link.tumblor made.tumblor ", "link.tumblor"},
        {"missing folder", [](const TempDir&) {}, "no/such/folder.tumblor", 3,
         "Couldn't write the point list: No such file or directory"},
        {"folder", [](const TempDir& d) { mkdir(d.File("folder").c_str(), 0755); }, "folder", 3,
         "Couldn't write the point list: Is a directory", nullptr, "folder "},
        {"new name ending in a slash", [](const TempDir&) {}, "newname/", 3,
         "Couldn't write the point list: Is a directory"},
        {"name with a newline", [](const TempDir&) {}, "new\nline/", 3,
         "Couldn't write the point list: Is a directory"},
        {"link loop",
         [](const TempDir& d) {
             symlink("b", d.File("a").c_str());
             symlink("a", d.File("b").c_str());
         },
         "a", 3, "Couldn't write the point list: Too many symbolic links", nullptr, "a b ", "a"},
        {"its own input", [](const TempDir&) {}, "model.asc", 3,
         "Couldn't write the point list: Is the input file"},
        {"a link to its input",
         [](const TempDir& d) { symlink("model.asc", d.File("link.asc").c_str()); }, "link.asc", 3,
         "Couldn't write the point list: Is the input file", nullptr, "link.asc ", "link.asc"},
        {"a hard link to its input",
         [](const TempDir& d) { link(d.File("model.asc").c_str(), d.File("hard.asc").c_str()); },
         "hard.asc", 3, "Couldn't write the point list: Is the input file", nullptr, "hard.asc "},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since the exact listing below would otherwise include what
        // earlier cases left.
        TempDir dir;
        const std::string input = dir.Write("model.asc", kModel);
        c.make(dir);
        const std::string output = dir.File(c.output);
        Result r = Convert(dir, {input, output});
        EXPECT_EQ(r.exit, c.exit);
        // The name with a newline is the one output shown in quoted form; the other refusals give
        // the path as it was typed.
        if (c.problem.empty()) {
            EXPECT_EQ(r.err, "");
        } else if (c.output.find('\n') != std::string::npos) {
            EXPECT_EQ(r.err,
                      "kvarnel-convert: \"" + dir.Path() + "/new\\nline/\": " + c.problem + "\n");
        } else {
            EXPECT_EQ(r.err, "kvarnel-convert: " + output + ": " + c.problem + "\n");
        }
        if (c.written != nullptr) {
            EXPECT_EQ(ReadAll(dir.File(c.written)), kFadedWhiteToMagenta);
        }
        EXPECT_EQ(ReadAll(input), kModel);
        // No file beyond those expected may remain, so a temporary file left by a refused or
        // finished save fails here.
        EXPECT_EQ(dir.Listing(), Sorted(c.listing + "model.asc stderr.txt stdout.txt "));
        struct stat st;
        if (c.link != nullptr) {
            // Asked with lstat, because stat would follow the link and describe its target.
            EXPECT_TRUE(lstat(dir.File(c.link).c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        }
    }

    // Standard output appended to the model itself.
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    // It has to be ">>": with ">" the shell would empty the model before the converter could read
    // it. The output is given as "-", so no name betrays that both are one file, and the converter
    // has to find that out from the open descriptor. Its messages go to a third file.
    const std::string command =
        "'" KVARNEL_CONVERT "' '" + input + "' - >> '" + input + "' 2>'" + dir.File("err") + "'";
    // The value is a wait status from the shell, not an exit code, and has to be decoded.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(ReadAll(dir.File("err")),
              "kvarnel-convert: -: Couldn't write the point list: Is the input file\n");
    EXPECT_EQ(ReadAll(input), kModel);
}

// Devices, pipes and fifos are written where they are; none becomes a regular file.
TEST(Convert, DevicesPipesAndFifos) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    struct stat st;
    const std::string device = WritableDevice(dir);
    // An empty name means that no device could be had here, and only this part of the test is left
    // out.
    if (!device.empty()) {
        Result r = Convert(dir, {input, device});
        EXPECT_EQ(r.exit, 0) << r.err;
        ASSERT_EQ(stat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // Standard output named as /dev/stdout names it, through a link to /proc/self/fd/1, into a
    // pipe. The link is our own, so that a converter that replaced it would harm nothing.
    ASSERT_EQ(symlink("/proc/self/fd/1", dir.File("stdout").c_str()), 0);
    // The converter's standard output is the pipe that popen reads. Replacing the link by a
    // regular file would leave the pipe empty, and the comparison with the point list would fail.
    FILE* pipe =
        popen(("'" KVARNEL_CONVERT "' '" + input + "' '" + dir.File("stdout") + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string piped;
    char chunk[256];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        piped.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(piped, kFadedWhiteToMagenta);

    // A fifo is written once its reader comes, as a shell's redirection waits.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
    // Started without waiting: the converter blocks on the fifo until a reader opens it, so
    // waiting for it first would hang both sides.
    pid_t pid = Start(dir, {input, dir.File("fifo")});
    // With O_NONBLOCK the reading end opens at once, even if the converter has not reached the
    // fifo yet or has already failed.
    int reader = open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string received;
    // Bounded, so that a converter that never writes fails the test instead of hanging it.
    struct pollfd ready = {reader, POLLIN, 0};
    // poll comes before each read because a read from a fifo that no writer has opened yet returns
    // 0, which the loop would take for the end of the list. After the writer closes, poll reports
    // the hangup and the read then returns the true end.
    while (poll(&ready, 1, 10000) > 0) {
        ssize_t got = read(reader, chunk, sizeof chunk);
        if (got <= 0)
            break;  // the writer is done
        received.append(chunk, got);
    }
    close(reader);
    EXPECT_EQ(received, kFadedWhiteToMagenta);
    Result r = Finish(dir, pid);
    EXPECT_EQ(r.exit, 0) << r.err;
    // A converter that wrote a temporary file and renamed it over the name would leave a regular
    // file here, even if its content were right.
    ASSERT_EQ(lstat(dir.File("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(dir.File("stdout").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Writes to /dev/full fail with "No space left on device". Passing the path as stdoutPath also
    // keeps Finish from reading it back. The failure has to reach the exit status even though the
    // output was opened without trouble.
    r = Convert(dir, {input, "-"}, "/dev/full");
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.err, "kvarnel-convert: -: No space left on device\n");
}

// A PNG file read back with libpng, as RGB triples.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8> rgb;
};

bool ReadPng(const std::string& path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format has to be set between the two libpng calls: it asks for plain RGB whatever the
    // file stores, and PNG_IMAGE_SIZE below depends on it. Comparing colours instead of palette
    // indices makes the order of a palette irrelevant.
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for rows packed without gaps, which is the layout the buffer
    // was sized for.
    return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

// The model as the converter reads it, and its thumbnail in colours.
Picture Expected(const std::string& input, int32 size, bool fade, ReaderOptions options = {}) {
    entry_ref ref(input.c_str());
    Model model;
    const LoadResult read = ReadModel(&ref, options, nullptr);
    // Not an ASSERT, because that can only be used in a function returning void. A failed read is
    // reported and the function goes on.
    EXPECT_EQ(read.status, B_OK);
    HandOver(read.model, model.Fields());
    FrameLook look = FirstFrameLook(model);
    // Replaces only the fade in the look of the first frame. Callers pass false for what --plain
    // switches off.
    look.fadeColors = fade;
    const ThumbnailPicture made = MakeThumbnail(model, size, look);
    Picture picture{made.width, made.height, {}};
    // The thumbnail is made of palette indices, so each becomes the three bytes of its colour, in
    // the layout ReadPng gives. Since MakeThumbnail draws the expected picture, a comparison with
    // it checks the options and the encoding; a mistake in the drawing itself would show in
    // ThumbnailBytesAreStable.
    for (uint8 index : made.pixels) {
        const rgb_color c = ColorMap::Default().ColorForIndex(index);
        picture.rgb.insert(picture.rgb.end(), {c.red, c.green, c.blue});
    }
    return picture;
}

TEST(Convert, ThumbnailIsThePictureOfTheModel) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    // size and fade repeat what the options ask for, as Expected cannot read the command line. The
    // option is tried in both spellings and down to a single pixel.
    struct Case {
        std::vector<std::string> options;
        int32 size;
        bool fade;
    } cases[] = {
        {{"--thumbnail", "64"}, 64, true},
        {{"--thumbnail=200"}, 200, true},
        {{"--plain", "--thumbnail", "32"}, 32, false},
        {{"--thumbnail", "1"}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.back());
        std::vector<std::string> args = c.options;
        args.push_back(input);
        args.push_back(dir.File("thumb.png"));
        const Result r = Convert(dir, args);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.err, "");
        Picture written;
        ASSERT_TRUE(ReadPng(dir.File("thumb.png"), &written));
        const Picture expected = Expected(input, c.size, c.fade);
        // SIZE is the length of the longer side, exactly; the other side may be shorter.
        EXPECT_EQ(std::max(written.width, written.height), c.size);
        EXPECT_EQ(written.width, expected.width);
        EXPECT_EQ(written.height, expected.height);
        EXPECT_TRUE(written.rgb == expected.rgb);
    }
    // Standard output gets the same file.
    const std::string piped = dir.File("piped.png");
    // Standard output goes straight to piped.png, so the capture stdout.txt keeps what an earlier
    // run left.
    const Result r = Convert(dir, {"--thumbnail", "200", input, "-"}, piped.c_str());
    EXPECT_EQ(r.exit, 0);
    Convert(dir, {"--thumbnail", "200", input, dir.File("thumb.png")});
    EXPECT_EQ(ReadAll(piped), ReadAll(dir.File("thumb.png")));
    EXPECT_EQ(dir.Listing(), "model.asc piped.png stderr.txt stdout.txt thumb.png ");
}

// A (2,3) torus knot as a tube of `around` vertices round each of `along` rings, written as
// a modeller writes it; without its face list when faces is false.
std::string KnotAsc(int along, int around, bool faces) {
    // A ring takes around numbers in a row, so vertex k of ring i is i * around + k. KnotAsc(60,
    // 8, ...) gives 480 vertices and 960 faces, both within the converter's limits. The heading
    // declares the faces even when their list is left out.
    const int vertices = along * around;
    std::string text =
        "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\nNamed object: \"Knot\"\n"
        "Tri-mesh, Vertices: " +
        std::to_string(vertices) + "     Faces: " + std::to_string(2 * vertices) +
        "\nVertex list:\n";
    char line[160];
    // The line runs twice round the z axis while it rises and falls three times. Its distance from
    // the axis goes from 1 to 3.
    const auto centre = [](double t, double* c) {
        c[0] = (2 + std::cos(3 * t)) * std::cos(2 * t);
        c[1] = (2 + std::cos(3 * t)) * std::sin(2 * t);
        c[2] = std::sin(3 * t);
    };
    for (int i = 0; i < along; i++) {
        const double t = 2 * M_PI * i / along;
        double c[3], d[3];
        centre(t, c);
        // A point a little further along the curve stands in for the derivative; only the
        // direction between the two is used.
        centre(t + 1e-3, d);
        // Round the line from this point of the knot to the next, in the plane of z and
        // the direction across it.
        const double dx = d[0] - c[0], dy = d[1] - c[1];
        // Never zero: the knot stays at least 1 away from the axis and keeps turning round it, so
        // the two points differ in x or y.
        const double across = std::hypot(dx, dy);
        for (int k = 0; k < around; k++) {
            const double a = 2 * M_PI * k / around;
            const double r = 0.35;
            // The offset goes along (-dy, dx), the horizontal direction across the line, by the
            // cosine and along z by the sine. The four decimals decide which text the converter
            // reads, so changing them, the radius or the order of the vertices can change the
            // stored fingerprints.
            std::snprintf(line, sizeof line, "Vertex %d:  X: %.4f     Y: %.4f     Z: %.4f\n",
                          i * around + k, c[0] - r * std::cos(a) * dy / across,
                          c[1] + r * std::cos(a) * dx / across, c[2] + r * std::sin(a));
            text += line;
        }
    }
    if (!faces)
        return text;
    text += "Face list:\n";
    int face = 0;
    for (int i = 0; i < along; i++) {
        for (int k = 0; k < around; k++) {
            // a and b are neighbours on ring i, c and d the vertices facing them on the next ring.
            // The remainders close the tube both ways: with 60 rings of 8, the last square (i =
            // 59, k = 7) has a = 479, b = 472, c = 487 - 480 = 7 and d = 0.
            const int a = i * around + k, b = i * around + (k + 1) % around;
            const int c = (a + around) % vertices, d = (b + around) % vertices;
            // The square is split along the edge from b to c, which both triangles share.
            for (auto [p, q, s] : {std::array{a, c, b}, std::array{b, c, d}}) {
                std::snprintf(line, sizeof line,
                              "Face %d:    A:%d B:%d C:%d AB:1 BC:1 CA:0\nSmoothing:  1\n", face++,
                              p, q, s);
                text += line;
            }
        }
    }
    return text;
}

// 64-bit FNV-1a: a file's bytes in a number short enough for a table.
uint64_t Fingerprint(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // The bytes are taken as unsigned char. Where char is signed, a byte from 0x80 up would be
    // extended with ones before the exclusive or and give another hash.
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// The thumbnail's file byte for byte, as a file manager stores it: the same picture drawn
// and encoded with the same settings. Any change to the drawing, the colours or the PNG
// encoding shows here.
TEST(Convert, ThumbnailBytesAreStable) {
    TempDir dir;
    const std::string wire = dir.Write("knot.asc", KnotAsc(60, 8, true));
    const std::string points = dir.Write("points.asc", KnotAsc(60, 8, false));
    // Two wire pictures, one of them plain, and one of points only with its own colours. The last
    // element of args is always the input, since the output is added in the loop.
    struct Case {
        std::vector<std::string> args;
        size_t size;
        uint64_t fingerprint;
    } cases[] = {
        {{"--thumbnail", "256", wire}, 7147, 0x5a60f4edb08eb421ull},
        {{"--thumbnail", "97", "--plain", wire}, 1396, 0x93cb74b7aa467b79ull},
        {{"--thumbnail", "64", "--start", "102030", "--end", "ffee00", points},
         1286,
         0x6e57adee52058b88ull},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // args[1] is the thumbnail's size, which together with the input's path tells the cases
        // apart.
        SCOPED_TRACE(args[1] + " " + args.back());
        args.push_back(dir.File("thumb.png"));
        const Result r = Convert(dir, args);
        ASSERT_EQ(r.exit, 0) << r.err;
        const std::string png = ReadAll(dir.File("thumb.png"));
        EXPECT_EQ(png.size(), c.size);
        // On a mismatch the new value is printed in hexadecimal, in the form the table uses.
        // Another deflate encoder or setting may store the same pixels in other bytes, so a
        // failure alone does not say that the picture changed.
        EXPECT_EQ(Fingerprint(png), c.fingerprint) << std::hex << Fingerprint(png);
    }
}

// What a file manager asks for: every mesh, centred. A scene too large to read whole
// shows its first mesh, centred, rather than no preview at all.
TEST(Convert, ThumbnailOfAWholeScene) {
    TempDir dir;
    const std::string scene =
        dir.Write("scene.asc",
                  "Named object: \"A\"\nTri-mesh, Vertices: 3     Faces: 1\nVertex list:\n"
                  "Vertex 0:  X: 0     Y: 0     Z: 0\nVertex 1:  X: 2     Y: 0     Z: 0\n"
                  "Vertex 2:  X: 0     Y: 2     Z: 0\nFace list:\nFace 0:    A:0 B:1 C:2\n\n"
                  "Named object: \"B\"\nTri-mesh, Vertices: 3     Faces: 1\nVertex list:\n"
                  "Vertex 0:  X: 40     Y: 30     Z: 5\nVertex 1:  X: 44     Y: 30     Z: 5\n"
                  "Vertex 2:  X: 40     Y: 36     Z: 9\nFace list:\nFace 0:    A:0 B:1 C:2\n");
    // The first mesh has 2000 vertices, with X from 100 to 149 and Y from 0 to 39. It lies well
    // off the origin, so a picture that was not centred would look different.
    std::string large =
        "Named object: \"Big\"\nTri-mesh, Vertices: 2000     Faces: 0\nVertex list:\n";
    for (int i = 0; i < 2000; i++) {
        large += "Vertex " + std::to_string(i) + ":  X: " + std::to_string(i % 50 + 100) +
                 "     Y: " + std::to_string(i / 50) + "     Z: 1\n";
    }
    // The second mesh is only announced, without any vertices. The declared total of 3500 already
    // passes the limit, while the first mesh alone stays within it.
    large += "Named object: \"More\"\nTri-mesh, Vertices: 1500     Faces: 0\nVertex list:\n";
    const std::string tooLarge = dir.Write("large.asc", large);
    const ReaderOptions whole{.allObjects = true, .center = true};
    const ReaderOptions firstCentred{.allObjects = false, .center = true};
    // drawn holds the reading options behind the expected picture. It differs from the command
    // line in the second case, where --all-objects is given but only the first mesh can be shown.
    struct Case {
        const char* name;
        std::string input;
        ReaderOptions drawn;
    } cases[] = {
        {"two meshes", scene, whole},
        {"too large to read whole", tooLarge, firstCentred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = dir.File("thumb.png");
        const Result r =
            Convert(dir, {"--thumbnail", "48", "--all-objects", "--center", c.input, png});
        EXPECT_EQ(r.exit, 0) << r.err;
        // Falling back to the first mesh is not an error and is not mentioned either.
        EXPECT_EQ(r.err, "");
        Picture written;
        ASSERT_TRUE(ReadPng(png, &written));
        const Picture expected = Expected(c.input, 48, true, c.drawn);
        EXPECT_EQ(written.width, expected.width);
        EXPECT_EQ(written.height, expected.height);
        EXPECT_TRUE(written.rgb == expected.rgb);
    }
    // The whole scene is another picture than its first mesh.
    EXPECT_FALSE(Expected(scene, 48, true, whole).rgb == Expected(scene, 48, true).rgb);
    // A point list is never cut down that way.
    EXPECT_EQ(Convert(dir, {"--all-objects", tooLarge, "-"}).exit, 1);
}

TEST(Convert, ThumbnailExitsAsAConversion) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);
    const std::string empty = dir.Write("empty.asc", "");
    // The output of the cases that fail before anything may be written; its bytes are checked
    // after every case.
    const std::string kept = dir.Write("kept.png", "old bytes");
    std::filesystem::create_directories(dir.File("folder"));
    const std::string usage = "usage: kvarnel-convert";
    // 0 and 4097 lie just outside the allowed sizes. For the refused inputs err ends after the
    // path, as their reasons are covered by RefusedInputsLeaveTheOutputAlone. The messages about
    // an output lack the "Couldn't write the point list" that a conversion puts before the reason.
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;  // how standard error starts
    } cases[] = {
        {{"--thumbnail", "0", input, kept},
         2,
         "kvarnel-convert: --thumbnail: SIZE must be a whole number from 1 to 4096: '0'\n"},
        {{"--thumbnail", "4097", input, kept},
         2,
         "kvarnel-convert: --thumbnail: SIZE must be a whole number from 1 to 4096: '4097'\n"},
        {{"--thumbnail", "12px", input, kept},
         2,
         "kvarnel-convert: --thumbnail: SIZE must be a whole number from 1 to 4096: '12px'\n"},
        {{"--thumbnail=-5", input, kept},
         2,
         "kvarnel-convert: --thumbnail: SIZE must be a whole number from 1 to 4096: '-5'\n"},
        {{"--thumbnail"}, 2, "kvarnel-convert: --thumbnail needs a SIZE\n"},
        {{"--thumbnail", "64", input}, 2, "kvarnel-convert: INPUT and OUTPUT are needed\n"},
        {{"--thumbnail", "64", empty, kept}, 1, "kvarnel-convert: " + empty + ": "},
        {{"--thumbnail", "64", dir.File("none.asc"), kept},
         1,
         "kvarnel-convert: " + dir.File("none.asc") + ": "},
        {{"--thumbnail", "64", input, dir.File("no/such/thumb.png")},
         3,
         "kvarnel-convert: " + dir.File("no/such/thumb.png") + ": No such file or directory\n"},
        {{"--thumbnail", "64", input, dir.File("folder")},
         3,
         "kvarnel-convert: " + dir.File("folder") + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Result r = Convert(dir, c.args);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        if (c.exit == 2) {
            // The usage text is expected where the command line itself is wrong; for those cases
            // err covers only the first line.
            EXPECT_NE(r.err.find(usage), std::string::npos);
        }
        EXPECT_EQ(r.out, "");
        // Nothing replaced, nothing left behind.
        EXPECT_EQ(ReadAll(kept), "old bytes");
        EXPECT_EQ(dir.Listing(), "empty.asc folder kept.png model.asc stderr.txt stdout.txt ");
    }
}

// A thumbnail is never written over its own model: by name, through a link, as another hard
// link, or as standard output appended to it. Exit 3 and the model byte for byte as it was.
TEST(Convert, TheThumbnailNeverReplacesItsInput) {
    struct Case {
        const char* what;
        void (*make)(const TempDir&);
        const char* output;  // in the folder; null for standard output appended to the model
    } cases[] = {
        {"its own input", [](const TempDir&) {}, "model.asc"},
        {"a link to its input",
         [](const TempDir& d) { symlink("model.asc", d.File("link.asc").c_str()); }, "link.asc"},
        {"a hard link to its input",
         [](const TempDir& d) { link(d.File("model.asc").c_str(), d.File("hard.asc").c_str()); },
         "hard.asc"},
        {"standard output appended to its input", [](const TempDir&) {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string input = dir.Write("model.asc", kModel);
        c.make(dir);
        Result r;
        // A named output goes through Convert. Appending to the model needs a shell's redirection,
        // so there the messages are read from a file of their own and r.err stays empty.
        if (c.output != nullptr) {
            r = Convert(dir, {"--thumbnail", "64", input, dir.File(c.output)});
            EXPECT_EQ(r.err, "kvarnel-convert: " + dir.File(c.output) + ": Is the input file\n");
        } else {
            const std::string command = "'" KVARNEL_CONVERT "' --thumbnail 64 '" + input +
                                        "' - >> '" + input + "' 2>'" + dir.File("err") + "'";
            const int status = std::system(command.c_str());
            // Decoded the same way as in Finish, so both branches share the check on the exit
            // below.
            r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            EXPECT_EQ(ReadAll(dir.File("err")), "kvarnel-convert: -: Is the input file\n");
        }
        EXPECT_EQ(r.exit, 3);
        // A hard link shares its content with the model, so this covers a write through the other
        // name too.
        EXPECT_EQ(ReadAll(input), kModel);
        struct stat st;
        if (c.output != nullptr && std::string(c.output) == "link.asc") {
            EXPECT_TRUE(lstat(dir.File("link.asc").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        }
    }
}

TEST(Convert, FolderWithoutWritePermission) {
    TempDir dir;
    // Readable by the unprivileged user; only the folder "locked" refuses new files.
    chmod(dir.Path().c_str(), 0755);
    const std::string input = dir.Write("model.asc", kModel);
    chmod(input.c_str(), 0644);
    mkdir(dir.File("locked").c_str(), 0555);
    const std::string output = dir.File("locked/out.tumblor");
    // The last argument gives up root's rights, as root could write into the folder whatever its
    // mode says.
    Result r = Convert(dir, {input, output}, nullptr, true);
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.err, "kvarnel-convert: " + output +
                         ": Couldn't write the point list: Permission denied\n");
    // No temporary file may remain either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("locked")));
}

// The right to write the output decides, as for a shell's redirection, never the folder's;
// tried as the user nobody when the test runs as root.
TEST(Convert, TheRightToWriteTheOutputDecides) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string input = dir.Write("model.asc", kModel);
    chmod(input.c_str(), 0644);
    const std::string folder = dir.File("out");
    const std::string output = folder + "/out.tumblor";
    // When run as root the files belong to root and the converter is nobody, so the last digit of
    // each mode counts; otherwise the user owns them and the first digit does. The modes repeat
    // their digits, so both ways lead to the same result.
    struct Case {
        const char* what;
        std::vector<std::string> options;
        mode_t folder;
        mode_t file;
        int exit;
        std::string err;
    } cases[] = {
        {"a point list over a file the user may not write",
         {},
         0777,
         0444,
         3,
         "kvarnel-convert: " + output + ": Couldn't write the point list: Permission denied\n"},
        {"a thumbnail over a file the user may not write",
         {"--thumbnail", "16"},
         0777,
         0444,
         3,
         "kvarnel-convert: " + output + ": Permission denied\n"},
        {"a point list into a file in a folder the user may not write", {}, 0555, 0666, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new folder and file, as neither the modes nor the content of the
        // case before may carry over.
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        dir.Write("out/out.tumblor", "old bytes");
        // The modes come last: once the folder is 0555, an ordinary user could no longer create
        // the file in it.
        ASSERT_EQ(chmod(output.c_str(), c.file), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
        struct stat before, after;
        ASSERT_EQ(stat(output.c_str(), &before), 0);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {input, output});
        const Result r = Convert(dir, args, nullptr, true);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadAll(output), c.exit == 0 ? kFadedWhiteToMagenta : "old bytes");
        ASSERT_EQ(stat(output.c_str(), &after), 0);
        // The file must be the same one in all three cases: untouched where it is refused, and
        // written in place in the folder that takes no new file, where a replacement could not be
        // created.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        // Gives the write permission back, without which an ordinary user could not empty the
        // folder for the next case.
        chmod(folder.c_str(), 0755);
    }
}

// An output is replaced as what it was: its mode, owner and attributes stay; a hard-linked
// one is written in place, so that its other name shows the point list too; and a path as
// long as the system takes is written.
TEST(Convert, AReplacedOutputStaysWhatItWas) {
    TempDir dir;
    const std::string input = dir.Write("model.asc", kModel);

    const std::string kept = dir.Write("kept.tumblor", "old bytes");
    if (geteuid() == 0) {
        // Only root may give a file away. Otherwise the owner stays the current user and the
        // comparison of owners below still holds.
        ASSERT_EQ(chown(kept.c_str(), 65534, 65534), 0);
    }
    // An unusual mode, open to others but closed to the group, which a newly created file would
    // hardly get from the umask. Keeping it therefore has to be done on purpose.
    ASSERT_EQ(chmod(kept.c_str(), 0604), 0);
    // Fails where the file system has no user attributes; the checks that need them are then left
    // out. The value is the 7 letters without a terminating zero, and getxattr below returns that
    // length.
    const bool xattrs = setxattr(kept.c_str(), "user.kvarnel.origin", "fixture", 7, 0) == 0;
    struct stat before, after;
    ASSERT_EQ(stat(kept.c_str(), &before), 0);
    Result r = Convert(dir, {input, kept});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(ReadAll(kept), kFadedWhiteToMagenta);
    ASSERT_EQ(stat(kept.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (xattrs) {
        char value[16] = {};
        EXPECT_EQ(getxattr(kept.c_str(), "user.kvarnel.origin", value, sizeof value), 7);
    }

    // Where libattr and libacl cannot be loaded, a file with attributes to keep is written in
    // place, which keeps all of it; one without is replaced as ever, needing neither.
    if (xattrs) {
        // Made before the libraries are broken. The plain colours differ from what kept already
        // holds, so it shows whether the second conversion really wrote the file.
        const std::string plainList = Convert(dir, {"--plain", input, "-"}).out;
        // Has to live until both conversions below are done, since each child takes the search
        // path from the environment at its start.
        const BrokenLibraries broken(dir, {"libattr.so.1", "libacl.so.1"});
        ASSERT_EQ(stat(kept.c_str(), &before), 0);
        const std::string plain = dir.Write("plain.tumblor", "old bytes");
        ASSERT_EQ(chmod(plain.c_str(), 0640), 0);
        struct stat plainBefore, plainAfter;
        ASSERT_EQ(stat(plain.c_str(), &plainBefore), 0);
        for (const std::string& output : {kept, plain}) {
            r = Convert(dir, {"--plain", input, output});
            EXPECT_EQ(r.exit, 0) << r.err;
        }
        ASSERT_EQ(stat(kept.c_str(), &after), 0);
        // The same inode means that kept was written in place, which is how its attribute survives
        // without the libraries.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        char value[16] = {};
        EXPECT_EQ(getxattr(kept.c_str(), "user.kvarnel.origin", value, sizeof value), 7);
        ASSERT_EQ(stat(plain.c_str(), &plainAfter), 0);
        // A new inode means that a new file was renamed over the old one. Both exist until the
        // rename, so the old number cannot have been given to the new file.
        EXPECT_NE(plainAfter.st_ino, plainBefore.st_ino);
        EXPECT_EQ(plainAfter.st_mode, plainBefore.st_mode);
        for (const std::string& output : {kept, plain})
            EXPECT_EQ(ReadAll(output), plainList);
        // Both would show in the exact listing at the end. The search path still names the folder
        // until broken is destroyed, but no program starts in between.
        std::filesystem::remove_all(dir.File("lib"));
        std::filesystem::remove(plain);
    }

    const std::string linked = dir.Write("linked.tumblor", "old bytes");
    ASSERT_EQ(link(linked.c_str(), dir.File("other.tumblor").c_str()), 0);
    // Renaming a new file over linked.tumblor would leave the old bytes under the other name, so
    // the check reads that one.
    r = Convert(dir, {input, linked});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(ReadAll(dir.File("other.tumblor")), kFadedWhiteToMagenta);

    // 4,090 bytes: nested folders of 200-byte names, and a last name that makes up the rest.
    std::string folder = dir.Path();
    // Each round adds 201 bytes and runs only if at least 50 remain for the last name. The loop
    // therefore ends with 3839 to 4039 bytes, which leaves a last name of 50 to 250 bytes, within
    // the usual limit of 255 for one name.
    while (folder.size() + 1 + 200 + 1 + 50 <= 4090) {
        folder += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    }
    // Linux takes paths of up to 4096 bytes with the terminating zero, so a temporary file cannot
    // simply be named by adding a longer suffix to this path.
    const std::string deep = folder + "/" + std::string(4090 - folder.size() - 1, 'n');
    ASSERT_EQ(deep.size(), 4090u);
    for (int round = 0; round < 2; round++) {  // new, then replaced
        r = Convert(dir, {input, deep});
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(ReadAll(deep), kFadedWhiteToMagenta);
    }
    // The deepest folder holds the output alone, without a temporary file from either round.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    EXPECT_EQ(dir.Listing(), std::string(200, 'd') +
                                 " kept.tumblor linked.tumblor model.asc other.tumblor stderr.txt "
                                 "stdout.txt ");
}

// However a conversion is ended, the old output is whole or the new one is, and nothing
// else is left in its folder. Only SIGKILL, which no program can answer, in the moment
// between linking the finished file in and renaming it over an old one, leaves a
// hidden copy: a complete one (and at any moment where the file system has no unnamed
// files).
TEST(Convert, InterruptedConversionLeavesNothingBehind) {
    // As many vertices as the converter accepts, so that reading and writing last long enough for
    // the signals to fall into different stages.
    TempDir dir;
    std::string model = "Tri-mesh, Vertices: 3000     Faces: 0\nVertex list:\n";
    for (int i = 0; i < 3000; i++)
        model += "Vertex " + std::to_string(i) + ":  X: " + std::to_string(i % 97) +
                 ".5     Y: -1.25     Z: " + std::to_string(i % 13) + ".0\n";
    const std::string input = dir.Write("model.asc", model);
    const std::string output = dir.File("out.tumblor");
    ASSERT_EQ(Convert(dir, {input, output}).exit, 0);
    // The reference for the 240 runs below: an output has to equal it entirely to count as the new
    // one.
    const std::string complete = ReadAll(output);
    ASSERT_EQ(complete.substr(0, 7), "#N3000\n");

    // The kills are spread over the time a whole conversion takes.
    const auto begin = std::chrono::steady_clock::now();
    // Timed on a second run, which replaces an existing output.
    ASSERT_EQ(Convert(dir, {input, output}).exit, 0);
    const auto whole = std::chrono::steady_clock::now() - begin;
    const int kills = 40;
    // Where the folder's file system can hold a file without a name, the new content gets one only
    // when it is finished, and the rules for leftovers below are stricter.
    const bool unnamed = MakesUnnamedFiles(dir.Path());
    for (bool replacing : {true, false}) {
        for (int sig : {SIGINT, SIGTERM, SIGKILL}) {
            for (int k = 0; k < kills; k++) {
                SCOPED_TRACE(testing::Message() << (replacing ? "replacing" : "new") << ", signal "
                                                << sig << ", kill " << k);
                if (replacing)
                    dir.Write("out.tumblor", "old");
                else
                    unlink(output.c_str());
                pid_t pid = Start(dir, {input, output});
                // The waits go from nothing up to 39/40 of the measured time, so some signals may
                // even come before the converter has replaced the forked copy.
                std::this_thread::sleep_for(whole * k / kills);
                // The child may have finished already. Its process number stays reserved until
                // waitpid reaps it, so the signal cannot reach another process.
                kill(pid, sig);
                int status = 0;
                ASSERT_EQ(waitpid(pid, &status, 0), pid);
                // Either the signal ended it or it was done first and succeeded. An exit with an
                // error would mean that the signal was turned into a failure.
                EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == sig) ||
                            (WIFEXITED(status) && WEXITSTATUS(status) == 0))
                    << status;
                const bool written = std::filesystem::exists(output);
                const std::string now = ReadAll(output);
                // When replacing, the file holds the old or the new content. When new, it is
                // complete or does not exist at all; an empty or partial file fails, and the size
                // printed helps to tell which it was.
                EXPECT_TRUE(now == complete || (replacing ? now == "old" : !written)) << now.size();
                for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
                    const std::string name = e.path().filename().string();
                    if (name == "model.asc" || name == "out.tumblor" || name == "stderr.txt" ||
                        name == "stdout.txt") {
                        continue;
                    }
                    // Where the file system has no unnamed files, SIGKILL can find the new
                    // content under its hidden name at any moment of the save.
                    EXPECT_TRUE(sig == SIGKILL && (replacing || !unnamed))
                        << "left behind: " << name;
                    if (unnamed) {
                        // The copy got its hidden name only after it was finished, so it cannot be
                        // partial.
                        EXPECT_EQ(ReadAll(e.path().string()), complete) << name;
                    }
                    // Removed so that the next run is judged by its own leftovers alone.
                    std::filesystem::remove(e.path());
                }
            }
        }
    }
}

// A grid of side x side vertices in the xy plane, two triangles a square, as OBJ text or as
// a 3D Studio ASCII mesh.
std::string GridObj(int side) {
    std::string text;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
    for (int y = 0; y + 1 < side; y++) {
        for (int x = 0; x + 1 < side; x++) {
            // OBJ counts vertices from 1. With side 3 the first square has a = 1, b = 2, c = 4 and
            // d = 5, which gives the faces 1 2 4 and 2 5 4.
            const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                    "\nf " + std::to_string(b) + " " + std::to_string(d) + " " + std::to_string(c) +
                    "\n";
        }
    }
    return text;
}

std::string GridAsc(int side) {
    // There are side - 1 squares each way and two triangles in each: side 60 gives 3600 vertices
    // and 2 * 59 * 59 = 6962 faces. The heading must match the lists below, or the model would be
    // taken as incomplete or damaged.
    const int faces = 2 * (side - 1) * (side - 1);
    std::string text = "Tri-mesh, Vertices: " + std::to_string(side * side) +
                       "     Faces: " + std::to_string(faces) + "\nVertex list:\n";
    for (int i = 0; i < side * side; i++) {
        text += "Vertex " + std::to_string(i) + ":  X: " + std::to_string(i % side) +
                "     Y: " + std::to_string(i / side) + "     Z: 0\n";
    }
    text += "Face list:\n";
    int face = 0;
    for (int y = 0; y + 1 < side; y++) {
        for (int x = 0; x + 1 < side; x++) {
            // The same triangles as in GridObj, but counted from 0: with side 3 the first square
            // has a = 0, b = 1, c = 3 and d = 4.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            for (auto [p, q, r] : {std::array{a, b, c}, std::array{b, d, c}}) {
                text += "Face " + std::to_string(face++) + ":    A:" + std::to_string(p) +
                        " B:" + std::to_string(q) + " C:" + std::to_string(r) + " AB:1 BC:1 CA:1\n";
            }
        }
    }
    return text;
}

int PointCount(const std::string& pointList) {
    // Reads the number in the heading and not the points that follow. Anything that is not a point
    // list gives -1, so a check for more than 0 refuses it together with an empty list.
    return pointList.starts_with("#N") ? std::atoi(pointList.c_str() + 2) : -1;
}

TEST(Convert, MeshFilesAreReadThroughTheImporterAndFitted) {
    TempDir dir;
    const std::string cube = dir.Write("cube.obj",
                                       "v -2 -2 -2\nv 2 -2 -2\nv 2 2 -2\nv -2 2 -2\n"
                                       "v -2 -2 2\nv 2 -2 2\nv 2 2 2\nv -2 2 2\n"
                                       "f 1 2 3 4\nf 5 6 7 8\n");
    // The corners lie at 2 on each axis and are scaled to 1. Eight vertices are within the limits,
    // so all of them have to come out.
    Result r = Convert(dir, {"--verbose", cube, "-"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("#N8\n#P-1.000000 -1.000000 -1.000000 ")) << r.out;
    EXPECT_EQ(r.err.find("fitted"), std::string::npos) << "a mesh within the limits is kept";

    const std::string grid = dir.Write("grid.obj", GridObj(80));
    // 80 x 80 vertices are more than the 3000 allowed. No --fit is given: an OBJ mesh is fitted
    // without it, unlike the ASC models in the next test.
    r = Convert(dir, {"--verbose", grid, "-"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_GT(PointCount(r.out), 0);
    EXPECT_LE(PointCount(r.out), 3000);
    // The counts of the original are fixed, but not those it was fitted to, which are left to the
    // simplifier; the limits above bound the points.
    EXPECT_NE(r.err.find("6,400 vertices and 12,482 faces fitted to "), std::string::npos) << r.err;
}

TEST(Convert, LargeAscIsRefusedUnlessFitted) {
    TempDir dir;
    // Over both limits at once, so fitting has to bring down the vertices as well as the faces.
    const std::string input = dir.Write("grid.asc", GridAsc(60));
    Result r = Convert(dir, {input, "-"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "kvarnel-convert: " + input +
                         ": This model has 3600 vertices and 6962 faces. Kvarnel holds at most "
                         "3000 vertices and 5000 faces.\n");
    r = Convert(dir, {"--fit", "--verbose", input, "-"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_GT(PointCount(r.out), 0);
    EXPECT_LE(PointCount(r.out), 3000);
    EXPECT_NE(r.err.find("3,600 vertices and 6,962 faces fitted to "), std::string::npos) << r.err;

    // Within the limits, --fit changes nothing.
    const std::string small = dir.Write("model.asc", kModel);
    EXPECT_EQ(Convert(dir, {"--fit", small, "-"}).out, kFadedWhiteToMagenta);

    // The fitting's library is opened only for a model that needs it: where it cannot be
    // loaded, such a model is refused with the loader's reason and a small one is written.
    Result smallOne;
    {
        // The block ends before the results are checked, so the search path is restored even if a
        // check fails. Both runs use --fit, and only the size of the model decides whether the
        // library is needed.
        const BrokenLibraries broken(dir, {KVARNEL_MESHOPTIMIZER_SONAME});
        r = Convert(dir, {"--fit", input, "-"});
        smallOne = Convert(dir, {"--fit", small, "-"});
    }
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "");
    // The comparison stops after the path of the unusable library, because the rest of the line is
    // the system loader's own wording.
    EXPECT_TRUE(r.err.starts_with("kvarnel-convert: " + input +
                                  ": the mesh is too large and it cannot be fitted without "
                                  "meshoptimizer (" +
                                  dir.File("lib/" KVARNEL_MESHOPTIMIZER_SONAME)))
        << r.err;
    EXPECT_EQ(smallOne.exit, 0) << smallOne.err;
    EXPECT_EQ(smallOne.out, kFadedWhiteToMagenta);
}

TEST(Convert, RefusedMeshFileSaysWhy) {
    TempDir dir;
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.Write("text.ply", "v 1 2 3\n"), "its content is not that of a PLY file"},
        {dir.Write("nan.off", "OFF\n3 1 0\n0 0 0\n1 nan 0\n0 1 0\n3 0 1 2\n"),
         "the OFF file has a vertex coordinate that is not a finite number on line 4"},
        {dir.Write("empty.stl", ""), "the file is empty"},
    };
    for (const auto& c : cases) {
        const Result r = Convert(dir, {c.path, dir.File("out.txt")});
        EXPECT_EQ(r.exit, 1) << c.path;
        EXPECT_EQ(r.err, "kvarnel-convert: " + c.path + ": " + c.reason + "\n");
        // All cases share this output name, so a file created by any of them would be noticed.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
    }
}

}  // namespace
