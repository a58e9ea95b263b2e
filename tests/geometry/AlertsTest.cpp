#include "geometry/Alerts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/support/StatusText.h"

namespace {

TEST(Alerts, NamesStayOnOneLine) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"plain", "knot.asc", "knot.asc"},
        {"spaces and quotes alone", "my \"best\" knot.asc", "my \"best\" knot.asc"},
        {"UTF-8", "kn\xc3\xb6t \xe2\x80\x94 \xf0\x9f\x99\x82.asc",
         "kn\xc3\xb6t \xe2\x80\x94 \xf0\x9f\x99\x82.asc"},
        {"newline", "a\nb.asc", "\"a\\nb.asc\""},
        {"tab, return and escape", "a\tb\rc\x1b[0m", "\"a\\tb\\rc\\x1B[0m\""},
        {"quote and backslash once quoted", "a\n\"b\\", "\"a\\n\\\"b\\\\\""},
        {"delete", "a\x7f", "\"a\\x7F\""},
        {"not UTF-8", "caf\xe9.asc", "\"caf\\xE9.asc\""},
        {"cut sequence", "a\xe2\x80", "\"a\\xE2\\x80\""},
        {"overlong", "\xc0\xaf", "\"\\xC0\\xAF\""},
        {"surrogate", "\xed\xa0\x80", "\"\\xED\\xA0\\x80\""},
        {"C1 control", "a\xc2\x9b", "\"a\\xC2\\x9B\""},
        {"empty", "", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuotedName(c.name), c.shown);
        EXPECT_EQ(QuotedName(c.name).find('\n'), std::string::npos);
    }
}

// Every load alert keeps its words and names the file; only B_NO_INIT adds the reason.
TEST(Alerts, LoadAlertsNameTheFile) {
    LoadCounts counts{4200, 8000, 600000};
    for (status_t status :
         {NO_WIREFRAME_DATA, EMPTY_FILE, B_ERROR, MALFORMED_FILE, MODEL_TOO_LARGE}) {
        SCOPED_TRACE(status);
        const AlertText plain = LoadAlert(status, counts);
        const AlertText named = LoadAlert(status, counts, "knot\n.asc");
        EXPECT_EQ(named.title, plain.title);
        std::string lead = plain.text;
        if (lead.back() != '\n')
            lead += '\n';
        EXPECT_EQ(named.text, lead + "\"knot\\n.asc\"");
    }
    EXPECT_EQ(LoadAlert(B_OK, counts, "knot.asc").title, "");

    struct Case {
        status_t reason;
        const char* line;     // the alert's last line
        const char* problem;  // what the command line says
    } cases[] = {
        {B_PERMISSION_DENIED, "knot.asc: Permission denied", "Permission denied"},
        {B_ENTRY_NOT_FOUND, "knot.asc: No such file or directory", "No such file or directory"},
        {B_READ_ONLY_DEVICE, "knot.asc: Read-only file system", "Read-only file system"},
        {B_IS_A_DIRECTORY, "knot.asc: Is a directory", "Is a directory"},
        {B_NAME_TOO_LONG, "knot.asc: File name too long", "File name too long"},
        {B_OK, "knot.asc", "Couldn't initialize file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        counts.reason = c.reason;
        const AlertText alert = LoadAlert(B_NO_INIT, counts, "knot.asc");
        EXPECT_EQ(alert.title, "Unable to initialize");
        EXPECT_EQ(alert.text, std::string("Couldn't initialize file.\n") + c.line);
        EXPECT_EQ(LoadProblem(B_NO_INIT, counts), c.problem);
    }
}

TEST(Alerts, SaveAlertsGiveTheNameAndTheReason) {
    struct Case {
        status_t status;
        status_t reason;
        const char* name;
        const char* text;
        const char* problem;
    } cases[] = {
        {B_NO_INIT, B_PERMISSION_DENIED, "out.tumblor",
         "Couldn't write the point list:\nout.tumblor: Permission denied",
         "Couldn't write the point list: Permission denied"},
        {B_NO_INIT, B_READ_ONLY_DEVICE, "out.tumblor",
         "Couldn't write the point list:\nout.tumblor: Read-only file system",
         "Couldn't write the point list: Read-only file system"},
        {B_NO_INIT, B_IS_A_DIRECTORY, "new/",
         "Couldn't write the point list:\nnew/: Is a directory",
         "Couldn't write the point list: Is a directory"},
        {B_DEVICE_FULL, B_DEVICE_FULL, "a\tb",
         "Couldn't write the point list:\n\"a\\tb\": No space left on device",
         "Couldn't write the point list: No space left on device"},
        {B_NO_INIT, B_OK, "out.tumblor",
         "Couldn't write the point list:\nout.tumblor: The file couldn't be created.",
         "Couldn't write the point list: The file couldn't be created."},
        {B_BAD_VALUE, B_BAD_VALUE, "", "Couldn't write the point list:\nNo file name was given.",
         "Couldn't write the point list: No file name was given."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AlertText alert = SaveAlert(c.status, c.reason, c.name);
        EXPECT_EQ(alert.title, "Unable to save");
        EXPECT_EQ(alert.text, c.text);
        EXPECT_EQ(SaveProblem(c.status, c.reason), c.problem);
    }
    EXPECT_EQ(SaveAlert(B_OK, B_OK, "out.tumblor").title, "");
}

}  // namespace
