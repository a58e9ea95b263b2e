/*
 * Runs looper work on Qt's event loop. KitApplication::notify finds the looper that owns an
 * event's receiver and brackets the delivery with Enter and Leave; inside it, a LooperProxy
 * unpacks a MessageEvent and dispatches the message. Quitting travels as a token to the Reaper,
 * which belongs to no looper, so the deletion runs outside any bracket of its own.
 * EnsureQtApplication must come first, as it creates the Reaper and records the main thread.
 */
#include "platform/app/QtBridge.h"

#include <cstdlib>
#include <thread>

#include "platform/app/Looper.h"
#include "platform/app/Window.h"
#include "platform/support/Message.h"

namespace kvarnel_private {

namespace {

std::thread::id gMainThread;
// Qt keeps references to these, so they must live as long as the application.
int gArgc = 1;
char gArgv0[] = "kvarnel";
char* gArgv[] = {gArgv0, nullptr};

// Deletes loopers that quit inside one of their own events.
class Reaper : public QObject {
public:
    bool event(QEvent* event) override;
};

class QuitLooperEvent : public QEvent {
public:
    explicit QuitLooperEvent(int32 token) : QEvent(QEvent::Type(kQuitLooperEvent)), token(token) {}
    int32 token;
};

Reaper* gReaper = nullptr;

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
    // Set before the application exists, because IsMainThread reads it once there is an instance.
    // The first caller's thread becomes the main thread.
    gMainThread = std::this_thread::get_id();
    // Kept for the whole run: views may outlive any one BApplication.
    auto* app = new KitApplication(gArgc, gArgv);
    app->setQuitOnLastWindowClosed(false);
    gReaper = new Reaper;
    return app;
}

bool IsMainThread() {
    if (QCoreApplication::instance() == nullptr)
        return true;
    return std::this_thread::get_id() == gMainThread;
}

MessageEvent::MessageEvent(std::unique_ptr<BMessage> message, const BHandler* handler)
    : QEvent(QEvent::Type(kMessageEvent)), message(std::move(message)), handler(handler) {}

MessageEvent::~MessageEvent() = default;

LooperProxy::LooperProxy(BLooper* looper) : looper(looper) {}

std::mutex& PostMutex() {
    static std::mutex mutex;
    return mutex;
}

// The empty locked block ends before the dispatch, so that a handler can take the mutex itself to
// post.
bool LooperProxy::event(QEvent* event) {
    { std::lock_guard<std::mutex> seen(PostMutex()); }
    if (event->type() != QEvent::Type(kMessageEvent))
        return QObject::event(event);
    auto* m = static_cast<MessageEvent*>(event);
    // A message for a detached or stopped looper is dropped, yet still counts as handled.
    if (looper != nullptr && !LooperAccess::Stopped(looper))
        LooperAccess::Dispatch(looper, m->message.get(), m->handler);
    return true;
}

bool Reaper::event(QEvent* event) {
    if (event->type() != QEvent::Type(kQuitLooperEvent))
        return QObject::event(event);
    const int32 token = static_cast<QuitLooperEvent*>(event)->token;
    // The token is looked up only now, so a repeated quit request finds null and does nothing.
    if (BLooper* looper = LooperAccess::Find(token)) {
        looper->Lock();
        delete looper;
    }
    return true;
}

void PostQuitLooper(int32 token) {
    EnsureQtApplication();
    QCoreApplication::postEvent(gReaper, new QuitLooperEvent(token));
}

BLooper* LooperForObject(QObject* object) {
    // The nearest owner wins. If its looper is already cleared, the result is null and notify
    // delivers without Enter.
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (auto* proxy = dynamic_cast<LooperProxy*>(o))
            return proxy->looper;
        if (auto* widget = dynamic_cast<WindowWidget*>(o))
            return widget->window;
    }
    return nullptr;
}

}  // namespace kvarnel_private
