/*
 * Checks point-list output byte for byte, both as a string from FormatPointList and as a file
 * saved by WritePointList. The formatting tests go through Format, which wraps a vertex vector in
 * a Model, captures the log and returns status, content and log together. Expected text is either
 * a worked literal or is rebuilt with printf and the same float arithmetic. The later tests save
 * into a fresh temporary directory and look at what is left there: links, devices and the old
 * content after a failed write.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "geometry/Writer.h"

namespace {

// White to magenta changes green alone, so a fade over n vertices has a step of -1/n in the middle
// number of the log line and 0 in the other two.
const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kMagenta = make_color(255, 0, 255);

// Sets the coordinates and leaves the last two fields zero; the expected texts here hold only
// coordinates and colours.
Vertex V(float x, float y, float z) {
    return Vertex{x, y, z, 0, 0};
}

struct Formatted {
    status_t status;
    std::string content;
    std::string log;
};

// The first count records of table, as the view hands them over.
Model Table(const std::vector<Vertex>& table, int32 count) {
    // The Model points into the vector's own storage, so it is good only while the vector lives
    // and is not resized. The const_cast is needed because the Model takes a non-const pointer.
    // Nothing compares count with the vector's size, which lets tests pass zero, negative and too
    // large counts.
    return {count, 0, const_cast<Vertex*>(table.data()), nullptr, false};
}

Model Table(const std::vector<Vertex>& table) {
    return Table(table, static_cast<int32>(table.size()));
}

// A count of -1000 stands for "the whole table", so that other negative counts, such as the -3 in
// EdgeCases, reach the writer unchanged. The log is read before LogCapture goes out of scope and
// frees its buffer.
Formatted Format(const std::vector<Vertex>& table, bool fade, rgb_color start, rgb_color end,
                 int32 count = -1000) {
    LogCapture log;
    Formatted f;
    if (count == -1000)
        count = static_cast<int32>(table.size());
    f.status = FormatPointList(Table(table, count), {fade, start, end}, &f.content, log.File());
    f.log = log.Text();
    return f;
}

// The log line holds the colour step per channel, (end - start) / 255 / count, and appears whether
// or not the fade is on. In the three-vertex case green goes from 128 to 0, so the step is
// -0.501961 / 3 = -0.167320 and the lines read 0.501961, 0.334641, 0.167320. The end colour itself
// is not reached. Without a fade, each vertex gets the end colour.
TEST(Writer, WorkedExamples) {
    const std::vector<Vertex> two = {V(-1, 0.5f, 0), V(1, -0.25f, 0.125f)};
    const std::vector<Vertex> three = {V(0, 0, 1), V(0.5f, 0.5f, -0.5f), V(-1, 1, 0.25f)};
    struct Case {
        const char* name;
        // A reference, so the vectors above must outlive the cases.
        const std::vector<Vertex>& table;
        bool fade;
        rgb_color start, end;
        const char* log;
        const char* content;
    } cases[] = {
        {"two, fading", two, true, kWhite, kMagenta, "0.000000   -0.500000   0.000000\n",
         "#N2\n"
         "#P-1.000000 0.500000 0.000000 1.000000 1.000000 1.000000\n"
         "#P1.000000 -0.250000 0.125000 1.000000 0.500000 1.000000\n"},
        {"two, plain", two, false, kWhite, kMagenta, "0.000000   -0.500000   0.000000\n",
         "#N2\n"
         "#P-1.000000 0.500000 0.000000 1.000000 0.000000 1.000000\n"
         "#P1.000000 -0.250000 0.125000 1.000000 0.000000 1.000000\n"},
        {"three, fading", three, true, make_color(0, 128, 255), make_color(255, 0, 0),
         "0.333333   -0.167320   -0.333333\n",
         "#N3\n"
         "#P0.000000 0.000000 1.000000 0.000000 0.501961 1.000000\n"
         "#P0.500000 0.500000 -0.500000 0.333333 0.334641 0.666667\n"
         "#P-1.000000 1.000000 0.250000 0.666667 0.167320 0.333333\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Formatted f = Format(c.table, c.fade, c.start, c.end);
        EXPECT_EQ(f.status, B_OK);
        EXPECT_EQ(f.log, c.log);
        EXPECT_EQ(f.content, c.content);

        // The saved file holds exactly the same bytes.
        LogCapture log;
        // Each case saves to the same name, so from the second case on the save replaces an
        // existing file.
        EXPECT_EQ(WritePointList(dir.File("out.tumblor"), Table(c.table), {c.fade, c.start, c.end},
                                 log.File()),
                  B_OK);
        EXPECT_EQ(log.Text(), c.log);
        EXPECT_EQ(ReadAll(dir.File("out.tumblor")), c.content);
    }
}

// With a count of zero or less the step is logged as zeros, although white to magenta would
// otherwise give a nonzero green, and the header still shows the count as given. A single fading
// vertex gets the start colour, a single plain one the end colour.
TEST(Writer, EdgeCases) {
    // Channels whose fractions show the precision used: 80 / 255 is 0.31372549, printed as
    // 0.313725 in double precision, while the nearest float lies just above 0.3137255 and prints
    // as 0.313726. The fading case expects the float form, the plain case the double one.
    const rgb_color grey80 = make_color(80, 131, 182);
    struct Case {
        const char* name;
        std::vector<Vertex> table;
        int32 count;
        bool fade;
        rgb_color start, end;
        const char* log;
        const char* content;
    } cases[] = {
        {"no vertex", {}, 0, true, kWhite, kMagenta, "0.000000   0.000000   0.000000\n", "#N0\n"},
        {"negative count",
         {},
         -3,
         true,
         kWhite,
         kMagenta,
         "0.000000   0.000000   0.000000\n",
         "#N-3\n"},
        {"single vertex fading",
         {V(0.5f, -0.5f, 1)},
         1,
         true,
         make_color(0, 0, 0),
         kWhite,
         "1.000000   1.000000   1.000000\n",
         "#N1\n#P0.500000 -0.500000 1.000000 0.000000 0.000000 0.000000\n"},
        {"single vertex plain",
         {V(0.5f, -0.5f, 1)},
         1,
         false,
         make_color(0, 0, 0),
         kWhite,
         "1.000000   1.000000   1.000000\n",
         "#N1\n#P0.500000 -0.500000 1.000000 1.000000 1.000000 1.000000\n"},
        {"equal colours",
         {V(0, 0, 0), V(1, 1, 1)},
         2,
         true,
         grey80,
         grey80,
         "0.000000   0.000000   0.000000\n",
         "#N2\n#P0.000000 0.000000 0.000000 0.313726 0.513726 0.713726\n"
         "#P1.000000 1.000000 1.000000 0.313726 0.513726 0.713726\n"},
        {"plain colour in double precision",
         {V(0, 0, 0)},
         1,
         false,
         kWhite,
         grey80,
         "-0.686275   -0.486275   -0.286275\n",
         "#N1\n#P0.000000 0.000000 0.000000 0.313725 0.513725 0.713725\n"},
        {"last vertex one step short",
         {V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0)},
         4,
         true,
         make_color(0, 255, 0),
         make_color(255, 0, 0),
         "0.250000   -0.250000   0.000000\n",
         "#N4\n#P0.000000 0.000000 0.000000 0.000000 1.000000 0.000000\n"
         "#P0.000000 0.000000 0.000000 0.250000 0.750000 0.000000\n"
         "#P0.000000 0.000000 0.000000 0.500000 0.500000 0.000000\n"
         "#P0.000000 0.000000 0.000000 0.750000 0.250000 0.000000\n"},
        {"negative zero",
         {V(-0.0f, 0.0f, -0.0f)},
         1,
         false,
         kWhite,
         make_color(0, 0, 255),
         "-1.000000   -1.000000   0.000000\n",
         "#N1\n#P-0.000000 0.000000 -0.000000 0.000000 0.000000 1.000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Formatted f = Format(c.table, c.fade, c.start, c.end, c.count);
        EXPECT_EQ(f.status, B_OK);
        EXPECT_EQ(f.log, c.log);
        EXPECT_EQ(f.content, c.content);
    }
}

TEST(Writer, LargestModelAndCountsBeyondIt) {
    // One record more than the limit, so that the count of MAX_VERTICES + 1 below is refused for
    // its size and not because the table is too short.
    std::vector<Vertex> table(MAX_VERTICES + 1, V(0.25f, -0.5f, 1));
    Formatted f = Format(table, true, kWhite, kMagenta, MAX_VERTICES);
    ASSERT_EQ(f.status, B_OK);
    // One line for the header and one for each vertex.
    EXPECT_EQ(std::count(f.content.begin(), f.content.end(), '\n'), MAX_VERTICES + 1);
    EXPECT_EQ(f.content.substr(0, 7), "#N3000\n");
    // One step (0.000333) short of magenta's green of 0, as 2999 single-precision sums give it.
    EXPECT_EQ(f.content.substr(f.content.rfind("#P")),
              "#P0.250000 -0.500000 1.000000 1.000000 0.000364 1.000000\n");

    EXPECT_EQ(Format(table, true, kWhite, kMagenta, MAX_VERTICES + 1).status, B_BAD_VALUE);
    std::string out;
    // A positive count with a null vertex pointer is refused, unlike the empty table in EdgeCases,
    // which has a count of 0 and succeeds.
    EXPECT_EQ(
        FormatPointList({2, 0, nullptr, nullptr, false}, {true, kWhite, kMagenta}, &out, nullptr),
        B_BAD_VALUE);
}

// Values the reader never produces still format in full, within the line.
TEST(Writer, ExtremeValuesFormatInFull) {
    const std::vector<Vertex> table = {V(FLT_MAX, -FLT_MAX, NAN), V(INFINITY, -FLT_MIN, 1e30f)};
    Formatted f = Format(table, false, kWhite, kWhite);
    ASSERT_EQ(f.status, B_OK);
    std::string expected = "#N2\n";
    char line[1024];
    for (const Vertex& v : table) {
        snprintf(line, sizeof line, "#P%f %f %f 1.000000 1.000000 1.000000\n", v.x, v.y, v.z);
        expected += line;
    }
    EXPECT_EQ(f.content, expected);
    // The header "#N2\n" takes offsets 0 to 3, so the search from 4 finds the end of the first
    // vertex line and the difference is that line's length. FLT_MAX prints as 46 characters and
    // its negative as 47, which brings the line to 127.
    EXPECT_GT(expected.find('\n', 4) - 4, 120u);  // far beyond the 62 of a scaled model
}

// Every number of a vertex line as printf's "%f" writes it in the C locale: negative zero,
// ties of half a millionth (to even), values just below a carry, the largest and smallest
// floats, infinities and NaNs among the coordinates; a plain colour's fractions in double
// precision and a fade's single-precision sums.
TEST(Writer, NumbersAsPrintf) {
    const float edges[] = {
        0.0f,        -0.0f,       1.0f,      -1.0f,         0.5f,    0.125f,   -0.25f,
        1.0f / 3,    2.0f / 3,    5e-7f,     1.5e-6f,       2.5e-6f,
        0.0078125f,  // exactly 7812.5 millionths: a tie
        0.0234375f,  -0.0390625f, 1e-7f,     -1e-7f,        4e-7f,   6e-7f,    0.9999995f,
        0.99999949f, 999999.94f,  1e14f,     -123456789.5f, FLT_MAX, -FLT_MAX, FLT_MIN,
        -FLT_MIN,    INFINITY,    -INFINITY, NAN,           -NAN,
    };
    // A fixed seed, so a failure comes back on the next run with the same library.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> power(-30, 40);
    std::vector<Vertex> table;
    for (float v : edges)
        table.push_back(V(v, -v, v / 3));
    // The index decides the kind of value: one vertex in three is scaled by a power of two from
    // -30 to 40, which gives numbers from those printing as zero up to about 1e12.
    while (table.size() < MAX_VERTICES) {
        float c[3];
        for (float& v : c) {
            v = unit(random);
            if (table.size() % 3 == 1)
                v = std::ldexp(v, power(random));
            if (table.size() % 7 == 0)
                v = static_cast<float>(std::ldexp(std::floor(v * 1e6f) + 0.5, -7));  // near ties
        }
        table.push_back(V(c[0], c[1], c[2]));
    }
    char line[1024];
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "fading" : "plain");
        // From black to white in 255 steps, one for each channel value.
        const int32 count = fade ? 255 : MAX_VERTICES;
        // Black to white keeps the three channels equal, so one running sum serves for all of them
        // in the fade. The plain end colour has three different channels, so a swapped pair would
        // show.
        const rgb_color start = make_color(0, 0, 0);
        const rgb_color end = make_color(255, 80, 131);
        Formatted f = Format(table, fade, start, fade ? make_color(255, 255, 255) : end, count);
        ASSERT_EQ(f.status, B_OK);
        std::string expected = "#N" + std::to_string(count) + "\n";
        float current = 0.0f;
        const float step = static_cast<float>((255 / 255.0) / count);
        for (int32 i = 0; i < count; i++) {
            const Vertex& v = table[i];
            if (fade) {
                snprintf(line, sizeof line, "#P%f %f %f %f %f %f\n", v.x, v.y, v.z, current,
                         current, current);
            } else {
                snprintf(line, sizeof line, "#P%f %f %f %f %f %f\n", v.x, v.y, v.z, end.red / 255.0,
                         end.green / 255.0, end.blue / 255.0);
            }
            expected += line;
            // Added after the line is printed, so the first vertex has the start colour. The sum
            // must be built up in float, step by step: i * step rounds differently and could
            // differ in the last printed digit.
            current += step;
        }
        EXPECT_EQ(f.content, expected);
    }
}

// The link's target is relative and so resolves against the link's own directory. lstat looks at
// the link itself, where stat would follow it, and the listing shows that the save left no extra
// file behind.
TEST(Writer, SaveThroughALinkKeepsTheLink) {
    TempDir dir;
    std::string real = dir.Write("real.tumblor", "old");
    ASSERT_EQ(symlink("real.tumblor", dir.File("link.tumblor").c_str()), 0);
    const std::vector<Vertex> table = {V(0, 0, 0)};
    ASSERT_EQ(
        WritePointList(dir.File("link.tumblor"), Table(table), {false, kWhite, kWhite}, nullptr),
        B_OK);
    struct stat st;
    ASSERT_EQ(lstat(dir.File("link.tumblor").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(real).substr(0, 4), "#N1\n");
    EXPECT_EQ(dir.Listing(), "link.tumblor real.tumblor ");
}

// A link that leads nowhere gets its file; a device is written where it is and stays one.
TEST(Writer, DanglingLinksAndDevices) {
    TempDir dir;
    ASSERT_EQ(symlink("made.tumblor", dir.File("link.tumblor").c_str()), 0);
    const std::vector<Vertex> table = {V(0, 0, 0)};
    const std::string expected = "#N1\n#P0.000000 0.000000 0.000000 1.000000 0.000000 1.000000\n";
    // Starts as an error, so that B_OK afterwards proves the call set it on success.
    status_t reason = B_ERROR;
    ASSERT_EQ(WritePointList(dir.File("link.tumblor"), Table(table), {false, kWhite, kMagenta},
                             nullptr, &reason),
              B_OK);
    EXPECT_EQ(reason, B_OK);
    struct stat st;
    ASSERT_EQ(lstat(dir.File("link.tumblor").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(dir.File("made.tumblor")), expected);

    const std::string device = WritableDevice(dir);
    // The skip leaves the test here, after the link checks have already run.
    if (device.empty())
        GTEST_SKIP() << "no character device that is safe to write";
    ASSERT_EQ(WritePointList(device, Table(table), {false, kWhite, kMagenta}, nullptr), B_OK);
    ASSERT_EQ(stat(device.c_str(), &st), 0);
    // A save that put a new file in the device's place would leave a regular file at this path.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(Writer, FailedWriteIsAnErrorAndLeavesTheOldFile) {
    TempDir dir;
    std::string target = dir.Write("old.tumblor", "old content");
    // Each vertex line is 56 bytes, so the content is 6 + 100 * 56 = 5606 bytes, well past the
    // limit of 1000 set below.
    std::vector<Vertex> table(100, V(0.5f, 0.5f, 0.5f));

    // A file size limit makes the write fail part way, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore = {}, previous = {};
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit fails with
    // an error that the writer can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit limit = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again.
    limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    LogCapture log;
    status_t status = WritePointList(target, Table(table), {true, kWhite, kMagenta}, log.File());
    // Limit and signal action belong to the whole process, so both are put back before the checks,
    // which may themselves write output. The limit goes first, so that no write meets it with the
    // default action in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_NE(status, B_OK);
    EXPECT_NE(log.Text().find("Couldn't write " + target + ": "), std::string::npos) << log.Text();
    EXPECT_EQ(ReadAll(target), "old content");
    // No partly written file stays beside the old one.
    EXPECT_EQ(dir.Listing(), "old.tumblor ");
}

}  // namespace
