// The platform given to Qt where the first one it would try does not answer
// and another does: X11 beside a stale WAYLAND_DISPLAY, against a real server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/app/Application.h"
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
