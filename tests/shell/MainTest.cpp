// Starting kvarnel where there is no display to show its window on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/app/Application.h"
#include "platform/testing/Environment.h"
#include "tests/shell/ShellFixture.h"

namespace {

using kvarnel_testing::CompositorSocket;
using kvarnel_testing::ScopedEnvironment;
using shell_test::ReadBytes;
using shell_test::RunCommand;

// Checks how kvarnel behaves when its display is missing or does not answer, both by running the
// program and by calling DisplayUnreachable and DisplayAvailable directly. The program runs go
// through a shell: env shapes the variables, standard error goes to a file, and echo hands the
// exit status back as the command's output. Such a run must end with status 1 and one line of
// explanation. The direct calls set the same variables inside the test process instead, a fresh
// set for each case. FreeDisplayNumber supplies an X display name that is well formed but has
// nothing behind it.
TEST(NoDisplay, KvarnelSaysSoInOneLineAndFails) {
    const std::string kvarnel = KVARNEL_PROGRAM;
    // The process id in the name keeps test programs running at the same time from writing to one
    // file.
    const std::string err =
        testing::TempDir() + "kvarnel-no-display-" + std::to_string(getpid()) + ".err";
    // The variables that would name a display, cleared or set empty.
    const char* const environments[] = {
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
        "env -u QT_QPA_PLATFORM DISPLAY= WAYLAND_DISPLAY=",
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb",
    };
    for (const char* environment : environments) {
        SCOPED_TRACE(environment);
        // If kvarnel started after all, timeout would end it after 20 seconds and return 124, so
        // the status check fails and the test does not hang. Standard output is not redirected, so
        // the comparison with "1\n" also shows that kvarnel printed nothing there.
        const std::string status = RunCommand("timeout 20 " + std::string(environment) + " '" +
                                              kvarnel + "' 2>'" + err + "'; echo $?");
        EXPECT_EQ(status, "1\n");
        EXPECT_EQ(ReadBytes(err),
                  "kvarnel: no display to show the window on (kvarnel-convert converts without "
                  "one)\n");
    }
}

// An X display number with no server behind it here.
int FreeDisplayNumber() {
    // A number is taken when both its socket and its lock file are absent. If display 29 has just
    // a lock file left, it is passed over and 30 is tried.
    for (int n = 29;; n++) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0)
            return n;
    }
}

TEST(UnreachableDisplay, KvarnelNamesItAndTheReasonInOneLineAndFails) {
    const std::string kvarnel = KVARNEL_PROGRAM;
    const std::string err =
        testing::TempDir() + "kvarnel-unreachable-" + std::to_string(getpid()) + ".err";
    // This directory exists but holds no socket called kvarnel-none, which is why the expected
    // reason is "No such file or directory".
    const std::string runtime = testing::TempDir();
    const std::string x = ":" + std::to_string(FreeDisplayNumber());
    const std::string noX = "env -u DISPLAY ";
    const std::string noWayland = "env -u WAYLAND_DISPLAY ";
    const std::string inRuntime = "XDG_RUNTIME_DIR='" + runtime + "' ";
    // Each case pairs the start of an env command with what kvarnel must write to standard error.
    // The variable for the other display system is removed, except in the last case, where both
    // are named on purpose.
    const struct {
        std::string environment;
        std::string line;  // without the reason when it ends in ": "
    } cases[] = {
        {noWayland + "-u QT_QPA_PLATFORM DISPLAY=" + x, "kvarnel: cannot open display " + x + ": "},
        {noWayland + "QT_QPA_PLATFORM=xcb DISPLAY=" + x,
         "kvarnel: cannot open display " + x + ": "},
        {noWayland + "-u QT_QPA_PLATFORM DISPLAY=not-a-display",
         "kvarnel: cannot open display not-a-display: not a display name\n"},
        {noX + "-u QT_QPA_PLATFORM " + inRuntime + "WAYLAND_DISPLAY=kvarnel-none",
         "kvarnel: cannot open Wayland display kvarnel-none: No such file or directory\n"},
        {noX + "QT_QPA_PLATFORM=wayland " + inRuntime + "WAYLAND_DISPLAY=kvarnel-none",
         "kvarnel: cannot open Wayland display kvarnel-none: No such file or directory\n"},
        {noX + "-u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kvarnel-none",
         "kvarnel: cannot open Wayland display kvarnel-none: XDG_RUNTIME_DIR is not set\n"},
        // Both named, neither there: the one Qt would try first.
        {"env -u QT_QPA_PLATFORM " + inRuntime + "WAYLAND_DISPLAY=kvarnel-none DISPLAY=" + x,
         "kvarnel: cannot open Wayland display kvarnel-none: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const std::string status = RunCommand("timeout 20 " + c.environment + " '" + kvarnel +
                                              "' 2>'" + err + "'; echo $?");
        EXPECT_EQ(status, "1\n");
        const std::string said = ReadBytes(err);
        // A line ending in a space leaves the reason open. The output must then begin with that
        // line, go on for at least one character before the newline, and have its first newline at
        // the very end, which makes it a single line.
        if (c.line.back() == ' ') {
            EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
            EXPECT_GT(said.size(), c.line.size() + 1) << "no reason: " << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        } else {
            EXPECT_EQ(said, c.line);
        }
    }
}

TEST(UnreachableDisplay, AnyPlatformThatAnswersWillDo) {
    // A compositor's socket that takes connections.
    const std::string runtime = testing::TempDir();
    const std::string name = "kvarnel-test-wayland-" + std::to_string(getpid());
    // The socket has to stay open while the cases run, so the object lives until the end of the
    // test.
    const CompositorSocket compositor(runtime, name);
    ASSERT_TRUE(compositor.Listening());
    const std::string x = ":" + std::to_string(FreeDisplayNumber());
    // DISPLAY names a dead X server throughout, so the platform list and the Wayland name decide.
    // "xcb" alone fails although the compositor answers, "xcb;wayland" passes through its second
    // entry, and "wayland;offscreen" passes without any compositor because offscreen needs no
    // display.
    const struct {
        const char* platform;
        const char* wayland;
        bool reachable;
    } cases[] = {
        {"wayland", name.c_str(), true},     {nullptr, name.c_str(), true},
        {"wayland", "kvarnel-none", false},  {"wayland;offscreen", "kvarnel-none", true},
        {"offscreen", "kvarnel-none", true}, {"xcb;wayland", name.c_str(), true},
        {"xcb", name.c_str(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.platform ? c.platform : "-") << " " << c.wayland);
        const ScopedEnvironment environment{{"QT_QPA_PLATFORM", c.platform},
                                            {"WAYLAND_DISPLAY", c.wayland},
                                            {"XDG_RUNTIME_DIR", runtime.c_str()},
                                            {"DISPLAY", x.c_str()}};
        // An empty result means that some platform can be used; otherwise it is the explanation,
        // printed here when a case fails.
        EXPECT_EQ(DisplayUnreachable().empty(), c.reachable) << DisplayUnreachable();
    }
}

// DisplayAvailable goes by what the variables name and does not ask whether a server answers: ":0"
// is enough. An empty variable counts like an unset one, and a platform such as "xcb" is no help
// without a display name, while "offscreen" does without one.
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
    for (const auto& c : cases) {
        const ScopedEnvironment environment{{"DISPLAY", c.display},
                                            {"WAYLAND_DISPLAY", c.wayland},
                                            {"QT_QPA_PLATFORM", c.platform}};
        EXPECT_EQ(DisplayAvailable(), c.available)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platform ? c.platform : "-");
    }
}

}  // namespace
