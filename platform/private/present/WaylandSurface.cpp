#include "platform/private/present/WaylandSurface.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <qpa/qplatformnativeinterface.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/kernel/OS.h"

namespace kvarnel_private {

namespace {

// Buffers in turn: the one shown, one given up that waits for the compositor
// to pass it, one to paint (the animation's frames use two, the main thread's
// paints between repaints the third).
constexpr int kBuffers = 3;
// How long a frame waits for the compositor to free a buffer before the
// picture is given up for Qt's way.
constexpr int kWaitMs = 500;
// How long a frame callback may take before the compositor is taken not to
// send it (a hidden window's), and frames are put without it.
constexpr bigtime_t kFrameWaitUs = 1000000;
// How soon after a frame left out the main thread draws it, unless the
// animation has put one since: longer than a tick or two, so that a running
// animation never wakes it.
constexpr long kCatchUpNs = 40 * 1000 * 1000;

struct Buffer {
    wl_shm_pool* pool = nullptr;
    wl_buffer* buffer = nullptr;  // null once given up, until painted again
    void* memory = nullptr;
    size_t bytes = 0;
    QImage image;
    bool busy = false;   // the compositor has it
    uint64 retired = 0;  // the commit before which its wl_buffer was given up
};

}  // namespace

struct WaylandSurface::Native {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;  // the display, its new objects on our queue
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    uint32_t compositorVersion = 0;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wl_surface* parent = nullptr;  // Qt's, of the window
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    bool placed = false;
    QPoint position;
    QSize size;
    std::array<Buffer, kBuffers> buffers;
    Buffer* painting = nullptr;    // given by Begin, not yet put
    wl_callback* frame = nullptr;  // asked with the last commit, not yet come
    bigtime_t frameAsked = 0;
    uint64 framesShown = 0;
    uint64 commits = 0;
    uint64 frameCommit = 0;       // the commit `frame` was asked with
    uint64 doneThrough = 0;       // the compositor has shown or passed every commit up to it
    wl_callback* sync = nullptr;  // asked when no buffer is free
    uint64 syncCommit = 0;
    Buffer* attached = nullptr;  // the one last committed
    int catchUp = -1;            // a timer, armed while a frame left out waits
    bool catchUpArmed = false;
    QPointer<QSocketNotifier> catchUpNotifier;  // the widget's child

