// The environment of every GUI test program, set before main and so before Qt
// starts: Qt's offscreen platform, whose screen is larger than the largest
// window, as a desktop's is, so that a maximised window gets all of it; no
// platform theme; the light look, whatever the desktop running the tests
// prefers; no session bus to ask.
#include <cstdlib>

namespace {

const bool kSet = [] {
    setenv("QT_QPA_PLATFORM",
           "offscreen:configfile=" KVARNEL_SOURCE_DIR "/tests/offscreen-screen.json", 1);
    setenv("QT_QPA_PLATFORMTHEME", "", 1);
    setenv("GTK_THEME", "Adwaita", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvarnel-tests", 1);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 1);
    return true;
}();

}  // namespace
