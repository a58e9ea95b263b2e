#include "platform/private/QtBridge.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/app/Looper.h"
#include "platform/app/Window.h"
#include "platform/private/KitLook.h"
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
std::deque<Posted> gQueue;
int gWakeFd = -1;

void Push(Posted&& item) {
    {
        std::lock_guard<std::mutex> guard(gQueueMutex);
        gQueue.push_back(std::move(item));
    }
    // Every post wakes the loop, so nested loops (a modal alert's) keep
    // delivering too.
    if (gWakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(gWakeFd, &one, sizeof(one));
    }
}

bool Pop(bool quitsOnly, Posted& item) {
    std::lock_guard<std::mutex> guard(gQueueMutex);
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
    app->setQuitOnLastWindowClosed(false);
    ApplyKitLook(app);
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
                UpdateView(item.token, item.rect);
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

}  // namespace kvarnel_private