    void DropBuffers();
    void DropFrame();
    void DropSync();
    void ArmCatchUp(bool arm);
    Buffer* NewBuffer(Buffer& b);
    Buffer* Renew(Buffer& b);
    Buffer* FreeBuffer();
    void Destroy();
};

namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    auto* n = static_cast<WaylandSurface::Native*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && n->compositor == nullptr) {
        // Version 4 has damage in buffer coordinates.
        n->compositorVersion = std::min<uint32_t>(version, 4);
        n->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, n->compositorVersion));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 &&
               n->subcompositor == nullptr) {
        n->subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && n->shm == nullptr) {
        n->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnRelease(void* data, wl_buffer*) {
    static_cast<Buffer*>(data)->busy = false;
}

const wl_buffer_listener kBufferListener = {OnRelease};

void OnFrameDone(void* data, wl_callback*, uint32_t) {
    auto* n = static_cast<WaylandSurface::Native*>(data);
    n->DropFrame();
    n->framesShown++;
    n->doneThrough = std::max(n->doneThrough, n->frameCommit);
}

const wl_callback_listener kFrameListener = {OnFrameDone};

void OnSyncDone(void* data, wl_callback*, uint32_t) {
    auto* n = static_cast<WaylandSurface::Native*>(data);
    n->DropSync();
    n->doneThrough = std::max(n->doneThrough, n->syncCommit);
}

const wl_callback_listener kSyncListener = {OnSyncDone};

QPlatformNativeInterface* NativeInterface() {
    if (qGuiApp == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    return QGuiApplication::platformNativeInterface();
}

wl_display* QtsDisplay() {
    QPlatformNativeInterface* native = NativeInterface();
    if (native == nullptr)
        return nullptr;
    return static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
}

// Reads and dispatches `queue` until `done` says so, for about `ms` at most;
// false when the connection failed or the time ran out. Every read prepared is
// read or cancelled before it returns: a thread that leaves one prepared keeps
// every other reader of the connection waiting.
template <typename Done>
bool ReadQueueUntil(wl_display* display, wl_event_queue* queue, int ms, Done done) {
    const int fd = wl_display_get_fd(display);
    for (int waited = 0; waited < ms;) {
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                return false;
        } else {
            wl_display_flush(display);
            pollfd p{fd, POLLIN, 0};
            const int step = 20;
            if (poll(&p, 1, step) > 0) {
                if (wl_display_read_events(display) < 0)
                    return false;
            } else {
                wl_display_cancel_read(display);
                waited += step;
            }
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                return false;
        }
        if (done())
            return true;
    }
    return false;
}

void OnSettled(void* data, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSettledListener = {OnSettled};

// How long the teardown waits for the compositor to answer.
constexpr int kSettleMs = 1000;

// Qt's Wayland event thread reads the connection for the main thread: the
// main thread prepares each read and the event thread then reads or cancels
// it. Stopped by Qt's teardown after the main thread prepared a read but
// before it woke for it, that thread ends doing neither, and Qt's other reader
// (the thread of frame callbacks, stopped next) waits in
// wl_display_read_events for ever once anything arrives. A round trip just
// before the teardown cannot end until every read prepared has been read
// (libwayland reads once each reader has come), so Qt's event thread has
// taken its read by then and waits for the next, which the main thread, past
// its event loop, no longer prepares.
void Settle() {
    wl_display* display = QtsDisplay();
    if (display == nullptr || wl_display_get_error(display) != 0)
        return;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (queue != nullptr && wrapper != nullptr) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        bool done = false;
        wl_callback* sync = wl_display_sync(wrapper);
        wl_callback_add_listener(sync, &kSettledListener, &done);
        ReadQueueUntil(display, queue, kSettleMs, [&] { return done; });
        if (!done)
            wl_callback_destroy(sync);
    }
    if (wrapper != nullptr)
        wl_proxy_wrapper_destroy(wrapper);
    if (queue != nullptr)
        wl_event_queue_destroy(queue);
}

// Qt's surface of the widget's window, null while it has none.
wl_surface* ParentSurface(const QWidget& widget) {
    QPlatformNativeInterface* native = NativeInterface();
    QWindow* window = widget.window()->windowHandle();
    if (native == nullptr || window == nullptr)
        return nullptr;
    return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
}

}  // namespace

void WaylandSurface::Native::DropBuffers() {
    painting = nullptr;
    attached = nullptr;
    for (Buffer& b : buffers) {
        if (b.buffer != nullptr)
            wl_buffer_destroy(b.buffer);
        if (b.pool != nullptr)
            wl_shm_pool_destroy(b.pool);
        if (b.memory != nullptr)
            munmap(b.memory, b.bytes);
        b = Buffer();
    }
}

void WaylandSurface::Native::DropFrame() {
    if (frame != nullptr)
        wl_callback_destroy(frame);
    frame = nullptr;
}

void WaylandSurface::Native::DropSync() {
    if (sync != nullptr)
        wl_callback_destroy(sync);
    sync = nullptr;
}

void WaylandSurface::Native::ArmCatchUp(bool arm) {
    if (catchUp < 0 || (!arm && !catchUpArmed))
        return;
    itimerspec when{};
    when.it_value.tv_nsec = arm ? kCatchUpNs : 0;
    timerfd_settime(catchUp, 0, &when, nullptr);
    catchUpArmed = arm;
}

Buffer* WaylandSurface::Native::NewBuffer(Buffer& b) {
    const int stride = size.width() * 4;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(size.height());
    const int fd = memfd_create("kvarnel-view", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The pool keeps what it needs of the file.
    b.pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    close(fd);
    b.memory = memory;
    b.bytes = bytes;
    // XRGB8888 is Qt's RGB32, word for word.
    b.image = QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride,
                     QImage::Format_RGB32);
    b.image.fill(Qt::black);
    b.busy = false;
    b.retired = 0;
    return Renew(b);
}

