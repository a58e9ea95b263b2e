/*
 * Prepares the process-wide surroundings of a display test: environment variables and a listening
 * Unix socket. ScopedEnvironment saves the old values when made and restores them when destroyed,
 * so overlapping scopes that set the same variable must end in reverse order. The variables belong
 * to the whole process, so no other thread may read them while they change.
 */
#include "platform/testing/Environment.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kvarnel_testing {

void UseTheKitsOwnLook(const char* platformTheme) {
    setenv("QT_QPA_PLATFORMTHEME", platformTheme, 1);
    setenv("GTK_THEME", "Adwaita", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvarnel-tests", 1);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 1);
}

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        // The old value is copied because setenv may invalidate what getenv returned, while the
        // name stays a pointer that must outlive this object. had tells an unset variable from an
        // empty one.
        fSaved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    // Backwards, so that a name given twice gets its first old value.
    for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
        if (it->had)
            setenv(it->name, it->value.c_str(), 1);
        else
            unsetenv(it->name);
    }
}

CompositorSocket::CompositorSocket(const std::string& folder, const std::string& name)
    : fPath(folder + "/" + name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero needs room too, so a path exactly as long as sun_path is refused and
    // fSocket stays -1.
    if (fPath.size() >= sizeof(address.sun_path))
        return;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", fPath.c_str());
    // bind fails on a name that exists, so a leftover socket file is removed first.
    unlink(fPath.c_str());
    fSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fSocket >= 0 &&
        (bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
         listen(fSocket, 4) != 0)) {
        close(fSocket);
        fSocket = -1;
    }
}

CompositorSocket::~CompositorSocket() {
    if (fSocket >= 0) {
        close(fSocket);
        unlink(fPath.c_str());
    }
}

}  // namespace kvarnel_testing
