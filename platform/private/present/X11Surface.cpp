#include "platform/private/present/X11Surface.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

namespace kvarnel_private {

struct X11Surface::Native {
    xcb_connection_t* connection = nullptr;
    bool ownConnection = false;  // ours to close, not Qt's
    xcb_window_t window = 0;
    uint8_t depth = 0;
    xcb_gcontext_t gc = 0;
    xcb_shm_seg_t segment = 0;
    void* memory = nullptr;
    unsigned int pending = 0;  // sequence of the request sent behind the last put
    bool waiting = false;
};

namespace {

// The visual of a window, if the server keeps its pixels as 32-bit words with
// red, green and blue in the low three bytes, least significant byte first.
bool KeepsRgb32(xcb_connection_t* c, xcb_window_t window, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool wordPerPixel = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            wordPerPixel = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    }
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (attributes == nullptr)
        return false;
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);
    for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == visual)
                    return wordPerPixel && v.data->red_mask == 0xFF0000 &&
                           v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
            }
        }
    }
    return false;
}

// Shared memory is this machine's: a server reached over the network (ssh's
// forwarding included) would look the segment up on its own machine.
bool OnThisMachine(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = xcb_get_file_descriptor(c);
    return fd >= 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// A connection of our own to the server Qt draws on, where `window` is the
// same window: the replies to our frames then wake none of Qt's threads. Null
// where the server cannot be reached again or is not the same one.
xcb_connection_t* OwnConnection(xcb_connection_t* qt, xcb_window_t window,
                                const xcb_get_geometry_reply_t& seen) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (c == nullptr)
        return nullptr;
    bool same = false;
    if (!xcb_connection_has_error(c) && OnThisMachine(c)) {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
        xcb_get_geometry_reply_t* geometry =
            shm != nullptr && shm->present
                ? xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)
                : nullptr;
        if (geometry != nullptr) {
            same = geometry->root == seen.root && geometry->depth == seen.depth &&
                   geometry->width == seen.width && geometry->height == seen.height &&
                   xcb_get_setup(c)->release_number == xcb_get_setup(qt)->release_number;
            std::free(geometry);
        }
    }
    if (same)
        return c;
    xcb_disconnect(c);
    return nullptr;
}

}  // namespace

std::unique_ptr<X11Surface> X11Surface::Create(QWidget* widget) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return nullptr;
    xcb_connection_t* c = x11->connection();
    // Whoever turned shared memory off for Qt (a container, say) meant us too.
    if (xcb_connection_has_error(c) || !OnThisMachine(c) ||
        qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (shm == nullptr || !shm->present)
        return nullptr;
    // Scaled for a high-density screen, the window has more pixels than the
    // widget; Qt's backing store scales, this picture would not.
    if (widget->devicePixelRatioF() != 1.0)
        return nullptr;
    // Only this widget gets a window of its own, not its parents.
    widget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    widget->setAttribute(Qt::WA_NativeWindow);
    const auto window = static_cast<xcb_window_t>(widget->winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (geometry == nullptr)
        return nullptr;
    const uint8_t depth = geometry->depth;
    if ((depth != 24 && depth != 32) || !KeepsRgb32(c, window, depth)) {
        std::free(geometry);
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    native->connection = c;
    // Qt's window is drawn into on its own connection: Qt must know of it
    // before ours names it.
    xcb_flush(c);
    if (xcb_connection_t* own = OwnConnection(c, window, *geometry)) {
        native->connection = own;
        native->ownConnection = true;
        c = own;
    }
    std::free(geometry);
    native->window = window;
    native->depth = depth;
    native->gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, native->gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    std::unique_ptr<X11Surface> surface(new X11Surface(std::move(native)));
    // A server may refuse to share memory (with a client it takes for remote,
    // say): better known now than at the first frame, which would go unpainted.
    if (surface->Begin(widget->size().expandedTo(QSize(1, 1))) == nullptr)
        return nullptr;
    return surface;
}

X11Surface::X11Surface(std::unique_ptr<Native> native) : fNative(std::move(native)) {}

X11Surface::~X11Surface() {
    Release();
    if (fNative->ownConnection) {
        xcb_disconnect(fNative->connection);
        return;
    }
    xcb_free_gc(fNative->connection, fNative->gc);
    xcb_flush(fNative->connection);
}

void X11Surface::WaitForServer() {
    Native& n = *fNative;
    if (!n.waiting)
        return;
    n.waiting = false;
    xcb_generic_error_t* error = nullptr;
    // Requests are done in order: the reply means the put before it was read.
    // Normally it is there already, and this returns at once.
    std::free(
        xcb_get_input_focus_reply(n.connection, xcb_get_input_focus_cookie_t{n.pending}, &error));
    std::free(error);
    // On our own connection nobody else reads what the server sent: the
    // errors of puts into a window Qt has just destroyed, say.
    if (n.ownConnection) {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(n.connection))
            std::free(event);
    }
}

void X11Surface::Release() {
    Native& n = *fNative;
    WaitForServer();
    fImage = QImage();
    if (n.memory == nullptr)
        return;
    xcb_shm_detach(n.connection, n.segment);
    shmdt(n.memory);
    n.memory = nullptr;
}

QImage* X11Surface::Begin(QSize size) {
    Native& n = *fNative;
    WaitForServer();
    if (fImage.size() == size && n.memory != nullptr)
        return &fImage;
    Release();
    if (size.isEmpty())
        return nullptr;
    const size_t bytes = static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    n.segment = xcb_generate_id(n.connection);
    xcb_generic_error_t* error =
        xcb_request_check(n.connection, xcb_shm_attach_checked(n.connection, n.segment, id, 0));
    // Gone from the system once both sides let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::free(error);
        shmdt(memory);
        return nullptr;
    }
    n.memory = memory;
    fImage = QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
                    QImage::Format_RGB32);
    fImage.fill(Qt::black);
    return &fImage;
}

void X11Surface::Put(const QRect& rect, bool inQtsOrder) {
    Native& n = *fNative;
    const QRect r = rect & fImage.rect();
    if (n.memory == nullptr || r.isEmpty())
        return;
    xcb_shm_put_image(n.connection, n.window, n.gc, static_cast<uint16_t>(fImage.width()),
                      static_cast<uint16_t>(fImage.height()), static_cast<uint16_t>(r.x()),
                      static_cast<uint16_t>(r.y()), static_cast<uint16_t>(r.width()),
                      static_cast<uint16_t>(r.height()), static_cast<int16_t>(r.x()),
                      static_cast<int16_t>(r.y()), n.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, n.segment,
                      0);
    n.pending = xcb_get_input_focus(n.connection).sequence;
    n.waiting = true;
    xcb_flush(n.connection);
    if (inQtsOrder && n.ownConnection)
        WaitForServer();
}

}  // namespace kvarnel_private
