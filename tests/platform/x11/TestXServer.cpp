// The main of the tests that need a real X server: starts an Xvfb of its own on
// a free display, runs the tests against it on Qt's xcb platform, and stops it.
// With --x-over-tcp the server is reached over TCP, as one on another machine
// would be, where memory cannot be shared with it; with --no-mitshm shared
// memory is turned off the way it is for Qt; with --scale-2 Qt scales the
// windows twice for a high-density screen; with --gtk3-theme Qt takes GTK's
// platform theme, whose own dialogs the kit's must keep out of their way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/testing/Environment.h"

namespace {

pid_t gServer = -1;

void StopServer() {
    if (gServer > 0) {
        kill(gServer, SIGTERM);
        waitpid(gServer, nullptr, 0);
        gServer = -1;
    }
}

// The display's number, or -1 with the reason on stderr.
int StartServer(bool tcp) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        return -1;
    }
    gServer = fork();
    if (gServer < 0) {
        std::perror("fork");
        return -1;
    }
    if (gServer == 0) {
        close(fds[0]);
        // A test that dies (a sanitizer's report, an abort) takes the server
        // along: left behind, it would hold ctest's output open for good.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1)
            _exit(1);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
               tcp ? "-listen" : "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number once it takes connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "Xvfb gave no display number\n");
        StopServer();
        return -1;
    }
    return std::atoi(number.c_str());
}

}  // namespace

// Qt's xcb platform talks to the session bus through libdbus, which keeps a
// buffer of its own past exit, and GTK's platform theme keeps fontconfig's and
// GLib's: not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libglib-2.0.so\n";
}

namespace kvarnel_testing {
extern bool gOwnSurfaceExpected;
}

int main(int argc, char** argv) {
    bool listing = false;
    bool tcp = false;
    bool noShm = false;
    bool scaled = false;
    bool gtkTheme = false;
    for (int i = 1; i < argc; i++) {
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
        tcp = tcp || std::strcmp(argv[i], "--x-over-tcp") == 0;
        noShm = noShm || std::strcmp(argv[i], "--no-mitshm") == 0;
        scaled = scaled || std::strcmp(argv[i], "--scale-2") == 0;
        gtkTheme = gtkTheme || std::strcmp(argv[i], "--gtk3-theme") == 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();
    // Without the theme's plugin Qt would quietly take none, and the tests
    // would show nothing of it.
    const QString theme = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                          QStringLiteral("/platformthemes/libqgtk3.so");
    if (gtkTheme && !QFileInfo::exists(theme)) {
        std::fprintf(stderr, "no GTK platform theme at %s (qt6-gtk-platformtheme)\n",
                     theme.toLocal8Bit().constData());
        return 1;
    }
    const int display = StartServer(tcp);
    if (display < 0)
        return 1;
    setenv("DISPLAY", ((tcp ? "127.0.0.1:" : ":") + std::to_string(display)).c_str(), 1);
    if (noShm)
        setenv("QT_XCB_NO_MITSHM", "1", 1);
    if (scaled)
        setenv("QT_SCALE_FACTOR", "2", 1);
    kvarnel_testing::gOwnSurfaceExpected = !tcp && !noShm && !scaled;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    kvarnel_testing::UseTheKitsOwnLook(gtkTheme ? "gtk3" : "");
    const int result = RUN_ALL_TESTS();
    StopServer();
    return result;
}
