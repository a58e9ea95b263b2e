// The platform given to Qt where the first one it would try does not answer
// and another does: X11 beside a stale WAYLAND_DISPLAY, against a real server;
// and Qt's connection right after the probe of a server nothing else holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/app/Application.h"
#include "platform/private/DisplayProbe.h"
#include "platform/testing/Environment.h"

namespace {

using kvarnel_testing::CompositorSocket;
using kvarnel_testing::ScopedEnvironment;

TEST(DisplayChoice, AStaleWaylandBesideAnAnsweringXGoesStraightToX11) {
    const std::string server = std::getenv("DISPLAY");
    // A compositor's socket that takes connections.
    const std::string runtime = testing::TempDir();
    const std::string name = "kvarnel-choice-wayland-" + std::to_string(getpid());
    const CompositorSocket compositor(runtime, name);
    ASSERT_TRUE(compositor.Listening());
    const struct {
        const char* platform;  // QT_QPA_PLATFORM, null: Qt chooses
        const char* wayland;
        const char* display;
        const char* chosen;
        bool reachable;
    } cases[] = {
        {nullptr, "kvarnel-none", server.c_str(), "xcb", true},
        {nullptr, nullptr, server.c_str(), "", true},
        {nullptr, name.c_str(), server.c_str(), "", true},
        // A list chosen by hand stands, as Qt takes it.
        {"wayland;xcb", "kvarnel-none", server.c_str(), "", true},
        {nullptr, "kvarnel-none", "not-a-display", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.platform ? c.platform : "-") << " "
                                        << (c.wayland ? c.wayland : "-") << " " << c.display);
        const ScopedEnvironment environment{{"QT_QPA_PLATFORM", c.platform},
                                            {"WAYLAND_DISPLAY", c.wayland},
                                            {"WAYLAND_SOCKET", nullptr},
                                            {"XDG_RUNTIME_DIR", runtime.c_str()},
                                            {"DISPLAY", c.display}};
        const DisplayChoice choice = ChooseDisplay();
        EXPECT_EQ(choice.problem.empty(), c.reachable) << choice.problem;
        EXPECT_EQ(choice.platform, c.chosen);
    }
}

}  // namespace

namespace {

// An X server of its own that resets whenever its last client goes, as one
// that nothing else holds does; its display number, or -1.
int StartResettingServer(pid_t* server) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    *server = fork();
    if (*server == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "64x64x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (*server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

// Qt connects right after the probe: the probe's connection, kept until then,
// spares it the moment in which a server that lost its last client resets and
// refuses new ones (about one start in 25 on a bare Xvfb). Held, it keeps the
// server's first client place, so Qt's connection is never a first one.
TEST(DisplayChoice, QtConnectsRightAfterTheProbeOfAServerNothingElseHolds) {
    pid_t server = -1;
    const int number = StartResettingServer(&server);
    ASSERT_GE(number, 0) << "cannot run Xvfb";
    const std::string name = ":" + std::to_string(number);
    // The resources a first client gets.
    auto firstBase = [&name] {
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        const uint32_t base = xcb_connection_has_error(connection) == 0
                                  ? xcb_get_setup(connection)->resource_id_base
                                  : 0;
        xcb_disconnect(connection);
        return base;
    };
    uint32_t first = 0;
    while (first == 0)
        first = firstBase();
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(i);
        // A probe that meets the server in its reset says so; try again.
        while (!kvarnel_private::ProbeX11Display(name.c_str()).empty()) {
        }
        xcb_connection_t* qt = xcb_connect(name.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(qt), 0);
        EXPECT_NE(xcb_get_setup(qt)->resource_id_base, first);
        kvarnel_private::ReleaseProbedDisplay();
        xcb_disconnect(qt);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

}  // namespace
