#include "platform/private/QtBridge.h"
#include "platform/private/WindowWidget.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QUrl>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/app/Looper.h"
#include "platform/app/Window.h"
#include "platform/private/Accessible.h"
#include "platform/private/DisplayProbe.h"
#include "platform/private/KitLook.h"
#include "platform/private/present/WaylandSurface.h"
#include "platform/support/Message.h"

namespace kvarnel_private {

namespace {

std::thread::id gMainThread;
int gArgc = 1;
char gArgv0[] = "kvarnel";
char* gArgv[] = {gArgv0, nullptr};

struct Posted {
    enum Kind { kMessage, kUpdate, kQuitLooper } kind;
    int32 token;
    std::unique_ptr<BMessage> message;
    const BHandler* handler = nullptr;
    QRect rect;
};

std::mutex gQueueMutex;
std::deque<Posted> gQueue;  // guarded by gQueueMutex
bool gWoken = false;        // the eventfd was written since the last Pop; guarded too
int gWakeFd = -1;

// Looper locks that this thread (never the main one) holds; what it posts
// meanwhile wakes the main thread once it lets go of the last of them.
thread_local int tLooperLocks = 0;
thread_local bool tWakeHeld = false;

void WriteWake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(gWakeFd, &one, sizeof(one));
}

// Wakes the main thread for what is queued, unless a wake is on its way
// already: one wake-up, however much was posted meanwhile.
void Wake() {
    if (gWakeFd < 0)
        return;
    {
        std::lock_guard<std::mutex> guard(gQueueMutex);
        if (gWoken || gQueue.empty())
            return;
        gWoken = true;
    }
    WriteWake();
}

// An update right behind one for the same view joins it, so a view waits for
// one redraw at most; anything posted between them keeps its order.
bool Join(const Posted& item) {
    if (item.kind != Posted::kUpdate || gQueue.empty())
        return false;
    Posted& last = gQueue.back();
    if (last.kind != Posted::kUpdate || last.token != item.token)
        return false;
    last.rect = last.rect.isNull() || item.rect.isNull() ? QRect() : last.rect.united(item.rect);
    return true;
}

void Push(Posted&& item) {
    {
        std::lock_guard<std::mutex> guard(gQueueMutex);
        if (!Join(item))
            gQueue.push_back(std::move(item));
    }
    // A thread inside a looper's lock wakes the main thread only on leaving
    // it, as the main thread would otherwise wake only to wait for that lock.
    if (tLooperLocks > 0)
        tWakeHeld = true;
    else
        Wake();
}

bool Pop(bool quitsOnly, Posted& item) {
    std::lock_guard<std::mutex> guard(gQueueMutex);
    // From here on a post writes the eventfd again, so that a nested loop (a
    // modal alert's, inside what is delivered now) wakes for it too.
    gWoken = false;
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
        if (quitsOnly && it->kind != Posted::kQuitLooper)
            continue;
        item = std::move(*it);
        gQueue.erase(it);
        return true;
    }
    return false;
}

}  // namespace

KitApplication::KitApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KitApplication::notify(QObject* receiver, QEvent* event) {
    BLooper* looper = LooperForObject(receiver);
    if (looper == nullptr)
        return QApplication::notify(receiver, event);
    LooperAccess::Enter(looper);
    struct Leave {
        BLooper* looper;
        ~Leave() { LooperAccess::Leave(looper); }
    } leave{looper};
    return QApplication::notify(receiver, event);
}

QApplication* EnsureQtApplication(bool headlessFallback) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    // Headless use (tests, tools) must not abort for want of a display.
    if (headlessFallback && std::getenv("QT_QPA_PLATFORM") == nullptr &&
        std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gMainThread = std::this_thread::get_id();
    // Kept for the whole run: views may outlive any one BApplication.
    auto* app = new KitApplication(gArgc, gArgv);
    // Qt is connected now; the display's probe need not hold it any longer.
    ReleaseProbedDisplay();
    app->setQuitOnLastWindowClosed(false);
    ApplyKitLook(app);
    InstallAccessibleFactory();
    // Deleting the application (tests do) must not wait on Qt's Wayland threads.
    WaylandSurface::SettleBeforeTeardown();
    gWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (gWakeFd >= 0) {
        auto* notifier = new QSocketNotifier(gWakeFd, QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { RunPosted(); });
    }
    return app;
}

bool IsMainThread() {
    if (QCoreApplication::instance() == nullptr)
        return true;
    return std::this_thread::get_id() == gMainThread;
}

void PostMessageToLooper(int32 looperToken, std::unique_ptr<BMessage> message,
                         const BHandler* handler) {
    Push({Posted::kMessage, looperToken, std::move(message), handler, QRect()});
}

void PostUpdate(int32 viewToken, const QRect& rect) {
    Push({Posted::kUpdate, viewToken, nullptr, nullptr, rect});
}

void PostQuitLooper(int32 token) {
    Push({Posted::kQuitLooper, token, nullptr, nullptr, QRect()});
}

void LooperLocked() {
    if (!IsMainThread())
        tLooperLocks++;
}

void LooperUnlocked() {
    if (IsMainThread() || tLooperLocks == 0 || --tLooperLocks > 0 || !tWakeHeld)
        return;
    tWakeHeld = false;
    Wake();
}

void RunPosted(bool quitsOnly) {
    if (!quitsOnly && gWakeFd >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(gWakeFd, &count, sizeof(count));
    }
    Posted item;
    while (Pop(quitsOnly, item)) {
        switch (item.kind) {
            case Posted::kMessage:
                LooperAccess::Deliver(item.token, item.message.get(), item.handler);
                break;
            case Posted::kUpdate:
                // Painted now rather than through Qt's own queue: the frame
                // costs this one wake-up of the main thread.
                UpdateView(item.token, item.rect, true);
                break;
            case Posted::kQuitLooper:
                if (BLooper* looper = LooperAccess::Find(item.token)) {
                    looper->Lock();
                    delete looper;
                }
                break;
        }
        item.message.reset();
    }
}

BLooper* LooperForObject(QObject* object) {
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (auto* widget = dynamic_cast<WindowWidget*>(o))
            return widget->window;
    }
    return nullptr;
}

std::string LocalFileBytes(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace kvarnel_private