Buffer* WaylandSurface::Native::Renew(Buffer& b) {
    const int stride = size.width() * 4;
    b.buffer = wl_shm_pool_create_buffer(b.pool, 0, size.width(), size.height(), stride,
                                         WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    b.busy = false;
    return &b;
}

Buffer* WaylandSurface::Native::FreeBuffer() {
    for (Buffer& b : buffers) {
        if (&b == attached || b.memory == nullptr)
            continue;
        if (b.buffer != nullptr && !b.busy)
            return &b;
        // Given up before the compositor gave it back: free once it has
        // shown a later commit, or answered a sync sent after it.
        if (b.buffer == nullptr && b.retired <= doneThrough)
            return Renew(b);
    }
    for (Buffer& b : buffers) {
        if (b.memory == nullptr)
            return NewBuffer(b);
    }
    return nullptr;
}

void WaylandSurface::Native::Destroy() {
    DropBuffers();
    DropFrame();
    DropSync();
    delete catchUpNotifier.data();
    if (catchUp >= 0)
        close(catchUp);
    catchUp = -1;
    if (subsurface != nullptr)
        wl_subsurface_destroy(subsurface);
    if (surface != nullptr)
        wl_surface_destroy(surface);
    if (shm != nullptr)
        wl_shm_destroy(shm);
    if (subcompositor != nullptr)
        wl_subcompositor_destroy(subcompositor);
    if (compositor != nullptr)
        wl_compositor_destroy(compositor);
    if (registry != nullptr)
        wl_registry_destroy(registry);
    if (wrapper != nullptr)
        wl_proxy_wrapper_destroy(wrapper);
    if (display != nullptr)
        wl_display_flush(display);
    // Events still queued for objects gone are dropped with the queue.
    if (queue != nullptr)
        wl_event_queue_destroy(queue);
    subsurface = nullptr;
    surface = nullptr;
    shm = nullptr;
    subcompositor = nullptr;
    compositor = nullptr;
    registry = nullptr;
    wrapper = nullptr;
    queue = nullptr;
}

std::unique_ptr<WaylandSurface> WaylandSurface::Create(QWidget* widget) {
    if (!OnWayland() || widget->devicePixelRatioF() != 1.0)
        return nullptr;
    wl_display* display = QtsDisplay();
    wl_surface* parent = ParentSurface(*widget);
    if (display == nullptr || parent == nullptr || wl_display_get_error(display) != 0)
        return nullptr;
    auto n = std::make_unique<Native>();
    n->display = display;
    n->parent = parent;
    n->queue = wl_display_create_queue(display);
    n->wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (n->queue == nullptr || n->wrapper == nullptr) {
        n->Destroy();
        return nullptr;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(n->wrapper), n->queue);
    n->registry = wl_display_get_registry(n->wrapper);
    wl_registry_add_listener(n->registry, &kRegistryListener, n.get());
    if (wl_display_roundtrip_queue(display, n->queue) < 0 || n->compositor == nullptr ||
        n->subcompositor == nullptr || n->shm == nullptr) {
        n->Destroy();
        return nullptr;
    }
    n->surface = wl_compositor_create_surface(n->compositor);
    n->subsurface = wl_subcompositor_get_subsurface(n->subcompositor, n->surface, parent);
    // Our commits show at once, not with the window's next one.
    wl_subsurface_set_desync(n->subsurface);
    wl_region* none = wl_compositor_create_region(n->compositor);
    wl_surface_set_input_region(n->surface, none);
    wl_region_destroy(none);
    // A child of the widget, so that it fires with the window's lock held,
    // as the widget's own events do.
    n->catchUp = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (n->catchUp >= 0) {
        n->catchUpNotifier = new QSocketNotifier(n->catchUp, QSocketNotifier::Read, widget);
        Native* native = n.get();
        QObject::connect(native->catchUpNotifier, &QSocketNotifier::activated, widget,
                         [native, widget] {
                             uint64_t expired = 0;
                             [[maybe_unused]] const ssize_t got =
                                 read(native->catchUp, &expired, sizeof(expired));
                             widget->update();
                         });
    }
    std::unique_ptr<WaylandSurface> surface(new WaylandSurface(std::move(n)));
    surface->Place(*widget);
    // Memory refused is better known now than at the first frame.
    if (surface->Begin(widget->size().expandedTo(QSize(1, 1))) == nullptr)
        return nullptr;
    surface->fNative->painting = nullptr;
    return surface;
}

bool WaylandSurface::OnWayland() {
    return NativeInterface() != nullptr;
}

bool WaylandSurface::WindowHasSurface(const QWidget& widget) {
    return ParentSurface(widget) != nullptr;
}

void WaylandSurface::SettleBeforeTeardown() {
    // Called from the application's destructor, after its widgets are gone
    // and before its platform is.
    if (OnWayland())
        qAddPostRoutine(Settle);
}

WaylandSurface::WaylandSurface(std::unique_ptr<Native> native) : fNative(std::move(native)) {}

WaylandSurface::~WaylandSurface() {
    fNative->Destroy();
}

bool WaylandSurface::Fits(const QWidget& widget) const {
    return ParentSurface(widget) == fNative->parent && widget.devicePixelRatioF() == 1.0;
}

void WaylandSurface::Place(QWidget& widget) {
    Native& n = *fNative;
    QWidget* top = widget.window();
    QPoint at = widget.mapTo(top, QPoint(0, 0));
    // The window's surface holds the decorations Qt draws around it.
    if (QWindow* window = top->windowHandle()) {
        const QMargins margins = window->frameMargins();
        at += QPoint(margins.left(), margins.top());
    }
    if (n.placed && at == n.position)
        return;
    n.placed = true;
    n.position = at;
    wl_subsurface_set_position(n.subsurface, at.x(), at.y());
    // Taken with the window's next commit, which a paint of Qt's makes.
    widget.update();
}

bool WaylandSurface::WaitForBuffer() {
    Native& n = *fNative;
    // The buffers given up are free once the compositor has read what came
    // before the sync's answer.
    if (n.sync == nullptr) {
        n.sync = wl_display_sync(n.wrapper);
        wl_callback_add_listener(n.sync, &kSyncListener, &n);
        n.syncCommit = n.commits;
    }
    return ReadQueueUntil(n.display, n.queue, kWaitMs, [&] { return n.FreeBuffer() != nullptr; });
}

QImage* WaylandSurface::Begin(QSize size) {
    Native& n = *fNative;
    // The buffers given back since the last frame: no system call, what Qt's
    // reader has read is queued here already.
    if (wl_display_dispatch_queue_pending(n.display, n.queue) < 0)
        return nullptr;
    if (size.isEmpty())
        return nullptr;
    if (size != n.size) {
        n.DropBuffers();
        n.size = size;
        wl_region* opaque = wl_compositor_create_region(n.compositor);
        wl_region_add(opaque, 0, 0, size.width(), size.height());
        wl_surface_set_opaque_region(n.surface, opaque);
        wl_region_destroy(opaque);
    }
    Buffer* b = n.FreeBuffer();
    if (b == nullptr && WaitForBuffer())
        b = n.FreeBuffer();
    n.painting = b;
    return b != nullptr ? &b->image : nullptr;
}

void WaylandSurface::Put(const QRect& rect) {
    Native& n = *fNative;
    Buffer* b = n.painting;
    n.painting = nullptr;
    if (b == nullptr)
        return;
    const QRect r = rect & b->image.rect();
    // The buffer shown is given up before the compositor gives it back, which
    // it would do when this commit arrives, in a message of its own that
    // wakes Qt's threads; its memory is painted again only once a later
    // commit has been shown (FreeBuffer).
    if (Buffer* shown = n.attached; shown != nullptr && shown != b && shown->buffer != nullptr) {
        wl_buffer_destroy(shown->buffer);
        shown->buffer = nullptr;
        shown->retired = n.commits + 1;
    }
    n.commits++;
    n.attached = b;
    // One callback at a time: one asked already fires at a repaint that
    // shows this commit or an earlier one, and the next frame waits for it.
    if (n.frame == nullptr) {
        n.frame = wl_surface_frame(n.surface);
        wl_callback_add_listener(n.frame, &kFrameListener, &n);
        n.frameAsked = system_time();
        n.frameCommit = n.commits;
    }
    n.ArmCatchUp(false);
    wl_surface_attach(n.surface, b->buffer, 0, 0);
    if (n.compositorVersion >= 4)
        wl_surface_damage_buffer(n.surface, r.x(), r.y(), r.width(), r.height());
    else
        wl_surface_damage(n.surface, r.x(), r.y(), r.width(), r.height());
    wl_surface_commit(n.surface);
    b->busy = true;
    wl_display_flush(n.display);
}

bool WaylandSurface::Ready() {
    Native& n = *fNative;
    if (wl_display_dispatch_queue_pending(n.display, n.queue) < 0)
        return true;  // Begin then gives the picture up
    // Without the timer nothing would draw a frame left out.
    if (n.catchUp < 0)
        return true;
    if (n.frame != nullptr && system_time() - n.frameAsked > kFrameWaitUs)
        n.DropFrame();
    return n.frame == nullptr;
}

void WaylandSurface::Skipped() {
    // Armed again at each frame left out: while the animation runs, the
    // next frame comes first.
    fNative->ArmCatchUp(true);
}

uint64 WaylandSurface::FramesShown() const {
    return fNative->framesShown;
}

}  // namespace kvarnel_private
