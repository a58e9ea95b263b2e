/*
 * Makes the connection that Qt would make later and turns a failure into one readable line. The
 * X11 probe goes through xcb and leaves a good connection in gKept until ReleaseProbedDisplay
 * closes it; the Wayland probe connects a plain socket and closes it at once. In both, an empty
 * string means success.
 */
#include "platform/private/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kvarnel_private {

namespace {

xcb_connection_t* gKept = nullptr;

}  // namespace

std::string ProbeX11Display(const char* name) {
    // xcb reports a failed connect only as a status code. With errno cleared first, a value other
    // than 0 afterwards comes from this attempt and can name the cause.
    errno = 0;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name, &screen);
    const int error = errno;
    int status = xcb_connection_has_error(connection);
    // For a name such as ":0.3" screen is 3; on a server with one root 3 >= 1 holds, and the good
    // connection counts as a failure.
    if (status == 0 && screen >= xcb_setup_roots_length(xcb_get_setup(connection)))
        status = XCB_CONN_CLOSED_INVALID_SCREEN;
    if (status == 0) {
        ReleaseProbedDisplay();
        gKept = connection;
        return "";
    }
    // xcb_connect hands back an object even when it fails, and that too has to be released.
    xcb_disconnect(connection);
    std::string reason;
    if (status == XCB_CONN_CLOSED_PARSE_ERR)
        reason = "not a display name";
    else if (status == XCB_CONN_CLOSED_INVALID_SCREEN)
        reason = "the server has no such screen";
    else if (status == XCB_CONN_ERROR && error != 0)
        reason = std::strerror(error);
    else
        reason = "no X server there takes the connection";
    return "cannot open display " + std::string(name) + ": " + reason;
}

void ReleaseProbedDisplay() {
    if (gKept != nullptr)
        xcb_disconnect(gKept);
    gKept = nullptr;
}

std::string ProbeWaylandDisplay() {
    // A socket handed over by whoever started us: nothing to look up.
    const char* socketFd = std::getenv("WAYLAND_SOCKET");
    if (socketFd != nullptr && socketFd[0] != '\0')
        return "";
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const std::string name = display != nullptr && display[0] != '\0' ? display : "wayland-0";
    auto failed = [&name](const std::string& reason) {
        return "cannot open Wayland display " + name + ": " + reason;
    };
    std::string path = name;
    if (name[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || runtime[0] == '\0')
            return failed("XDG_RUNTIME_DIR is not set");
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too: the copy below takes path.size() + 1 bytes, the last for the
    // closing zero.
    if (path.size() >= sizeof(address.sun_path))
        return failed("the socket's path is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return failed(std::strerror(errno));
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // Taken before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return result == 0 ? "" : failed(std::strerror(error));
}

}  // namespace kvarnel_private
