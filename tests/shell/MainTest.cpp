// Starting kvarnel where there is no display to show its window on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/app/Application.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shell_test::ReadBytes;
using shell_test::RunCommand;

// The last environment names a platform that needs an X display but gives none, so naming a
// platform alone must not be enough.
TEST(NoDisplay, KvarnelSaysSoInOneLineAndFails) {
    const std::string kvarnel = KVARNEL_PROGRAM;
    const std::string err = testing::TempDir() + "kvarnel-no-display.err";
    // The variables that would name a display, cleared or set empty.
    const char* const environments[] = {
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
        "env -u QT_QPA_PLATFORM DISPLAY= WAYLAND_DISPLAY=",
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb",
    };
    for (const char* environment : environments) {
        SCOPED_TRACE(environment);
        // The shell prints the exit status as the command's only standard output, while the
        // message goes to a file. Should kvarnel hang, timeout ends it after 20 seconds with
        // status 124, which fails the comparison with 1.
        const std::string status = RunCommand("timeout 20 " + std::string(environment) + " '" +
                                              kvarnel + "' 2>'" + err + "'; echo $?");
        EXPECT_EQ(status, "1\n");
        EXPECT_EQ(ReadBytes(err),
                  "kvarnel: no display to show the window on (kvarnel-convert converts without "
                  "one)\n");
    }
}

TEST(NoDisplay, WhatCountsAsADisplay) {
    const struct {
        const char* display;  // null: unset
        const char* wayland;
        const char* platform;
        bool available;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},    {"", "", "", false},
        {":0", nullptr, nullptr, true},        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "xcb", false},      {nullptr, nullptr, "wayland-egl", false},
        {nullptr, nullptr, "offscreen", true},
    };
    // The values are copied into strings because setenv and unsetenv may invalidate what getenv
    // returned.
    const std::string saved[3] = {getenv("DISPLAY") ? getenv("DISPLAY") : "",
                                  getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "",
                                  getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : ""};
    // An unset variable and an empty one are both saved as "", so this array keeps them apart for
    // the restore.
    const bool had[3] = {getenv("DISPLAY") != nullptr, getenv("WAYLAND_DISPLAY") != nullptr,
                         getenv("QT_QPA_PLATFORM") != nullptr};
    const char* const names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (const auto& c : cases) {
        // Null removes the variable and "" sets it empty; the first two cases expect the same
        // answer for both.
        const char* values[3] = {c.display, c.wayland, c.platform};
        for (int i = 0; i < 3; i++) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(DisplayAvailable(), c.available)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platform ? c.platform : "-");
    }
    // The environment belongs to the whole process, so later tests would inherit the last case.
    // The checks above are EXPECT, not ASSERT, so that a failure still reaches this restore.
    for (int i = 0; i < 3; i++) {
        if (had[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

}  // namespace
